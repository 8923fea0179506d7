#pragma once
// Reading printed PDF files back in tests: the text (pdftotext -layout) and page count.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace norix::test {

inline QString PdfToText(const QString &pdf, bool layout = true)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int PdfPageCount(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000))
        return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Text with every blank removed, for matching across column gaps.
inline QString Squeezed(const QString &s)
{
    QString o;
    for (QChar c : s)
        if (!c.isSpace())
            o += c;
    return o;
}

} // namespace norix::test
