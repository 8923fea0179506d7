// The finance bill list: the kinds, the date range and amounts as absolute values, the
// permissions per kind (a refused search empties the grid), delete, un-audit and void by
// stored status, opening and starting bills in their forms inside the main window, and the
// kind box turned while a date is refused.
#include "../app/KindTurnCheck.h"
#include "../app/MainFixture.h"
#include "ui/BillListDriver.h"
#include "ui/Shot.h"
#include "finance/MoneyBillFrame.h"
#include "finance/unifinancebillmanagement.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace norix;

namespace {

void addBills()
{
    auto finance = [](int id, int ftype, const QString &date, double amount, const QString &status) {
        Data().Exec("insert into piperfinance (FItemID, ftype, fdate, fbillno, faccount, famount, FBillStatus)"
                    " values (?,?,?,?,'6222-0001',?,?)",
                    {id, ftype, date, QStringLiteral("%1-%2").arg(ftype == 1 ? "SR" : "ZC").arg(id), amount, status});
    };
    finance(1, 1, "2024-05-20", 3200, "未审核");
    finance(2, 2, "2024-05-14", -120, "已审核"); // from-date: 7 days back
    finance(3, 2, "2024-05-18", -80, "已作废");
    finance(4, 2, "2024-05-12", -999, "未审核"); // before the range
    finance(5, 2, "2024-05-19", -10, "");
    Data().Exec("insert into cqsaleshoukuan (FInterID, ftype, fdate, fbillno, fcs, foutstockno, fmemo, famount, FBillStatus) values"
                " (1, 1, '2024-05-19', 'SK-1', '华南五金机电商行', 'XS-9', '由送货单生成', 500, '未审核'),"
                " (2, 2, '2024-05-19', '', '华南五金机电商行', '', '', -3000, '')");
    Data().Exec("insert into cqcgfukuan (FInterID, ftype, fdate, fbillno, fcs, famount, FBillStatus) values"
                " (1, 1, '2024-05-17', 'FK-1', '江西铜业供应站', 88000, '已审核')");
}

struct List {
    Tfrmfinancebillmanagement *w;
    explicit List(TfrmMain &main)
    {
        w = new Tfrmfinancebillmanagement(main.HostWidget());
        main.AddChildWindow(w); // shown: the first search runs
        QApplication::processEvents();
    }
    TStringGridPlus &g() const { return w->advgrid->Grid(); }
    void select(int row) const { w->advgrid->SetCurrentCell(2, row); }
    QStringList ids() const
    {
        QStringList out;
        for (int r = g().FirstDataRow(); r <= g().LastDataRow(); ++r)
            out << g().Cells(1, r);
        return out;
    }
    // Selects the row of a bill id.
    void selectId(const QString &id) const
    {
        for (int r = g().FirstDataRow(); r <= g().LastDataRow(); ++r)
            if (g().Cells(1, r) == id)
                select(r);
    }
};

QString status(const QString &table, const QString &key, int id)
{
    return QueryFirstValue("select ifnull(FBillStatus,'<null>') from " + table + " where " + key + "=?", {id});
}

} // namespace

