/*
 * Reads a bill's stored status and signs back delivery notes in batches, working directly on the
 * line table, where a bill is one or more rows sharing an FInterID. Both entry points first turn
 * the grid's id text into a number. The batch looks up each bill, tests its status against the
 * refusals of the single sign-back, and either updates it or records a reason, all before one
 * commit at the end.
 */
#include "sales/core/SaleListActions.h"
#include "bills/core/LineBillKind.h"
#include "bills/core/LineStatusActions.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include <QSqlQuery>
#include <algorithm>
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

BatchSignBack BatchSignBackSaleBills(const QStringList &ids, const QString &logModule)
{
    const StatusAction &signBack = *FindLineStatusAction(BillKindId::SaleBill, LineAction::SignBack);
    TfrmData &d = Data();
    DbTransaction t(d);
    BatchSignBack out;
    for (const QString &id : ids) {
        const qlonglong key = billId(id);
        // Sales returns share this table, so the id of a return finds no row here and is refused
        // like a deleted bill.
        QSqlQuery q = d.Exec(QStringLiteral("select FBillStatus, FBillNo from cqsalebill where FInterID=? and FType=1 limit 1"), {key});
        if (!q.next()) {
            out.refused << id.trimmed() + QStringLiteral("：本单已被删除，不能签回");
            continue;
        }
        const QString status = VariantToText(q.value(0)).trimmed();
        const QString billNo = VariantToText(q.value(1)).trimmed();
        const auto refusal = std::find_if(signBack.refusals.begin(), signBack.refusals.end(),
                                          [&](const StatusRefusal &r) { return status == QString::fromUtf8(r.status); });
        if (refusal != signBack.refusals.end()) {
            out.refused << billNo + QStringLiteral("：") + QString::fromUtf8(refusal->text);
            continue;
        }
        // The condition names no line, because the status is repeated on every line of a bill and
        // all of them must change together.
        d.Exec(QStringLiteral("update cqsalebill set FBillStatus=? where FInterID=?"), {kStatusSignedBack, key});
        out.signedBack << id.trimmed();
    }
    // Written once per call, even when every bill was refused.
    LogOperation(logModule, QStringLiteral("签回"), QStringLiteral("批量签回"));
    t.commit();
    return out;
}

} // namespace norix
