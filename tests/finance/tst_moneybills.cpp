// The four money-bill forms: opening, entering, saving and reloading a bill, the look-ups
// and balance panels of the receipt, the refusals of locked and unsaved bills, the
// permissions, and printing each bill on its default template.
#include "../app/MainFixture.h"
#include "../printing/PdfText.h"
#include "../printing/PrintOnTemplate.h"
#include "ui/Shot.h"
#include "OtherCopy.h"
#include "core/StatusActions.h"
#include "core/uniFunctionAmounts.h"
#include "finance/FinanceForms.h"
#include "finance/MoneyBillFrame.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/PrinterOutput.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unigridsetting.h"
#include "printing/core/uniPrintData.h"
#include "printing/unibillprintselect.h"
#include <QAbstractButton>
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace norix;

namespace {

namespace K = BillKindId;

// Owns one bill form and shows it at once, since the tests send it keys, close it and ask whether
// it is visible. Declare it after the MainFixture: locals are destroyed in reverse order, so the
// form goes while the fixture still stands.
struct Form {
    std::unique_ptr<TMoneyBillFrame> w;
    explicit Form(int kind) : w(CreateMoneyBillForm(kind, nullptr))
    {
        w->resize(1100, 640);
        w->show();
        // Lets the pending show and layout events run, so a test's first key or check meets a form
        // that is fully open.
        QApplication::processEvents();
    }
    TMoneyBillFrame *operator->() const { return w.get(); }
};

// The names, codes and account number here are repeated as literals in enter() and in the expected
// look-up results, so change them together. Row 101 is a group and the parent of the other three;
// the look-up lists are expected to leave it out. Row 104 sits under the same group but is a
// supplier, so the lists have to go by FTYPE and not by the parent.
void addPartners()
{
    Data().Exec("insert into picuslink (FItemID, FParentID, FHide, FName, FTYPE) values (101, 0, 0, '华南客户', '客户')");
    Data().Exec("insert into picuslink (FItemID, FParentID, FHide, FName, FBianma, FTYPE, FYEWUYUAN) values"
                " (102, 101, 0, '华南五金机电商行', 'K001', '客户', '李明'),"
                " (103, 101, 0, '东方电器厂', 'K002', '客户', '王强'),"
                " (104, 101, 0, '江西铜业供应站', 'G001', '供应商', '赵六')");
    Data().Exec("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) values"
                " (1, '澄犀电线', '工商银行佛山分行', '6222 0210 0101 8888', 10000)");
    // One item of each type, so the income form's list shows whether it filters: it must offer the
    // first and not the second.
    Data().Exec("insert into cqcwszitem (FItemID, FNAME, FTYPE) values (1, '废料收入', '收入'), (2, '水电费', '支出')");
}

// The customer, date and status are fixed, so sales added here count towards the balance of
// 华南五金机电商行 alone. The id must be new for each call.
void addSale(int id, const QString &billNo, const QString &contract, const QString &invoice, double amount)
{
    Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, fdate, fcs, fcontractno, finvoiceno, famount,"
                " FBillStatus) values (?, 1, 1, ?, '2024-05-02', '华南五金机电商行', ?, ?, ?, '未审核')",
                {id, billNo, contract, invoice, amount});
}

