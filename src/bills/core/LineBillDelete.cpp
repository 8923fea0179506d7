/*
 * Tests whether a stored bill may be deleted, words the question put to the user, and carries out
 * the delete. DeleteLineBill runs the refusal again inside its transaction, because the bill may
 * have changed since the question was shown. What the later steps need from the rows, the bill
 * number and the drawn lines, is read before the rows are deleted.
 */
#include "bills/core/LineBillDelete.h"
#include "bills/core/DrawnLines.h"
#include "bills/core/LineStatusActions.h"
#include "core/StatusActions.h"
#include "core/uniData.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"

namespace norix {

namespace {
QString where() { return QStringLiteral("where FInterID=?"); }
} // namespace

std::optional<QString> LineBillDeleteRefusal(const LineBillKind &kind, const QString &interId)
{
    const SqlArgs id{interId.trimmed()};
    // Tested first because the lookups below need a stored row to read from.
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
    // The log entry needs the number after the rows are gone.
    const QString billNo = LookupField(kind.Table(), QStringLiteral("FBillNo"), where(), {id});
    // The lines the bill drew on, read before its rows go.
    TDrawnLines drawn;
    AddDrawnLines(drawn, kind, id);
    d.Exec(QStringLiteral("delete from ") + kind.Table() + QStringLiteral(" where FInterID=?"), {id});
    if (kind.generatedKind)
        d.Exec(QStringLiteral("delete from ") + QString::fromUtf8(FindBillKind(kind.generatedKind)->table) +
                   QStringLiteral(" where fautotypeid=? and fautoid=?"),
               {kind.kind, id});
    // Must follow the delete, so that the recount no longer finds this bill's rows. The log entry
    // is also made before the commit and so stands or falls with the delete.
    CountDrawnLines(drawn);
    LogOperation(kind.Caption(), QStringLiteral("删除"), billNo);
    tx.commit();
    return std::nullopt;
}

} // namespace norix
