// The purchase bill and the purchase return, typed into offscreen: their forms, the signs a
// return stores, the payable over both, the generated material stock rows (never doubled by
// a second save), the payment from the bill, voiding with the stock rows, opening a return
// from a list, and printing on each kind's default template.
#include "../app/MainFixture.h"
#include "../bills/BillFixture.h"
#include "../bills/BillFormTyping.h"
#include "../bills/StockFormTesting.h"
#include "../core/dumpDatabase.h"
#include "GridFixture.h"
#include "OtherCopy.h"
#include "bills/core/LineBillKind.h"
#include "core/BillKind.h"
#include "core/StatusActions.h"
#include "core/uniFunction.h"
#include "lists/BillListFrame.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/WidgetSeams.h"
#include "procurement/ProcurementForms.h"
#include "procurement/core/PurchasePayment.h"
#include "procurement/uniProcureBill.h"
#include "procurement/uniProcureBillTuihuo.h"
#include "ui/Shot.h"
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QtTest>

using namespace norix;
using namespace norix::test;
namespace K = BillKindId;

namespace {

// Returns the concrete purchase type, because the payment tests reach members such as edwei,
// edstyle and btnshoukuan directly, while makeForm hands out the shared base type.
std::unique_ptr<TfrmProcureBill> makePurchase() { return ShownForm(std::make_unique<TfrmProcureBill>()); }

// Builds the form the data rows ask for by number. Any kind other than K::Purchase gives the
// return form, so a third kind would need its own branch here.
std::unique_ptr<TStockBillForm> makeForm(int kind)
{
    if (kind == K::Purchase)
        return makePurchase();
    return ShownForm(std::make_unique<TfrmProcureBillTuihuo>());
}

// Reads one value from the stored bill line, so the tests see the database and not the form. The
// column name is joined into the SQL and must be a literal from the test; id and line are bound.
QString cg(const char *col, int id, int line = 1)
{
    return QueryFirstValue(QStringLiteral("select ") + QString::fromLatin1(col) +
                               QStringLiteral(" from cqcgbill where FInterID=? and FEntryID=?"),
                           {id, line});
}

// A column of the generated stock row of a source bill's line.
QString gen(const char *col, int sourceKind, int id, int line = 1)
{
    // The row is found through the bill it came from, not through its own FInterID, because a
    // repeated save gives the generated bill a new id. The first argument may also be an SQL
    // expression, as the coalesce calls further down show.
    return QueryFirstValue(QStringLiteral("select ") + QString::fromLatin1(col) +
                               QStringLiteral(" from cqstockbill where fautotypeid=? and fautoid=? and FEntryID=?"),
                           {sourceKind, id, line});
}

int count(const QString &sql, const SqlArgs &args = {}) { return QueryFirstValue(sql, args).toInt(); }

// Brings the database, the settings and the clock to one known state. It runs before each test, so
// a switch that one test turns off is on again for the next.
void prepare()
{
    // The products must exist before the update below, which changes the row with FModelID 1. Its
    // 7.25 is the price that a purchase later overwrites with 1234.50.
    AddBillProducts();
    Data().Exec(QStringLiteral("update cqproduct set FProcurePrice=7.25 where FModelID=1"));
    // The group gets the fixed id 200 so that the two suppliers inserted next can name it as their
    // parent.
    Data().Exec(QStringLiteral("insert into picuslink (FItemID, FParentID, FName, FTYPE, FHide, FIndex)"
                               " values (200, 0, '供应商类', '供应商', 0, 1)"));
    Data().Exec(QStringLiteral("insert into picuslink (FParentID, FName, FTYPE, FHide, FIndex)"
                               " values (200, '丙铜业', '供应商', 0, 1), (200, '丁线缆', '供应商', 0, 2)"));
    LoadBillSettings();
    LoadBillTypes();
    // The switches are set in memory after the two load calls. Tests change single ones just
    // before a save, for example CRKAUTO to "0" to stop the stock rows from being generated.
    SysParas.AutoGetJH = QStringLiteral("1");
    SysParas.savepanduan = QStringLiteral("1");
    SysParas.savehint = QStringLiteral("0");
    SysParas.CRKAUTO = QStringLiteral("1");
    SysParas.CTHAUTO = QStringLiteral("1");
    SysParas.CRKAUTOPRICE = QStringLiteral("1");
    SysParas.CTHAUTOPRICE = QStringLiteral("1");
    SysParas.AutoSaveJH = QStringLiteral("0");
    // Numbers and dates are compared as literals such as CG-20240507001, so the day has to stand
    // still.
    SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 15, 0)));
}