// Reads what a drop-down offers, in its own order. The null test in the loop condition makes a box
// that is not a combo box give an empty list instead of a crash.
QStringList items(TMoneyBillFrame *w, const QString &box)
{
    QStringList out;
    auto *c = qobject_cast<QComboBox *>(w->Box(box));
    for (int i = 0; c && i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Fills the boxes of a bill.
void enter(TMoneyBillFrame *w, int kind, const QString &amount)
{
    // Receipts and payments name a partner, the other two kinds an item. Each value is a row from
    // addPartners() of the type that suits the kind, so call that first.
    if (kind == K::Receipt || kind == K::Payment)
        w->SetBoxText("edcs", kind == K::Receipt ? "华南五金机电商行" : "江西铜业供应站");
    else
        w->SetBoxText("edstyle", kind == K::Income ? "废料收入" : "水电费");
    w->SetBoxText("edaccount", "6222 0210 0101 8888");
    w->SetBoxText("edjingshou", "钱七");
    w->SetBoxText("edmemo", "五月份");
    w->SetBoxText("edzbbillno", "ZB-7");
    w->SetBoxText("edamount", amount);
}

const QString kFinanceShots = QStringLiteral("finance");

// The PDFs printed by the tests go to $NORIX_SHOTS (to look at them) or a temporary folder.
QString pdfPath(const test::TestEnv &env, const QString &name)
{
    // The variable's value gets a slash, but env.folder() is joined as it is, so the folder name
    // has to end in a separator. The other tests that build a path from it rely on the same.
    const QString dir = qEnvironmentVariable("NORIX_SHOTS");
    return (dir.isEmpty() ? env.folder() : dir + QLatin1Char('/')) + name + QStringLiteral(".pdf");
}

} // namespace

// QtTest runs the slots in the order declared, with init() and cleanup() around each test and each
// data row. Every test builds its own MainFixture, so bill ids and numbers start again from 1 and
// no test depends on rows left by another.
class TestMoneyBills : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
    // The fixed day is behind the expected bill numbers (20240520), the default bill date and the
    // list range of 1 to 31 May. Moving it breaks those literals.
    void init() { SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(9, 30))); }
    void cleanup()
    {
        // Runs after a failed test too, where QVERIFY has returned early. The runner set by
        // listHeaderKeysAndExport captures a local list by reference, so it must not outlive that
        // test.
        SetModalRunner({});
        SetPrinterOutputFile(QString());
    }

    // QtTest calls the function with the _data suffix first, then the test of the same name once
    // for each row it added.
    void formsOpenOnANewBill_data();
    void formsOpenOnANewBill();
    void saveReloadAndList_data();
    void saveReloadAndList();
    void receiptLookupsAndPanels();
    void refusalsOfUnsavedAndLockedBills();
    void auditOfABillDeletedMeanwhile();
    void saveMeetsAnotherBillAfterARestore();
    void listShowsTheStatusOfEachAction_data();
    void listShowsTheStatusOfEachAction();
    void typedBillIsNotDroppedUnasked();
    void permissions();
    void listHeaderKeysAndExport();
    void printsOnDefaultTemplate_data();
    void printsOnDefaultTemplate();
};

// A typed bill is dropped by 新增 (F2) or by closing only when the clerk agrees; a bill
// that shows what it started with, or what was saved, is dropped without a question.
void TestMoneyBills::typedBillIsNotDroppedUnasked()
{
    test::MainFixture fx;
    addPartners();
    Form f(K::Income);
    // Keys are sent to the line edit itself, so the text arrives as a clerk's typing does and not
    // through SetBoxText.
    auto *memo = qobject_cast<QLineEdit *>(f->Box("edmemo"));
    QVERIFY(memo);
    const QString ask = QStringLiteral("本单尚未保存，是否放弃？");
    QTest::keyClick(memo, Qt::Key_F2); // nothing typed
    QVERIFY(!fx.env.messages.texts().contains(ask));

    memo->setFocus();
    QTest::keyClicks(memo, "rent");
    QTest::keyClick(memo, Qt::Key_F2);
    // No answer was queued, and a question without one counts as No, so the bill must stay as
    // typed.
    QCOMPARE(fx.env.messages.last(), ask);
    QCOMPARE(f->BoxText("edmemo"), QStringLiteral("rent")); // answered No: kept
    // close() returns false when the form refuses the close event, which leaves it on screen.
    QVERIFY(!f->close());
    QVERIFY(f->isVisible());
    fx.env.messages.clear();
    // Queues one Yes, which the next question uses up.
    fx.env.messages.answers = {true};
    f->spnewbillClick();
    QCOMPARE(fx.env.messages.texts(), QStringList{ask});
    QCOMPARE(f->BoxText("edmemo"), QString());

    // Typed back to what it was: nothing to ask. Saved: nothing to ask.
    fx.env.messages.clear();
    // The box is edited but ends with the text it began with. The question must therefore depend
    // on the contents differing, not on a key having been pressed.
    QTest::keyClicks(memo, "x");
    QTest::keyClick(memo, Qt::Key_Backspace);
    f->spnewbillClick();
    QVERIFY(fx.env.messages.all.isEmpty());
    enter(f.w.get(), K::Income, "100");
    QTest::keyClicks(memo, "!");
    f->spsavebillClick();
    // An id of "0" marks a bill that is not stored yet; any other value means the save gave it a
    // row.
    QVERIFY(f->l_InterID != "0");
    fx.env.messages.clear();
    QVERIFY(f->close());
    QVERIFY(!fx.env.messages.texts().contains(ask));
}

