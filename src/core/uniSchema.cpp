/*
 * Builds the tables and first rows of a new database through the shared connection of Data().
 * CreateDatabase works on a ".creating" file beside the target and renames it only after commit
 * and close, so a half-built schema never stands under the final name. On success the shared
 * connection is left closed.
 */
#include "core/uniSchema.h"
#include "admin/core/adminDefaultLayouts.h"
#include "core/uniData.h"
#include "core/uniUpgrade.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norix {

const std::vector<SchemaPart> &SchemaParts()
{
    static const std::vector<SchemaPart> parts = {
        {QStringLiteral("core"), CreateCoreTables, SeedCoreRows},
    };
    return parts;
}

const std::vector<std::function<void()>> &PostCreateSteps()
{
    // The schema upgrade runs on a new database as on any older one, then the default list
    // layouts and audit permissions; on a complete database both only run their tests.
    static const std::vector<std::function<void()>> steps = {
        CreateMissingUpgradeTables,
        UpgradeDatabase,
        RunDefaultLayoutSteps,
    };
    return steps;
}

void BuildSchemaOnOpenDatabase()
{
    // The create functions of all parts run before the first seed, so a seed can rely on every
    // part's tables. A null create or seed is skipped.
    for (const SchemaPart &p : SchemaParts())
        if (p.create)
            p.create();
    for (const SchemaPart &p : SchemaParts())
        if (p.seed)
            p.seed();
    for (const auto &step : PostCreateSteps())
        step();
}

bool CreateDatabase(const QString &path, QString *error)
{
    const QFileInfo fi(path);
    if (fi.exists()) {
        if (error) *error = QStringLiteral("the file already exists: ") + path;
        return false;
    }
    if (!QDir().mkpath(fi.absolutePath())) {
        if (error) *error = QStringLiteral("cannot create the folder ") + fi.absolutePath();
        return false;
    }
    const QString tmp = fi.absoluteFilePath() + QStringLiteral(".creating");
    QFile::remove(tmp);
    TfrmData &db = Data();
    if (!db.OpenOrCreate(tmp, error))
        return false;
    try {
        // Declared inside the try block, the transaction is destroyed before the handler closes
        // the connection and removes the file.
        DbTransaction t(db);
        BuildSchemaOnOpenDatabase();
        t.commit();
    } catch (const std::exception &e) {
        db.Close();
        QFile::remove(tmp);
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
    db.Close();
    // QFile::rename does not overwrite: a file that took the name since the first check stays, and
    // the built one is removed.
    if (!QFile::rename(tmp, fi.absoluteFilePath())) {
        QFile::remove(tmp);
        if (error) *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

} // namespace norix