// One line typed as a buyer does: the code, the pieces, a segment, the price, the quantity.
void typeBill(TStockBillForm *f, const QString &supplier, const QString &qty, const QString &price)
{
    TypeBox(f, "edcs", supplier);
    for (const char *field : {"FJIANQTY", "FCQty1"})
        f->Grid().SetColWidth(f->Grid().ColumnOfField(QString::fromLatin1(field)), 60);
    // The code stands for the product BV 2.5 that the later stock checks ask for; model and size
    // are not typed here.
    TypeCell(f, "FBianma", 1, QStringLiteral("A01"));
    TypeCell(f, "FJIANQTY", 1, QStringLiteral("3"));
    TypeCell(f, "FCQty1", 1, QStringLiteral("2.5"));
    TypeCell(f, "FPrice", 1, price);
    // The quantity goes in last and is the figure that stands: with 3 pieces, a segment of 2.5 and
    // a typed 5, the tests expect 5 to be stored and 5 × 10 = 50 as the amount.
    TypeCell(f, "FQty", 1, qty);
}

// Gives the tests a list on which OpenLineBill can be called. Search, double click and show are
// emptied, so no list content has to be set up.
class TestList : public TBillListFrame {
public:
    TestList() : TBillListFrame(QStringLiteral("采购查单"), QStringLiteral("采购查单"), QString(), nullptr) {}
    void sbsearchClick() override {}
    void advgridDblClick() override {}
    void FormShow() override {}
};

} // namespace

