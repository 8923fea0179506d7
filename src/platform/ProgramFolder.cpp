/*
 * Works out the program folder anew on each call, from the override, then the environment, then
 * the user's data folder, so a changed override counts from the next call.
 */
#include "platform/ProgramFolder.h"
#include <QDir>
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
    // Callers append names directly: "/srv/norix" becomes "/srv/norix/", giving
    // "/srv/norix/data/norix.db".
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}
// norix/ in the user's data folder.
QString userProgramFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + QStringLiteral("norix/");
}
} // namespace

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return withSlash(overrideFolder());
    const QString env = qEnvironmentVariable("NORIX_HOME");
    // An empty variable counts as unset; a relative path is resolved against the current
    // directory.
    if (!env.isEmpty())
        return withSlash(QDir(env).absolutePath());
    return userProgramFolder();
}

void SetProgramFolder(const QString &folder) { overrideFolder() = folder; }

QString DefaultDatabaseFile() { return ProgramFolder() + QStringLiteral("data/norix.db"); }

} // namespace norix
