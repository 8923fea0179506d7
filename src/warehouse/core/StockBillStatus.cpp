/*
 * Decides whether a stored bill may be audited, un-audited or voided, and carries the action out.
 * The change calls the same refusal test again inside its transaction, so an answer given earlier
 * to a window is not relied on.
 */
#include "warehouse/core/StockBillStatus.h"
#include "bills/core/GeneratedStockBill.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"

namespace norix {

std::optional<QString> StockActionRefusal(const LineBillKind &kind, const QString &interId, TBillAction a)
{
    const QString id = interId.trimmed();
    const QString where = QStringLiteral("where FInterID=?");
    if (CountRows(kind.Table(), QStringLiteral("FInterID"), where, {id}) == 0)
        return QStringLiteral("本单已不存在（可能已被删除），不能") + BillActionWord(a) + QStringLiteral("！");
    const QString status = LookupField(kind.Table(), QStringLiteral("FBillStatus"), where, {id}).trimmed();
    if (auto refused = BillActionRefusal(a, status, false))
        return refused;
    // An empty or non-numeric fautoid counts as 0, so such a bill can be un-audited; only a value
    // above 0 blocks it.
    if (a == TBillAction::UnAudit && IsGeneratedLineKind(kind.kind) &&
        TryCellNumber(LookupField(kind.Table(), QStringLiteral("fautoid"), where, {id})).value_or(0) > 0)
        return QStringLiteral("本单是系统自动生成的单据，不能反审！");
    return std::nullopt;
}

std::optional<QString> ApplyStockAction(const LineBillKind &kind, const QString &interId, TBillAction a)
{
    const QString id = interId.trimmed();
    DbTransaction tx;
    // Returns before any update, leaving the transaction uncommitted.
    if (auto refused = StockActionRefusal(kind, id, a))
        return refused;
    // Any action other than audit and void sets the bill back to new.
    const QString status = a == TBillAction::Audit ? kStatusAudited : a == TBillAction::Void ? kStatusVoid : kStatusNew;
    Data().Exec(QStringLiteral("update ") + kind.Table() + QStringLiteral(" set FBillStatus=? where FInterID=?"),
                {status, id});
    // Inside the same transaction, so both bills are voided or neither is.
    if (a == TBillAction::Void)
        VoidGeneratedStockBill(kind, id);
    LogOperation(kind.Caption(), BillActionWord(a),
                 LookupField(kind.Table(), QStringLiteral("fbillno"), QStringLiteral("where FInterID=?"), {id}));
    tx.commit();
    return std::nullopt;
}

} // namespace norix
