/*
 * Appends time-stamped lines to the log, opening and closing the file for each one, and gives up
 * quietly if it cannot be opened.
 */
#include "platform/ProgramLog.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norix {

QString ProgramLogFile() { return ProgramFolder() + QStringLiteral("log/norix.log"); }

void LogProgramLine(const QString &text)
{
    const QString file = ProgramLogFile();
    // Opening a file does not create its folders, so log/ is made first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString line = text;
    // The pair goes first, so that a Windows line break becomes one blank, not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    f.write((DateTimeText(Now()) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}

} // namespace norix
