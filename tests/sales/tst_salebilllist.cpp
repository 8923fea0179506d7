// The sales bill list: each view's rows and total row, the profit, subtotals and emptied
// header cells, keywords and the date range, the maker filter, a refused search, the
// actions by stored status (delete with its stock rows and order quantities, sign back,
// audit, void), the menu's order, a bill deleted meanwhile, opening bills, the kind box
// turned while a date is refused, and the batch window.
#include "../app/KindTurnCheck.h"
#include "../app/MainFixture.h"
#include "../printing/PdfText.h"
#include "OtherSheetReader.h"
#include "bills/LineBillFrame.h"
#include "core/uniType.h"
#include "core/BillKind.h"
#include "bills/core/LineBillKind.h"
#include "platform/FileDialogs.h"
#include "platform/ui/PrinterOutput.h"
#include "platform/Clock.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/SheetIO.h"
#include "sales/lists/uniSaleBatch.h"
#include "sales/lists/unisalebillmanagement.h"
#include "ui/BillListDriver.h"
#include "ui/Shot.h"
#include "../masterdata/MasterFixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include "platform/ui/DateBox.h"
#include "ui/Typing.h"
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QShortcut>
#include <QtTest>

using namespace norix;

namespace {

// Delivery notes 1 (two lines drawn from order 1, from-date), 2 (to-date, made by clerk)
// and 4 (before the range), return 3, order 1; generated stock rows of 1 and 3.
void addBills()
{
    const auto line = [](int id, int entry, int ftype, const QString &no, const QString &date, const QString &cs,
                         const QString &status, const QString &maker, const QString &name, const QString &model,
                         const QString &spec, double qty, double price, double cost, int quoteEntry) {
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fzhidan, fname,"
                    " fxinghao, fguige, fqty, fprice, FGRCB, famount, fweight, FQuoteInterID, FQuoteEntryID)"
                    " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    {id, entry, ftype, no, date, cs, status, maker, name, model, spec, qty, price, cost, qty * price, qty / 2,
                     quoteEntry ? 1 : 0, quoteEntry});
    };
    line(1, 1, 1, "XS-1", "2024-05-14", "华南五金", "未审核", "admin", "红芯线", "BV", "2.5", 3, 10, 12, 1);
    line(1, 2, 1, "XS-1", "2024-05-14", "华南五金", "未审核", "admin", "红芯线", "BV", "1.5", 2, 5, 5, 2);
    line(2, 1, 1, "XS-2", "2024-05-21 16:30:00", "东方电器", "已审核", "clerk", "黑芯线", "BVR", "1.5", 4, 20, 15, 0);
    line(4, 1, 1, "XS-4", "2024-05-13", "东方电器", "未审核", "admin", "黑芯线", "BVR", "1.5", 1, 20, 15, 0);
    line(3, 1, 2, "TH-3", "2024-05-20", "华南五金", "未审核", "admin", "红芯线", "BV", "2.5", -5, 10, 12, 0);
    Data().Exec("insert into cqstockbill (finterid, fentryid, ftype, fbillno, fdate, fxinghao, fguige, fqty, fautoid,"
                " fautotypeid, FBillStatus) values"
                " (1, 1, 2, 'CK-1', '2024-05-14', 'BV', '2.5', -3, 1, 103, '已审核'),"
                " (1, 2, 2, 'CK-1', '2024-05-14', 'BV', '1.5', -2, 1, 103, '已审核'),"
                " (2, 1, 1, 'RK-2', '2024-05-20', 'BV', '2.5', 5, 3, 105, '已审核')");
    Data().Exec("insert into cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, FBillStatus, fname, fxinghao, fguige,"
                " fqty, fprice, famount, FOutQty, FNoOutQty) values"
                " (1, 1, 'DD-1', '2024-05-19', '华南五金', '未审核', '红芯线', 'BV', '2.5', 10, 10, 100, 3, 7),"
                " (1, 2, 'DD-1', '2024-05-19', '华南五金', '未审核', '红芯线', 'BV', '1.5', 8, 5, 40, 2, 6)");
}

using List = test::BillListDriver<Tfrmsalebillmanagement>;

QString stored(const QString &table, int id)
{
    return QueryFirstValue("select ifnull(FBillStatus,'<null>') from " + table + " where FInterID=?", {id});
}

} // namespace

