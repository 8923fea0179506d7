// The purchase bill list: each view's rows and footer (returns negative, void bills counted),
// subtotal rows, the search words, the actions (permission before status on delete; void and
// delete reach the generated material stock bill; un-audit leaves it; a bill deleted
// meanwhile), opening bills and returns in their forms, both views pictured, and the kind box
// turned while a date is refused.
#include "../app/KindTurnCheck.h"
#include "../app/MainFixture.h"
#include "platform/Clock.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include "procurement/lists/uniProcureManagement.h"
#include "ui/BillListDriver.h"
#include "ui/Shot.h"
#include <QCheckBox>
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace norix;

namespace {

// Purchase bills 4 (three lines) and 2 (void), return 6 (5 units); generated stock rows of
// bill 4 (tag 112) and of return 6 (tag 114).
void addBills()
{
    const auto line = [](int id, int entry, int ftype, const QString &no, const QString &cs, const QString &status,
                         const QString &spec, double qty, double price) {
        Data().Exec("insert into cqcgbill (FInterID, FEntryID, FType, FBillNo, FDate, FCS, FBillStatus, FName,"
                    " FXinghao, FGuige, FQty, FPrice, FAmount, FWeight, fzhidan) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    {id, entry, ftype, no, "2024-05-20", cs, status, "铜杆", "T2", spec, qty, price, qty * price,
                     qty * 2, "admin"});
    };
    line(4, 1, 1, "CG-4", "江南铜业", "未审核", "8mm", 3, 10);
    line(4, 2, 1, "CG-4", "江南铜业", "未审核", "6mm", 2, 10);
    line(4, 3, 1, "CG-4", "江南铜业", "未审核", "3mm", 1, 10);
    line(2, 1, 1, "CG-2", "北方塑胶", "已作废", "PVC", 4, 5);
    line(6, 1, 2, "CT-6", "江南铜业", "已审核", "8mm", -5, 10);
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fqty, fautoid, fautotypeid,"
                " FBillStatus) values (40, 1, 11, 'CL-40', '2024-05-20', 6, 4, 112, '已审核'),"
                " (60, 1, 12, 'CL-60', '2024-05-20', -5, 6, 114, '已审核')");
}

using List = test::BillListDriver<TfrmProcureManagement>;

QString stored(const char *table, int id)
{
    return QueryFirstValue(QStringLiteral("select ifnull(FBillStatus,'<null>') from %1 where FInterID=?").arg(QLatin1String(table)), {id});
}

} // namespace

