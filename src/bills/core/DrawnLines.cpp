/*
 * Gathers the (bill id, line number) pairs of foreign lines that a bill's stored rows refer to,
 * and passes the gathered pairs on to the recounts.
 */
#include "bills/core/DrawnLines.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionPrices.h"
#include <QSqlQuery>

namespace norix {

void AddDrawnLines(TDrawnLines &lines, const LineBillKind &kind, const QString &interId)
{
    const auto add = [&](QList<QPair<qint64, qint64>> &to, const char *sql) {
        QSqlQuery q = Data().Exec(QLatin1String(sql), {interId.trimmed()});
        while (q.next()) {
            const QPair<qint64, qint64> line{q.value(0).toLongLong(), q.value(1).toLongLong()};
            // distinct removes repeats within one query only; this test also drops a pair that an
            // earlier call left in the list, such as (7,2) read both before and after a rewrite.
            if (!to.contains(line))
                to.append(line);
        }
    };
    if (kind.kind == BillKindId::ProductOut)
        add(lines.saleLines, "select distinct FSaleInterID, FSaleEntryID from cqstockbill where FInterID=?"
                             " and FSaleInterID>0 and FSaleEntryID>0");
    if (kind.kind == BillKindId::SaleBill)
        add(lines.orderLines, "select distinct FQuoteInterID, FQuoteEntryID from cqsalebill where FInterID=?"
                              " and FQuoteInterID>0 and FQuoteEntryID>0");
}

void CountDrawnLines(const TDrawnLines &lines)
{
    RecalcSaleOutQtyOf(lines.saleLines);
    RecalcOrderOutQtyOf(lines.orderLines);
}

} // namespace norix
