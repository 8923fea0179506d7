#include "platform/ui/QtChinese.h"
#include <QByteArray>
#include <clocale>
#include <QHash>
#include <QString>

namespace norix {

namespace {

struct Entry {
    const char *context;
    const char *source;
    const char *text;
};

// Texts this Qt asks for under contexts or words its Chinese translation does not have.
const Entry kEntries[] = {
    // The kind column of the file dialog (the kind of a file is its type's own description).
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
    {"QAbstractFileIconProvider", "Alias", "快捷方式"},
    {"QAbstractFileIconProvider", "File", "文件"},
    {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
    // Key names keep the letters printed on the keys, as the other key names do.
    {"QShortcut", "Control", "Ctrl"},
};

QString key(const char *context, const char *source)
{
    return QString::fromUtf8(context) + QChar(u'\x1f') + QString::fromUtf8(source);
}

} // namespace

QString TQtChineseSupplement::translate(const char *context, const char *sourceText, const char *disambiguation, int n) const
{
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> t;
        for (const Entry &e : kEntries)
            t.insert(key(e.context, e.source), QString::fromUtf8(e.text));
        return t;
    }();
    if (!context || !sourceText)
        return {};
    return texts.value(key(context, sourceText));
}

void UseChineseSystemDates()
{
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        for (const char *category : {"LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"})
            if (qEnvironmentVariableIsEmpty(category))
                qputenv(category, all);
        if (qEnvironmentVariableIsEmpty("LANG"))
            qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
    // Qt has its own Chinese; where the C library has none, its other categories still
    // follow the environment.
    if (!std::setlocale(LC_ALL, ""))
        for (int category : {LC_CTYPE, LC_NUMERIC, LC_COLLATE, LC_MONETARY, LC_MESSAGES})
            std::setlocale(category, "");
}

} // namespace norix
