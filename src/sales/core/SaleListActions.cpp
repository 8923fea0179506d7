#include "sales/core/SaleListActions.h"
#include "bills/core/LineBillKind.h"
#include "core/NorixError.h"
#include "core/uniFunctionPerm.h"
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

} // namespace

QString SaleBillStoredStatus(const BillListKind &k, const QString &id)
{
    return LookupField(k.Table(), QStringLiteral("FBillStatus"), where(), {billId(id)}).trimmed();
}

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
