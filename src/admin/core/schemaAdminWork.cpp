/*
 * Makes each table by asking an existing bill definition for its create statement under a
 * different table name.
 */
#include "admin/core/schemaAdminWork.h"
#include "core/uniData.h"
#include "sales/core/schemaSales.h"
#include "warehouse/core/schemaWarehouse.h"

namespace norix {

void CreateAdminWorkTables()
{
    Data().Exec(SaleBillTable().CreateSql(QStringLiteral("cqsalequote")));
    Data().Exec(StockBillTable().CreateSql(QStringLiteral("cqstockbillWJ")));
}

} // namespace norix
