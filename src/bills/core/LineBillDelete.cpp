#include "bills/core/LineBillDelete.h"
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
        return QStringLiteral("本单已被删除，不能删除！");
    if (LookupField(kind.Table(), QStringLiteral("FBillStatus"), where(), id).trimmed() == QStringLiteral("已审核"))
        return QStringLiteral("本单已在【已审核】状态，不能删除！请先执行反审操作！");
    return std::nullopt;
}

std::optional<QString> DeleteLineBill(const LineBillKind &kind, const QString &interId)
{
    const QString id = interId.trimmed();
    TfrmData &d = Data();
    DbTransaction tx(d);
    if (auto refused = LineBillDeleteRefusal(kind, id))
        return refused;
    const QString billNo = LookupField(kind.Table(), QStringLiteral("FBillNo"), where(), {id});
    // The delivery-note lines the bill drew on, read before its rows go.
    QList<QPair<qint64, qint64>> saleLines;
    if (kind.kind == BillKindId::ProductOut) {
        QSqlQuery q = d.Exec(QStringLiteral("select distinct FSaleInterID, FSaleEntryID from cqstockbill where FInterID=?"
                                            " and FSaleInterID>0 and FSaleEntryID>0"),
                             {id});
        while (q.next())
            saleLines.push_back({q.value(0).toLongLong(), q.value(1).toLongLong()});
    }
    d.Exec(QStringLiteral("delete from ") + kind.Table() + QStringLiteral(" where FInterID=?"), {id});
    if (kind.generatedKind)
        d.Exec(QStringLiteral("delete from ") + QString::fromUtf8(FindBillKind(kind.generatedKind)->table) +
                   QStringLiteral(" where fautotypeid=? and fautoid=?"),
               {kind.kind, id});
    RecalcSaleOutQtyOf(saleLines);
    LogOperation(kind.Caption(), QStringLiteral("删除"), billNo);
    tx.commit();
    return std::nullopt;
}

} // namespace norix