// A bill shown in the form that another workstation deleted is not reported audited.
void TestMoneyBills::auditOfABillDeletedMeanwhile()
{
    test::MainFixture fx;
    addPartners();
    Form f(K::Receipt);
    enter(f.w.get(), K::Receipt, "100");
    f->spsavebillClick();
    QVERIFY(f->l_InterID != "0");
    // Deletes behind the form's back: it still holds the old id, as it would after a deletion on
    // another workstation.
    Data().Exec("delete from cqsaleshoukuan");
    // Empties the operation log too, so the count of 0 at the end shows that the refused audit
    // logged nothing, whatever the save had written.
    Data().Exec("delete from piOperation");
    fx.env.messages.clear();
    f->spauditClick();
    QCOMPARE(fx.env.messages.texts(), QStringList{"本单已被删除，不能审核！"});
    QCOMPARE(CountRows("cqsaleshoukuan", "FInterID"), 0);
    QCOMPARE(QueryFirstValue("select count(*) from piOperation"), QStringLiteral("0"));
}

// The income form shows its saved bill; another copy restores a backup taken before it and
// saves an expense bill, which draws the same id. The clerk types a new amount and saves:
// told, nothing saved, the expense bill as it was. Answered Yes, the typing is saved as a new
// income bill with an id and a number of its own.
void TestMoneyBills::saveMeetsAnotherBillAfterARestore()
{
    test::MainFixture fx;
    addPartners();
    const QString backup = fx.env.folder() + QStringLiteral("before.db");
    // Taken after the partners and before the first save. The restored database therefore knows
    // the customers and items but not the income bill, and its next id is the one that bill had.
    test::BackUpTo(backup);
    Form f(K::Income);
    enter(f.w.get(), K::Income, "100");
    f->Button("spsavebill")->click();
    const QString mine = f->l_InterID;
    const QString number = f->BoxText("edBillNo");
    QVERIFY(mine != "0");

    // An empty result means the restore went through; otherwise the text shows up in the failure
    // message.
    QCOMPARE(test::RestoreByAnotherCopy(fx.env.dbFile(), backup), QString());
    TMoneyBill theirs;
    theirs.date = QStringLiteral("2024-05-20");
    theirs.billNo = QStringLiteral("provisional");
    theirs.style = QStringLiteral("水电费");
    theirs.memo = QStringLiteral("另一台电脑");
    theirs.amount = QStringLiteral("7");
    // The id "0" asks for a new bill. Incomes and expenses share the table piperfinance, so the
    // expense can land on the very id that the open income form still holds.
    QCOMPARE(SaveMoneyBill(MoneyBillKind(K::Expense), QStringLiteral("0"), theirs).id, mine);
    const QString expense = QStringLiteral("select ftype || '|' || famount || '|' || fmemo from piperfinance where FItemID=") + mine;
    // Type 2 is the expense, and its amount is stored with the sign turned: 7 was given, -7.0 is
    // kept.
    QCOMPARE(QueryFirstValue(expense), QStringLiteral("2|-7.0|另一台电脑"));

    auto *amount = qobject_cast<QLineEdit *>(f->Box("edamount"));
    QVERIFY(amount);
    QTest::mouseClick(amount, Qt::LeftButton);
    // Selects the old 100 so that the typed 250 replaces it instead of being added to it.
    amount->selectAll();
    QTest::keyClicks(amount, "250");
    fx.env.messages.clear();
    f->Button("spsavebill")->click();
    // The message names the number the form showed before the restore, since that is the bill the
    // clerk believes is being saved.
    const QString told = OtherBillRefusal(QStringLiteral("收入单 ") + number) + QStringLiteral("是否另存为新单？");
    QCOMPARE(fx.env.messages.texts(), QStringList{told});
    QVERIFY(fx.env.messages.all.first().question);
    // Answered No for want of a queued answer: the form keeps its id, and the next two checks show
    // that the expense was neither overwritten nor joined by a second row.
    QCOMPARE(f->l_InterID, mine);
    QCOMPARE(QueryFirstValue(expense), QStringLiteral("2|-7.0|另一台电脑"));
    QCOMPARE(CountRows("piperfinance", "FItemID"), 1);

    fx.env.messages.clear();
    fx.env.messages.answers = {true};
    f->Button("spsavebill")->click();
    // The question comes again because the first refusal changed nothing, so the form still points
    // at the expense's id. This time the Yes leads on to a save.
    QCOMPARE(fx.env.messages.texts(), (QStringList{told, QStringLiteral("收入单保存成功。")}));
    QVERIFY(f->l_InterID != mine);
    QVERIFY(f->pResult->text().endsWith(" - 编辑"));
    QCOMPARE(QueryFirstValue(expense), QStringLiteral("2|-7.0|另一台电脑"));
    // Type 1 is the income, stored with its sign as typed. The number is compared with the box
    // because the new bill has to show the number it was stored under.
    QCOMPARE(QueryFirstValue("select ftype || '|' || famount || '|' || fbillno from piperfinance where FItemID=" + f->l_InterID),
             QStringLiteral("1|250.0|") + f->BoxText("edBillNo"));
}

