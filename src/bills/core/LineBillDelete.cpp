#include "bills/core/LineBillDelete.h"
#include "bills/core/LineStatusActions.h"
#include "core/StatusActions.h"
#include "core/uniData.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionPrices.h"
#include "core/uniFunctionQuery.h"
#include <QSqlQuery>

namespace norix {

namespace {
QString where() { return QStringLiteral("where FInterID=?"); }
} // namespace

std::optional<QString> LineBillDeleteRefusal(const LineBillKind &kind, const QString &interId)
{
    const SqlArgs id{interId.trimmed()};
    if (CountRows(kind.Table(), QStringLiteral("FInterID"), where(), id) == 0)
        return BillDeletedRefusal("删除");
    if (QString other = OtherKindRefusal(LineStatusBill(kind), "删除", interId); !other.isEmpty())
        return other;
    const QString status = LookupField(kind.Table(), QStringLiteral("FBillStatus"), where(), id).trimmed();
    if (status == QStringLiteral("已审核") || status == QStringLiteral("已签回"))
        return QStringLiteral("本单已在【") + status + QStringLiteral("】状态，不能删除！请先执行反审操作！");
    return std::nullopt;
}

QString LineBillDeleteQuestion(const LineBillKind &kind, const QString &head, const QString &secondField,
                               const QString &interId)
{
    const SqlArgs id{interId.trimmed()};
    return head + LookupField(kind.Table(), QStringLiteral("fbillno"), where(), id) +
           QLatin1Char('-') + LookupField(kind.Table(), secondField, where(), id) + QStringLiteral("】吗？");
}

std::optional<QString> DeleteLineBill(const LineBillKind &kind, const QString &interId)
{
    const QString id = interId.trimmed();
    TfrmData &d = Data();
    DbTransaction tx(d);
    if (auto refused = LineBillDeleteRefusal(kind, id))
        return refused;
    const QString billNo = LookupField(kind.Table(), QStringLiteral("FBillNo"), where(), {id});
    // The lines the bill drew on, read before its rows go: the delivery-note lines of a
    // stock-out bill, the order lines of a delivery note.
    const auto drawnLines = [&](const char *sql) {
        QList<QPair<qint64, qint64>> lines;
        QSqlQuery q = d.Exec(QLatin1String(sql), {id});
        while (q.next())
            lines.push_back({q.value(0).toLongLong(), q.value(1).toLongLong()});
        return lines;
    };
    QList<QPair<qint64, qint64>> saleLines, orderLines;
    if (kind.kind == BillKindId::ProductOut)
        saleLines = drawnLines("select distinct FSaleInterID, FSaleEntryID from cqstockbill where FInterID=?"
                               " and FSaleInterID>0 and FSaleEntryID>0");
    if (kind.kind == BillKindId::SaleBill)
        orderLines = drawnLines("select distinct FQuoteInterID, FQuoteEntryID from cqsalebill where FInterID=?"
                                " and FQuoteInterID>0 and FQuoteEntryID>0");
    d.Exec(QStringLiteral("delete from ") + kind.Table() + QStringLiteral(" where FInterID=?"), {id});
    if (kind.generatedKind)
        d.Exec(QStringLiteral("delete from ") + QString::fromUtf8(FindBillKind(kind.generatedKind)->table) +
                   QStringLiteral(" where fautotypeid=? and fautoid=?"),
               {kind.kind, id});
    RecalcSaleOutQtyOf(saleLines);
    RecalcOrderOutQtyOf(orderLines);
    LogOperation(kind.Caption(), QStringLiteral("删除"), billNo);
    tx.commit();
    return std::nullopt;
}

} // namespace norix
