/*
 * Creates the work tables whose names and columns the ABC and profit reports use in their own
 * statements, so a renamed column has to change there too.
 */
#include "reports/core/schemaReports.h"
#include "core/uniSchemaTable.h"

namespace norix {

void CreateReportTables()
{
    // Both ABC tables share these figures and differ only in their keys.
    const QString abcFigures = QStringLiteral("fqty1 fqty2 fqty3 famount1 famount2 famount3");
    SchemaTable(QStringLiteral("_tmpCSABC")).Text(QStringLiteral("fcs")).Real(abcFigures).Create();
    SchemaTable(QStringLiteral("_tmpCPABC")).Text(QStringLiteral("fxinghao fguige")).Real(abcFigures).Create();
    SchemaTable(QStringLiteral("rptsale10"))
        .Text(QStringLiteral("fxinghao fguige funit"))
        .Real(QStringLiteral("fsaleqty fsaleamount fstockqty fstockamount flirun"))
        .Create();
}

} // namespace norix