// Every test gets a new database, which is why ids and numbers can be written as literals: the
// first saved bill has id 1 and the second id 2, whether it is a purchase or a return, since both
// kinds share cqcgbill.
class TestProcureBills : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    // Font and form registration hold for the whole run and do not depend on the database, so they
    // are done once.
    void initTestCase()
    {
        UseCjkFont();
        RegisterProcurementForms();
    }
    // Runs before each test function and, for the data-driven ones, before each data row, so no
    // row sees the bills of the row before it.
    void init()
    {
        // The environment has to stand before prepare(), which writes through Data() at once.
        env = std::make_unique<TestEnv>();
        prepare();
    }
    void cleanup()
    {
        // paymentMessageShot installs a runner that captures a local string by reference. It must
        // be dropped here, after the test function has returned, or a later dialog would write to
        // a string that is gone. Cleanup also runs when a check has failed halfway.
        SetModalRunner({});
        // Dropped here and not left to the next init(), where make_unique would build the new
        // environment before the old one was destroyed.
        env.reset();
    }

    // Each form new: its title, number, warehouse, supplier list, totals and money panel.
    void newForm_data()
    {
        // The last two columns hold what differs between the kinds at the foot of the form: the
        // caption of the quantity total, and whether the money panel pkuan exists.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("qtyCaption");
        QTest::addColumn<bool>("money");
        QTest::newRow("purchase") << int(K::Purchase) << " 采购进库单 - 新增" << "CG-20240507001" << "合计数量:" << true;
        QTest::newRow("return") << int(K::PurchaseReturn) << " 采购退货单 - 新增" << "CT-20240507001" << "数量:" << false;
    }
    void newForm()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, number);
        QFETCH(QString, qtyCaption);
        QFETCH(bool, money);
        auto f = makeForm(kind);
        QCOMPARE(f->pResult->text(), title);
        QCOMPARE(f->BoxText(QStringLiteral("edBillNo")), number);
        QCOMPARE(f->BoxText(QStringLiteral("edstock")), QStringLiteral("原材仓库"));
        QCOMPARE(f->BoxText(QStringLiteral("edzhidan")), QStringLiteral("admin"));
        QVERIFY(!f->Box(QStringLiteral("edzhidan"))->isEnabled());
        auto *cs = qobject_cast<QComboBox *>(f->Box(QStringLiteral("edcs")));
        // The group row 200 has the supplier type as well, yet only its two children are offered.
        // A count of 3 would mean that the group had slipped into the list.
        QCOMPARE(cs->count(), 2);
        QVERIFY(cs->findText(QStringLiteral("丙铜业")) >= 0 && cs->findText(QStringLiteral("丁线缆")) >= 0);
        bool captionFound = false;
        // The label is looked for by its text among all labels below apbottom, so the check does
        // not depend on an object name.
        for (QLabel *l : f->apbottom->findChildren<QLabel *>())
            captionFound = captionFound || l->text() == qtyCaption;
        QVERIFY(captionFound);
        // The return must have no pkuan at all, not a hidden one. The unpaid amount is therefore
        // read only for the kind that has the panel.
        QCOMPARE(f->findChild<QWidget *>(QStringLiteral("pkuan")) != nullptr, money);
        if (money)
            QCOMPARE(f->BoxText(QStringLiteral("edwei")), QStringLiteral("0.00"));
        QVERIFY(f->findChild<QWidget *>(QStringLiteral("pfunction")) == nullptr);
    }

    // A purchase and a return of the same line: the return stores quantities, segments,
    // amount and weight negated (price and pieces as typed, ftype 2) and loads back positive;
    // the supplier's payable over both is 0. Each save writes its generated material stock
    // rows (signs copied), and a second save replaces them instead of adding to them.
    void purchaseAndReturn()
    {
        auto p = makeForm(K::Purchase);
        typeBill(p.get(), QStringLiteral("丙铜业"), QStringLiteral("5"), QStringLiteral("10"));
        TypeBox(p.get(), "edInvoiceno", QStringLiteral("FP-9"));
        TypeBox(p.get(), "edyewuyuan", QStringLiteral("小周"));
        QVERIFY(SaveShot(p.get(), QStringLiteral("procurebill-112-filled")));
        // The purchase is saved with the key and the return further down by calling the slot, so
        // both ways into the save are covered.
        QTest::keyClick(p.get(), Qt::Key_F3);
        QCOMPARE(p->l_InterID, QStringLiteral("1"));
        QCOMPARE(p->BoxText(QStringLiteral("edBillNo")), QStringLiteral("CG-20240507001"));
        // A save ends the editing state. This is why the tests click speditbill before they change
        // and save the same bill again.
        QVERIFY(!p->b_IfEdit);
        QCOMPARE(p->BoxText(QStringLiteral("edwei")), QStringLiteral("50.00"));

        auto r = makeForm(K::PurchaseReturn);
        typeBill(r.get(), QStringLiteral("丙铜业"), QStringLiteral("5"), QStringLiteral("10"));
        QVERIFY(SaveShot(r.get(), QStringLiteral("procurebill-114-filled")));
        r->spsavebillClick();
        QCOMPARE(r->l_InterID, QStringLiteral("2"));
        QCOMPARE(r->BoxText(QStringLiteral("edBillNo")), QStringLiteral("CT-20240507001"));

        // One column with the text expected for the purchase and for the return. The type serves
        // both the bill table and the generated stock rows.
        struct Row {
            const char *col;
            const char *purchase;
            const char *giveBack;
        };
        for (const Row &c : {Row{"ftype", "1", "2"}, Row{"fqty", "5", "-5"}, Row{"fprice", "10", "10"},
                             Row{"famount", "50", "-50"}, Row{"FWeight", "0.25", "-0.25"}, Row{"FCQty1", "2.5", "-2.5"},
                             Row{"FJIANQTY", "3", "3"}, Row{"FBillStatus", "未审核", "未审核"},
                             Row{"fcs", "丙铜业", "丙铜业"}, Row{"fstock", "原材仓库", "原材仓库"},
                             Row{"FOutQty", "5", "-5"}}) {
            // The column name is passed as the failure message, since the line number alone would
            // not tell which row of the table failed.
            QVERIFY2(cg(c.col, 1) == QString::fromUtf8(c.purchase), c.col);
            QVERIFY2(cg(c.col, 2) == QString::fromUtf8(c.giveBack), c.col);
        }
        QCOMPARE(cg("finvoiceno", 1), QStringLiteral("FP-9"));
        // The purchase adds 50 and the return adds -50, both dated 2024-05-07, so the balance up
        // to that day is 0.00.
        QCOMPARE(PayableBalance(QStringLiteral("丙铜业"), BalanceByPartner, QStringLiteral("2024-05-07")),
                 QStringLiteral("0.00"));

        // The generated rows: kind 11 and 12, audited, today's number of their kind, signs copied.
        for (const Row &c : {Row{"ftype", "11", "12"}, Row{"fqty", "5", "-5"}, Row{"famount", "50", "-50"},
                             Row{"fprice", "10", "10"}, Row{"FWeight", "0.25", "-0.25"}, Row{"FCQTY1", "2.5", "-2.5"},
                             Row{"FBillStatus", "已审核", "已审核"}, Row{"FStyle", "采购进库", "采购退货"},
                             Row{"fbillno", "JK-20240507001", "CK-20240507001"}, Row{"fdate", "2024-05-07", "2024-05-07"},
                             Row{"FSaleEntryID", "1", "1"}, Row{"fcolor", " ", " "},
                             Row{"fmemo", "由采购进库单:CG-20240507001自动生成", "由采购退货单:CT-20240507001自动生成"}}) {
            // The generated rows are looked up by the id of their source, 1 for the purchase and 2
            // for the return.
            QVERIFY2(gen(c.col, K::Purchase, 1) == QString::fromUtf8(c.purchase), c.col);
            QVERIFY2(gen(c.col, K::PurchaseReturn, 2) == QString::fromUtf8(c.giveBack), c.col);
        }
        // The generated rows carry 5 and -5 of the same product, segment and warehouse, so the
        // stock comes out at 0.
        QCOMPARE(StockOf(QStringLiteral("BV"), QStringLiteral("2.5"), QStringLiteral("原材仓库")), 0.0);

        // Reopened, the return shows the typed figures.
        auto again = makeForm(K::PurchaseReturn);
        // The id has to be set first: GetBillStatus then fills the new form from the stored bill
        // with that id.
        again->l_InterID = QStringLiteral("2");
        again->GetBillStatus();
        const TStringGridPlus &g = again->Grid();
        // The table holds -5 for this line. The sign is turned on loading, so the clerk goes on
        // working with positive figures.
        QCOMPARE(g.CellByField(QStringLiteral("FQty"), 1), QStringLiteral("5.00"));
        QCOMPARE(g.CellByField(QStringLiteral("FAmount"), 1), QStringLiteral("50.00"));
        QCOMPARE(g.CellByField(QStringLiteral("FCQty1"), 1), QStringLiteral("2.5"));
        QCOMPARE(g.CellByField(QStringLiteral("FJIANQTY"), 1), QStringLiteral("3"));
        QCOMPARE(again->pamount->text(), QStringLiteral("50.00"));

        // Saved twice more: one generated bill, with a fresh id and number each time.
        const QString firstId = gen("FInterID", K::PurchaseReturn, 2);
        // Each round has to enter editing again, because the save before it left that state.
        for (int n = 0; n < 2; ++n) {
            again->Button(QStringLiteral("speditbill"))->click();
            again->spsavebillClick();
        }
        // Counted by source, so rows left behind by an earlier save would show up here as 2 or 3.
        QCOMPARE(count(QStringLiteral("select count(*) from cqstockbill where fautotypeid=114 and fautoid=2")), 1);
        QVERIFY(gen("FInterID", K::PurchaseReturn, 2) != firstId);
        // The first save took 001 and the two repeats took 002 and 003: the number of a replaced
        // row is not used again.
        QCOMPARE(gen("fbillno", K::PurchaseReturn, 2), QStringLiteral("CK-20240507003"));
        // The sign must be turned once per save. The form shows 5 and stores -5; turning an
        // already negative figure would leave 5 here after a repeat.
        QCOMPARE(cg("fqty", 2), QStringLiteral("-5"));
        QCOMPARE(count(QStringLiteral("select count(*) from cqcgbill where FInterID=2")), 1);

        // Without prices in the generated rows (left unwritten: NULL); with generation off the
        // earlier rows stay.
        SysParas.CRKAUTOPRICE = QStringLiteral("0");
        p->Button(QStringLiteral("speditbill"))->click();
        p->spsavebillClick();
        // The coalesce makes a missing value visible as the word NULL, so it cannot be mistaken
        // for an empty text or a zero.
        QCOMPARE(gen("coalesce(fprice, 'NULL')", K::Purchase, 1), QStringLiteral("NULL"));
        QCOMPARE(gen("coalesce(famount, 'NULL')", K::Purchase, 1), QStringLiteral("NULL"));
        SysParas.CRKAUTO = QStringLiteral("0");
        p->Button(QStringLiteral("speditbill"))->click();
        p->spsavebillClick();
        // Turning generation off does not remove anything: the row written by the previous save is
        // still there for this bill.
        QCOMPARE(count(QStringLiteral("select count(*) from cqstockbill where fautotypeid=112 and fautoid=1")), 1);
        // With generation on, the first save stored FOutQty as 5. The save without generation
        // leaves it empty, although the earlier stock row remains.
        QCOMPARE(cg("FOutQty", 1), QString());
    }

    // The save's checks in their order; the shared number space; the purchase price written back.
    void saveChecksAndPrices()
    {
        auto p = makeForm(K::Purchase);
        // The message list is compared as a whole, so it is emptied before each save; a second
        // message from the same save would fail the check too.
        env->messages.clear();
        p->spsavebillClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("必须选择【供方名称】！")});
        QVERIFY(p->Box(QStringLiteral("edcs"))->hasFocus());
        TypeBox(p.get(), "edcs", QStringLiteral("丁线缆"));
        // The new form comes with a warehouse already chosen, so the choice has to be taken away
        // to reach this check.
        qobject_cast<QComboBox *>(p->Box(QStringLiteral("edstock")))->setCurrentIndex(-1);
        env->messages.clear();
        p->spsavebillClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("必须选择【仓库】！")});
        qobject_cast<QComboBox *>(p->Box(QStringLiteral("edstock")))->setCurrentIndex(0);
        env->messages.clear();
        p->spsavebillClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("必须在表格至少录入一个产品！")});

        // Turns on the writing back of the purchase price, which prepare() leaves off.
        SysParas.AutoSaveJH = QStringLiteral("1");
        // Typed in lower case on purpose: the product with FModelID 1 is still the one whose price
        // changes below.
        TypeCell(p.get(), "FXinghao", 1, QStringLiteral("bv"));
        TypeCell(p.get(), "FGuige", 1, QStringLiteral("2.5"));
        TypeCell(p.get(), "FPrice", 1, QStringLiteral("1,234.50"));
        TypeCell(p.get(), "FQty", 1, QStringLiteral("2"));
        // Put straight into the cell, not typed, so the bad text is there when the save checks the
        // line.
        p->Grid().SetCellByField(QStringLiteral("FWeight"), 1, QStringLiteral("abc"));
        env->messages.clear();
        p->spsavebillClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("第1行【重量】不是有效的数字，请检查！")});
        // A refused save must leave nothing behind, neither the bill nor its stock rows.
        QCOMPARE(count(QStringLiteral("select count(*) from cqcgbill")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from cqstockbill")), 0);
        // An empty weight is allowed; only text that is no number stops the save.
        p->Grid().SetCellByField(QStringLiteral("FWeight"), 1, QString());
        p->spsavebillClick();
        // The separator is dropped and the bill stores 1234.5, while the product keeps two
        // decimals, 1234.50. The bill has id 1, so the refused saves used up no id.
        QCOMPARE(cg("fprice", 1), QStringLiteral("1234.5"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select FProcurePrice from cqproduct where FModelID=1")),
                 QStringLiteral("1234.50"));

        // A return never writes prices back, and may not take a purchase bill's number.
        auto r = makeForm(K::PurchaseReturn);
        // The price 9 differs from the 1234.50 now on the product, so a write-back by the return
        // would be seen.
        typeBill(r.get(), QStringLiteral("丁线缆"), QStringLiteral("1"), QStringLiteral("9"));
        r->spsavebillClick();
        QCOMPARE(QueryFirstValue(QStringLiteral("select FProcurePrice from cqproduct where FModelID=1")),
                 QStringLiteral("1234.50"));
        r->Button(QStringLiteral("speditbill"))->click();
        // The number belongs to the purchase saved above. It is refused although the kind differs,
        // and the stored return keeps its old number.
        r->SetBoxText(QStringLiteral("edBillNo"), QStringLiteral("CG-20240507001"));
        env->messages.clear();
        r->spsavebillClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("单号已被使用。单号不允许重复，请更改！")});
        QCOMPARE(cg("fbillno", 2), QStringLiteral("CT-20240507001"));
    }

    // Paying from the bill: the refusals in their order, an amount equal to the unpaid amount
    // (with separators) accepted, then a paid bill refused. The balance is that of the stored
    // number, whatever the number box holds.
    void payment_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "必须输入【付款金额】！";
        QTest::newRow("no number") << "12a" << "【付款金额】输入错误！";
        QTest::newRow("zero") << "0" << "【付款金额】必须大于零！";
        QTest::newRow("negative") << "-5" << "【付款金额】必须大于零！";
        // The bill is 120 × 10 = 1200, so this amount is just 0.01 over the unpaid rest.
        QTest::newRow("too much") << "1,200.01" << "本次付款金额过大，已超出本单剩余未付款，请检查！";
    }
    void payment()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        auto p = makePurchase();
        env->messages.clear();
        // The bill has not been saved yet, so there is nothing a payment could refer to.
        p->btnshoukuan->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("单据保存后才能进行付款！")});
        typeBill(p.get(), QStringLiteral("丙铜业"), QStringLiteral("120"), QStringLiteral("10"));
        TypeBox(p.get(), "edInvoiceno", QStringLiteral("FP-1"));
        TypeBox(p.get(), "edyewuyuan", QStringLiteral("小周"));
        p->spsavebillClick();
        p->Button(QStringLiteral("speditbill"))->click();
        QCOMPARE(p->edwei->text(), QStringLiteral("1200.00"));

        p->edwei->setText(amount);
        env->messages.clear();
        p->btnshoukuan->click();
        QCOMPARE(env->messages.texts(), QStringList{message});
        QCOMPARE(count(QStringLiteral("select count(*) from cqcgfukuan")), 0);

        // The number box pointing at nothing does not change the balance tested.
        p->SetBoxText(QStringLiteral("edBillNo"), QStringLiteral("CG-NONE"));
        // Exactly the unpaid amount, so the limit itself is still accepted, and the separator does
        // not disturb the comparison.
        p->edwei->setText(QStringLiteral("1,200.00"));
        p->edstyle->setEditText(QStringLiteral("转账"));
        QVERIFY(SaveShot(p.get(), QStringLiteral("procurebill-112-payment")));
        env->messages.clear();
        p->btnshoukuan->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("成功付款！本次付款后，本单剩余未付款:0.00")});
        QCOMPARE(p->edwei->text(), QStringLiteral("0.00"));
        QSqlQuery q = Data().Exec(QStringLiteral("select fbillno, finstockno, fcs, famount, fzhidan, fyewuyuan, fmemo,"
                                                 " FInvoiceNo, ftype, FBillStatus, fstyle, fdate from cqcgfukuan"));
        // The values are compared by position, so the columns of the query and the texts in want
        // must stay in the same order. The second one shows the stored bill number, not the
        // CG-NONE left in the box.
        QVERIFY(q.next());
        const QStringList want = {"FK-20240507001", "CG-20240507001", "丙铜业", "1200", "admin", "小周",
                                  "由采购入库单生成", "FP-1", "1", "未审核", "转账", "2024-05-07"};
        for (int i = 0; i < want.size(); ++i)
            QCOMPARE(VariantToText(q.value(i)), want.at(i));
        QVERIFY(!q.next());
        QVERIFY(LogRows().contains(QStringLiteral("采购付款单|其它|采购入库单界面付款操作")));

        p->edwei->setText(QStringLiteral("1"));
        env->messages.clear();
        // The rest is 0.00, so the bill is refused as paid before the amount 1 matters, and the
        // count stays at one payment.
        p->btnshoukuan->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("此单已经付款完毕，不能继续付款了！")});
        QCOMPARE(count(QStringLiteral("select count(*) from cqcgfukuan")), 1);
    }

    // 付款 on the purchase bill the form saved, after another copy restores a backup taken
    // before it and saves 丁线缆's bill, which draws the same id: the clerk is told, nothing
    // is paid, 丁线缆's bill stays as it was.
    void paymentMeetsAnotherBillAfterARestore()
    {
        const QString backup = env->folder() + QStringLiteral("before.db");
        // Taken before the first bill is saved. After the restore the id is free again, and the
        // next bill draws it.
        BackUpTo(backup);
        auto p = makePurchase();
        typeBill(p.get(), QStringLiteral("丙铜业"), QStringLiteral("120"), QStringLiteral("10"));
        p->spsavebillClick();
        const QString mine = p->l_InterID;
        const QString number = p->BoxText(QStringLiteral("edBillNo"));
        QVERIFY(mine != QLatin1String("0"));

        QCOMPARE(RestoreByAnotherCopy(env->dbFile(), backup), QString());
        auto theirs = makePurchase();
        typeBill(theirs.get(), QStringLiteral("丁线缆"), QStringLiteral("50"), QStringLiteral("10"));
        theirs->spsavebillClick();
        // This clash is what the test rests on: with different ids the payment would not meet the
        // other supplier's bill at all.
        QCOMPARE(theirs->l_InterID, mine);
        const QString rows = QStringLiteral("select * from cqcgbill order by rowid");
        // The whole table is kept as text in rowid order, so a change in any column of the other
        // bill is noticed after the refused payment.
        const QStringList before = DumpRows(rows);

        // This form still holds the id from before the restore, which now belongs to the other
        // bill.
        p->Button(QStringLiteral("speditbill"))->click();
        p->edwei->setText(QStringLiteral("5"));
        env->messages.clear();
        p->btnshoukuan->click();
        QCOMPARE(env->messages.texts(),
                 QStringList{OtherBillRefusal(QStringLiteral("采购进库单 ") + number, "付款")});
        QCOMPARE(count(QStringLiteral("select count(*) from cqcgfukuan")), 0);
        QCOMPARE(DumpRows(rows), before);
    }

    // An amount typed in 付款金额 before a save is not paid by the save, and the save says
    // so; the box then shows the unpaid amount again.
    void typedAmountNotPaidIsSaid()
    {
        auto p = makePurchase();
        typeBill(p.get(), QStringLiteral("丙铜业"), QStringLiteral("120"), QStringLiteral("10"));
        p->edwei->clear();
        // Sent as key presses, as a clerk would type. Setting the text from code does not make a
        // line edit report an edit by the user.
        QTest::keyClicks(p->edwei, QStringLiteral("500"));
        env->messages.clear();
        p->spsavebillClick();
        QVERIFY2(env->messages.texts().contains(
                     QStringLiteral("付款金额【500】没有付款入账，保存单据不付款。如需付款，请编辑本单后点击【付款】。")),
                 qPrintable(env->messages.texts().join('|')));
        QCOMPARE(count(QStringLiteral("select count(*) from cqcgfukuan")), 0);
        // The box returns to the full 120 × 10 = 1200.00, because the 500 was never booked.
        QCOMPARE(p->edwei->text(), QStringLiteral("1200.00"));
        // A save without typing says nothing of it.
        p->Button(QStringLiteral("speditbill"))->click();
        env->messages.clear();
        // The same form saves again. The notice must not come back, so the typed amount may not be
        // remembered beyond the save that reported it.
        p->spsavebillClick();
        QVERIFY(!env->messages.texts().join('|').contains(QStringLiteral("没有付款入账")));
    }

    // The message box of a payment, as the clerk sees it.
    void paymentMessageShot()
    {
        auto p = makePurchase();
        typeBill(p.get(), QStringLiteral("丙铜业"), QStringLiteral("120"), QStringLiteral("10"));
        p->spsavebillClick();
        p->Button(QStringLiteral("speditbill"))->click();
        p->edwei->setText(QStringLiteral("200"));
        InstallWidgetSeams();
        QString shown;
        // Stands in for the blocking dialog loop: it shows the box, lets it paint, keeps its text
        // and answers at once. Without it the test would wait for a click.
        SetModalRunner([&](QDialog *d) {
            d->show();
            QApplication::processEvents();
            if (auto *box = qobject_cast<QMessageBox *>(d)) {
                shown = box->text();
                SaveShot(box, QStringLiteral("procurebill-112-paid"));
            }
            return int(QDialog::Accepted);
        });
        p->btnshoukuan->click();
        // 1200 less the 200 just paid leaves 1000.00.
        QCOMPARE(shown, QStringLiteral("成功付款！本次付款后，本单剩余未付款:1000.00"));
    }

    // Void: the purchase bill and its generated stock rows in one step; its payments stay.
    void voidTakesTheStockRows()
    {
        auto p = makePurchase();
        typeBill(p.get(), QStringLiteral("丙铜业"), QStringLiteral("5"), QStringLiteral("10"));
        p->spsavebillClick();
        p->Button(QStringLiteral("speditbill"))->click();
        p->edwei->setText(QStringLiteral("20"));
        p->btnshoukuan->click();
        // The stock comes from the generated row, so it is 5 as soon as the purchase is saved.
        QCOMPARE(StockOf(QStringLiteral("BV"), QStringLiteral("2.5"), QStringLiteral("原材仓库")), 5.0);

        env->messages.clear();
        // The answer for the question that the void asks; it has to be in place before the menu
        // item is triggered.
        env->messages.answers = {true};
        p->MenuItem(QStringLiteral("nzuofei"))->trigger();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("确实要要将本单设置为【已作废】状态吗？")});
        QCOMPARE(cg("FBillStatus", 1), QStringLiteral("已作废"));
        QCOMPARE(gen("FBillStatus", K::Purchase, 1), QStringLiteral("已作废"));
        QCOMPARE(StockOf(QStringLiteral("BV"), QStringLiteral("2.5"), QStringLiteral("原材仓库")), 0.0);
        QCOMPARE(QueryFirstValue(QStringLiteral("select FBillStatus from cqcgfukuan")), QStringLiteral("未审核"));
        // The voided bill no longer counts while its payment of 20 does: 0 - 20 = -20.00.
        QCOMPARE(PurchaseBillUnpaid(QStringLiteral("CG-20240507001")), QStringLiteral("-20.00"));
        QVERIFY(LogRows().contains(QStringLiteral("采购进库单|作废|CG-20240507001")));

        // Audit and un-audit never touch the stock rows; the source is un-audited, never they.
        auto r = makeForm(K::PurchaseReturn);
        typeBill(r.get(), QStringLiteral("丙铜业"), QStringLiteral("1"), QStringLiteral("10"));
        r->spsavebillClick();
        env->messages.clear();
        r->spauditClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单已被成功审核！")});
        // Un-auditing asks for confirmation, so the yes is queued before the call.
        env->messages.answers = {true};
        r->nfanshenClick();
        QCOMPARE(cg("FBillStatus", 2), QStringLiteral("未审核"));
        // The generated row has been audited since the save and stays so while its source goes
        // through audit and back.
        QCOMPARE(gen("FBillStatus", K::PurchaseReturn, 2), QStringLiteral("已审核"));
    }

    // A list opens a stored return in the return form, even when it names the purchase form.
    // A place column added to the purchase forms' layout offers an empty list: the places
    // belong to the stock bills.
    void placeColumnHasNoList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("purchase") << int(K::Purchase);
        QTest::newRow("return") << int(K::PurchaseReturn);
    }
    void placeColumnHasNoList()
    {
        QFETCH(int, kind);
        // A place exists for the very warehouse a new form starts with, so an empty list cannot
        // come from a lack of places.
        Data().Exec(QStringLiteral("insert into cqstockplace (FName, FStock) values ('A-01', '原材仓库')"));
        // The column must be in the layout before the form is made; the check that col is above 0
        // proves that the form took it up.
        AddLayoutRows(FindLineBillKind(kind)->Layout(), {QStringLiteral("FStockPlace|仓位|60|-1|-1|edComboEdit")});
        auto f = makeForm(kind);
        const int col = f->Grid().ColumnOfField(QStringLiteral("FStockPlace"));
        QVERIFY(col > 0);
        QStringList items;
        f->advgrid->OnGetEditorProp(col, 1, items);
        QCOMPARE(items, QStringList());
    }

    void returnOpensInItsOwnForm()
    {
        auto r = makeForm(K::PurchaseReturn);
        typeBill(r.get(), QStringLiteral("丙铜业"), QStringLiteral("5"), QStringLiteral("10"));
        r->spsavebillClick();
        TestList list;
        // The purchase form is named on purpose, with the id of a return. The stored bill decides
        // which form opens, and the unique_ptr takes ownership of it.
        std::unique_ptr<QWidget> opened(list.OpenLineBill(QStringLiteral("TfrmProcureBill"), QStringLiteral("1")));
        auto *form = qobject_cast<TfrmProcureBillTuihuo *>(opened.get());
        QVERIFY(form);
        QCOMPARE(form->l_InterID, QStringLiteral("1"));
        QCOMPARE(form->Grid().CellByField(QStringLiteral("FQty"), 1), QStringLiteral("5.00"));
        // Id 0 stands for a bill not yet saved. There is no stored kind to go by, so the named
        // form is opened.
        std::unique_ptr<QWidget> purchase(list.OpenLineBill(QStringLiteral("TfrmProcureBill"), QStringLiteral("0")));
        QVERIFY(qobject_cast<TfrmProcureBill *>(purchase.get()));
    }

    // Each kind prints on its default template: the return with positive figures.
    void printsOnDefaultTemplate_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("purchase") << int(K::Purchase);
        QTest::newRow("return") << int(K::PurchaseReturn);
    }
    void printsOnDefaultTemplate()
    {
        QFETCH(int, kind);
        // MainFixture brings its own environment, so the one from init() goes first, and prepare()
        // has to fill the new database again.
        env.reset();
        MainFixture fx;
        prepare();
        auto f = makeForm(kind);
        typeBill(f.get(), QStringLiteral("丙铜业"), QStringLiteral("5"), QStringLiteral("10"));
        f->spsavebillClick();
        QVERIFY(SaveShot(f.get(), QStringLiteral("procurebill-%1-saved").arg(kind)));
        QString dataSql;
        const QString text = PrintBillToPdf(fx.env, *f, QStringLiteral("procurebill-%1-print").arg(kind), &dataSql);
        // The print reads the saved bill by its id, which is 1 for both kinds because each data
        // row starts with an empty database.
        QVERIFY2(dataSql.endsWith(QStringLiteral(" * from cqcgbill where FInterID=1")), qPrintable(dataSql));
        QVERIFY2(text.contains(QStringLiteral("50.00")), qPrintable(text));
        // For the return the stored amount is -50, so this would catch the stored sign reaching
        // the paper.
        QVERIFY2(!text.contains(QStringLiteral("-50")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("丙铜业")), qPrintable(text));
        QVERIFY(LogRows().contains(f->Kind().Caption() + QStringLiteral("|打印|") + f->BoxText(QStringLiteral("edBillNo"))));
    }
};

// The forms are widgets and need a full QApplication, which this macro creates.
QTEST_MAIN(TestProcureBills)
#include "tst_procurebills.moc"
