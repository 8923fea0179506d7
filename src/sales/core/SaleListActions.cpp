#include "sales/core/SaleListActions.h"
#include "bills/core/LineBillKind.h"
#include "core/NorixError.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionPrices.h"
#include "core/uniFunctionQuery.h"
#include "finance/core/MoneyBillStore.h"

namespace norix {

namespace {

// A bill id from a grid cell: a whole number, else an error (nothing is read or written).
qlonglong billId(const QString &id)
{
    bool ok = false;
    const qlonglong n = id.trimmed().toLongLong(&ok);
    if (!ok)
        throw NorixError(QStringLiteral("单据编号无效：") + id);
    return n;
}

QString where() { return QStringLiteral("where FInterID=?"); }

// The list's rules are those of the finance list for these four; sign back has its own.
TBillAction moneyAction(SaleListAction a)
{
    switch (a) {
    case SaleListAction::Audit: return TBillAction::Audit;
    case SaleListAction::UnAudit: return TBillAction::UnAudit;
    case SaleListAction::Void: return TBillAction::Void;
    default: return TBillAction::Delete;
    }
}

QString logWord(SaleListAction a)
{
    return a == SaleListAction::SignBack ? QStringLiteral("签回") : BillActionWord(moneyAction(a));
}

} // namespace

QString SaleBillStoredStatus(const SaleListKind &k, const QString &id)
{
    return LookupField(k.Table(), QStringLiteral("FBillStatus"), where(), {billId(id)}).trimmed();
}

std::optional<QString> SaleListRefusal(SaleListAction a, const QString &status)
{
    const QString s = status.trimmed();
    if (a == SaleListAction::SignBack) {
        if (s == kStatusSignedBack)
            return QStringLiteral("本单已经在【已签回】，无须再次签回！");
        if (s == kStatusVoid)
            return QStringLiteral("本单在【已作废】状态，不能签回！");
        return std::nullopt;
    }
    return BillActionRefusal(moneyAction(a), s, true);
}

QString SaleListQuestion(SaleListAction a)
{
    if (a == SaleListAction::UnAudit || a == SaleListAction::Void)
        return BillActionQuestion(moneyAction(a));
    return {};
}

QString SaleListDeleteQuestion(const SaleListKind &k, const QString &id)
{
    const SqlArgs args{billId(id)};
    return QString::fromUtf8(k.deleteHead) + LookupField(k.Table(), QStringLiteral("fbillno"), where(), args) +
           QLatin1Char('-') + LookupField(k.Table(), QStringLiteral("fcs"), where(), args) + QStringLiteral("】吗？");
}

SaleListResult ApplySaleListAction(const SaleListKind &k, const QString &id, SaleListAction a)
{
    const qlonglong key = billId(id);
    TfrmData &d = Data();
    DbTransaction t(d);
    SaleListResult r;
    r.refusal = SaleListRefusal(a, SaleBillStoredStatus(k, id));
    if (r.refusal)
        return r;
    r.billNo = LookupField(k.Table(), QStringLiteral("FBillNo"), where(), {key});
    const QString table = k.Table();
    switch (a) {
    case SaleListAction::Delete:
        d.Exec(QStringLiteral("delete from ") + table + QStringLiteral(" where FInterID=?"), {key});
        if (k.stockKind)
            d.Exec(QStringLiteral("delete from cqstockbill where fautotypeid=? and fautoid=?"), {k.stockKind, key});
        if (k.kind == BillKindId::SaleBill)
            RecalcOrderOutQty();
        break;
    case SaleListAction::Void:
        d.Exec(QStringLiteral("update ") + table + QStringLiteral(" set FBillStatus=? where FInterID=?"), {kStatusVoid, key});
        if (k.stockKind)
            d.Exec(QStringLiteral("update cqstockbill set FBillStatus=? where fautotypeid=? and fautoid=?"),
                   {kStatusVoid, k.stockKind, key});
        break;
    default: {
        const QString status = a == SaleListAction::Audit     ? kStatusAudited
                               : a == SaleListAction::UnAudit ? kStatusNew
                                                              : kStatusSignedBack;
        d.Exec(QStringLiteral("update ") + table + QStringLiteral(" set FBillStatus=? where FInterID=?"), {status, key});
        break;
    }
    }
    LogOperation(k.Caption(), logWord(a), r.billNo);
    t.commit();
    return r;
}

SaleListResult AuditSaleBill(const SaleListKind &k, const QString &id) { return ApplySaleListAction(k, id, SaleListAction::Audit); }
SaleListResult UnAuditSaleBill(const SaleListKind &k, const QString &id) { return ApplySaleListAction(k, id, SaleListAction::UnAudit); }
SaleListResult VoidSaleBill(const SaleListKind &k, const QString &id) { return ApplySaleListAction(k, id, SaleListAction::Void); }
SaleListResult SignBackSaleBill(const SaleListKind &k, const QString &id) { return ApplySaleListAction(k, id, SaleListAction::SignBack); }
SaleListResult DeleteSaleBill(const SaleListKind &k, const QString &id) { return ApplySaleListAction(k, id, SaleListAction::Delete); }

int BatchSignBackSaleBills(const QStringList &ids, const QString &logModule)
{
    TfrmData &d = Data();
    DbTransaction t(d);
    int n = 0;
    for (const QString &id : ids) {
        const qlonglong key = billId(id);
        const QString status = LookupField(QStringLiteral("cqsalebill"), QStringLiteral("FBillStatus"), where(), {key}).trimmed();
        if (status != kStatusNew && status != kStatusAudited)
            continue;
        d.Exec(QStringLiteral("update cqsalebill set FBillStatus=? where FInterID=?"), {kStatusSignedBack, key});
        ++n;
    }
    LogOperation(logModule, QStringLiteral("签回"), QStringLiteral("批量签回"));
    t.commit();
    return n;
}

} // namespace norix