void TestMoneyBills::listShowsTheStatusOfEachAction_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("receipt") << int(K::Receipt);
    QTest::newRow("payment") << int(K::Payment);
    QTest::newRow("income") << int(K::Income);
    QTest::newRow("expense") << int(K::Expense);
}

// The form's own list shows the stored status after 审核, 反审 and 作废, as after a save.
void TestMoneyBills::listShowsTheStatusOfEachAction()
{
    QFETCH(int, kind);
    test::MainFixture fx;
    addPartners();
    Form f(kind);
    enter(f.w.get(), kind, "100");
    f->Button("spsavebill")->click();
    const TStringGridPlus &g = f->advgrid->Grid();
    // Finds the status column by its content in row 1, the first bill under the header, so the
    // test needs no column number for each kind. It stays -1 if no cell shows the status, and the
    // check below then fails.
    int statusCol = -1;
    for (int c = 0; c < g.ColCount() && statusCol < 0; ++c)
        if (g.Cells(c, 1) == QStringLiteral("未审核"))
            statusCol = c;
    QVERIFY(statusCol > 0);
    // Two answers for three steps: 反审 and 作废 ask first, 审核 does not.
    fx.env.messages.answers = {true, true};
    // The order matters: 反审 needs an audited bill, and 作废 is refused while the bill is still
    // audited.
    const struct {
        std::function<void()> act;
        const char *status;
    } steps[] = {{[&] { f->Button("spaudit")->click(); }, "已审核"},
                 {[&] { f->MenuItem("nfanshen")->trigger(); }, "未审核"},
                 {[&] { f->MenuItem("nzuofei")->trigger(); }, "已作废"}};
    for (const auto &step : steps) {
        step.act();
        QCOMPARE(g.Cells(statusCol, 1), QString::fromUtf8(step.status));
    }
}

void TestMoneyBills::formsOpenOnANewBill_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("formClass");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("number");
    // The expected number is the kind's two letters, the fixed date and a counter, which is 001
    // because the database holds no bill yet.
    QTest::newRow("receipt") << int(K::Receipt) << "TfrmSaleShoukuan" << " 销售回款单 - 新增" << "SK-20240520001";
    QTest::newRow("payment") << int(K::Payment) << "TfrmProcureFukuan" << " 采购付款单 - 新增" << "FK-20240520001";
    QTest::newRow("income") << int(K::Income) << "TfrmShouRuDan" << " 收入单 - 新增" << "SR-20240520001";
    QTest::newRow("expense") << int(K::Expense) << "TfrmZhiChuDan" << " 支出单 - 新增" << "ZC-20240520001";
}

void TestMoneyBills::formsOpenOnANewBill()
{
    QFETCH(int, kind);
    QFETCH(QString, formClass);
    QFETCH(QString, title);
    QFETCH(QString, number);
    test::MainFixture fx;
    addPartners();
    // Must be set before the form is built, since a new receipt takes its customer while opening.
    SysParas.DefaultCS = "东方电器厂";
    Form f(kind);
    QCOMPARE(FormClassOf(f.w.get()), formClass);
    QCOMPARE(f->pResult->text(), title);
    QCOMPARE(f->BoxText("edBillNo"), number);
    QCOMPARE(f->BoxText("eddate"), QStringLiteral("2024-05-20"));
    QCOMPARE(f->BoxText("edzhidan"), QStringLiteral("admin"));
    QCOMPARE(f->dtpfrom->TakeDate(), QDate(2024, 5, 1));
    QCOMPARE(f->dtpto->TakeDate(), QDate(2024, 5, 31));
    QVERIFY(f->minimumWidth() >= 794);
    // A new receipt starts with the default customer, a new payment with none.
    QCOMPARE(f->BoxText("edcs"), kind == K::Receipt ? QStringLiteral("东方电器厂") : QString());
    // The customers were inserted the other way round, so this also checks that the list has an
    // order of its own. The supplier and the group must both be absent.
    if (kind == K::Receipt)
        QCOMPARE(items(f.w.get(), "edcs"), (QStringList{"东方电器厂", "华南五金机电商行"}));
    if (kind == K::Payment)
        QCOMPARE(items(f.w.get(), "edcs"), QStringList{"江西铜业供应站"});
    if (kind == K::Income)
        QCOMPARE(items(f.w.get(), "edstyle"), QStringList{"废料收入"});
    QCOMPARE(items(f.w.get(), "edaccount"), QStringList{"6222 0210 0101 8888"});
    QVERIFY(fx.env.messages.all.isEmpty());
}

