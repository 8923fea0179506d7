/*
 * Checks a bill against the rows now stored, asks the user, and then writes the bill's new status
 * or deletes it in one transaction. RunStatusAction goes through refusal twice: before the
 * question, so that nobody is asked about an act that cannot run, and again inside the
 * transaction, since the rows may have changed while the question stood open. The refusal
 * functions hand back a message to show, and an empty text means that the act may go on.
 * StoredBillUnder tells the bill a form holds from another one that came under the same id.
 */
#include "core/StatusActions.h"
#include "core/uniData.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "platform/Messages.h"

namespace norix {

namespace {

QString whereId(const StatusBill &b) { return QStringLiteral("where ") + b.idField + QStringLiteral("=?"); }

QString deletedRefusal(const StatusAction &a) { return BillDeletedRefusal(a.verb); }

// The message that refuses the action on the bill as stored now; empty when it may run.
QString refusal(const StatusBill &b, const StatusAction &a, const TActionBill &t, const QString &billNo)
{
    // Existence is tested first, since the later tests count offending rows and would find nothing
    // to refuse in a bill that is gone.
    const QString id = t.id.trimmed();
    if (CountRows(b.table, b.idField, whereId(b), {id}) == 0)
        return deletedRefusal(a);
    // A list's bill carries no stamp and goes by its id alone, so this test is skipped for it.
    if (t.heldStamp)
        if (QString other = HeldBillRefusal(b, {id, *t.heldStamp}, billNo, a.verb); !other.isEmpty())
            return other;
    if (QString other = OtherKindRefusal(b, a.verb, id); !other.isEmpty())
        return other;
    const QString status = LookupField(b.table, QStringLiteral("FBillStatus"), whereId(b), {id}).trimmed();
    for (const StatusRefusal &r : a.refusals)
        if (status == QString::fromUtf8(r.status))
            return QString::fromUtf8(r.text);
    // A null fautotypeid counts as 0, so a bill entered by hand passes.
    if (a.generatedRefusal &&
        CountRows(b.table, b.idField, whereId(b) + QStringLiteral(" and ifnull(fautotypeid,0)<>0"), {id}) > 0)
        return QString::fromUtf8(a.generatedRefusal);
    return {};
}

} // namespace

QString BillDeletedRefusal(const char *verb)
{
    return QStringLiteral("本单已被删除，不能") + QString::fromUtf8(verb) + QStringLiteral("！");
}

QString OtherKindRefusal(const StatusBill &b, const char *verb, const QString &id)
{
    // With ftype 0 the query is not run at all, so a table of one kind needs no ftype column.
    // Otherwise a single row of another kind is enough to refuse, and a null ftype counts as
    // another kind.
    if (!b.ftype ||
        CountRows(b.table, b.idField, whereId(b) + QStringLiteral(" and ifnull(ftype,0)<>?"), {id.trimmed(), b.ftype}) == 0)
        return {};
    return QStringLiteral("本单不是【") + b.caption + QStringLiteral("】，不能") + QString::fromUtf8(verb) +
           QStringLiteral("！");
}

TStoredBill StoredBillUnder(const StatusBill &b, const TBillRef &ref)
{
    const QString id = ref.id.trimmed();
    if (CountRows(b.table, b.idField, whereId(b), {id}) == 0)
        return TStoredBill::Gone;
    // The verb only fills a message that is dropped here; what counts is whether the text is
    // empty.
    if (!OtherKindRefusal(b, "保存", id).isEmpty() || BillIdStamp(b.table, id) != ref.stamp)
        return TStoredBill::Other;
    return TStoredBill::Same;
}

QString OtherBillRefusal(const QString &bill, const char *verb)
{
    return QStringLiteral("数据恢复后，") + bill + QStringLiteral(" 的位置已被另一张单据占用；本单没有") + QString::fromUtf8(verb) +
           QStringLiteral("，另一张单据保持不变。");
}

QString HeldBillRefusal(const StatusBill &b, const TBillRef &held, const QString &billNo, const char *verb)
{
    // A bill that is gone gives an empty text here too, so the caller has to test for that itself.
    return StoredBillUnder(b, held) == TStoredBill::Other ? OtherBillRefusal(b.caption + QLatin1Char(' ') + billNo.trimmed(), verb)
                                                          : QString();
}

StatusActionResult RunStatusAction(const StatusBill &b, const StatusAction &a, const TActionBill &target,
                                   const QString &billNo, const QString &question)
{
    StatusActionResult r;
    const QString id = target.id.trimmed();
    if (a.neverSaved && (id.isEmpty() || id == QLatin1String("0"))) {
        MessageInfo(QString::fromUtf8(a.neverSaved));
        return r;
    }
    QString refused = refusal(b, a, target, billNo);
    if (!refused.isEmpty()) {
        MessageInfo(refused);
        return r;
    }
    const QString asked = question.isEmpty() && a.question ? QString::fromUtf8(a.question) : question;
    if (!asked.isEmpty()) {
        // Set before the answer is known, so a caller can tell a "No" (asked, not done) from a
        // refusal before the question.
        r.asked = true;
        if (!AskYesNo(asked))
            return r;
    }
    // Opened only after the answer, so no transaction is held while the question waits on screen.
    DbTransaction tx;
    // Another workstation may have changed or deleted the bill since it was read, or put
    // another bill under its id.
    refused = refusal(b, a, target, billNo);
    if (!refused.isEmpty()) {
        MessageInfo(refused);
        return r;
    }
    const QString where = QLatin1Char(' ') + whereId(b);
    QSqlQuery changed = a.newStatus ? Data().Exec(QStringLiteral("update ") + b.table + QStringLiteral(" set FBillStatus=?") + where,
                                                  {QString::fromUtf8(a.newStatus), id})
                                    : Data().Exec(QStringLiteral("delete from ") + b.table + where, {id});
    if (changed.numRowsAffected() <= 0) {
        MessageInfo(deletedRefusal(a));
        return r;
    }
    if (a.voidsGenerated && !b.generatedTable.isEmpty())
        Data().Exec(QStringLiteral("update ") + b.generatedTable + QStringLiteral(" set FBillStatus=? where fautotypeid=? and fautoid=?"),
                    {QString::fromUtf8(a.newStatus), b.generatedBy, id});
    LogOperation(b.caption, QString::fromUtf8(a.verb), billNo);
    tx.commit();
    r.status = a.newStatus ? QString::fromUtf8(a.newStatus) : QString();
    r.done = true;
    return r;
}

} // namespace norix
