#include "schema/DatabaseComposer.h"
#include "admin/core/adminDefaultLayouts.h"
#include "admin/core/schemaAdminWork.h"
#include "core/schemaCore.h"
#include "core/uniData.h"
#include "core/uniUpgrade.h"
#include "documents/core/schemaDocuments.h"
#include "finance/core/schemaFinance.h"
#include "masterdata/core/schemaMasterdata.h"
#include "printing/core/schemaPrintViews.h"
#include "printing/core/uniPrintTemplate.h"
#include "procurement/core/schemaProcurement.h"
#include "reports/core/schemaReports.h"
#include "sales/core/schemaSales.h"
#include "warehouse/core/schemaWarehouse.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norix {

const std::vector<SchemaPart> &SchemaParts()
{
    static const std::vector<SchemaPart> parts = {
        {QStringLiteral("core"), CreateCoreTables, SeedCoreRows},
        // business tables of the subsystems
        {QStringLiteral("masterdata"), CreateMasterdataTables, SeedMasterdataRows},
        {QStringLiteral("sales"), CreateSalesTables, nullptr},
        {QStringLiteral("warehouse"), CreateWarehouseTables, nullptr},
        {QStringLiteral("procurement"), CreateProcurementTables, nullptr},
        {QStringLiteral("finance"), CreateFinanceTables, nullptr},
        {QStringLiteral("reports"), CreateReportTables, nullptr},
        {QStringLiteral("documents"), CreateDocumentTables, nullptr},
        {QStringLiteral("admin-work"), CreateAdminWorkTables, nullptr},
        // the print views read every table above: they come last
        {QStringLiteral("print-views"), CreatePrintViews, nullptr},
    };
    return parts;
}

const std::vector<std::function<void()>> &PostCreateSteps()
{
    // The schema upgrade runs on a new database as on any older one, then the default list
    // layouts and audit permissions; on a complete database both only run their tests.
    // The default print templates are added by a further step of the report engine.
    static const std::vector<std::function<void()>> steps = {
        UpgradeDatabase,
        RunDefaultLayoutSteps,
        SeedDefaultPrintTemplates,
    };
    return steps;
}

void BuildSchemaOnOpenDatabase()
{
    for (const SchemaPart &p : SchemaParts())
        if (p.create)
            p.create();
    for (const SchemaPart &p : SchemaParts())
        if (p.seed)
            p.seed();
    for (const auto &step : PostCreateSteps())
        step();
    // The query planner learns of the indexes.
    Data().Exec(QStringLiteral("analyze"));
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
    if (!QFile::rename(tmp, fi.absoluteFilePath())) {
        QFile::remove(tmp);
        if (error) *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

} // namespace norix