class TestSaleBillList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
    void init() { SetFixedNow(QDateTime(QDate(2024, 5, 21), QTime(9, 0))); }

    void perLineViewWithSubtotals()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        l.w->resize(1200, 500);
        QCOMPARE(l.w->edtype->currentText(), QStringLiteral("销售送货单"));
        QCOMPARE(l.w->dtpfrom->TakeDate(), QDate(2024, 5, 14));
        // Newest bill first, lines in order; both ends of the range included.
        QCOMPARE(l.ids(), (QStringList{"2", "1", "1"}));
        QCOMPARE(l.column("fguige"), (QStringList{"1.5", "2.5", "1.5"}));
        // Profit (price - cost) x quantity: a loss is negative, a line at cost empty.
        QCOMPARE(l.column("flirun"), (QStringList{"20.00", "-6.00", ""}));
        QCOMPARE(l.footer("fqty"), QStringLiteral("9.000"));
        QCOMPARE(l.footer("famount"), QStringLiteral("120.000"));
        QCOMPARE(l.footer("flirun"), QStringLiteral("14.000"));
        QCOMPARE(l.footer("fcs"), QStringLiteral("所有合计"));
        QVERIFY(test::LogRows().contains("销售(送货)单|查询|"));

        l.w->cbshowxiaoji->setChecked(true);
        l.w->sbsearchClick();
        test::SaveShot(l.w, "sales-list-delivery-lines");
        QCOMPARE(l.ids(), (QStringList{"2", "", "1", "1", ""}));
        QCOMPARE(l.column("fcs"), (QStringList{"东方电器", "本单小计", "华南五金", "", "本单小计"}));
        QCOMPARE(l.column("fbillno"), (QStringList{"XS-2", "", "XS-1", "", ""}));
        QCOMPARE(l.column("fqty"), (QStringList{"4.00", "4.00", "3.00", "2.00", "5.00"}));
        QCOMPARE(l.column("flirun"), (QStringList{"20.00", "20.00", "-6.00", "", "-6.00"}));
        QCOMPARE(l.g().Cells(0, 3), QStringLiteral("3"));
        QCOMPARE(l.g().Cells(0, 5), QString());
        QCOMPARE(l.g().RowColor(5), TGridColor::Rgb(0xFF, 0x80, 0xFF));
        QCOMPARE(l.footer("fqty"), QStringLiteral("9.000")); // subtotals never count

        // Every word in some keyword column; blanks do not matter.
        l.search(0, "  红   1.5 ");
        QCOMPARE(l.ids(), (QStringList{"1", ""}));
        QCOMPARE(l.column("fguige"), (QStringList{"1.5", ""}));
        l.search(0, "O'Brien"); // a quote is a plain character
        QCOMPARE(l.ids(), QStringList{""});
        QCOMPARE(l.footer("fqty"), QStringLiteral("0.000"));
        // A from-date typed whole, its year too, after the to-date lists nothing.
        l.w->dtpfrom->setFocus();
        QTest::keyClicks(l.w->dtpfrom, QStringLiteral("2025-01-02"));
        QTest::keyClick(l.w->dtpfrom, Qt::Key_Tab);
        QCOMPARE(l.w->dtpfrom->TakeDate(), QDate(2025, 1, 2));
        l.search(0);
        QCOMPARE(l.ids(), QStringList{""});
        // A quick date sets the range and searches: the whole month.
        for (QAction *a : l.w->pm->actions())
            if (a->text() == QStringLiteral("今月"))
                a->trigger();
        QCOMPARE(l.w->dtpto->TakeDate(), QDate(2024, 5, 31));
        QCOMPARE(l.ids(), (QStringList{"4", "", "2", "", "1", "1", ""})); // subtotals still shown
        QVERIFY(fx.env.messages.all.isEmpty());
    }

    // Enter in the to-date searches with the date typed: a text that names no date is said,
    // no search runs (no log row) and the list stays as it was.
    void enterInTheDateSearchesWithTheDateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed"); // empty: no search ran
        QTest::newRow("no date") << "2024-13-31" << QStringList();
        QTest::newRow("a date") << "2024-05-20" << QStringList{"1", "1"};
    }
    void enterInTheDateSearchesWithTheDateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        const QStringList before = l.ids();
        const qsizetype searches = test::LogRows().count("销售(送货)单|查询|");
        QLineEdit *e = test::LineEditOf(l.w->dtpto);
        QTest::mouseClick(e, Qt::LeftButton);
        QTRY_VERIFY(l.w->dtpto->hasFocus() && e->selectedText() == e->text());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20); // the text is said once the key is over
        if (listed.isEmpty()) {
            QCOMPARE(fx.env.messages.texts(), QStringList{QStringLiteral("“%1”不是有效的日期").arg(typed)});
            QCOMPARE(test::LogRows().count("销售(送货)单|查询|"), searches);
            QCOMPARE(l.ids(), before);
            QCOMPARE(l.w->dtpto->text(), QStringLiteral("2024-05-21"));
        } else {
            QCOMPARE(fx.env.messages.texts(), QStringList());
            QCOMPARE(test::LogRows().count("销售(送货)单|查询|"), searches + 1);
            QCOMPARE(l.ids(), listed);
        }
    }

    // A discounted line: 4 at 20 with discount 8 is 64.00; at cost 15 its profit is 4.00.
    void profitAfterDiscount()
    {
        test::MainFixture fx;
        addBills();
        Data().Exec("update cqsalebill set FZhekou=8, famount=64 where FInterID=2");
        List l(*fx.main);
        QCOMPARE(l.ids(), (QStringList{"2", "1", "1"}));
        QCOMPARE(l.column("flirun"), (QStringList{"4.00", "-6.00", ""}));
        QCOMPARE(l.footer("flirun"), QStringLiteral("-2.000"));
    }

    void eachView_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("qty");    // of the first row
        QTest::addColumn<QString>("amount"); // total row
        QTest::newRow("delivery per bill") << "1" << 0 << QStringList{"2", "1"} << "4.00" << "120.000";
        QTest::newRow("return per line") << "0" << 1 << QStringList{"3"} << "5.00" << "50.000";
        QTest::newRow("return per bill") << "1" << 1 << QStringList{"3"} << "5.00" << "50.000";
        QTest::newRow("order per line") << "0" << 2 << QStringList{"1", "1"} << "10.00" << "140.000";
        QTest::newRow("order per bill") << "1" << 2 << QStringList{"1"} << "18.00" << "140.000";
    }
    void eachView()
    {
        QFETCH(QString, style);
        QFETCH(int, kind);
        test::MainFixture fx("admin", "", [&] { test::SetParameter("查单界面数据展示方式", style); });
        addBills();
        List l(*fx.main);
        l.w->resize(1200, 500);
        l.search(kind);
        QTEST(l.ids(), "ids");
        QTEST(l.cell("fqty", 1), "qty");
        QTEST(l.footer("famount"), "amount");
        QCOMPARE(l.footer("fcs"), QStringLiteral("所有合计"));
        test::SaveShot(l.w, QStringLiteral("sales-list-%1-%2").arg(kind).arg(style == "1" ? "bills" : "lines"));
    }

    // A clerk without 110218 sees only the delivery notes they made, but every return.
    void clerkSeesOwnDeliveryNotes()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {110210, 110310}); });
        QVERIFY(fx.signedIn);
        addBills();
        List l(*fx.main);
        l.search(0);
        QCOMPARE(l.ids(), QStringList{"2"});
        l.search(1);
        QCOMPARE(l.ids(), QStringList{"3"});
        // A refused kind empties the grid: no action can reach the returns listed before.
        l.w->edtype->setCurrentIndex(2);
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
        QCOMPARE(l.g().ColCount(), 1);
        fx.env.messages.clear();
        l.w->sbdeleteClick();
        QVERIFY(fx.env.messages.all.isEmpty());
    }

    void actionsByStatus()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        auto &msgs = fx.env.messages;

        // Delete: rows, generated stock rows and the orders' delivered quantities together.
        msgs.answers = {true};
        l.selectId("1");
        l.w->sbdeleteClick();
        QCOMPARE(msgs.texts(), QStringList{"确实要删除销售(送货)单【XS-1-华南五金】吗？"});
        QCOMPARE(CountRows("cqsalebill", "FInterID", "where FInterID=1"), 0);
        QCOMPARE(CountRows("cqstockbill", "finterid", "where fautotypeid=103"), 0);
        QCOMPARE(QueryFirstValue("select group_concat(FOutQty || '/' || FNoOutQty, ' ') from cqorderbill"),
                 QStringLiteral("0.0/10.0 0.0/8.0"));
        QCOMPARE(l.ids(), QStringList{"2"});

        // Sign back an audited note, twice; then neither delete nor void nor audit it.
        msgs.clear();
        l.selectId("2");
        l.w->nqianhuiClick();
        QCOMPARE(stored("cqsalebill", 2), QStringLiteral("已签回"));
        QCOMPARE(l.cell("FBillStatus", 1), QStringLiteral("已签回"));
        l.w->nqianhuiClick();
        l.w->sbdeleteClick();
        l.w->nzuofeiClick();
        l.w->nAUDITClick();
        QCOMPARE(msgs.texts(), (QStringList{"单据【XS-2】已签回。", "本单已经在【已签回】，无须再次签回！",
                                            "本单已在【已签回】状态，不能删除！请先执行反审操作！",
                                            "本单已在【已签回】状态，不能作废！请先执行反审操作！",
                                            "本单已在【已签回】状态，不能审核！请先执行反审操作！"}));
        // Un-audit asks; then audit goes through without a question.
        msgs.clear();
        msgs.answers = {true};
        l.w->nfanshenClick();
        QCOMPARE(stored("cqsalebill", 2), QStringLiteral("未审核"));
        l.w->nAUDITClick();
        QCOMPARE(stored("cqsalebill", 2), QStringLiteral("已审核"));
        l.w->nAUDITClick();
        QCOMPARE(msgs.texts(), (QStringList{"确实要要将本单反审到【未审核】状态吗？", "单据【XS-2】已反审。",
                                            "单据【XS-2】已审核。", "本单已在【已审核】状态，不能重复审核！"}));

        // Returns: no sign back; void marks the generated stock-in rows too.
        msgs.clear();
        l.search(1);
        l.selectId("3");
        l.w->nqianhuiClick();
        QCOMPARE(stored("cqsalebill", 3), QStringLiteral("未审核"));
        msgs.answers = {true};
        l.w->nzuofeiClick();
        QCOMPARE(stored("cqsalebill", 3), QStringLiteral("已作废"));
        QCOMPARE(QueryFirstValue("select FBillStatus from cqstockbill where fautotypeid=105"), QStringLiteral("已作废"));
        l.w->nAUDITClick();
        QCOMPARE(msgs.texts(), (QStringList{"确实要要将本单设置为【已作废】状态吗？", "单据【TH-3】已作废。",
                                            "本单已经作废，不能审核！"}));

        const QStringList log = test::LogRows();
        QVERIFY(log.contains("销售(送货)单|删除|XS-1"));
        QVERIFY(log.contains("销售(送货)单|签回|XS-2"));
        QVERIFY(log.contains("销售(送货)单|审核|XS-2"));
        QVERIFY(log.contains("销售退货单|作废|TH-3"));
    }

    // An action on a note of several lines shows the stored status on every line of it at
    // once, in the list's line view, and says what it did; so does a batch sign-back from
    // the list, which names the notes it left as they were.
    void everyLineShowsTheStoredStatus()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        auto &msgs = fx.env.messages;
        QCOMPARE(l.ids(), (QStringList{"2", "1", "1"}));
        l.selectId("1");
        l.w->nAUDITClick();
        QCOMPARE(l.column("FBillStatus"), (QStringList{"已审核", "已审核", "已审核"}));
        QCOMPARE(msgs.texts(), QStringList{"单据【XS-1】已审核。"});
        msgs.answers = {true};
        l.w->nfanshenClick();
        QCOMPARE(l.column("FBillStatus"), (QStringList{"已审核", "未审核", "未审核"}));

        msgs.clear();
        test::ScriptedDialogs dialogs;
        dialogs.script = [&](QDialog *d) {
            auto *batch = qobject_cast<TfrmSaleBatch *>(d);
            if (!batch)
                return int(QDialog::Rejected);
            batch->dtpfrom->setDate(QDate(2024, 5, 1));
            batch->sbbatchqianhuiClick(); // nothing ticked
            batch->sbsearchClick();
            batch->sballyesClick();
            Data().Exec("update cqsalebill set FBillStatus='已作废' where FInterID=4"); // voided meanwhile
            batch->sbbatchqianhuiClick();
            return int(QDialog::Accepted);
        };
        l.w->nbatchqianhuiClick();
        QCOMPARE(msgs.texts(), (QStringList{"您还没有选择批量签回的单据!",
                                            "已签回 2 张送货单。\n以下 1 张没有签回：\nXS-4：本单在【已作废】状态，不能签回！"}));
        QCOMPARE(l.column("FBillStatus"), (QStringList{"已签回", "已签回", "已签回"}));
        QCOMPARE(stored("cqsalebill", 2), QStringLiteral("已签回"));
    }

    // The sales list's items stand first in 更多, the status items last.
    void menuOrder()
    {
        test::MainFixture fx;
        List l(*fx.main);
        QStringList names;
        for (QAction *a : l.w->pmmore->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(names, (QStringList{"nprint", "nqianhui", "-", "nbatchprint", "nbatchqianhui", "-", "ngridsetting",
                                     "nsavegridproperty", "-", "nAUDIT", "nfanshen", "nzuofei"}));
    }

    // The items of delivery notes are off while returns or orders are listed, as the menu
    // opens at a click on 更多; on for delivery notes again.
    void deliveryItemsOffForOtherKinds()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        auto *more = l.w->findChild<QPushButton *>("sbmore");
        QVERIFY(more);
        for (const int kind : {1, 2, 0}) {
            l.w->edtype->setCurrentIndex(kind); // lists the kind
            QCOMPARE(l.w->ListedKind(), kind);
            QTest::mouseClick(more, Qt::LeftButton);
            QTRY_VERIFY(l.w->pmmore->isVisible());
            for (QAction *a : {l.w->nprint, l.w->nqianhui, l.w->nbatchprint, l.w->nbatchqianhui})
                QVERIFY2(a->isEnabled() == (kind == 0), qPrintable(l.w->edtype->currentText() + a->text()));
            l.w->pmmore->close();
        }
    }

    // A bill another window deleted after the search: every action says so, nothing is
    // written or logged as done.
    void billDeletedMeanwhile()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        auto &msgs = fx.env.messages;
        l.selectId("1");
        Data().Exec("delete from cqsalebill where FInterID=1");
        msgs.answers = {true, true, true};
        l.w->nAUDITClick();
        l.w->nqianhuiClick();
        l.w->nzuofeiClick();
        l.w->sbdeleteClick();
        QCOMPARE(msgs.texts(), (QStringList{"本单已被删除，不能审核！", "本单已被删除，不能签回！", "本单已被删除，不能作废！",
                                            "本单已被删除，不能删除！"}));
        QCOMPARE(CountRows("cqsalebill", "FInterID", "where FInterID=1"), 0);
        for (const QString &row : test::LogRows())
            QVERIFY2(!row.startsWith("销售(送货)单|") || row.endsWith("|查询|"), qPrintable(row));
    }

    // The kind box turned (by the wheel, by a pick) while a text that names no date stands in
    // 到, with order DD-1 listed and chosen: no action reaches delivery note XS-1, which has
    // the same id, through the new kind. The notes and the return are dated before the range,
    // so that a search of their kinds, if one runs, lists none: nothing is to be reached.
    // One notch of the wheel turns the box to the next kind (a second notch is an input of its
    // own), so the wheel turns to notes from return TH-3 listed and chosen, the one bill in the
    // range, which a note's action would reach through the new kind.
    void kindTurnedWhileADateIsRefused_data()
    {
        QTest::addColumn<bool>("wheel");
        QTest::addColumn<int>("kind"); // the kind turned to
        QTest::addColumn<QString>("action");
        for (const bool wheel : {true, false}) {
            const char *how = wheel ? "wheel" : "pick";
            for (const char *action : {"open", "delete", "audit", "un-audit", "void"})
                QTest::addRow("%s to return, %s", how, action) << wheel << 1 << QString::fromLatin1(action);
            for (const char *action : {"sign back", "print", "delete"})
                QTest::addRow("%s to note, %s", how, action) << wheel << 0 << QString::fromLatin1(action);
        }
    }
    void kindTurnedWhileADateIsRefused()
    {
        QFETCH(bool, wheel);
        QFETCH(int, kind);
        QFETCH(QString, action);
        test::MainFixture fx;
        addBills();
        const bool fromReturns = wheel && kind == 0;
        Data().Exec(QStringLiteral("update cqsalebill set FDate='2024-04-01'") + (fromReturns ? " where ftype=1" : ""));
        const auto held = [] {
            return QueryTexts("select group_concat(FInterID || ftype || FBillStatus, ' ') from cqsalebill union all"
                              " select group_concat(finterid || fautotypeid || FBillStatus, ' ') from cqstockbill union all"
                              " select group_concat(FOutQty || '/' || FNoOutQty || FBillStatus, ' ') from cqorderbill");
        };
        List l(*fx.main);
        l.search(fromReturns ? 1 : 2);
        l.selectId(fromReturns ? "3" : "1");
        int dialogsOpened = 0;
        test::ScriptedDialogs dialogs;
        dialogs.script = [&](QDialog *) {
            ++dialogsOpened;
            return int(QDialog::Rejected);
        };
        // Nothing reached, no dialog either: the note keeps its stock-out, the order its
        // quantities, and no order is listed under the kind of notes or returns.
        test::ExpectKindTurnReachesNothing(fx, l, kind, wheel, held, [&] { l.act(action); });
        QCOMPARE(dialogsOpened, 0);
    }

    // The kind box turned by the wheel while a text that names no date stands in 到: the text
    // is said and the grid emptied. The next notch is an input of its own, also when it came
    // with the refused one (a flick): once the clerk has answered, it lists orders.
    void nextNotchAfterTheAnswerLists_data() { test::AddNextNotchRows(); }
    void nextNotchAfterTheAnswerLists()
    {
        QFETCH(test::NextNotch, next);
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        test::ExpectNotchAfterTheAnswerLists(fx, l, next, 1, 2, {"1", "1"});
    }

    // A text that names no date in a list's 到 refuses only what the click that ended it runs
    // in that list's form: a click on 搜索(刷新) of another list in the main window searches there.
    void refusalStaysInItsForm()
    {
        test::MainFixture fx;
        addBills();
        List typedIn(*fx.main);
        List other(*fx.main);
        other.w->ClearGrid();
        QLineEdit *e = test::LineEditOf(typedIn.w->dtpto);
        QTest::mouseClick(e, Qt::LeftButton);
        QTRY_VERIFY(typedIn.w->dtpto->hasFocus() && e->selectedText() == e->text());
        QTest::keyClicks(QApplication::focusWidget(), "2024-13-31");
        QTest::mouseClick(other.w->sbsearch, Qt::LeftButton);
        QTest::qWait(20); // the text is said once the click is over
        QCOMPARE(fx.env.messages.texts(), QStringList{QStringLiteral("“2024-13-31”不是有效的日期")});
        QCOMPARE(other.ids(), (QStringList{"2", "1", "1"}));
        QCOMPARE(typedIn.w->dtpto->text(), QStringLiteral("2024-05-21"));
    }

    // A search that lists no view (a view parameter other than "0" and "1") keeps the rows the
    // grid had when the kind box turns: with order DD-1 listed and the box turned to the notes,
    // every action on its row reaches the order, never note XS-1 of the same id.
    void actionsByTheListedKind_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"open", "audit", "void", "delete"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }
    void actionsByTheListedKind()
    {
        QFETCH(QString, action);
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        l.search(2);
        const QStringList orderRows = l.ids();
        QCOMPARE(orderRows, (QStringList{"1", "1"}));
        const auto restore = qScopeGuard([was = SysParas.BILLSHOWSTYLE] { SysParas.BILLSHOWSTYLE = was; });
        SysParas.BILLSHOWSTYLE = QStringLiteral("2");
        l.w->edtype->setCurrentIndex(0); // picked: its search lists no view
        QCOMPARE(l.ids(), orderRows);
        QCOMPARE(l.cell("fbillno", 1), QStringLiteral("DD-1"));
        const QString note = QueryTexts("select group_concat(FBillStatus) from cqsalebill where FInterID=1").join(QString());
        l.selectId("1");
        fx.env.messages.answers = {true};
        l.act(action);
        if (action == QLatin1String("open")) {
            QCOMPARE(FormClassOf(fx.main->mdi->subWindowList().last()->widget()), QStringLiteral("TfrmOrderBill"));
        } else if (action == QLatin1String("delete")) {
            QCOMPARE(CountRows("cqorderbill", "FInterID", "where FInterID=1"), 0);
        } else {
            QCOMPARE(stored("cqorderbill", 1), action == QLatin1String("audit") ? QStringLiteral("已审核") : QStringLiteral("已作废"));
        }
        QCOMPARE(QueryTexts("select group_concat(FBillStatus) from cqsalebill where FInterID=1").join(QString()), note);
        QCOMPARE(CountRows("cqsalebill", "FInterID", "where FInterID=1"), 2);
    }

    // A command on a grid emptied by a kind turn asks the permission of the kind the box names:
    // a clerk who may audit the delivery notes but not the orders is refused 审核 once the box
    // is turned to the orders with a text that names no date in 到.
    void emptiedGridAsksTheBoxKind()
    {
        test::MainFixture fx("clerk", "pw", [] {
            test::AddClerk("clerk", {BillKindPermission(BillKindId::SaleBill, LineAction::Open),
                                     BillKindPermission(BillKindId::SaleBill, LineAction::Audit),
                                     BillKindPermission(BillKindId::Order, LineAction::Open)});
        });
        QVERIFY(fx.signedIn);
        addBills();
        List l(*fx.main);
        QVERIFY(!l.ids().join(QString()).isEmpty());
        fx.env.messages.clear();
        test::TurnKindWhileDateTyped(l.w, "2024-13-31", 2, false);
        QCOMPARE(l.w->ListedKind(), -1);
        fx.env.messages.clear();
        l.act("audit");
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
    }

    void opensBillsInTheirForms()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        l.selectId("1");
        l.w->advgridDblClick();
        auto *note = qobject_cast<TLineBillFrame *>(fx.main->mdi->subWindowList().last()->widget());
        QVERIFY(note);
        QCOMPARE(FormClassOf(note), QStringLiteral("TfrmSaleBill"));
        QCOMPARE(note->l_InterID, QStringLiteral("1"));
        l.search(1);
        l.selectId("3");
        l.w->advgridDblClick();
        QCOMPARE(FormClassOf(fx.main->mdi->subWindowList().last()->widget()), QStringLiteral("TfrmSaleBillTuihuo"));
        QVERIFY(test::LogRows().contains("销售退货单|编辑|TH-3"));
    }

    void batchWindow()
    {
        test::MainFixture fx;
        addBills();
        Data().Exec("update cqsalebill set FBillStatus='已签回' where FInterID=2");
        TfrmSaleBatch print;
        print.dtpfrom->setDate(QDate(2024, 5, 1));
        print.dtpto->setDate(QDate(2024, 5, 31));
        print.l_TYPE = 1;
        print.show();
        QApplication::processEvents();
        TStringGridPlus &g = print.advgrid->Grid();
        QCOMPARE(g.DataRowCount(), 3); // 1, 2 (signed back) and 4; never the return
        QCOMPARE(g.Cells(9, g.FooterRow()), QStringLiteral("140.000"));
        print.sbbatchprintClick();
        QCOMPARE(fx.env.messages.texts(), QStringList{"您还没有选择批量打印的单据!"});
        test::SaveShot(&print, "sales-batch-print");

        TfrmSaleBatch sign;
        sign.dtpfrom->setDate(QDate(2024, 5, 1));
        sign.dtpto->setDate(QDate(2024, 5, 31));
        sign.l_TYPE = 2;
        sign.show();
        QApplication::processEvents();
        TStringGridPlus &s = sign.advgrid->Grid();
        QCOMPARE(s.DataRowCount(), 2); // 1 and 4
        sign.sballyesClick();
        Data().Exec("update cqsalebill set FBillStatus='已作废' where FInterID=4"); // voided meanwhile
        sign.sbbatchqianhuiClick();
        QCOMPARE(stored("cqsalebill", 1), QStringLiteral("已签回"));
        QCOMPARE(stored("cqsalebill", 4), QStringLiteral("已作废"));
        QCOMPARE(s.Cells(1, 1), QString()); // nothing left to sign back
        QVERIFY(test::LogRows().contains("批量签回 - 送货单|签回|批量签回"));
    }

    // The batch window's search reads each of its dates as typed, whether the click on its
    // button ends the typing or a key the window sees first starts it while the text stands
    // typed: a text that names no date is said, and nothing runs (the ticks stay, the box
    // shows the date it held); a whole date typed is searched with.
    void batchWindowReadsTheDatesTyped_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("key");     // the search started by F5, a shortcut of the window
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");     // listed after the click
        QTest::addColumn<int>("ticked");   // 3: the search did not run
        for (const bool key : {false, true}) {
            const char *how = key ? "F5" : "a click";
            QTest::addRow("从, %s, no date", how) << "从" << key << "2024-13-01" << 3 << 3;
            QTest::addRow("从, %s, a date", how) << "从" << key << "2024-05-20" << 1 << 0; // note 2 alone
            QTest::addRow("到, %s, no date", how) << "到" << key << "2024-13-01" << 3 << 3;
            QTest::addRow("到, %s, a date", how) << "到" << key << "2024-05-20" << 2 << 0; // notes 1 and 4
        }
    }
    void batchWindowReadsTheDatesTyped()
    {
        QFETCH(QString, box);
        QFETCH(bool, key);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        QFETCH(int, ticked);
        test::MainFixture fx;
        addBills();
        TfrmSaleBatch print;
        print.dtpfrom->setDate(QDate(2024, 5, 1));
        print.dtpto->setDate(QDate(2024, 5, 31));
        QShortcut f5(QKeySequence(Qt::Key_F5), &print);
        QObject::connect(&f5, &QShortcut::activated, print.sbsearch, &QPushButton::click);
        print.show();
        print.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&print));
        print.sballyesClick();
        QCOMPARE(print.TickedIds().size(), 3);
        TDateBox *typedIn = box == QStringLiteral("从") ? print.dtpfrom : print.dtpto;
        QLineEdit *e = test::LineEditOf(typedIn);
        QTest::mouseClick(e, Qt::LeftButton);
        QTRY_VERIFY(typedIn->hasFocus() && e->selectedText() == e->text());
        fx.env.messages.clear();
        QTest::keyClicks(QApplication::focusWidget(), typed);
        if (key)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        else
            QTest::mouseClick(print.sbsearch, Qt::LeftButton);
        QTest::qWait(20); // the text is said once the click is over
        QCOMPARE(print.advgrid->Grid().DataRowCount(), rows);
        QCOMPARE(print.TickedIds().size(), ticked);
        if (ticked) {
            QCOMPARE(fx.env.messages.texts(), QStringList{QStringLiteral("“%1”不是有效的日期").arg(typed)});
            QCOMPARE(typedIn->text(), box == QStringLiteral("从") ? QStringLiteral("2024-05-01") : QStringLiteral("2024-05-31"));
        } else {
            QCOMPARE(fx.env.messages.texts(), QStringList());
            QCOMPARE(typedIn->TakeDate(), QDate(2024, 5, 20));
        }
    }

    // A batch sign-back with a text typed in 到: the click on 批量签回 ends the typing (a text
    // that names no date is said) and signs back the ticked note; the list is then rebuilt from
    // the search it shows, its dates and not the boxes', so the note signed back is gone and the
    // others stay, none ticked.
    void batchSignBackListsWhatItDid_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("no date") << "2024-13";
        QTest::newRow("a date before note 2") << "2024-05-13";
    }
    void batchSignBackListsWhatItDid()
    {
        QFETCH(QString, typed);
        test::MainFixture fx;
        addBills();
        TfrmSaleBatch sign;
        sign.l_TYPE = 2;
        sign.dtpfrom->setDate(QDate(2024, 5, 1));
        sign.dtpto->setDate(QDate(2024, 5, 31));
        sign.show();
        sign.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sign));
        TStringGridPlus &g = sign.advgrid->Grid();
        const auto listed = [&] {
            QStringList ids;
            for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
                ids << g.Cells(1, r);
            return ids;
        };
        QCOMPARE(listed(), (QStringList{"1", "2", "4"}));
        g.SetCheckBoxState(2, 1, true); // note 1
        QLineEdit *e = test::LineEditOf(sign.dtpto);
        QTest::mouseClick(e, Qt::LeftButton);
        QTRY_VERIFY(sign.dtpto->hasFocus() && e->selectedText() == e->text());
        fx.env.messages.clear();
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::mouseClick(sign.sbbatchqianhui, Qt::LeftButton);
        QTest::qWait(20); // the text is said once the click is over
        QVERIFY(fx.env.messages.texts().contains(QStringLiteral("已签回 1 张送货单。")));
        QCOMPARE(stored("cqsalebill", 1), QStringLiteral("已签回"));
        QCOMPARE(listed(), (QStringList{"2", "4"}));
        QCOMPARE(sign.TickedIds(), QStringList());
    }

    // The batch export: a date and a customer typed without a search change nothing it writes,
    // the sheet named by the search whose rows it holds; 数量 and 金额, their totals too, go
    // out as numbers.
    void batchExportNamedByItsRowsWithNumbers()
    {
        test::MainFixture fx;
        addBills();
        const QString file = fx.env.folder() + "batch.xlsx";
        FileDialogHooks hooks;
        hooks.saveFile = [&](const QString &, const QString &, const QString &) { return file; };
        SetFileDialogHooks(hooks);
        TfrmSaleBatch print;
        print.dtpfrom->setDate(QDate(2024, 5, 1));
        print.dtpto->setDate(QDate(2024, 5, 31));
        print.show();
        QVERIFY(QTest::qWaitForWindowExposed(&print));
        print.edcs->setEditText("东方电器");
        QLineEdit *e = test::LineEditOf(print.dtpto);
        QTest::mouseClick(e, Qt::LeftButton);
        QTRY_VERIFY(print.dtpto->hasFocus() && e->selectedText() == e->text());
        QTest::keyClicks(QApplication::focusWidget(), "2024-05-15");
        print.sbexcelClick();
        SetFileDialogHooks({});
        QCOMPARE(ReadSheetNames(file), QStringList{"(2024-05-01至2024-05-31)"});

        const QJsonArray rows = test::SheetValuesByOtherProgram(file);
        QCOMPARE(rows.size(), 5); // the captions, notes 1, 2 and 4, the total
        const QJsonArray captions = rows.at(0).toArray();
        int qty = -1, amount = -1, billNo = -1;
        for (int c = 0; c < captions.size(); ++c) {
            const QString caption = captions.at(c).toArray().at(0).toString();
            qty = caption == "数量" ? c : qty;
            amount = caption == "金额" ? c : amount;
            billNo = caption == "单号" ? c : billNo;
        }
        QVERIFY(qty >= 0 && amount >= 0 && billNo >= 0);
        QStringList bills;
        QList<double> qtys, amounts;
        for (int r = 1; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            bills << row.at(billNo).toArray().at(0).toString();
            for (int c : {qty, amount})
                QCOMPARE(row.at(c).toArray().at(1).toString(), QStringLiteral("n"));
            qtys << row.at(qty).toArray().at(0).toDouble();
            amounts << row.at(amount).toArray().at(0).toDouble();
        }
        QCOMPARE(bills, (QStringList{"XS-1", "XS-2", "XS-4", ""}));
        QCOMPARE(qtys, (QList<double>{5, 4, 1, 10}));
        QCOMPARE(amounts, (QList<double>{40, 80, 20, 140}));
    }

    // Batch printing on the fixed template of a machine without the printer it needs: the
    // cause is named, and on Yes every ticked note goes into one PDF file the user chose.
    void batchPrintWithoutPrinter_data()
    {
        QTest::addColumn<QStringList>("printers"); // the machine's printers
        QTest::addColumn<QString>("printerName");  // the parameter 默认打印机
        QTest::addColumn<bool>("yes");             // the answer to the question
        QTest::addColumn<bool>("chooseFile");      // false: the file dialog is cancelled
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("printed");
        const QString none = "本机没有可用的打印机（没有安装打印机，或打印服务没有运行），不能直接打印。";
        QTest::newRow("no printer, to PDF") << QStringList{} << "" << true << true << none << true;
        QTest::newRow("no printer, declined") << QStringList{} << "" << false << true << none << false;
        QTest::newRow("no printer, file not chosen") << QStringList{} << "" << true << false << none << false;
        QTest::newRow("set printer missing") << QStringList{"HP-LaserJet"} << "仓库打印机" << true << true
                                             << "参数设置中的默认打印机【仓库打印机】在本机不可用（没有安装，或已被删除），不能直接打印。"
                                             << true;
    }
    void batchPrintWithoutPrinter()
    {
        QFETCH(QStringList, printers);
        QFETCH(QString, printerName);
        QFETCH(bool, yes);
        QFETCH(bool, chooseFile);
        QFETCH(QString, cause);
        QFETCH(bool, printed);
        test::MainFixture fx;
        addBills();
        SysParas.ONLYMODULE = "标准销售送货单";
        SysParas.PRINTERNAME = printerName;
        SetPrinterList([printers] { return printers; });
        const QString pdf = fx.env.folder() + "batch.pdf";
        QString offered;
        FileDialogHooks hooks;
        hooks.saveFile = [&](const QString &, const QString &dir, const QString &) {
            offered = dir;
            return chooseFile ? fx.env.folder() + "batch" : QString(); // ".pdf" is added
        };
        SetFileDialogHooks(hooks);
        TfrmSaleBatch print;
        print.dtpfrom->setDate(QDate(2024, 5, 1));
        print.dtpto->setDate(QDate(2024, 5, 31));
        print.show();
        QApplication::processEvents();
        print.sballyesClick();
        fx.env.messages.clear();
        fx.env.messages.answers = {yes};
        print.sbbatchprintClick();
        SetPrinterList({});
        SetFileDialogHooks({});
        SysParas.ONLYMODULE.clear();
        SysParas.PRINTERNAME.clear();

        QCOMPARE(fx.env.messages.all.first().text, cause + "\n是否打印到 PDF 文件？");
        QVERIFY(fx.env.messages.all.first().question);
        QCOMPARE(QFile::exists(pdf), printed);
        QCOMPARE(test::LogRows().contains("批量打印 - 送货单|打印|批量打印"), printed);
        if (!printed) {
            QCOMPARE(fx.env.messages.all.size(), 1); // nothing failed, nothing more to say
            return;
        }
        QVERIFY(offered.endsWith(".pdf"));
        QCOMPARE(fx.env.messages.last(), "已将 3 张送货单打印到 PDF 文件：" + pdf);
        // Notes 1, 2 and 4, each on its own page, in the list's order.
        QCOMPARE(test::PdfPageCount(pdf), 3);
        const QString text = test::Squeezed(test::PdfToText(pdf));
        QVERIFY2(text.contains("XS-1") && text.contains("XS-2") && text.contains("XS-4"), qPrintable(text));
        QVERIFY(text.indexOf("XS-1") < text.indexOf("XS-2"));
    }
};

QTEST_MAIN(TestSaleBillList)
#include "tst_salebilllist.moc"
