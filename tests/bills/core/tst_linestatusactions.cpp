// The status actions of the line bills on a delivery note: each action's refusals by
// stored status, its question, the status written on every row, the generated stock rows
// a void takes along, the log row, a bill deleted behind the window's back, and an action
// or a delete asked for another kind of the same table.
#include "../BillFixture.h"
#include "TestEnv.h"
#include "bills/core/LineBillDelete.h"
#include "bills/core/LineStatusActions.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

// Lets QVariant carry the queue of answers, which addColumn and QFETCH need for a type Qt does not
// know by itself.
Q_DECLARE_METATYPE(std::deque<bool>)

namespace {

namespace A = LineAction;

// The lookup result is dereferenced unchecked; the delivery note must be in the kind table.
const LineBillKind &sale() { return *FindLineBillKind(BillKindId::SaleBill); }

// Note 7 of two lines in the given status and its generated stock-out bill of two rows.
void storeNote(const QString &status)
{
    // Both lines get the same status, so an action that wrote only one of them would leave two
    // different values for statuses() to report.
    Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FBillStatus) values"
                               " (7, 1, 1, 'XS-7', ?), (7, 2, 1, 'XS-7', ?)"),
                {status, status});
    // The stock rows point back to the note through fautoid=7. They start as 已审核 whatever the
    // note's status is, so any change to them comes from the action under test.
    Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno, FBillStatus, fautotypeid, fautoid)"
                               " values (3, 1, 2, 'CK-3', '已审核', 103, 7), (3, 2, 2, 'CK-3', '已审核', 103, 7)"));
}

// Rows that agree give a single status, rows that differ give a comma-separated list that matches
// no expected value, and no rows give an empty text. One comparison thus covers all lines of a
// bill. Both arguments go into the statement as they are.
QString statuses(const QString &table, const QString &where)
{
    return QueryFirstValue(QStringLiteral("select group_concat(distinct FBillStatus) from ") + table +
                           QStringLiteral(" where ") + where);
}

} // namespace

