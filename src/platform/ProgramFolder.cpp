#include "platform/ProgramFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace norix {
namespace {
QString &overrideFolder()
{
    static QString f;
    return f;
}
QString withSlash(QString f)
{
    f = QDir::fromNativeSeparators(f);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}
} // namespace

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return withSlash(overrideFolder());
    const QString env = qEnvironmentVariable("NORIX_HOME");
    if (!env.isEmpty())
        return withSlash(QDir(env).absolutePath());
    if (QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (QFileInfo(exeDir).isWritable())
            return withSlash(exeDir);
    }
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

void SetProgramFolder(const QString &folder) { overrideFolder() = folder; }

QString DefaultDatabaseFile() { return ProgramFolder() + QStringLiteral("data/norix.db"); }

} // namespace norix
