// The four stock-bill forms, typed into offscreen: new and filled forms, signs on save and
// load, stock on hand, status actions, numbering shared by the kinds, a refused save that
// loses nothing, and printing on each kind's default template.
#include "../app/MainFixture.h"
#include "../bills/BillFixture.h"
#include "../bills/BillFormTyping.h"
#include "../bills/StockFormTesting.h"
#include "../printing/PdfText.h"
#include "../printing/PrintOnTemplate.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ProgramLog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PrinterOutput.h"
#include "ui/Shot.h"
#include "masterdata/uniProductSelect.h"
#include "warehouse/core/StockOnHand.h"
#include "warehouse/uniInStockBill.h"
#include "warehouse/uniMaterialInStockBill.h"
#include "warehouse/uniMaterialOutStockBill.h"
#include "warehouse/uniOutStockBill.h"
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace norix;
using namespace norix::test;
namespace K = BillKindId;

namespace {

// Each kind has a form class of its own; MaterialOut is taken by the default branch, so a number
// that is none of the four kinds also gives the material stock-out form. The form is owned by the
// caller and must live as long as the references to its grid that the tests take.
std::unique_ptr<TStockBillForm> makeForm(int kind)
{
    std::unique_ptr<TStockBillForm> f;
    switch (kind) {
    case K::ProductIn: f = std::make_unique<TfrmInStockBill>(); break;
    case K::ProductOut: f = std::make_unique<TfrmOutStockBill>(); break;
    case K::MaterialIn: f = std::make_unique<TfrmMaterialInStockBill>(); break;
    default: f = std::make_unique<TfrmMaterialOutStockBill>(); break;
    }
    return ShownForm(std::move(f));
}

// Opens the form as for a new bill, then turns it to a stored one. The id must be set before
// GetBillStatus, which reads the bill by it; "0" is the id of a bill not saved yet.
std::unique_ptr<TStockBillForm> openBill(int kind, const QString &id)
{
    auto f = makeForm(kind);
    f->l_InterID = id;
    f->GetBillStatus();
    QApplication::processEvents();
    return f;
}

// One value of one stored bill line, as text. The column name goes into the statement as it
// stands, since a name cannot be bound, so pass literals here; id and line are bound. A stored
// quantity reads back plainly, "-5", where the grid shows "5.00".
QString stored(const char *col, int id, int line = 1)
{
    return QueryFirstValue(QStringLiteral("select ") + QString::fromLatin1(col) +
                               QStringLiteral(" from cqstockbill where FInterID=? and FEntryID=?"),
                           {id, line});
}

// The data and settings a test starts from. It runs in the current environment, so it must be
// called again after that is replaced, as printsOnDefaultTemplate does, and before a form is made.
void prepare()
{
    AddBillProducts();
    // The purchase price that the material forms are expected to put into FPrice: 7.25, and 14.50
    // for a quantity of 2.
    Data().Exec(QStringLiteral("update cqproduct set FProcurePrice=7.25 where FModelID=1"));
    LoadBillSettings();
    LoadBillTypes();
    SysParas.AutoGetJH = QStringLiteral("1");
    SysParas.savepanduan = QStringLiteral("1");
    SysParas.savehint = QStringLiteral("1");
    // The bill date and the day inside the bill numbers come from this clock: 2024-05-07 and, say,
    // JC-20240507001.
    SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 15, 0)));
}

// A stock-out of one line typed as a clerk would: code, pieces, a segment, the price and
// the quantity.
void typeLine(TStockBillForm *f, int row = 1)
{
    // The pieces and the first segment are hidden in the shipped layouts: shown first.
    for (const char *field : {"FJIANQTY", "FCQty1"})
        f->Grid().SetColWidth(f->Grid().ColumnOfField(QString::fromLatin1(field)), 60);
    // The code goes first because it brings in the product. The price follows, so that 10 stands
    // whatever price the product carries, and the quantity is last, so that 5 stands whatever the
    // pieces and the segment did. The amount is then 5 times 10, 50.00.
    TypeCell(f, "FBianma", row, QStringLiteral("A01"));
    TypeCell(f, "FJIANQTY", row, QStringLiteral("1"));
    TypeCell(f, "FCQty1", row, QStringLiteral("5"));
    TypeCell(f, "FPrice", row, QStringLiteral("10"));
    TypeCell(f, "FQty", row, QStringLiteral("5"));
}

} // namespace