class TestFinanceList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
    void init() { SetFixedNow(QDateTime(QDate(2024, 5, 21), QTime(9, 0))); }

    void searchesEachKind()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        QCOMPARE(l.w->edtype->currentText(), QStringLiteral("收入单"));
        QCOMPARE(l.w->dtpfrom->TakeDate(), QDate(2024, 5, 14));
        QCOMPARE(l.w->dtpto->TakeDate(), QDate(2024, 5, 21));
        QCOMPARE(l.ids(), QStringList{"1"});
        l.w->edtype->setCurrentIndex(1);
        // Newest first, void bills listed, amounts and total as positive figures.
        QCOMPARE(l.ids(), (QStringList{"5", "3", "2"}));
        QCOMPARE(l.g().Cells(6, 2), QStringLiteral("80.00"));
        QCOMPARE(l.g().Cells(6, l.g().FooterRow()), QStringLiteral("210.00"));
        test::SaveShot(l.w, "finance-list-expense");
        // Receipts written by delivery notes are listed, opening receivables never.
        l.w->edtype->setCurrentIndex(2);
        QCOMPARE(l.ids(), QStringList{"1"});
        QCOMPARE(l.g().Cells(9, 1), QStringLiteral("500.00"));
        l.w->edtype->setCurrentIndex(3);
        QCOMPARE(l.ids(), QStringList{"1"});
        QCOMPARE(l.g().Cells(8, 1), QStringLiteral("88000.00"));
        QVERIFY(test::LogRows().contains("采购付款单|查询|"));
        QVERIFY(fx.env.messages.all.isEmpty());
    }

    // A start range that is no whole number of days is reported and nothing is searched.
    void startRangeNotWhole()
    {
        test::MainFixture fx;
        addBills();
        SysParas.AutoSearchDay = QStringLiteral("7.5");
        List l(*fx.main);
        QCOMPARE(fx.env.messages.texts(), QStringList{QStringLiteral("参数【自动查单天数】不是整数：7.5")});
        QVERIFY(!test::LogRows().contains("收入单|查询|"));
        QCOMPARE(l.ids().join(QString()), QString());
    }

    // A user who may not see a kind gets the denial and an empty grid, never the rows of the
    // kind shown before.
    void refusedSearchClearsTheGrid()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {110410, 110412}); });
        QVERIFY(fx.signedIn);
        addBills();
        List l(*fx.main);
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
        QCOMPARE(l.g().ColCount(), 1);
        l.w->edtype->setCurrentIndex(2);
        QCOMPARE(l.ids(), QStringList{"1"});
        fx.env.messages.clear();
        l.w->edtype->setCurrentIndex(1);
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
        QCOMPARE(l.g().ColCount(), 1);
        QCOMPARE(l.ids(), QStringList{QString()});
        // Nothing is selected in an empty grid: delete does nothing.
        fx.env.messages.clear();
        l.w->sbdeleteClick();
        QVERIFY(fx.env.messages.all.isEmpty());
        QCOMPARE(CountRows("piperfinance", "FItemID"), 5);
    }

    void deleteUnauditAndVoidByStatus()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        auto &msgs = fx.env.messages;
        l.w->edtype->setCurrentIndex(1);
        l.selectId("2"); // audited
        l.w->sbdeleteClick();
        l.w->nzuofeiClick();
        l.selectId("3"); // void
        l.w->nfanshenClick();
        l.w->nzuofeiClick();
        QCOMPARE(msgs.texts(), (QStringList{"本单已在【已审核】状态，不能删除！请先执行反审操作！",
                                            "本单已在【已审核】状态，不能作废！请先执行反审操作！", "本单已经作废，不能反审！",
                                            "本单已经作废，不能再次作废！"}));
        // A void bill may be deleted; No keeps it and searches again all the same.
        msgs.clear();
        msgs.answers = {false, true};
        l.w->sbdeleteClick();
        QCOMPARE(CountRows("piperfinance", "FItemID", "where FItemID=3"), 1);
        l.selectId("3");
        l.w->sbdeleteClick();
        QCOMPARE(msgs.texts(), (QStringList{"确实要删除支出单【ZC-3-6222-0001】吗？", "确实要删除支出单【ZC-3-6222-0001】吗？"}));
        QCOMPARE(CountRows("piperfinance", "FItemID", "where FItemID=3"), 0);
        QCOMPARE(l.ids(), (QStringList{"5", "2"}));
        // A bill without a status can be un-audited and voided; the list shows each stored
        // status at once and says what was done.
        msgs.clear();
        msgs.answers = {true, true};
        l.selectId("5");
        l.w->nfanshenClick();
        QCOMPARE(status("piperfinance", "FItemID", 5), QStringLiteral("未审核"));
        QCOMPARE(l.g().Cells(3, 1), QStringLiteral("未审核")); // the status column
        l.w->nzuofeiClick();
        QCOMPARE(status("piperfinance", "FItemID", 5), QStringLiteral("已作废"));
        QCOMPARE(l.g().Cells(3, 1), QStringLiteral("已作废"));
        QCOMPARE(msgs.texts(), (QStringList{"确实要要将本单反审到【未审核】状态吗？", "单据【ZC-5】已反审。",
                                            "确实要要将本单设置为【已作废】状态吗？", "单据【ZC-5】已作废。"}));
        // A receipt a delivery note wrote is deleted like any other.
        l.w->edtype->setCurrentIndex(2);
        msgs.answers = {true};
        l.selectId("1");
        l.w->sbdeleteClick();
        QCOMPARE(CountRows("cqsaleshoukuan", "FInterID"), 1); // the opening row stays
        const QStringList log = test::LogRows();
        QVERIFY(log.contains("支出单|删除|ZC-3"));
        QVERIFY(log.contains("支出单|反审|ZC-5"));
        QVERIFY(log.contains("支出单|作废|ZC-5"));
        QVERIFY(log.contains("销售回款单|删除|SK-1"));
    }

    // Another workstation changes or deletes the bill while the question is open: the
    // action reads the status again when it writes and refuses, changing nothing.
    void anotherWorkstationMeanwhile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("after");
        const QString audit = "update piperfinance set FBillStatus='已审核' where FItemID=?";
        const QString voiding = "update piperfinance set FBillStatus='已作废' where FItemID=?";
        const QString remove = "delete from piperfinance where FItemID=?";
        QTest::newRow("delete, audited meanwhile") << "delete" << 5 << audit << "本单已在【已审核】状态，不能删除！请先执行反审操作！" << "已审核";
        QTest::newRow("void, audited meanwhile") << "void" << 5 << audit << "本单已在【已审核】状态，不能作废！请先执行反审操作！" << "已审核";
        QTest::newRow("un-audit, voided meanwhile") << "unaudit" << 2 << voiding << "本单已经作废，不能反审！" << "已作废";
        QTest::newRow("void, deleted meanwhile") << "void" << 5 << remove << "本单已被删除，不能作废！" << "";
        QTest::newRow("delete, deleted meanwhile") << "delete" << 5 << remove << "本单已被删除，不能删除！" << "";
    }
    void anotherWorkstationMeanwhile()
    {
        QFETCH(QString, action);
        QFETCH(int, id);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(QString, after);
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        l.w->edtype->setCurrentIndex(1);
        l.selectId(QString::number(id));
        Data().Exec("delete from piOperation");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "workstation2");
            other.setDatabaseName(fx.env.dbFile());
            QVERIFY(other.open());
        }
        const MessageSink recorder = CurrentMessageSink();
        QStringList shown;
        SetMessageSink({[&](const QString &t, int, const QString &) { shown << t; },
                        [&](const QString &t, int, const QString &) {
                            shown << t;
                            QSqlQuery q(QSqlDatabase::database("workstation2"));
                            q.prepare(meanwhile);
                            q.addBindValue(id);
                            if (!q.exec())
                                qWarning() << q.lastError().text();
                            return true;
                        }});
        if (action == "delete")
            l.w->sbdeleteClick();
        else if (action == "void")
            l.w->nzuofeiClick();
        else
            l.w->nfanshenClick();
        SetMessageSink(recorder);
        QSqlDatabase::removeDatabase("workstation2");
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last(), refusal);
        QCOMPARE(QueryFirstValue("select FBillStatus from piperfinance where FItemID=?", {id}), after);
        QCOMPARE(QueryFirstValue("select count(*) from piOperation where FFunction<>'查询'"), QStringLiteral("0"));
    }

    // The kind box turned to 支出单 (by the wheel, by a pick) while a text that names no date
    // stands in 到, with income bill SR-1 listed and chosen: no action reaches it as an
    // expense bill. The expense bills are dated before the range, so that a search of their
    // kind, if one runs, lists none: nothing is to be reached.
    void kindTurnedWhileADateIsRefused_data() { test::AddKindTurnRows({"open", "delete", "un-audit", "void"}); }
    void kindTurnedWhileADateIsRefused()
    {
        QFETCH(bool, wheel);
        QFETCH(QString, action);
        test::MainFixture fx;
        addBills();
        Data().Exec("update piperfinance set fdate='2024-04-01' where ftype=2");
        const auto held = [] {
            return QueryFirstValue("select group_concat(FItemID || ftype || FBillStatus || famount, ' ') from piperfinance");
        };
        List l(*fx.main);
        QCOMPARE(l.ids(), QStringList{"1"});
        l.selectId("1");
        // No income bill is reached under 支出单.
        test::ExpectKindTurnReachesNothing(fx, l, 1, wheel, held, [&] {
            if (action == "open")
                l.w->advgridDblClick();
            else if (action == "delete")
                l.w->sbdeleteClick();
            else if (action == "un-audit")
                l.w->nfanshenClick();
            else
                l.w->nzuofeiClick();
        });
    }

    // The kind box turned by the wheel while a text that names no date stands in 到: the text
    // is said and the grid emptied. The next notch is an input of its own, also when it came
    // with the refused one (a flick): once the clerk has answered, it lists the kind.
    void nextNotchAfterTheAnswerLists_data() { test::AddNextNotchRows(); }
    void nextNotchAfterTheAnswerLists()
    {
        QFETCH(test::NextNotch, next);
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        test::ExpectNotchAfterTheAnswerLists(fx, l, next, 1, 2, {"1"});
    }

    void opensAndStartsBills()
    {
        test::MainFixture fx;
        addBills();
        List l(*fx.main);
        l.w->edtype->setCurrentIndex(3);
        l.select(1);
        l.w->advgridDblClick();
        l.w->advgridDblClick(); // one more window each time
        QList<QMdiSubWindow *> subs = fx.main->mdi->subWindowList();
        QCOMPARE(subs.size(), 3);
        auto *bill = qobject_cast<TMoneyBillFrame *>(subs.last()->widget());
        QVERIFY(bill);
        QCOMPARE(FormClassOf(bill), QStringLiteral("TfrmProcureFukuan"));
        QCOMPARE(bill->l_InterID, QStringLiteral("1"));
        QCOMPARE(bill->BoxText("edBillNo"), QStringLiteral("FK-1"));
        QCOMPARE(bill->BoxText("edamount"), QStringLiteral("88000"));
        QCOMPARE(bill->pResult->text(), QStringLiteral(" 采购付款单 - 编辑"));
        test::SaveShot(bill, "finance-list-opened-113");
        l.w->edtype->setCurrentIndex(0);
        l.w->sbnewbillClick();
        auto *fresh = qobject_cast<TMoneyBillFrame *>(fx.main->mdi->subWindowList().last()->widget());
        QCOMPARE(FormClassOf(fresh), QStringLiteral("TfrmShouRuDan"));
        QCOMPARE(fresh->pResult->text(), QStringLiteral(" 收入单 - 新增"));
        const QStringList log = test::LogRows();
        QVERIFY(log.contains("采购付款单|编辑|FK-1"));
        QVERIFY(log.contains("收入单|新增|"));
        QVERIFY(fx.env.messages.all.isEmpty());
    }
};

QTEST_MAIN(TestFinanceList)
#include "tst_financelist.moc"