void TestMoneyBills::saveReloadAndList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("receipt") << int(K::Receipt) << "12,345.60" << 12345.6 << "12345.6";
    QTest::newRow("payment") << int(K::Payment) << "88000" << 88000.0 << "88000";
    // A negative income is stored as typed and comes back into the box as -50, while the list
    // shows 50.00.
    QTest::newRow("income") << int(K::Income) << "-50" << -50.0 << "-50";
    // An expense is typed as 1875.5, stored as -1875.5 and shown again as 1875.5, so the sign
    // turns once on saving and once on loading.
    QTest::newRow("expense") << int(K::Expense) << "1875.5" << -1875.5 << "1875.5";
}

void TestMoneyBills::saveReloadAndList()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    test::MainFixture fx;
    addPartners();
    Form f(kind);
    // The kind supplies the table, id field, caption and amount column, so one test body serves
    // all four forms.
    const TMoneyBillKind &k = f->Kind();
    enter(f.w.get(), kind, typed);
    f->spsavebillClick();
    QCOMPARE(fx.env.messages.texts(), QStringList{k.Caption() + "保存成功。"});
    QCOMPARE(f->l_InterID, QStringLiteral("1"));
    QVERIFY(f->pResult->text().endsWith(" - 编辑"));
    QCOMPARE(QueryFirstValue("select famount from " + k.Table() + " where " + k.IdField() + "=1").toDouble(), stored);
    // The list shows the bill with its amount as a positive figure.
    TStringGridPlus &g = f->advgrid->Grid();
    QCOMPARE(g.Cells(1, 1), QStringLiteral("1"));
    QCOMPARE(g.Cells(k.listAmountColumn, 1), FormatFloat("#0.00", std::fabs(stored)));
    test::SaveShot(f.w.get(), kFinanceShots + "-" + QString::number(kind) + "-saved");

    // A new bill empties the bill's own boxes and keeps the item or style.
    const QString style = f->BoxText("edstyle");
    f->spnewbillClick();
    QCOMPARE(f->l_InterID, QStringLiteral("0"));
    QCOMPARE(f->BoxText("edamount"), QString());
    QCOMPARE(f->BoxText("edmemo"), QString());
    QCOMPARE(f->BoxText("edstyle"), style);
    QVERIFY(f->pResult->text().endsWith(" - 新增"));

    // Double-clicking the listed bill and answering No keeps the new bill; Yes loads it.
    fx.env.messages.clear();
    // Row 1 is the first bill; row 0 is the header, which opens the grid settings instead. No
    // answer is queued, so this first question gets a No.
    f->advgridDblClickCell(2, 1);
    QCOMPARE(f->l_InterID, QStringLiteral("0"));
    fx.env.messages.answers = {true};
    f->advgridDblClickCell(2, 1);
    QCOMPARE(fx.env.messages.texts(),
             (QStringList{"确实要对此" + k.Caption() + "进行编辑吗？", "确实要对此" + k.Caption() + "进行编辑吗？"}));
    QCOMPARE(f->l_InterID, QStringLiteral("1"));
    QCOMPARE(f->BoxText("edamount"), shown);
    QCOMPARE(f->BoxText("edmemo"), QStringLiteral("五月份"));
    QCOMPARE(f->BoxText("edzbbillno"), QStringLiteral("ZB-7"));

    // Saving it again keeps its id and number: still one row.
    const QString number = f->BoxText("edBillNo");
    fx.env.messages.clear();
    f->spsavebillClick();
    QCOMPARE(f->BoxText("edBillNo"), number);
    QCOMPARE(CountRows(k.Table(), k.IdField()), 1);
    // The reloaded bill must be stored with the same sign as before. For the expense, 1875.5 in
    // the box has to become -1875.5 again and not flip to a positive amount.
    QCOMPARE(QueryFirstValue("select famount from " + k.Table()).toDouble(), stored);
}