// Every test begins with an empty set of bills, so the ids expected in the checks are plain
// numbers: the first bill saved is 1, the next 2, whichever kinds they are, as the four kinds
// share one table and one run of ids.
class TestStockBills : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { UseCjkFont(); }
    void init()
    {
        // A new environment for each test: bills, settings and recorded messages of the test
        // before are gone. The settings belong to it, so prepare comes after.
        env = std::make_unique<TestEnv>();
        prepare();
    }
    void cleanup()
    {
        // A failed check returns from the test at once, perhaps before the test has taken its own
        // runner away; a runner left in place would answer the dialogs of the next test.
        SetModalRunner({});
        // The forms are locals of the tests and are gone by now, so none of them outlives the
        // database it reads.
        env.reset();
    }

    // Each form new: its title, number, warehouse, movement kinds and buttons.
    void newForm_data()
    {
        // Qt Test matches a value to its column by exact type, hence the int casts of the kinds in
        // the rows below.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("styleLabel");
        QTest::addColumn<QString>("firstStyle");
        QTest::addColumn<bool>("import");
        // The number is made of the prefix of the kind, the fixed day and a three-digit count,
        // which stands at 001 because no bill is stored yet.
        QTest::newRow("product in") << int(K::ProductIn) << " 产品进仓单 - 新增" << "JC-20240507001" << "成品仓库"
                                    << "进仓类型:" << "正常入库" << false;
        QTest::newRow("product out") << int(K::ProductOut) << " 产品出仓单 - 新增" << "CC-20240507001" << "成品仓库"
                                     << "出仓类型:" << "正常出库" << true;
        QTest::newRow("material in") << int(K::MaterialIn) << " 材料进库单 - 新增" << "JK-20240507001" << "原材仓库"
                                     << "进库类型:" << "正常进库" << false;
        QTest::newRow("material out") << int(K::MaterialOut) << " 材料出库单 - 新增" << "CK-20240507001" << "原材仓库"
                                      << "出库类型:" << "正常出库" << true;
    }
    void newForm()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, number);
        QFETCH(QString, stock);
        QFETCH(QString, styleLabel);
        QFETCH(QString, firstStyle);
        QFETCH(bool, import);
        auto f = makeForm(kind);
        // The titles begin with a space, and the comparison is exact.
        QCOMPARE(f->pResult->text(), title);
        QCOMPARE(f->BoxText(QStringLiteral("edBillNo")), number);
        QCOMPARE(f->BoxText(QStringLiteral("edstock")), stock);
        QCOMPARE(f->BoxText(QStringLiteral("edzhidan")), QStringLiteral("admin"));
        QCOMPARE(f->BoxText(QStringLiteral("eddate")), QStringLiteral("2024-05-07"));
        QCOMPARE(f->findChild<QLabel *>(QStringLiteral("lstyle"))->text(), styleLabel);
        QCOMPARE(f->BoxText(QStringLiteral("cbstyle")), firstStyle);
        QCOMPARE(qobject_cast<QComboBox *>(f->Box(QStringLiteral("cbstyle")))->count(), 4);
        // Button gives null for a button the form does not have, so this checks that the import
        // button is there on the two stock-out forms and missing on the two stock-in forms.
        QCOMPARE(f->Button(QStringLiteral("spImport")) != nullptr, import);
        QVERIFY(!f->ptools->isVisible()); // barcodes are off
        QVERIFY(f->b_IfEdit);
        // The kind is part of the picture's name, so the four data rows do not overwrite each
        // other's pictures.
        QVERIFY(SaveShot(f.get(), QStringLiteral("stockbill-%1-new").arg(kind)));
        // Every column of stored numbers (件数 too, which the layout gives no editor) is a
        // number column: an export writes numbers.
        QSqlQuery real = Data().Exec(QStringLiteral("select name from pragma_table_info('cqstockbill') where type like '%real%'"));
        // Counts the columns really compared. Without it the loop would pass on nothing if the
        // field names of the grid and the table no longer met.
        int numbers = 0;
        while (real.next())
            if (const int col = f->Grid().ColumnOfField(real.value(0).toString()); col > 0) {
                // The table's own column types decide what is checked, so a real column added
                // later is covered as soon as the grid shows it. Stored columns with no place in
                // the grid are passed over.
                QVERIFY2(f->Grid().ColType(col) == TColType::Number, qPrintable(real.value(0).toString()));
                ++numbers;
            }
        QVERIFY(numbers > 10);
    }

    // A stock-out typed through the form stores the quantities, segments, amount and weight
    // negated and the price and pieces as typed; reopened it shows the typed texts. Stock on
    // hand moves by the typed quantities; voiding the bill takes it out again.
    void typedBillsMoveStock()
    {
        // The stock-in comes first, so that there are 1000 in stock for the stock-out to take
        // from.
        auto in = makeForm(K::ProductIn);
        TypeCell(in.get(), "FBianma", 1, QStringLiteral("A01"));
        // Typed with a thousands separator, which must be read as one thousand: the stock is
        // compared with 1000.0 below.
        TypeCell(in.get(), "FQty", 1, QStringLiteral("1,000"));
        TypeBox(in.get(), "edjingshou", QStringLiteral("老李"));
        QTest::keyClick(in.get(), Qt::Key_F3);
        QCOMPARE(in->l_InterID, QStringLiteral("1"));
        QCOMPARE(StockOf("BV", "2.5", "成品仓库"), 1000.0);

        auto out = makeForm(K::ProductOut);
        TypeBox(out.get(), "edzbbillno", QStringLiteral("Z-1"));
        // The apostrophe would end a text literal if the memo were pasted into a statement; the
        // check of fmemo below shows that it is stored unchanged.
        TypeBox(out.get(), "edmemo", QStringLiteral("O'Brien 领用"));
        typeLine(out.get());
        const TStringGridPlus &g = out->Grid();
        const auto cell = [&](const char *f) { return g.CellByField(QString::fromLatin1(f), 1); };
        QCOMPARE(cell("FName"), QStringLiteral("铜芯线"));
        QCOMPARE(cell("FQty"), QStringLiteral("5.00"));
        QCOMPARE(cell("FPrice"), QStringLiteral("10.00"));
        QCOMPARE(cell("FAmount"), QStringLiteral("50.00"));
        // 0.05 for each of the 5 typed.
        QCOMPARE(cell("FWeight"), QStringLiteral("0.25"));
        QCOMPARE(out->pamount->text(), QStringLiteral("50.00"));
        // The amount in Chinese capital numerals: fifty yuan exactly.
        QCOMPARE(out->pdaxie->text(), QStringLiteral("伍拾元整"));
        QVERIFY(SaveShot(out.get(), QStringLiteral("stockbill-2-filled")));

        // Drops what the steps before have reported, so that the list compared next holds the
        // messages of this save alone.
        env->messages.clear();
        QTest::keyClick(out.get(), Qt::Key_F3);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("产品出仓单保存成功。")});
        // The stock-in above took id 1, and the ids run on over the kinds.
        QCOMPARE(out->l_InterID, QStringLiteral("2"));
        QVERIFY(!out->b_IfEdit);
        QCOMPARE(out->pResult->text(), QStringLiteral(" 产品出仓单 - 查看"));
        QCOMPARE(out->Grid().DataRowCount(), 1);
        // With the sign in the rows, stock on hand is a plain sum over stock-in and stock-out
        // lines. The price keeps its sign, so quantity times price still gives the stored amount:
        // -5 times 10 is -50.
        QCOMPARE(stored("fqty", 2), QStringLiteral("-5"));
        QCOMPARE(stored("fprice", 2), QStringLiteral("10"));
        QCOMPARE(stored("famount", 2), QStringLiteral("-50"));
        QCOMPARE(stored("FWeight", 2), QStringLiteral("-0.25"));
        QCOMPARE(stored("FCQTY1", 2), QStringLiteral("-5"));
        QCOMPARE(stored("FJIANQTY", 2), QStringLiteral("1"));
        // The kind's own number is stored as ftype; it tells the bills of the kinds apart in the
        // shared table.
        QCOMPARE(stored("ftype", 2), QStringLiteral("2"));
        QCOMPARE(stored("FBillStatus", 2), QStringLiteral("未审核"));
        QCOMPARE(stored("fbillno", 2), QStringLiteral("CC-20240507001"));
        QCOMPARE(stored("fmemo", 2), QStringLiteral("O'Brien 领用"));
        QCOMPARE(stored("FStyle", 2), QStringLiteral("正常出库"));
        QCOMPARE(stored("fstock", 2), QStringLiteral("成品仓库"));
        // 0 marks a bill typed by hand. The generated bill in statusActions carries 4 here and is
        // refused for un-auditing.
        QCOMPARE(stored("fautoid", 2), QStringLiteral("0"));
        QVERIFY(LogRows().contains(QStringLiteral("产品出仓单|保存|CC-20240507001")));
        // 1000 from the stock-in and -5 from this bill.
        QCOMPARE(StockOf("BV", "2.5", "成品仓库"), 995.0);

        // Reopened: the same texts in every column shown.
        auto again = openBill(K::ProductOut, QStringLiteral("2"));
        QCOMPARE(again->pResult->text(), QStringLiteral(" 产品出仓单 - 查看"));
        for (int c = 1; c < g.ColCount(); ++c)
            if (g.ColWidth(c) > 0)
                QVERIFY2(g.Cells(c, 1) == again->Grid().Cells(c, 1),
                         qPrintable(g.Cols(c)->ffieldname + ": " + g.Cells(c, 1) + " / " + again->Grid().Cells(c, 1)));
        // Looked up by key, because a QHash keeps no order that two forms could share.
        const QHash<QString, QString> h1 = out->HeaderValues();
        const QHash<QString, QString> h2 = again->HeaderValues();
        for (auto it = h1.begin(); it != h1.end(); ++it)
            QVERIFY2(h2.value(it.key()) == it.value(), qPrintable(it.key() + ": " + it.value() + " / " + h2.value(it.key())));
        QCOMPARE(again->pamount->text(), QStringLiteral("50.00"));

        // Saved again after 编辑: same id, the rows replaced, still negated once.
        again->Button(QStringLiteral("speditbill"))->click();
        QCOMPARE(again->pResult->text(), QStringLiteral(" 产品出仓单 - 编辑"));
        // The form shows 5 for the stored -5 and must turn the sign again on saving. If loading
        // kept the minus, this save would store 5 and the goods issued would be added to stock.
        again->Button(QStringLiteral("spsavebill"))->click();
        QCOMPARE(again->l_InterID, QStringLiteral("2"));
        QCOMPARE(stored("fqty", 2), QStringLiteral("-5"));
        // One row shows that the old lines were replaced; a save that merely added would leave two
        // and take the goods out twice.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqstockbill where FInterID=2")).toInt(), 1);

        // Void (asked) takes it out of stock; the void bill can no longer be edited.
        env->messages.answers = {true};
        // The answer queued above is for the question this action asks before it voids.
        again->MenuItem(QStringLiteral("nzuofei"))->trigger();
        QCOMPARE(stored("FBillStatus", 2), QStringLiteral("已作废"));
        // The -5 no longer counts, although the row is still stored: 995 goes back to 1000.
        QCOMPARE(StockOf("BV", "2.5", "成品仓库"), 1000.0);
        env->messages.clear();
        again->Button(QStringLiteral("speditbill"))->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单在【已作废】状态，不能再次编辑！")});
        QVERIFY(LogRows().contains(QStringLiteral("产品出仓单|作废|CC-20240507001")));
    }

    // Audit, un-audit and void by stored status; a generated bill is never un-audited; a
    // bill deleted meanwhile is refused.
    void statusActions()
    {
        // One bill is taken through its states in order, each step starting from the status the
        // step before has stored: unsaved, saved, audited, un-audited, copied, deleted.
        auto f = makeForm(K::MaterialIn);
        env->messages.clear();
        f->spauditClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("单据还未有保存，不能审核！")});
        // Here the product is found by model and specification instead of its code; the price that
        // comes with it is the purchase price set in prepare.
        TypeCell(f.get(), "FXinghao", 1, QStringLiteral("BV"));
        TypeCell(f.get(), "FGuige", 1, QStringLiteral("2.5"));
        TypeCell(f.get(), "FQty", 1, QStringLiteral("2"));
        QCOMPARE(f->Grid().CellByField(QStringLiteral("FPrice"), 1), QStringLiteral("7.25"));
        f->spsavebillClick();
        QCOMPARE(f->l_InterID, QStringLiteral("1"));

        env->messages.clear();
        f->nfanshenClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单还在【未审核】状态，不能反审！")});
        // Audited while being edited: the audit must also end the edit mode, which is checked
        // after it.
        f->Button(QStringLiteral("speditbill"))->click();
        QVERIFY(f->b_IfEdit);
        env->messages.clear();
        f->spauditClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单已被成功审核！")});
        QVERIFY(!f->b_IfEdit);
        QCOMPARE(stored("FBillStatus", 1), QStringLiteral("已审核"));
        env->messages.clear();
        // An audited bill has to be un-audited before it can be voided, so this is refused and the
        // status stays.
        f->nzuofeiClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单已在【已审核】状态，不能作废！请先执行反审操作！")});
        // No to the question must leave the stored status alone; the same click with yes then
        // changes it, which shows that the answer decides.
        env->messages.answers = {false};
        f->nfanshenClick();
        QCOMPARE(stored("FBillStatus", 1), QStringLiteral("已审核"));
        env->messages.answers = {true};
        f->nfanshenClick();
        QCOMPARE(stored("FBillStatus", 1), QStringLiteral("未审核"));

        // 拷贝: the lines stay in a new bill with a fresh number; the bill copied is untouched.
        f->ncopyClick();
        QCOMPARE(f->l_InterID, QStringLiteral("0"));
        QVERIFY(f->b_IfEdit);
        QCOMPARE(f->pResult->text(), QStringLiteral(" 材料进库单 - 新增"));
        QCOMPARE(f->BoxText(QStringLiteral("edBillNo")), QStringLiteral("JK-20240507002"));
        f->spsavebillClick();
        QCOMPARE(f->l_InterID, QStringLiteral("2"));
        QCOMPARE(stored("fxinghao", 2), QStringLiteral("BV"));
        QCOMPARE(stored("fqty", 1), QStringLiteral("2"));

        // A bill another bill generated.
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno, FBillStatus, fautoid,"
                                   " fautotypeid, fxinghao, fguige, fqty) values (9, 1, 2, 'CC-X', '已审核', 4, 103,"
                                   " 'BV', '2.5', -3)"));
        // This bill was put straight into the table with fautoid 4, as no form here can type such
        // a bill.
        auto gen = openBill(K::ProductOut, QStringLiteral("9"));
        env->messages.clear();
        gen->nfanshenClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单是系统自动生成的单据，不能反审！")});
        // The refusal must be a plain message. As a question it could be answered with yes and the
        // un-audit would go on.
        QVERIFY(!env->messages.all.first().question);
        QCOMPARE(stored("FBillStatus", 9), QStringLiteral("已审核"));

        // Deleted meanwhile: refused, nothing reported as done.
        Data().Exec(QStringLiteral("delete from cqstockbill where FInterID=2"));
        // The form still holds id 2 and its lines, while the row is gone from the table.
        env->messages.clear();
        f->spauditClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单已被删除，不能审核！")});
        // The refused audit must not bring the bill back by storing the form's lines.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqstockbill where FInterID=2")).toInt(), 0);
    }

    // Prefix-less numbering gives a stock-in and a stock-out the same number: the second
    // save takes the next free one instead of being refused for ever.
    void kindsShareTheNumbers()
    {
        // Set before the forms are made, because a new form takes its number when it opens.
        SysParas.BILLNOSTYLE = QStringLiteral("1");
        auto in = makeForm(K::ProductIn);
        // Both forms are open before either is saved; that is how they come to show the same
        // number.
        auto out = makeForm(K::ProductOut);
        QCOMPARE(in->BoxText(QStringLiteral("edBillNo")), out->BoxText(QStringLiteral("edBillNo")));
        const QString first = in->BoxText(QStringLiteral("edBillNo"));
        TypeCell(in.get(), "FBianma", 1, QStringLiteral("A01"));
        in->spsavebillClick();
        TypeCell(out.get(), "FBianma", 1, QStringLiteral("A01"));
        // The number shown was free when the form opened and has been taken by the stock-in since,
        // so the save must look again and change it.
        out->spsavebillClick();
        QCOMPARE(out->l_InterID, QStringLiteral("2"));
        QCOMPARE(in->BoxText(QStringLiteral("edBillNo")), first);
        QVERIFY(out->BoxText(QStringLiteral("edBillNo")) != first);
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct fbillno) from cqstockbill")).toInt(), 2);
    }

    // With the recent prices shown and tied to the customer, a whole stock bill typed and
    // saved asks nothing the stock table cannot answer: the program log stays empty.
    void wholeBillLeavesLogEmpty_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("product in") << int(K::ProductIn);
        QTest::newRow("product out") << int(K::ProductOut);
        QTest::newRow("material in") << int(K::MaterialIn);
        QTest::newRow("material out") << int(K::MaterialOut);
    }
    void wholeBillLeavesLogEmpty()
    {
        QFETCH(int, kind);
        // These switches must be on before the form is made and the line typed, so that the price
        // lookups they bring are made on the stock table.
        SysParas.IFSHOW5PRICE = QStringLiteral("1");
        SysParas.SHOW5CUSPRICE = QStringLiteral("1");
        auto f = makeForm(kind);
        typeLine(f.get());
        TypeCell(f.get(), "FDescription", 1, QStringLiteral("急"));
        // Puts the cursor on the filled line, where there is a product whose recent prices can be
        // asked for.
        f->advgrid->SetCurrentCell(f->Grid().ColumnOfField(QStringLiteral("FQty")), 1);
        TypeBox(f.get(), "edjingshou", QStringLiteral("老李"));
        QTest::keyClick(f.get(), Qt::Key_F3);
        QCOMPARE(f->l_InterID, QStringLiteral("1"));
        QFile log(ProgramLogFile());
        // A log that was never created counts as empty. One that exists must open and hold
        // nothing; otherwise its path is printed.
        QVERIFY2(!log.exists() || (log.open(QIODevice::ReadOnly) && log.readAll().isEmpty()), qPrintable(log.fileName()));
    }

    // A refused save writes nothing and keeps the typed lines; a stored bill stays whole.
    void refusedSaveLosesNothing()
    {
        // The bill is saved once first, so that there are stored lines which a refused second save
        // could damage.
        auto f = makeForm(K::ProductOut);
        typeLine(f.get());
        f->spsavebillClick();
        QCOMPARE(stored("fqty", 1), QStringLiteral("-5"));
        f->Button(QStringLiteral("speditbill"))->click();
        TypeCell(f.get(), "FQty", 1, QStringLiteral("7"));
        // Written straight into the cell, and after the quantity: the form works out the weight
        // from the quantity, and typing the 7 later could replace the bad text.
        f->Grid().SetCellByField(QStringLiteral("FWeight"), 1, QStringLiteral("abc"));
        env->messages.clear();
        f->spsavebillClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("第1行【重量】不是有效的数字，请检查！")});
        QVERIFY(f->b_IfEdit);
        QCOMPARE(f->Grid().CellByField(QStringLiteral("FQty"), 1), QStringLiteral("7.00"));
        // A save replaces the bill's rows. Had it deleted them before checking the weight, this
        // would read empty; had it written in part, -7.
        QCOMPARE(stored("fqty", 1), QStringLiteral("-5"));
        QCOMPARE(stored("FWeight", 1), QStringLiteral("-0.25"));

        // The save's own checks, in their order.
        auto g = makeForm(K::ProductIn);
        // No warehouse and no lines: both checks would fail, and the single message shows that the
        // warehouse is checked first. With a warehouse chosen, the lines are next.
        qobject_cast<QComboBox *>(g->Box(QStringLiteral("edstock")))->setCurrentIndex(-1);
        env->messages.clear();
        g->spsavebillClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("必须选择【仓库】！")});
        qobject_cast<QComboBox *>(g->Box(QStringLiteral("edstock")))->setCurrentIndex(0);
        env->messages.clear();
        g->spsavebillClick();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("必须在表格至少录入一个产品！")});
        // The one bill is the first form's; the two refused saves of the second form stored
        // nothing.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct FInterID) from cqstockbill")).toInt(), 1);
    }

    // The product button and the barcode box put products into the next free lines; F9
    // reaches the barcode box.
    void productButtonAndBarcode()
    {
        // Set before the form is made, since the form decides on opening whether to show the
        // barcode tools; in newForm, without these settings, they are hidden.
        SysParas.tiaomastart = QStringLiteral("1");
        SysParas.tiaomaweishu = QStringLiteral("4");
        SysParas.TIAOMAINPUTQTY = QStringLiteral("2");
        Data().Exec(QStringLiteral("update cqproduct set ftiaoma='6901234' where FModelID=4"));
        auto f = makeForm(K::MaterialOut);
        QVERIFY(f->ptools->isVisible());
        QCOMPARE(f->lsearch->text(), QStringLiteral("条码(F9):"));
        // Stands in for the clerk in the product picker. The choice reaches the form as a posted
        // message, not as the dialog's result, so the events are run while the picker still
        // exists, and Rejected is returned although a product was picked.
        SetModalRunner([](QDialog *d) {
            if (auto *p = qobject_cast<TfrmProductSelect *>(d)) {
                PostProductPicked(p->l_BILLHANDLE, p->l_OnPicked, 1);
                QCoreApplication::processEvents();
                p->close();
            }
            return int(QDialog::Rejected);
        });
        f->spselectproduct->click();
        SetModalRunner({});
        const TStringGridPlus &g = f->Grid();
        QCOMPARE(g.CellByField(QStringLiteral("FXinghao"), 1), QStringLiteral("BV"));
        QCOMPARE(g.CellByField(QStringLiteral("FPrice"), 1), QStringLiteral("7.25"));
        // 7.25 times 2, the quantity given by TIAOMAINPUTQTY; the barcode line below gets the same
        // 2.
        QCOMPARE(g.CellByField(QStringLiteral("FAmount"), 1), QStringLiteral("14.50"));

        QTest::keyClick(f.get(), Qt::Key_F9);
        QVERIFY(f->edsearch->hasFocus());
        TypeText(f->edsearch, QStringLiteral("6901234"));
        // Lets the form finish what the typed barcode has set off before the grid is read.
        QCoreApplication::processEvents();
        QCOMPARE(g.CellByField(QStringLiteral("FXinghao"), 2), QStringLiteral("RVV"));
        QCOMPARE(g.CellByField(QStringLiteral("FQty"), 2), QStringLiteral("2.00"));
        // The box is emptied again, ready for the next barcode.
        QCOMPARE(f->edsearch->text(), QString());
        QVERIFY(SaveShot(f.get(), QStringLiteral("stockbill-12-barcode")));
    }

    // Each kind prints on its default template; the stock-out prints positive figures.
    void printsOnDefaultTemplate_data()
    {
        QTest::addColumn<int>("kind");
        for (int k : {K::ProductIn, K::ProductOut, K::MaterialIn, K::MaterialOut})
            QTest::newRow(qPrintable(QString::number(k))) << k;
    }
    void printsOnDefaultTemplate()
    {
        QFETCH(int, kind);
        // MainFixture brings an environment of its own, so the one made by init has to go first.
        // The test must use fx.env from here on, as env is null; cleanup resets it once more,
        // which does nothing.
        env.reset();
        MainFixture fx;
        // Products and settings went with the old environment, so they are set up again in the new
        // one.
        prepare();
        auto f = makeForm(kind);
        TypeBox(f.get(), "edjingshou", QStringLiteral("老李"));
        typeLine(f.get());
        f->spsavebillClick();
        QVERIFY(SaveShot(f.get(), QStringLiteral("stockbill-%1-saved").arg(kind)));
        QString dataSql;
        const QString text = PrintBillToPdf(fx.env, *f, QStringLiteral("stockbill-%1-print").arg(kind), &dataSql);
        const bool material = kind == K::MaterialIn || kind == K::MaterialOut;
        // The two material kinds print from a statement, the two product kinds from none; the
        // comparison holds for both cases.
        QCOMPARE(dataSql.isEmpty(), !material);
        // The new environment starts its ids afresh, so the bill just saved is number 1.
        if (material)
            QVERIFY2(dataSql.endsWith(QStringLiteral(" * from cqstockbill where FInterID=1")), qPrintable(dataSql));
        QVERIFY2(text.contains(QStringLiteral("50.00")), qPrintable(text));
        // The stock-outs are stored with -50 as amount, so the minus would show up here if the
        // stored figures were printed as they are.
        QVERIFY2(!text.contains(QStringLiteral("-50")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("伍拾元整")), qPrintable(text));
        QVERIFY(LogRows().contains(f->Kind().Caption() + QStringLiteral("|打印|") + f->BoxText(QStringLiteral("edBillNo"))));
    }
};

// Makes a main that runs the private slots of the class. The class is declared in a source file,
// so its moc output has to be included below.
QTEST_MAIN(TestStockBills)
#include "tst_stockbills.moc"