class TestLineStatusActions : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        LoadBillSettings();
        // Set after the settings are loaded, so that the load cannot replace it; actions() expects
        // the log row to begin with this name.
        BillParas.BillName_ss = QStringLiteral("销售(送货)单");
    }
    void cleanup() { env.reset(); }

    void table()
    {
        // The delivery note has the four actions, the other line bills all but sign-back; the
        // kinds whose saves generate stock rows void them along.
        for (int a : {A::Audit, A::SignBack, A::UnAudit, A::Void})
            QVERIFY(FindLineStatusAction(BillKindId::SaleBill, a));
        // Edit is a line action but not a status action, so the lookup yields null.
        QVERIFY(!FindLineStatusAction(BillKindId::SaleBill, A::Edit));
        for (int kind : {BillKindId::SaleReturn, BillKindId::Order, BillKindId::ProductIn, BillKindId::MaterialOut,
                         BillKindId::Purchase, BillKindId::PurchaseReturn}) {
            QCOMPARE(LineStatusActions(kind).size(), size_t(3));
            QVERIFY(!FindLineStatusAction(kind, A::SignBack));
            // Only kinds with a generated kind are checked here; ProductIn is expected to void
            // nothing along, which the check after the loop pins down.
            if (FindLineBillKind(kind)->generatedKind)
                QVERIFY(FindLineStatusAction(kind, A::Void)->voidsGenerated);
        }
        QVERIFY(!FindLineStatusAction(BillKindId::ProductIn, A::Void)->voidsGenerated);
        QVERIFY(LineStatusActions(BillKindId::Payment).empty());
    }

    // Each row gives the whole outcome of one action. The messages hold questions as well as
    // refusals, and an empty answer queue stands for a case in which no question may come up.
    void actions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("stored");   // "-": never saved; "x": deleted meanwhile
        QTest::addColumn<std::deque<bool>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("after");    // status of the note afterwards
        QTest::addColumn<QString>("stockAfter");

        const QString n = kStatusNew, a = kStatusAudited, s = kStatusSignedBack, v = kStatusVoid;
        // The braces make queues of exactly one answer, true or false.
        const std::deque<bool> none, yes{true}, no{false};
        // The audit's own message is the form's, after its view mode.
        QTest::newRow("audit new") << int(A::Audit) << n << none << QStringList{} << a << a;
        // An empty stored status counts as not yet audited, so the audit goes through as for a new
        // note.
        QTest::newRow("audit empty status") << int(A::Audit) << QString() << none << QStringList{} << a << a;
        // The note is still stored as 未审核 here, but the action is asked for id 0; the expected
        // status therefore shows that note 7 was left alone.
        QTest::newRow("audit never saved") << int(A::Audit) << "-" << none << QStringList{"单据还未有保存，不能审核！"} << n << a;
        QTest::newRow("audit audited") << int(A::Audit) << a << none << QStringList{"本单已在【已审核】状态，不能重复审核！"} << a << a;
        QTest::newRow("audit signed back") << int(A::Audit) << s << none
                                           << QStringList{"本单已在【已签回】状态，不能审核！请先执行反审操作！"} << s << a;
        QTest::newRow("audit void") << int(A::Audit) << v << none << QStringList{"本单已经作废，不能审核！"} << v << a;
        // Only the note's rows are gone, so its status reads as empty while the generated stock
        // rows stay 已审核.
        QTest::newRow("audit deleted") << int(A::Audit) << "x" << none << QStringList{"本单已被删除，不能审核！"} << QString() << a;
        // Signing back does not need an audit first: both 未审核 and 已审核 lead to 已签回.
        QTest::newRow("sign back new") << int(A::SignBack) << n << none << QStringList{} << s << a;
        QTest::newRow("sign back audited") << int(A::SignBack) << a << none << QStringList{} << s << a;
        QTest::newRow("sign back twice") << int(A::SignBack) << s << none << QStringList{"本单已经在【已签回】，无须再次签回！"} << s << a;
        QTest::newRow("sign back void") << int(A::SignBack) << v << none << QStringList{"本单在【已作废】状态，不能签回！"} << v << a;
        QTest::newRow("sign back never saved") << int(A::SignBack) << "-" << none << QStringList{"本单还未有保存，不能签回！"} << n << a;
        const QString unAuditQ = QStringLiteral("确实要要将本单反审到【未审核】状态吗？");
        // The generated stock rows keep 已审核 after an un-audit; in this table only a confirmed void
        // changes them.
        QTest::newRow("un-audit audited yes") << int(A::UnAudit) << a << yes << QStringList{unAuditQ} << n << a;
        // One un-audit leads from 已签回 straight to 未审核, without a stop at 已审核.
        QTest::newRow("un-audit signed back yes") << int(A::UnAudit) << s << yes << QStringList{unAuditQ} << n << a;
        QTest::newRow("un-audit no") << int(A::UnAudit) << a << no << QStringList{unAuditQ} << a << a;
        QTest::newRow("un-audit new") << int(A::UnAudit) << n << none << QStringList{"本单还在【未审核】状态，不能反审！"} << n << a;
        QTest::newRow("un-audit void") << int(A::UnAudit) << v << none << QStringList{"本单已经作废，不能反审！"} << v << a;
        const QString voidQ = QStringLiteral("确实要要将本单设置为【已作废】状态吗？");
        // The only row in which the stock rows change. They are voided although they are 已审核, a
        // status that refuses a void when the note itself has it.
        QTest::newRow("void yes") << int(A::Void) << n << yes << QStringList{voidQ} << v << v;
        QTest::newRow("void no") << int(A::Void) << n << no << QStringList{voidQ} << n << a;
        QTest::newRow("void audited") << int(A::Void) << a << none
                                      << QStringList{"本单已在【已审核】状态，不能作废！请先执行反审操作！"} << a << a;
        QTest::newRow("void signed back") << int(A::Void) << s << none
                                          << QStringList{"本单已在【已签回】状态，不能作废！请先执行反审操作！"} << s << a;
        QTest::newRow("void twice") << int(A::Void) << v << none << QStringList{"本单已经作废，不能再次作废！"} << v << a;
        QTest::newRow("void deleted") << int(A::Void) << "x" << none << QStringList{"本单已被删除，不能作废！"} << QString() << a;
    }
    void actions()
    {
        QFETCH(int, action);
        QFETCH(QString, stored);
        QFETCH(std::deque<bool>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QString, after);
        QFETCH(QString, stockAfter);
        // A bill that was never saved is asked for with id "0", while note 7 is stored as new
        // beside it to show that it is not touched.
        const bool neverSaved = stored == QLatin1String("-");
        storeNote(neverSaved ? kStatusNew : stored);
        // The rows are written first and then removed, so the action is asked for an id that no
        // longer exists while the stock rows pointing to it remain.
        if (stored == QLatin1String("x"))
            Data().Exec(QStringLiteral("delete from cqsalebill"));
        env->messages.answers = answers;
        const StatusActionResult r =
            RunLineStatusAction(sale(), *FindLineStatusAction(BillKindId::SaleBill, action), neverSaved ? "0" : "7", "XS-7");
        // Derived from the row rather than listed: a status that is expected and differs from the
        // stored one means success. For "audit empty status" that is "" to 已审核, so true; for a
        // deleted note the expected status is empty, so false.
        const bool changes = !after.isEmpty() && after != (neverSaved ? kStatusNew : stored);
        QCOMPARE(env->messages.texts(), messages);
        QCOMPARE(r.done, changes);
        QCOMPARE(statuses("cqsalebill", "FInterID=7"), after);
        QCOMPARE(statuses("cqstockbill", "fautoid=7"), stockAfter);
        // Without log rows the aggregate is null and reads as an empty text, which is what a
        // refused or declined action must leave.
        const QString log = QueryFirstValue("select group_concat(FModule || '|' || FFunction || '|' || FMemo) from piOperation");
        QCOMPARE(log.isEmpty(), !changes);
        if (changes)
            QVERIFY2(log.startsWith(QStringLiteral("销售(送货)单|")) && log.endsWith(QStringLiteral("|XS-7")), qPrintable(log));
    }

    // The delete and every status action asked for another kind than the stored bill's in
    // the same table (the note as a return, its stock-out as a stock-in) are refused before
    // anything is written: the note keeps its rows and its generated stock-out.
    void otherKindRefused_data()
    {
        // No row asks for a sign-back, because the return and the stock-in have no such action and
        // its lookup would give null, which the test dereferences.
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("action"); // LineAction::Delete: DeleteLineBill
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        const QString ret = QStringLiteral("本单不是【销售退货单】，不能");
        QTest::newRow("note deleted as return") << int(BillKindId::SaleReturn) << int(A::Delete) << "7" << ret + "删除！";
        QTest::newRow("note audited as return") << int(BillKindId::SaleReturn) << int(A::Audit) << "7" << ret + "审核！";
        QTest::newRow("note un-audited as return") << int(BillKindId::SaleReturn) << int(A::UnAudit) << "7" << ret + "反审！";
        QTest::newRow("note voided as return") << int(BillKindId::SaleReturn) << int(A::Void) << "7" << ret + "作废！";
        // Bill 3 is the generated stock-out, stored as 已审核; the message expected is still the one
        // about the kind, not one about the status.
        QTest::newRow("stock-out deleted as stock-in") << int(BillKindId::ProductIn) << int(A::Delete) << "3"
                                                       << "本单不是【产品进仓单】，不能删除！";
        QTest::newRow("stock-out voided as stock-in") << int(BillKindId::ProductIn) << int(A::Void) << "3"
                                                      << "本单不是【产品进仓单】，不能作废！";
    }
    void otherKindRefused()
    {
        QFETCH(int, asked);
        QFETCH(int, action);
        QFETCH(QString, id);
        QFETCH(QString, text);
        // The note gets a status the asked action accepts, so that only the wrong kind can cause
        // the refusal: an un-audit of a new note would be refused for its status anyway.
        storeNote(action == A::UnAudit ? kStatusAudited : kStatusNew);
        // Id, type and status of each row in one text, for example 71未审核,71未审核 for the note.
        // Comparing it before and after shows a lost row as well as a changed status.
        const QString rows = QStringLiteral("select group_concat(FInterID || ftype || FBillStatus) from ");
        const QString notes = QueryFirstValue(rows + "cqsalebill"), stock = QueryFirstValue(rows + "cqstockbill");
        const LineBillKind &k = *FindLineBillKind(asked);
        // Should a question come up after all, it would be answered with yes, so a missing kind
        // check would go on to write and be noticed.
        env->messages.answers = {true};
        if (action == A::Delete) {
            // The refusal can be asked for without deleting; the delete itself must come to the
            // same text on its own.
            QCOMPARE(LineBillDeleteRefusal(k, id), std::optional<QString>(text));
            QCOMPARE(DeleteLineBill(k, id), std::optional<QString>(text));
        } else {
            const StatusActionResult r = RunLineStatusAction(k, *FindLineStatusAction(asked, action), id, "B");
            QVERIFY(!r.done);
            QVERIFY(!r.asked);
            QCOMPARE(env->messages.texts(), QStringList{text});
        }
        QCOMPARE(QueryFirstValue(rows + "cqsalebill"), notes);
        QCOMPARE(QueryFirstValue(rows + "cqstockbill"), stock);
        QCOMPARE(QueryFirstValue("select count(*) from piOperation").toInt(), 0);
    }

    // A bill deleted by another window while the question is open: refused, nothing written.
    void deletedWhileAsking()
    {
        storeNote(kStatusNew);
        // Kept so that the environment's recorder can be put back once the action has run.
        const MessageSink recorder = CurrentMessageSink();
        QStringList shown;
        // The first function receives plain messages, the second answers questions. Only the first
        // records, so the question itself does not appear in the list compared below.
        SetMessageSink({[&](const QString &t, int, const QString &) { shown << t; },
                        [](const QString &, int, const QString &) {
                            // Deleting inside the question puts the change between the first check
                            // of the status and the write, so the action has to look at the stored
                            // bill again after the yes.
                            Data().Exec(QStringLiteral("delete from cqsalebill where FInterID=7"));
                            return true;
                        }});
        const StatusActionResult r = RunLineStatusAction(sale(), *FindLineStatusAction(BillKindId::SaleBill, A::Void), "7", "XS-7");
        // Restored before the checks: a failing check returns from the function at once and would
        // leave a sink that refers to the local list.
        SetMessageSink(recorder);
        QVERIFY(!r.done);
        QCOMPARE(shown, QStringList{"本单已被删除，不能作废！"});
        // The stock rows must not be voided for a note that is gone, although the question was
        // answered with yes.
        QCOMPARE(statuses("cqstockbill", "fautoid=7"), kStatusAudited);
        QCOMPARE(QueryFirstValue("select count(*) from piOperation").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLineStatusActions)
#include "tst_linestatusactions.moc"