void TestMoneyBills::receiptLookupsAndPanels()
{
    test::MainFixture fx;
    addPartners();
    addSale(1, "XS-001", "HT-1", "FP-1", 1000);
    addSale(2, "XS-002", "HT-2", "FP-2", 500);
    // Pays XS-001 in full (1000 of 1000), which is why that note, its contract and its invoice
    // must drop out of the lists below.
    Data().Exec("insert into cqsaleshoukuan (FInterID, ftype, fdate, fcs, foutstockno, fcontractno, finvoiceno, famount,"
                " FBillStatus) values (1, 1, '2024-05-03', '华南五金机电商行', 'XS-001', 'HT-1', 'FP-1', 1000, '未审核')");
    // An opening receivable of 300 raises the customer's balance.
    Data().Exec("insert into cqsaleshoukuan (FInterID, ftype, fdate, fcs, famount, FBillStatus)"
                " values (2, 2, '2024-01-01', '华南五金机电商行', -300, '')");
    Form f(K::Receipt);
    f->SetBoxText("edcs", "华南五金机电商行");
    // SetBoxText moves no focus, so the test calls the handler for leaving the box itself to run
    // the look-up.
    f->edcsExit();
    QCOMPARE(f->BoxText("edcsbianma"), QStringLiteral("K001"));
    QCOMPARE(f->BoxText("edyewuyuan"), QStringLiteral("李明"));
    // Sales of 1000 + 500, less the receipt of 1000, less the opening row of -300: 1500 - 1000 +
    // 300 = 800.
    QCOMPARE(f->Panel("pcs")->text(), QStringLiteral("800.00"));
    // Only the open delivery note, contract and invoice are offered.
    QCOMPARE(items(f.w.get(), "edoutstockno"), QStringList{"XS-002"});
    QCOMPARE(items(f.w.get(), "edcontractno"), QStringList{"HT-2"});
    QCOMPARE(items(f.w.get(), "edInvoiceNo"), QStringList{"FP-2"});

    f->SetBoxText("edcontractno", "HT-2");
    f->edcontractnoExit();
    QCOMPARE(f->Panel("pht")->text(), QStringLiteral("500.00"));
    f->SetBoxText("edInvoiceNo", "FP-2");
    f->edInvoiceNoExit();
    QCOMPARE(f->Panel("pfp")->text(), QStringLiteral("500.00"));
    f->SetBoxText("edoutstockno", "XS-002");
    // Takes the open amount of XS-002, 500, into the amount box; double-clicking the customer's
    // panel then replaces it with the whole balance of 800.
    f->linkNoDblClick();
    QCOMPARE(f->BoxText("edamount"), QStringLiteral("500.00"));
    f->panelDblClick("pcs");
    QCOMPARE(f->BoxText("edamount"), QStringLiteral("800.00"));

    // The code box fills the name.
    f->SetBoxText("edcs", "");
    f->SetBoxText("edcsbianma", "K002");
    f->edcsbianmaExit();
    QCOMPARE(f->BoxText("edcs"), QStringLiteral("东方电器厂"));
    QCOMPARE(f->BoxText("edyewuyuan"), QStringLiteral("王强"));

    // Saving runs the look-ups again, so the panel shows the new balance.
    f->SetBoxText("edcs", "华南五金机电商行");
    f->SetBoxText("edamount", "800");
    f->spsavebillClick();
    // The balance of 800 less the 800 just saved.
    QCOMPARE(f->Panel("pcs")->text(), QStringLiteral("0.00"));
    // The id is 3 because rows 1 and 2 were inserted above. The code box was last filled with
    // K002, so K001 in the row shows that the save looked the code up from the name before
    // storing.
    QCOMPARE(QueryFirstValue("select fcsbianma || '|' || foutstockno from cqsaleshoukuan where FInterID=3"),
             QStringLiteral("K001|XS-002"));
    // The saved receipt names XS-002 and its 800 covers the 500 owed on it, so no note is left to
    // offer.
    QCOMPARE(items(f.w.get(), "edoutstockno"), QStringList());
    test::SaveShot(f.w.get(), kFinanceShots + "-104-lookups");
}