class TestPurchaseBillList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
    void init() { SetFixedNow(QDateTime(QDate(2024, 5, 21), QTime(9, 0))); }

    void perLineViewAndWords()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        l.w->resize(1200, 500);
        QCOMPARE(l.w->edtype->currentText(), QStringLiteral("采购入库单"));
        QCOMPARE(l.ids(), (QStringList{"4", "4", "4", "2"}));
        QCOMPARE(l.footer("fqty"), QStringLiteral("10.000")); // the void bill counted
        QCOMPARE(l.footer("fweight"), QStringLiteral("20.000"));
        QCOMPARE(l.footer("fcs"), QStringLiteral("所有合计"));

        l.w->cbshowxiaoji->setChecked(true);
        l.w->sbsearchClick();
        test::SaveShot(l.w, "purchase-list-lines");
        QCOMPARE(l.ids(), (QStringList{"4", "4", "4", "", "2", ""}));
        QCOMPARE(l.column("fcs"), (QStringList{"江南铜业", "", "", "本单小计", "北方塑胶", "本单小计"}));
        QCOMPARE(l.column("fqty"), (QStringList{"3.00", "2.00", "1.00", "6.00", "4.00", "4.00"}));

        // Every word in one of the searched columns; two blanks make no third word.
        l.w->cbshowxiaoji->setChecked(false);
        l.search(0, "江南  8mm");
        QCOMPARE(l.ids(), QStringList{"4"});
        l.search(0, "已作废");
        QCOMPARE(l.ids(), QStringList{"2"});
        // Returns as stored: negative.
        l.search(1);
        QCOMPARE(l.cell("fqty", 1), QStringLiteral("-5.00"));
        QCOMPARE(l.footer("famount"), QStringLiteral("-50.000"));
        QVERIFY(fx.env.messages.all.isEmpty());
    }

    void perBillView()
    {
        test::MainFixture fx("admin", "", [] { test::SetParameter("查单界面数据展示方式", "1"); });
        addBills();
        List l(*fx.main);
        l.w->resize(1200, 500);
        QCOMPARE(l.ids(), (QStringList{"4", "2"}));
        QCOMPARE(l.cell("fqty", 1), QStringLiteral("6.00"));
        QCOMPARE(l.footer("famount"), QStringLiteral("80.000"));
        test::SaveShot(l.w, "purchase-list-bills");
        // A word matching one line of bill 4: its sums are those of that line.
        l.search(0, "6mm");
        QCOMPARE(l.ids(), QStringList{"4"});
        QCOMPARE(l.cell("famount", 1), QStringLiteral("20.00"));
        l.search(1);
        QCOMPARE(l.cell("fweight", 1), QStringLiteral("-10.00"));
    }

    void actions()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        auto &msgs = fx.env.messages;

        // Un-audit leaves the generated stock bill audited; void voids it with the bill.
        msgs.answers = {true, true};
        l.search(1);
        l.selectId("6");
        l.w->nfanshenClick();
        QCOMPARE(stored("cqcgbill", 6), QStringLiteral("未审核"));
        QCOMPARE(stored("cqstockbill", 60), QStringLiteral("已审核"));
        l.w->nzuofeiClick();
        QCOMPARE(stored("cqcgbill", 6), QStringLiteral("已作废"));
        QCOMPARE(stored("cqstockbill", 60), QStringLiteral("已作废"));
        QCOMPARE(l.cell("FBillStatus", 1), QStringLiteral("已作废"));
        l.w->nAUDITClick();
        QCOMPARE(msgs.texts(), (QStringList{"确实要要将本单反审到【未审核】状态吗？", "单据【CT-6】已反审。",
                                            "确实要要将本单设置为【已作废】状态吗？", "单据【CT-6】已作废。",
                                            "本单已经作废，不能审核！"}));

        // Delete: the bill and its generated stock bill together.
        msgs.clear();
        msgs.answers = {true};
        l.search(0);
        l.selectId("4");
        l.w->sbdeleteClick();
        QCOMPARE(msgs.texts(), QStringList{"确实要删除采购入库单【CG-4-江南铜业】吗？"});
        QCOMPARE(CountRows("cqcgbill", "FInterID", "where FInterID=4"), 0);
        QCOMPARE(CountRows("cqstockbill", "FInterID", "where fautotypeid=112"), 0);
        QCOMPARE(CountRows("cqstockbill", "FInterID", "where fautotypeid=114"), 1);
        QCOMPARE(l.ids(), QStringList{"2"});

        // A bill deleted meanwhile: refused.
        msgs.clear();
        l.selectId("2");
        Data().Exec("delete from cqcgbill where FInterID=2");
        l.w->nfanshenClick();
        QCOMPARE(msgs.texts(), QStringList{"本单已被删除，不能反审！"});

        const QStringList log = test::LogRows();
        QVERIFY(log.contains("采购退货单|作废|CT-6"));
        QVERIFY(log.contains("采购进库单|删除|CG-4"));
    }

    // The permission before the status: an audited bill by a user without the delete grant.
    void permissionFirst()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {120310}); });
        QVERIFY(fx.signedIn);
        addBills();
        List l(*fx.main);
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText}); // 采购入库单 not granted
        QCOMPARE(l.g().ColCount(), 1);
        fx.env.messages.clear();
        l.search(1);
        l.selectId("6");
        l.w->sbdeleteClick();
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
        QCOMPARE(CountRows("cqcgbill", "FInterID", "where FInterID=6"), 1);
    }

    // The kind box turned to 采购退货单 (by the wheel, by a pick) while a text that names no date
    // stands in 到, with purchase bill CG-4 listed and chosen: no action reaches it as a bill of the new
    // kind. The bills of that kind are dated before the range, so that a search of their kind,
    // if one runs, lists none: nothing is to be reached.
    void kindTurnedWhileADateIsRefused_data() { test::AddKindTurnRows({"open", "delete", "audit", "un-audit", "void"}); }
    void kindTurnedWhileADateIsRefused()
    {
        QFETCH(bool, wheel);
        QFETCH(QString, action);
        test::MainFixture fx;
        addBills();
        Data().Exec("update cqcgbill set FDate='2024-04-01' where FType=2");
        const auto held = [] {
            return QueryTexts("select group_concat(FInterID || FType || FBillStatus, ' ') from cqcgbill union all"
                              " select group_concat(FInterID || ftype || fautotypeid || FBillStatus, ' ') from cqstockbill");
        };
        List l(*fx.main);
        l.selectId("4");
        test::ExpectKindTurnReachesNothing(fx, l, 1, wheel, held, [&] { l.act(action); });
    }

    void opensBillsAndReturns()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        l.selectId("4");
        l.w->advgridDblClick();
        QCOMPARE(FormClassOf(fx.main->mdi->subWindowList().last()->widget()), QStringLiteral("TfrmProcureBill"));
        l.search(1);
        l.selectId("6");
        l.w->advgridDblClick();
        QCOMPARE(FormClassOf(fx.main->mdi->subWindowList().last()->widget()), QStringLiteral("TfrmProcureBillTuihuo"));
        QVERIFY(test::LogRows().contains("采购退货单|编辑|CT-6"));
    }
};

QTEST_MAIN(TestPurchaseBillList)
#include "tst_purchasebilllist.moc"