void TestMoneyBills::refusalsOfUnsavedAndLockedBills()
{
    test::MainFixture fx;
    addPartners();
    Form f(K::Income);
    auto &msgs = fx.env.messages;
    // The form is still on a new bill, so each of the five actions must stop with its own message
    // and ask nothing.
    f->spauditClick();
    f->nfanshenClick();
    f->nzuofeiClick();
    f->sbprintbillClick();
    f->sppreviewbillClick();
    QCOMPARE(msgs.texts(), (QStringList{"单据还未有保存，不能审核！", "单据还未有保存，不能反审！", "单据还未有保存，不能作废！",
                                        "单据保存后才能进行打印操作，请先保存单据!", "单据保存后才能进行打印操作，请先保存单据!"}));
    enter(f.w.get(), K::Income, "100");
    f->spsavebillClick();
    msgs.clear();
    f->spauditClick();
    // The second audit meets a bill that is already audited and must be refused, not repeated.
    f->spauditClick();
    f->SetBoxText("edamount", "999");
    f->spsavebillClick();
    f->nzuofeiClick();
    QCOMPARE(msgs.texts(), (QStringList{"本单已被成功审核！", "本单已在【已审核】状态，不能重复审核！",
                                        "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！",
                                        "本单已在【已审核】状态，不能作废！请先执行反审操作！"}));
    // The 999 typed into the locked bill must not reach the table.
    QCOMPARE(QueryFirstValue("select famount from piperfinance"), QStringLiteral("100"));
    msgs.clear();
    // Used in order: No to the first 反审, Yes to the second, Yes to 作废. The final save is refused
    // without a question, so it needs no answer.
    msgs.answers = {false, true, true};
    f->nfanshenClick(); // No: stays audited
    f->nfanshenClick();
    f->nzuofeiClick();
    f->spsavebillClick();
    QCOMPARE(msgs.texts(), (QStringList{"确实要要将本单反审到【未审核】状态吗？", "确实要要将本单反审到【未审核】状态吗？",
                                        "确实要要将本单设置为【已作废】状态吗？", "本单在【已作废】状态，不能再次编辑并保存！"}));
    QCOMPARE(QueryFirstValue("select FBillStatus from piperfinance"), QStringLiteral("已作废"));
    const QStringList log = test::LogRows();
    QVERIFY(log.contains("收入单|审核|SR-20240520001"));
    QVERIFY(log.contains("收入单|反审|SR-20240520001"));
    QVERIFY(log.contains("收入单|作废|SR-20240520001"));

    // A refused input keeps the boxes and puts the focus on the box.
    Form r(K::Receipt);
    msgs.clear();
    r->SetBoxText("edcs", "华南五金机电商行");
    // Not a number, so the save has to stop before anything is stored, naming the box in its
    // message.
    r->SetBoxText("edamount", "12a");
    r->spsavebillClick();
    QCOMPARE(msgs.texts(), QStringList{"【收款金额】输入有误！"});
    QCOMPARE(r->BoxText("edamount"), QStringLiteral("12a"));
    QCOMPARE(CountRows("cqsaleshoukuan", "FInterID"), 0);
}

void TestMoneyBills::permissions()
{
    // The clerk has to exist before signing in, so the fixture is given a function that adds the
    // account and its rights. These rights allow saving a payment, but not auditing one, nor
    // saving or starting a receipt.
    test::MainFixture fx("clerk", "pw", [] {
        test::AddClerk("clerk", {110410, 120410, 120411});
    });
    QVERIFY(fx.signedIn);
    addPartners();
    Form r(K::Receipt);
    QVERIFY(!r->Box("edyewuyuan")->isEnabled()); // 110420 not granted
    enter(r.w.get(), K::Receipt, "10");
    fx.env.messages.clear();
    r->spsavebillClick();
    // The receipt has unsaved typing, yet the permission message is the one response: the right is
    // checked before the question about dropping the bill.
    r->spnewbillClick();
    QCOMPARE(fx.env.messages.texts(), (QStringList{kNoPermissionText, kNoPermissionText}));
    QCOMPARE(CountRows("cqsaleshoukuan", "FInterID"), 0);
    Form p(K::Payment);
    QVERIFY(p->Box("edyewuyuan")->isEnabled()); // always, on the payment
    enter(p.w.get(), K::Payment, "10");
    fx.env.messages.clear();
    p->spsavebillClick();
    p->spauditClick();
    QCOMPARE(fx.env.messages.texts(), (QStringList{"采购付款单保存成功。", kNoPermissionText}));
}

// The list's header opens the grid settings of the list's layout; F2 and F3 run new and
// save; the list exports to a spreadsheet.
void TestMoneyBills::listHeaderKeysAndExport()
{
    test::MainFixture fx;
    addPartners();
    Form f(K::Expense);
    QStringList dialogs;
    // Stands in for running modal dialogs, which would otherwise wait for a user. It notes the
    // title and layout name of a grid settings dialog and closes any dialog as cancelled.
    SetModalRunner([&](QDialog *d) {
        if (auto *g = qobject_cast<Tfrmgridsetting *>(d))
            dialogs << d->windowTitle() + "|" + g->l_tn;
        return int(QDialog::Rejected);
    });
    f->advgridDblClickCell(3, 0);
    QCOMPARE(dialogs, QStringList{"表格设置-支出单|piperfinance"});

    f->activateWindow();
    QApplication::setActiveWindow(f.w.get());
    f->Box("edamount")->setFocus();
    enter(f.w.get(), K::Expense, "30");
    QTest::keyClick(f->Box("edamount"), Qt::Key_F3);
    QCOMPARE(CountRows("piperfinance", "FItemID"), 1);
    // The bill was just saved by F3, so F2 starts a new one without asking and no answer has to be
    // queued.
    QTest::keyClick(f->Box("edamount"), Qt::Key_F2);
    QCOMPARE(f->l_InterID, QStringLiteral("0"));
    QCOMPARE(f->BoxText("edamount"), QString());

    const QString file = fx.env.folder() + "expenses.xlsx";
    FileDialogHooks hooks;
    // Returns a fixed path in place of the save dialog.
    hooks.saveFile = [&](const QString &, const QString &, const QString &) { return file; };
    const FileDialogHooks saved = CurrentFileDialogHooks();
    SetFileDialogHooks(hooks);
    f->nexcelClick();
    // The hooks outlive the test and cleanup() does not reset them. They are put back before the
    // next check, because a failing check returns at once.
    SetFileDialogHooks(saved);
    QVERIFY(QFile::exists(file));
    QVERIFY(f->advgrid->isEnabled());
    // The export is logged under the number in the form's box, which here belongs to the new bill
    // that F2 began.
    QVERIFY(test::LogRows().contains("支出单|导出|" + f->BoxText("edBillNo")));
}

void TestMoneyBills::printsOnDefaultTemplate_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("amount");
    QTest::newRow("receipt") << int(K::Receipt) << "12345.6" << 12345.6;
    QTest::newRow("payment") << int(K::Payment) << "88000" << 88000.0;
    QTest::newRow("income") << int(K::Income) << "3200" << 3200.0;
    // The expense is stored as -1875.5, so both the print dialog's amount and the printed page
    // must show it without the sign.
    QTest::newRow("expense") << int(K::Expense) << "1875.5" << 1875.5;
}

// Each bill printed from its form on its shipped template shows its amount and the amount
// in capital figures; the payment's amount parameters get its amount as the receipt's do.
void TestMoneyBills::printsOnDefaultTemplate()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(double, amount);
    test::MainFixture fx;
    addPartners();
    Form f(kind);
    enter(f.w.get(), kind, typed);
    f->spsavebillClick();
    const QString pdf = pdfPath(fx.env, kFinanceShots + "-" + QString::number(kind) + "-print");
    // With NORIX_SHOTS set, the folder may hold a PDF from an earlier run, which would let the
    // check for the file pass with nothing printed.
    QFile::remove(pdf);
    SetPrinterOutputFile(pdf);
    QString boxAmount;
    // The first function starts the print from the form; the second is handed the template dialog
    // and reads the amount for the bill id it holds.
    const QString dataSql = test::PrintOnDefaultTemplate(
        kind, [&] { f->sbprintbillClick(); },
        [&](Tfrmbillprintselect &dlg) { boxAmount = PrintBillAmount(kind, dlg.l_InterID); });
    // The payment alone is expected to have a data query; for the other three kinds the result is
    // empty.
    QCOMPARE(dataSql, kind == K::Payment ? QStringLiteral("select * from cqcgfukuan where FInterID=1") : QString());
    QCOMPARE(boxAmount.toDouble(), amount);
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(test::PdfPageCount(pdf), 1);
    const QString text = test::Squeezed(test::PdfToText(pdf));
    // For 12345.6 the page must contain 12,345.60. The whole extracted text is given as the
    // failure message, so a miss shows what was printed instead.
    QVERIFY2(text.contains(FormatFloat("#,##0.00", amount)), qPrintable(text));
    QVERIFY2(text.contains(AmountInWords(amount)), qPrintable(text));
    QVERIFY(test::LogRows().contains(f->Caption() + "|打印|" + f->BoxText("edBillNo")));
}

// Creates the QApplication that widgets need before any test runs. The moc file is included below
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestMoneyBills)
#include "tst_moneybills.moc"
