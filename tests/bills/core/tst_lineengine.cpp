// The line engine of the delivery note, the sales return and the customer order: one row per
// dispatch case and fall-back, on the shipped layout of their lines.
#include "../BillFixture.h"
#include "GridFixture.h"
#include "TestEnv.h"
#include "bills/core/LineEngine.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

// Drives the line engine through table-driven edits on real grid layouts and compares texts, not
// numbers, so rounding and formatting count as results. The usual path is: init() builds a fresh
// environment with products, customers, settings and two grids; the test overrides settings, fills
// a line, runs one edit and compares the edit text and the cells. The delivery note and the return
// share one grid, and the order has its own. Settings live in the global SysParas, so a test must
// override them after init() and before the engine runs.
class TestLineEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Loaded with the cqsalebill layout in init(). The return tests run on this grid too, so a
    // change to that layout touches both kinds.
    TStringGridPlus grid;
    // Refers straight to the row in the table of line bills. The lookup gives null for a kind that
    // has no row, so SaleBill has to stay in the table for this initialiser to be valid.
    const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);

    // Kept apart from the delivery note's grid because the order lines load the cqorderbill
    // layout.
    TStringGridPlus orderGrid;
    const LineBillKind &order = *FindLineBillKind(BillKindId::Order);

    // Writes "FIELD=text;..." into one line; without a grid it goes to the delivery note's. A
    // field the layout lacks fails the test, so a misspelt name in a table can't go unnoticed.
    // QVERIFY2 returns from this helper only, so the calling test still runs on after a recorded
    // failure.
    void fill(const QString &cells, int row = 1, TStringGridPlus *g = nullptr)
    {
        // An empty text after the equals sign is a value as well: in expect(), "FNAME=" demands an
        // empty cell, while a field left out of the list is not checked at all.
        for (const auto &[f, v] : FieldPairs(cells))
            QVERIFY2((g ? g : &grid)->SetCellByField(f, row, v), qPrintable(f));
    }

    // The cells after a run: "FIELD=text;...".
    void expect(const QString &after, int row = 1, const TStringGridPlus *g = nullptr)
    {
        // The comparison is on exact text, so "12.5" and "12.50" are different results. That is
        // how the tables tell a price copied as plain text from one that was reformatted.
        const TStringGridPlus &on = g ? *g : grid;
        for (const auto &[f, v] : FieldPairs(after))
            QVERIFY2(on.CellByField(f, row) == v,
                     qPrintable(QStringLiteral("%1 is '%2', expected '%3'").arg(f, on.CellByField(f, row), v)));
    }

    // Shared by run_data() and reduced_data(). The rows stream their values by position, and
    // runCase() fetches them by these names, so a new or moved column means changing both tables
    // and the fetches together.
    void addColumns()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("totals");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("picker");
    }

    // One row of a run table on a kind and its grid.
    void runCase(const LineBillKind &k, TStringGridPlus &g)
    {
        // QFETCH looks a column up by the variable's name and needs the exact type given in
        // addColumns(), so neither can be renamed or retyped on one side alone.
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, customer);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QFETCH(bool, totals);
        QFETCH(QString, message);
        QFETCH(QString, picker);

        // SettingField turns a name into a pointer to a member of SysParas. The name is checked
        // before the pointer is used, since writing through a null member pointer is undefined.
        for (const auto &[name, v] : FieldPairs(settings)) {
            QVERIFY2(SettingField(name), qPrintable(name));
            SysParas.*SettingField(name) = v;
        }
        fill(before, 1, &g);
        // Stays empty unless the engine calls the picker, so an empty picker column in the table
        // means that no picker opened with a code.
        QString opened;
        LineEditContext ctx;
        ctx.customer = customer;
        ctx.openProductPicker = [&](const QString &code) { opened = code; };
        const int col = g.ColumnOfField(field);
        // Column 0 holds the row numbers and an edit there runs nothing. Without this check a
        // field missing from the layout could make a "nothing changes" row pass for the wrong
        // reason.
        QVERIFY(col > 0);
        // Run takes the text by reference and may replace it: a quantity "3" comes back as "3.00",
        // and refused pieces "3" come back as the old "1". A copy keeps the typed text apart from
        // the result.
        QString edit = typed;
        const LineRunResult r = TLineEngine(k).Run(g, col, 1, edit, ctx);

        QCOMPARE(edit, value);
        expect(after, 1, &g);
        QCOMPARE(r.totals, totals);
        // A run that reaches its end stores the final text before the totals.
        if (totals)
            QCOMPARE(g.Cells(col, 1), value);
        // Joining the texts makes a second, unexpected message fail the comparison as surely as a
        // missing one.
        QCOMPARE(env->messages.texts().join(QLatin1Char('|')), message);
        // The list has no first element when nothing was said, so the icon is read only for rows
        // that expect a message.
        if (!message.isEmpty())
            QCOMPARE(env->messages.all.first().icon, int(MsgWarning));
        QCOMPARE(opened, picker);
    }

private slots:
    // Qt calls this before each test function and again before each data row, so stored data and
    // settings changed by one row don't reach the next. The environment comes first because the
    // fixtures, settings and layouts below work on it.
    void init()
    {
        env = std::make_unique<TestEnv>();
        AddBillProducts();
        AddBillCustomers();
        LoadBillSettings();
        // Purchases of BV 2.5 at 9.5 on average; stock-in of BV 2.5 at 11; purchases of
        // BVR 1.5 whose quantities sum to zero.
        Data().Exec(QStringLiteral("insert into cqcgbill (FInterID, FEntryID, ftype, FXinghao, FGuige, FQty, FAmount)"
                                   " values (1, 1, 1, 'BV', '2.5', 10, 90), (1, 2, 1, 'bv', '2.5', 10, 100),"
                                   " (2, 1, 1, 'BVR', '1.5', 5, 50), (2, 2, 1, 'BVR', '1.5', -5, -40)"));
        // With CBPRICEFROM=2 the cost is 44 / 4 = 11. The purchases above give 9.5 only if both
        // spellings of the model count: (90 + 100) / (10 + 10) = 9.5, whereas the "BV" line alone
        // would give 9.
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, FXinghao, FGuige, FQty, FAmount)"
                                   " values (1, 1, 1, 'BV', '2.5', 4, 44)"));
        LoadGridLayout(grid, QStringLiteral("cqsalebill"), 4);
        LoadGridLayout(orderGrid, QStringLiteral("cqorderbill"), 4);
    }
    // Qt runs this after a failed row too. Emptying the pointer here matters because the
    // assignment in init() builds the new environment before it releases the one still held, and
    // two would then exist at once.
    void cleanup() { env.reset(); }

    // One edit: settings, the line before, customer, edited field and typed text; then the
    // edit text after the run, the cells after it, whether the totals ran, the message shown
    // and the code the picker opened with.
    void run_data()
    {
        addColumns();
        const QString noContent = QStringLiteral("该产品没有设置每件的数量，不能按件数计算数量！");

        // amounts
        QTest::newRow("qty, full price and second unit")
            << "" << "FPRICE=10;FQTY2=2;FPRICE2=5" << "" << "FQTY" << "3" << "3.00"
            << "FAMOUNT=40.00;FAMOUNTBEFORE=40.00;FZHEKOUAMOUNT=0.00" << true << "" << "";
        // The discount is in tenths and applies to the first unit only: 3 x 10 x 0.8 = 24, plus 2
        // x 5 = 10 for the second unit, makes 34. The amount before discount is 30 + 10 = 40,
        // which leaves 6.
        QTest::newRow("qty with discount 8")
            << "" << "FPRICE=10;FZHEKOU=8;FQTY2=2;FPRICE2=5" << "" << "FQTY" << "3" << "3.00"
            << "FAMOUNT=34.00;FAMOUNTBEFORE=40.00;FZHEKOUAMOUNT=6.00" << true << "" << "";
        // A typed discount amount is taken off the amount before discount, 40 - 10 = 30. The rate
        // cell keeps its 8 and is not worked back from the new amount.
        QTest::newRow("discount amount typed")
            << "" << "FQTY=3.00;FPRICE=10;FZHEKOU=8;FQTY2=2;FPRICE2=5;FAMOUNTBEFORE=40.00;FAMOUNT=34.00" << ""
            << "FZHEKOUAMOUNT" << "10" << "10.00" << "FAMOUNT=30.00;FAMOUNTBEFORE=40.00;FZHEKOU=8" << true << "" << "";
        QTest::newRow("qty with thousands separator")
            << "" << "FPRICE=2" << "" << "FQTY" << "1,200" << "1200.00" << "FAMOUNT=2400.00" << true << "" << "";
        QTest::newRow("discount emptied: full price")
            << "" << "FQTY=3;FPRICE=10;FZHEKOU=8" << "" << "FZHEKOU" << "" << ""
            << "FAMOUNT=30.00;FAMOUNTBEFORE=30.00;FZHEKOUAMOUNT=0.00" << true << "" << "";
        // 3 x 10 x 0.95 = 28.50. Unlike quantity and price, the discount is not given two
        // decimals.
        QTest::newRow("discount kept as typed")
            << "" << "FQTY=3;FPRICE=10" << "" << "FZHEKOU" << "9.5" << "9.5" << "FAMOUNT=28.50" << true << "" << "";
        // The run stops without totals and without a message: the typed text stays for the user,
        // and the old amount stands.
        QTest::newRow("price not a number: nothing changes")
            << "" << "FQTY=3;FAMOUNT=1.00" << "" << "FPRICE" << "abc" << "abc" << "FAMOUNT=1.00" << false << "" << "";
        QTest::newRow("price reformatted") << "" << "FQTY=2" << "" << "FPRICE" << "2.5" << "2.50" << "FAMOUNT=5.00"
                                           << true << "" << "";
        // The amount takes both units, 10 x 1 + 2 x 3 = 16, but the weight comes from the first
        // quantity alone: 10 x 0.05 = 0.50. The second quantity also keeps its plain text.
        QTest::newRow("second qty: weight from the qty cell")
            << "" << "FXINGHAO=BV;FGUIGE=2.5;FQTY=10;FPRICE=1;FPRICE2=3" << "" << "FQTY2" << "2" << "2"
            << "FAMOUNT=16.00;FWEIGHT=0.50" << true << "" << "";
        QTest::newRow("second price") << "" << "FQTY2=4" << "" << "FPRICE2" << "1.5" << "1.5" << "FAMOUNT=6.00"
                                      << true << "" << "";
        // The amount stays empty although quantity and price are there, which shows that such an
        // edit calculates nothing on the line and still runs the totals.
        QTest::newRow("field outside the dispatch: totals only")
            << "" << "FQTY=3;FPRICE=10" << "" << "FNAME" << "铜线" << "铜线" << "FAMOUNT=" << true << "" << "";

        // weight
        QTest::newRow("qty: weight per unit") << "" << "FXINGHAO=BV;FGUIGE=2.5" << "" << "FQTY" << "300" << "300.00"
                                              << "FWEIGHT=15.00" << true << "" << "";
        // Compare with the next row: a product with no weight empties the old 9, while a weight
        // text that can't be read as a number leaves the 9 alone.
        QTest::newRow("qty: product without weight empties it")
            << "" << "FXINGHAO=RVV;FGUIGE=3*1.5;FWEIGHT=9" << "" << "FQTY" << "3" << "3.00" << "FWEIGHT=" << true
            << "" << "";
        QTest::newRow("qty: weight that is no number stays")
            << "" << "FXINGHAO=BVV;FGUIGE=4;FWEIGHT=9" << "" << "FQTY" << "3" << "3.00" << "FWEIGHT=9" << true << ""
            << "";

        // product by code
        QTest::newRow("code of one product")
            << "" << "FQTY=2" << "" << "FBIANMA" << "A01" << "A01"
            << "FNAME=铜芯线;FXINGHAO=BV;FGUIGE=2.5;FUNIT=米;FUNIT2=卷;FSHUILV=13;FLINKPROPERTY1=红;FGRCB=8.5;"
               "FPRICE=12.5;FPRICE2=;FAMOUNT=25.00"
            << true << "" << "";
        // An ambiguous code writes nothing to the line; the choice is left to the picker. The run
        // still goes through to the totals.
        QTest::newRow("code of two products opens the picker")
            << "" << "FNAME=x" << "" << "FBIANMA" << "DUP" << "DUP" << "FNAME=x" << true << "" << "DUP";
        QTest::newRow("code of no product opens the picker")
            << "" << "" << "" << "FBIANMA" << "ZZZ" << "ZZZ" << "FNAME=" << true << "" << "ZZZ";
        // A single blank counts as empty, so no picker opens. The blank itself is kept as the edit
        // text.
        QTest::newRow("empty code ends the run") << "" << "" << "" << "FBIANMA" << " " << " " << "FNAME=" << false
                                                 << "" << "";
        // Name, unit and tax rate are filled, but the price 7 and the cost 1 already on the line
        // survive, since AutoFillPrice=0 holds back both.
        QTest::newRow("code without automatic prices")
            << "AutoFillPrice=0" << "FPRICE=7;FGRCB=1" << "" << "FBIANMA" << "A01" << "A01"
            << "FNAME=铜芯线;FUNIT=米;FSHUILV=13;FPRICE=7;FGRCB=1" << true << "" << "";
        // An edit of the code takes the product's price as it is: 12.5, even though this
        // customer's rate of 0.9 turns it into 11.25 when the specification is edited.
        QTest::newRow("code fills the second price under customer rates")
            << "PRICEZHEKOU=1" << "" << "甲公司" << "FBIANMA" << "A01" << "A01" << "FPRICE=12.5" << true << "" << "";

        // product by model and specification
        QTest::newRow("model with an empty spec finds no product")
            << "" << "FUNIT=x;FPRICE=3" << "" << "FXINGHAO" << "BV" << "BV" << "FUNIT=;FSHUILV=13;FPRICE=;FAMOUNT=0.00"
            << true << "" << "";
        // Finding the product by model and specification fills unit, linked property, price and
        // cost, but not the name; only an edit of the code brings that.
        QTest::newRow("spec completes the product")
            << "" << "FXINGHAO=BV;FQTY=2" << "" << "FGUIGE" << "2.5" << "2.5"
            << "FUNIT=米;FUNIT2=卷;FLINKPROPERTY1=红;FPRICE=12.5;FGRCB=8.5;FAMOUNT=25.00;FNAME=" << true << "" << "";
        // With the model gone both prices are emptied and count as 0, so the amount becomes 0.00
        // and not an empty text.
        QTest::newRow("model emptied empties the prices")
            << "" << "FXINGHAO=BV;FGUIGE=2.5;FPRICE=10;FPRICE2=5;FQTY=2;FQTY2=1" << "" << "FXINGHAO" << "" << ""
            << "FPRICE=;FPRICE2=;FAMOUNT=0.00;FUNIT=" << true << "" << "";
        // The order of steps shows here: the unit is written before the rate is looked up, so the
        // line has its unit when the run stops, while the price 3 is untouched and no totals run.
        QTest::newRow("customer rate without customer ends the run")
            << "PRICEZHEKOU=1" << "FXINGHAO=BV;FPRICE=3" << "" << "FGUIGE" << "2.5" << "2.5" << "FUNIT=米;FPRICE=3"
            << false << "" << "";
        // 12.5 x 0.9 = 11.25. The second price is emptied, so the old 5 can't stay beside a newly
        // rated first price.
        QTest::newRow("customer rate 0.9") << "PRICEZHEKOU=1" << "FXINGHAO=BV;FPRICE2=5" << "甲公司" << "FGUIGE"
                                           << "2.5" << "2.5" << "FPRICE=11.25;FPRICE2=" << true << "" << "";
        // A rate of 0 is read as "no rate"; multiplying by it would give the goods away at 0.
        QTest::newRow("customer rate 0 counts 1") << "PRICEZHEKOU=1" << "FXINGHAO=BV" << "乙公司" << "FGUIGE"
                                                  << "2.5" << "2.5" << "FPRICE=12.5" << true << "" << "";
        QTest::newRow("unknown customer counts 1") << "PRICEZHEKOU=1" << "FXINGHAO=BV" << "丙" << "FGUIGE" << "2.5"
                                                   << "2.5" << "FPRICE=12.5" << true << "" << "";
        // Under this mode the selling price is emptied and the cost is left alone, so the old 3
        // goes and the old 1 stays.
        QTest::newRow("no price mode") << "PRICEZHEKOU=2" << "FXINGHAO=BV;FPRICE=3;FGRCB=1" << "" << "FGUIGE"
                                       << "2.5" << "2.5" << "FPRICE=;FGRCB=1" << true << "" << "";
        QTest::newRow("price source: latest sale price") << "PriceSource=最近该产品售价" << "FXINGHAO=BV" << ""
                                                         << "FGUIGE" << "2.5" << "2.5" << "FPRICE=" << true << "" << "";

        // cost sources
        QTest::newRow("cost: average purchase price") << "CBPRICEFROM=1" << "FXINGHAO=BV" << "" << "FGUIGE" << "2.5"
                                                      << "2.5" << "FGRCB=9.5" << true << "" << "";
        // No purchase line matches this product, so there is no average to take and the cost comes
        // out as 6 instead of empty.
        QTest::newRow("cost: never purchased falls back")
            << "CBPRICEFROM=1" << "FXINGHAO=RVV" << "" << "FGUIGE" << "3*1.5" << "3*1.5" << "FGRCB=6" << true << ""
            << "";
        // The quantities 5 and -5 cancel out while the amounts still sum to 10. Dividing would be
        // by zero, so the cost falls back to 3.
        QTest::newRow("cost: zero quantity sum falls back")
            << "CBPRICEFROM=1" << "FXINGHAO=BVR" << "" << "FGUIGE" << "1.5" << "1.5" << "FGRCB=3" << true << "" << "";
        QTest::newRow("cost: average stock-in price") << "CBPRICEFROM=2" << "" << "" << "FBIANMA" << "A01" << "A01"
                                                      << "FGRCB=11" << true << "" << "";
        QTest::newRow("cost: other source leaves it") << "CBPRICEFROM=9" << "FGRCB=1" << "" << "FBIANMA" << "A01"
                                                      << "A01" << "FGRCB=1" << true << "" << "";

        // pieces
        QTest::newRow("pieces of 100 with weight")
            << "" << "FXINGHAO=BV;FGUIGE=2.5;FPRICE=2" << "" << "FJIANQTY" << "3" << "3"
            << "FQTY=300.00;FAMOUNT=600.00;FWEIGHT=15.00" << true << "" << "";
        // The edit text is put back to the 1 from the cell, so the line stays consistent with its
        // quantity of 5. The message is shown and the totals are skipped.
        QTest::newRow("pieces of a product without content: said, line kept")
            << "" << "FXINGHAO=RVV;FGUIGE=3*1.5;FPRICE=2;FQTY=5;FAMOUNT=10;FJIANQTY=1" << "" << "FJIANQTY" << "3"
            << "1" << "FQTY=5;FAMOUNT=10" << false << noContent << "";
        // Clearing the pieces asks for no calculation, so unlike the row above nothing is said and
        // the empty text is accepted.
        QTest::newRow("no pieces of a product without content")
            << "" << "FXINGHAO=RVV;FGUIGE=3*1.5;FPRICE=2;FQTY=5;FAMOUNT=10;FJIANQTY=1" << "" << "FJIANQTY" << ""
            << "" << "FQTY=5;FAMOUNT=10" << false << "" << "";
        QTest::newRow("pieces not a number empty the amounts")
            << "" << "FXINGHAO=BV;FGUIGE=2.5;FQTY=1;FQTY2=1;FAMOUNT=5" << "" << "FJIANQTY" << "x" << "x"
            << "FQTY=;FQTY2=;FAMOUNT=;FAMOUNTBEFORE=;FZHEKOUAMOUNT=" << true << "" << "";

        // segments
        QTest::newRow("segments sum at full price")
            << "" << "FCQTY1=100;FZHEKOU=8;FPRICE=2" << "" << "FCQTY2" << "50" << "50"
            << "FQTY=150.00;FZHEKOU=;FAMOUNT=300.00;FAMOUNTBEFORE=300.00" << true << "" << "";
        // One unreadable segment empties the quantity, although the other segment holds 100; a
        // partial sum would look like a valid quantity.
        QTest::newRow("segment not a number") << "" << "FCQTY1=100;FQTY=5" << "" << "FCQTY2" << "y" << "y"
                                              << "FQTY=" << false << "" << "";

        // derived quantities
        QTest::newRow("rule 0, other inputs count 1")
            << "TUIDAOSUANFA=0" << "FPRICE=2;FQTY2=4;FZHEKOU=8" << "" << "FTDQTY1" << "3" << "3.00"
            << "FQTY=3.00;FAMOUNT=6.00;FQTY2=;FZHEKOU=;FAMOUNTBEFORE=" << true << "" << "";
        QTest::newRow("rule 2") << "TUIDAOSUANFA=2" << "FTDQTY2=3;FTDQTY3=2" << "" << "FTDQTY1" << "10" << "10.00"
                                << "FQTY=5.00" << true << "" << "";
        QTest::newRow("rule 4") << "TUIDAOSUANFA=4" << "FTDQTY1=2;FTDQTY2=3;FTDQTY3=4" << "" << "FTDQTY4" << "5"
                                << "5.00" << "FQTY=26.00" << true << "" << "";
        // Rule 1 adds the inputs and then divides: (5 + 3) / 2 = 4.00.
        QTest::newRow("rule 1 with divisor") << "TUIDAOSUANFA=1;GuigeToQtyFM=2" << "FTDQTY2=3" << "" << "FTDQTY1"
                                             << "5" << "5.00" << "FQTY=4.00" << true << "" << "";
        QTest::newRow("rule 3") << "TUIDAOSUANFA=3" << "FTDQTY2=3;FTDQTY3=2;FTDQTY4=1" << "" << "FTDQTY1" << "10"
                                << "10.00" << "FQTY=10.00" << true << "" << "";
        // The old results are cleared before the run stops, so no quantity from earlier inputs is
        // left standing. The typed 3 is not reformatted either, because the run never reaches that
        // step.
        QTest::newRow("empty divisor: cleared, no totals")
            << "TUIDAOSUANFA=0;GuigeToQtyFM=" << "FQTY=9;FQTY2=4;FAMOUNT=9" << "" << "FTDQTY1" << "3" << "3"
            << "FQTY=;FQTY2=;FAMOUNT=" << false << "" << "";
        QTest::newRow("zero divisor: no inf") << "TUIDAOSUANFA=1;GuigeToQtyFM=0" << "" << "" << "FTDQTY1" << "3"
                                              << "3" << "FQTY=;FAMOUNT=" << false << "" << "";
        QTest::newRow("unknown rule") << "TUIDAOSUANFA=7" << "FQTY=9" << "" << "FTDQTY1" << "3" << "3" << "FQTY="
                                      << false << "" << "";

        // quantity from the specification
        const QString specOn = QStringLiteral("GuigeToQty=1;AutoFillPrice=0");
        const QString bad = QStringLiteral("规格必须由数字和分隔符号[*]组成！");
        // 2.5 x 100 / 1000 = 0.25, and the parts are spread over the FGUIGE1, FGUIGE2 cells. The
        // discount is cleared, but the second quantity is not, which differs from the derived
        // quantities above.
        QTest::newRow("spec 2.5*100 over 1000")
            << specOn + ";GuigeToQtyFM=1000" << "FXINGHAO=X;FZHEKOU=8;FQTY2=3" << "" << "FGUIGE" << "2.5*100"
            << "2.5*100" << "FQTY=0.25;FGUIGE1=2.5;FGUIGE2=100;FZHEKOU=;FQTY2=3" << true << "" << "";
        QTest::newRow("spec with price") << specOn << "FPRICE=1,000" << "" << "FGUIGE" << "2*3" << "2*3"
                                         << "FQTY=6.00;FAMOUNT=6000.00;FAMOUNTBEFORE=" << true << "" << "";
        // One separator at the end is tolerated and adds no part. An empty part at the start or in
        // the middle is refused, as the next two rows show.
        QTest::newRow("spec ending with the separator") << specOn << "" << "" << "FGUIGE" << "2*3*" << "2*3*"
                                                        << "FQTY=6.00;FGUIGE1=2;FGUIGE2=3;FGUIGE3=" << true << "" << "";
        QTest::newRow("spec with an empty part") << specOn << "FQTY=4" << "" << "FGUIGE" << "2**3" << "2**3"
                                                 << "FQTY=;FGUIGE1=" << false << bad << "";
        QTest::newRow("spec starting with the separator")
            << specOn << "" << "" << "FGUIGE" << "*2" << "*2" << "FQTY=" << false << bad << "";
        QTest::newRow("spec 2x3") << specOn << "FAMOUNT=5" << "" << "FGUIGE" << "2x3" << "2x3" << "FAMOUNT=" << false
                                  << bad << "";
        // An empty specification counts as the single number 1, so 1 / 4 = 0.25. No parts are
        // written, which is why the old 7 stays.
        QTest::newRow("spec emptied: 1 over the divisor")
            << specOn + ";GuigeToQtyFM=4" << "FGUIGE1=7" << "" << "FGUIGE" << "" << "" << "FQTY=0.25;FGUIGE1=7"
            << true << "" << "";
        QTest::newRow("spec of six numbers") << specOn << "" << "" << "FGUIGE" << "1*2*3*4*5*6" << "1*2*3*4*5*6"
                                             << "FQTY=720.00;FGUIGE5=5" << true << "" << "";
        // A divisor of 0 is refused with the same message as a malformed specification. A divisor
        // that is no number is treated otherwise: it counts as 1 in the next row.
        QTest::newRow("spec with divisor 0") << specOn + ";GuigeToQtyFM=0" << "" << "" << "FGUIGE" << "2*3" << "2*3"
                                             << "FQTY=;FGUIGE1=" << false << bad << "";
        QTest::newRow("spec: divisor not a number counts 1")
            << specOn + ";GuigeToQtyFM=x" << "" << "" << "FGUIGE" << "2*3" << "2*3" << "FQTY=6.00" << true << ""
            << "";
        // The missing customer ends the run before the specification is turned into a quantity, so
        // the 4 stays even though 2*3 would give 6.
        QTest::newRow("spec without customer under customer rates")
            << "GuigeToQty=1;PRICEZHEKOU=1" << "FQTY=4" << "" << "FGUIGE" << "2*3" << "2*3" << "FQTY=4" << false << ""
            << "";
    }

    // Qt pairs this with run_data() by name and calls it once per row, with init() and cleanup()
    // around each call.
    void run() { runCase(kind, grid); }

    // The reduced profile of the customer order, on the shipped layout of the order lines:
    // amount = quantity x price, the product's own cost, units and linked properties filled
    // only where empty.
    void reduced_data()
    {
        addColumns();
        const QString noContent = QStringLiteral("该产品没有设置每件的数量，不能按件数计算数量！");
        // The rounding format is set here as well, so these quantities carry three decimals: 1.000
        // and 0.001 where other rows have two.
        const QString specOn = QStringLiteral("GuigeToQty=1;GuigeToQtyFM=1000;qtyround=#0.000");
        const QString bad = QStringLiteral("规格必须由数字和分隔符号[*]组成！");
        QTest::newRow("thousands separator") << "" << "FPRICE=3.5" << "" << "FQTY" << "1,200" << "1200.00"
                                             << "FAMOUNT=4200.00" << true << "" << "";
        QTest::newRow("qty: weight per unit") << "" << "FXINGHAO=BV;FGUIGE=2.5;FPRICE=2" << "" << "FQTY" << "300"
                                              << "300.00" << "FWEIGHT=15.00;FAMOUNT=600.00" << true << "" << "";
        QTest::newRow("price reformatted") << "" << "FQTY=2" << "" << "FPRICE" << "2.5" << "2.50" << "FAMOUNT=5.00"
                                           << true << "" << "";
        // Both settings would change the result on the delivery note, where CBPRICEFROM=1 gives a
        // cost of 9.5. The order keeps the product's own 8.5 and the unrated price 12.5. An edit
        // of the code also overwrites the unit 卷 with 米.
        QTest::newRow("code: own cost, no rate, amount q x p")
            << "PRICEZHEKOU=1;CBPRICEFROM=1" << "FQTY=2;FUNIT=卷" << "甲公司" << "FBIANMA" << "A01" << "A01"
            << "FNAME=铜芯线;FXINGHAO=BV;FGUIGE=2.5;FUNIT=米;FLINKPROPERTY1=红;FGRCB=8.5;FPRICE=12.5;FAMOUNT=25.00"
            << true << "" << "";
        QTest::newRow("code of two products opens the picker")
            << "" << "FNAME=x" << "" << "FBIANMA" << "DUP" << "DUP" << "FNAME=x" << true << "" << "DUP";
        // The unit 卷 was already there and is kept, while the empty linked property is filled. An
        // edit of the code does replace the unit, so the two paths must stay different.
        QTest::newRow("spec fills only empty unit and properties")
            << "CBPRICEFROM=1" << "FXINGHAO=BV;FUNIT=卷;FQTY=2" << "" << "FGUIGE" << "2.5" << "2.5"
            << "FUNIT=卷;FLINKPROPERTY1=红;FPRICE=12.5;FGRCB=8.5;FAMOUNT=25.00" << true << "" << "";
        // Price and cost of the former product are emptied, so they can't be taken for those of
        // the unknown one; the amount follows as 0.00.
        QTest::newRow("unknown product empties price and cost")
            << "" << "FXINGHAO=ZZ;FPRICE=3;FGRCB=1;FQTY=2" << "" << "FGUIGE" << "9" << "9"
            << "FPRICE=;FGRCB=;FAMOUNT=0.00" << true << "" << "";
        QTest::newRow("customer rate 0.9 as plain text")
            << "PRICEZHEKOU=1" << "FXINGHAO=BV;FQTY=2" << "甲公司" << "FGUIGE" << "2.5" << "2.5"
            << "FPRICE=11.25;FAMOUNT=22.50" << true << "" << "";
        // The run stops after unit and property are written and before price and amount, so the
        // amount stays empty although a price of 3 is on the line.
        QTest::newRow("customer rate without customer: unit only")
            << "PRICEZHEKOU=1" << "FXINGHAO=BV;FPRICE=3" << "" << "FGUIGE" << "2.5" << "2.5"
            << "FUNIT=米;FLINKPROPERTY1=红;FPRICE=3;FAMOUNT=" << false << "" << "";
        QTest::newRow("spec 2*500 / 1000") << specOn + ";AutoFillPrice=0" << "FPRICE=2" << "" << "FGUIGE" << "2*500" << "2*500"
                                           << "FQTY=1.000;FAMOUNT=2.00;FGUIGE1=2;FGUIGE2=500" << true << "" << "";
        QTest::newRow("spec 2**500 warns") << specOn << "FQTY=4;FAMOUNT=8" << "" << "FGUIGE" << "2**500"
                                           << "2**500" << "FQTY=;FAMOUNT=" << false << bad << "";
        // The empty specification counts 1, so 1 / 1000 = 0.001. With a two-decimal format the
        // result would vanish into 0.00.
        QTest::newRow("spec emptied: 1 / divisor") << specOn << "FGUIGE=2*500" << "" << "FGUIGE" << "" << ""
                                                   << "FQTY=0.001" << true << "" << "";
        // 10 + 20 = 30, the empty segments counting 0. The old weight 9 is emptied because the
        // line names no product to weigh by.
        QTest::newRow("segments 10 + 20 + empty") << "" << "FCQTY1=10;FPRICE=2;FWEIGHT=9" << "" << "FCQTY2" << "20"
                                                  << "20" << "FQTY=30.00;FAMOUNT=60.00;FWEIGHT=" << true << "" << "";
        // Clearing the last segment gives a sum of 0.00, not an empty quantity. An empty quantity
        // is what marks input that can't be read.
        QTest::newRow("segments cleared") << "" << "FCQTY1=10;FPRICE=2" << "" << "FCQTY1" << "" << ""
                                          << "FQTY=0.00;FAMOUNT=0.00" << true << "" << "";
        QTest::newRow("pieces of 100 with weight")
            << "" << "FXINGHAO=BV;FGUIGE=2.5;FPRICE=2;FWEIGHT=9" << "" << "FJIANQTY" << "3" << "3"
            << "FQTY=300.00;FAMOUNT=600.00;FWEIGHT=15.00" << true << "" << "";
        QTest::newRow("pieces of a product without content: said, line kept")
            << "" << "FXINGHAO=RVV;FGUIGE=3*1.5;FPRICE=2;FQTY=5;FAMOUNT=10;FJIANQTY=1" << "" << "FJIANQTY" << "3"
            << "1" << "FQTY=5;FAMOUNT=10" << false << noContent << "";
        QTest::newRow("no pieces of a product without content")
            << "" << "FXINGHAO=RVV;FGUIGE=3*1.5;FPRICE=2;FQTY=5;FAMOUNT=10;FJIANQTY=1" << "" << "FJIANQTY" << ""
            << "" << "FQTY=5;FAMOUNT=10" << false << "" << "";
        QTest::newRow("pieces not a number empty qty and amount")
            << "" << "FXINGHAO=BV;FGUIGE=2.5;FQTY=1;FAMOUNT=5" << "" << "FJIANQTY" << "x" << "x" << "FQTY=;FAMOUNT="
            << true << "" << "";
        QTest::newRow("remark: totals only") << "" << "FQTY=3;FPRICE=10" << "" << "FDESCRIPTION" << "急" << "急"
                                             << "FAMOUNT=;FQTY=3" << true << "" << "";
    }

    void reduced() { runCase(order, orderGrid); }

    // Every way a quantity is worked out weighs the line as a typed quantity does, on the
    // delivery note, the return and the order: BV 2.5 weighs 2 a unit here.
    void derivedQuantitiesWeigh_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        const int note = BillKindId::SaleBill, ret = BillKindId::SaleReturn, ord = BillKindId::Order;
        // Ends with a semicolon so that rows can append further cells. The price of 150 makes the
        // amounts easy to follow: 800 x 150 = 120000.
        const QString line = QStringLiteral("FXINGHAO=BV;FGUIGE=2.5;FPRICE=150;");
        const QString spec = QStringLiteral("GuigeToQty=1;AutoFillPrice=0");
        QTest::newRow("note: segment over a typed 9")
            << note << "" << line + "FQTY=9.00;FWEIGHT=18.00" << "FCQTY1" << "800"
            << "FQTY=800.00;FAMOUNT=120000.00;FWEIGHT=1600.00";
        QTest::newRow("note: segments from the start")
            << note << "" << line + "FCQTY1=100" << "FCQTY2" << "157.5" << "FQTY=257.50;FWEIGHT=515.00";
        // Emptied segments still sum to a number, 0, so the weight is 0.00. In the next row the
        // sum can't be formed, and quantity and weight are both emptied.
        QTest::newRow("note: segments emptied") << note << "" << line + "FQTY=9.00;FWEIGHT=18.00;FCQTY1=9" << "FCQTY1"
                                                << "" << "FQTY=0.00;FWEIGHT=0.00";
        QTest::newRow("note: segment that is no number empties it")
            << note << "" << line + "FQTY=9.00;FWEIGHT=18.00" << "FCQTY1" << "x" << "FQTY=;FWEIGHT=";
        QTest::newRow("note: segment of a product without weight")
            << note << "" << "FXINGHAO=RVV;FGUIGE=3*1.5;FWEIGHT=5" << "FCQTY1" << "4" << "FQTY=4.00;FWEIGHT=";
        QTest::newRow("note: pieces") << note << "" << line << "FJIANQTY" << "3" << "FQTY=300.00;FWEIGHT=600.00";
        // Rule 0 multiplies: 3 x 4 = 12, and 12 x 2 = 24 for the weight.
        QTest::newRow("note: derived inputs") << note << "TUIDAOSUANFA=0" << line + "FTDQTY2=4" << "FTDQTY1" << "3"
                                              << "FQTY=12.00;FWEIGHT=24.00";
        QTest::newRow("note: derived with an empty divisor empties it")
            << note << "TUIDAOSUANFA=0;GuigeToQtyFM=" << line + "FQTY=9.00;FWEIGHT=18.00" << "FTDQTY1" << "3"
            << "FQTY=;FWEIGHT=";
        // A single number is a valid specification, so 2.5 is both the quantity and, together with
        // the model, the key that finds the product: 2.5 x 2 = 5.00.
        QTest::newRow("note: specification") << note << spec << "FXINGHAO=BV;FWEIGHT=1" << "FGUIGE" << "2.5"
                                             << "FQTY=2.50;FWEIGHT=5.00";
        QTest::newRow("note: specification that is no list of numbers empties it")
            << note << spec << "FXINGHAO=BV;FQTY=9.00;FWEIGHT=18.00" << "FGUIGE" << "2.5x" << "FQTY=;FWEIGHT=";
        QTest::newRow("return: segment") << ret << "" << line + "FQTY=9.00;FWEIGHT=18.00" << "FCQTY1" << "800"
                                         << "FQTY=800.00;FWEIGHT=1600.00";
        QTest::newRow("return: derived inputs") << ret << "TUIDAOSUANFA=1" << line << "FTDQTY1" << "7"
                                                << "FQTY=7.00;FWEIGHT=14.00";
        QTest::newRow("order: segments") << ord << "" << line + "FCQTY1=100" << "FCQTY2" << "157.5"
                                         << "FQTY=257.50;FAMOUNT=38625.00;FWEIGHT=515.00";
        QTest::newRow("order: pieces") << ord << "" << line << "FJIANQTY" << "3" << "FQTY=300.00;FWEIGHT=600.00";
        QTest::newRow("order: specification") << ord << spec << "FXINGHAO=BV" << "FGUIGE" << "2.5"
                                              << "FQTY=2.50;FWEIGHT=5.00";
    }

    void derivedQuantitiesWeigh()
    {
        QFETCH(int, kind);
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        // Raises the unit weight of BV 2.5 from the 0.05 that other tests rely on. It has to come
        // before the run, and the products that init() adds for the next row bring the old weight
        // back.
        Data().Exec(QStringLiteral("update cqproduct set FWeight='2' where FModelID=1"));
        for (const auto &[name, v] : FieldPairs(settings))
            SysParas.*SettingField(name) = v;
        const LineBillKind &k = *FindLineBillKind(kind);
        // Comparing addresses works because the lookup returns pointers into the one table of
        // kinds. The return falls to the delivery note's grid.
        TStringGridPlus &g = &k == &order ? orderGrid : grid;
        fill(before, 1, &g);
        QString edit = typed;
        try {
            TLineEngine(k).Run(g, g.ColumnOfField(field), 1, edit, LineEditContext());
        } catch (const std::exception &) {
            // the return and the order report what cannot be read; the cells are what counts
        }
        expect(after, 1, &g);
    }

    // The order reports what cannot be read: the error reaches the grid, the cell keeps the
    // typed text and the cells already written keep theirs.
    void reducedFailureIsReported()
    {
        // The price cell is left empty on purpose: finding "abc" in it afterwards proves that Run
        // itself stored the typed text before the calculation failed.
        fill(QStringLiteral("FQTY=2;FAMOUNT=1.00"), 1, &orderGrid);
        QString edit = QStringLiteral("abc");
        // Here the order differs from the delivery note, which ends quietly on the same input: the
        // caller of Run has to be ready for an exception.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 TLineEngine(order).Run(orderGrid, orderGrid.ColumnOfField(QStringLiteral("FPRICE")), 1,
                                                        edit, LineEditContext()));
        QCOMPARE(edit, QStringLiteral("abc"));
        QCOMPARE(orderGrid.CellByField(QStringLiteral("FAMOUNT"), 1), QStringLiteral("1.00"));
        QCOMPARE(orderGrid.CellByField(QStringLiteral("FPRICE"), 1), QStringLiteral("abc"));
    }

    // The sales return: the same full profile, with the return's own rules (prices on a
    // model edit only with a specification; failures reported to the grid).
    void returnProfile_data()
    {
        // The last column tells whether Run is expected to throw. The table has no message or
        // picker column, so those outcomes are not checked for the return.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("reported");

        QTest::newRow("discount 8.5") << "" << "FQTY=10;FPRICE=2" << "" << "FZHEKOU" << "8.5" << "8.5"
                                      << "FAMOUNT=17.00;FAMOUNTBEFORE=20.00;FZHEKOUAMOUNT=3.00" << false;
        QTest::newRow("discount 8 leaves the second unit")
            << "" << "FQTY=10;FPRICE=2;FQTY2=2;FPRICE2=5" << "" << "FZHEKOU" << "8" << "8"
            << "FAMOUNT=26.00;FAMOUNTBEFORE=30.00;FZHEKOUAMOUNT=4.00" << false;
        // Quantity and price are empty here, so the result can come only from the stored amount
        // before discount: 30 - 5 = 25.
        QTest::newRow("discount amount typed") << "" << "FAMOUNTBEFORE=30.00;FZHEKOU=9" << "" << "FZHEKOUAMOUNT"
                                               << "5" << "5.00" << "FAMOUNT=25.00;FZHEKOU=9" << false;
        QTest::newRow("qty 1,200 with weight") << "" << "FXINGHAO=BV;FGUIGE=2.5;FPRICE=1" << "" << "FQTY" << "1,200"
                                               << "1200.00" << "FWEIGHT=60.00;FAMOUNT=1200.00" << false;
        // 2 x 3 x 4 = 24, over the divisor 2 gives 12, and 12 x 1.5 = 18.
        QTest::newRow("spec 2*3*4 over 2 at 1.5")
            << "GuigeToQty=1;AutoFillPrice=0;GuigeToQtyFM=2" << "FPRICE=1.5" << "" << "FGUIGE" << "2*3*4" << "2*3*4"
            << "FQTY=12.00;FAMOUNT=18.00;FGUIGE1=2;FGUIGE2=3;FGUIGE3=4" << false;
        QTest::newRow("derived: only factor 2 under rule 0")
            << "TUIDAOSUANFA=0" << "" << "" << "FTDQTY2" << "3" << "3.00" << "FQTY=3.00" << false;
        // Sets rule 1 apart from rule 0: in a sum an empty input must read 0, giving 0 + 3 = 3,
        // whereas in a product it has to count 1.
        QTest::newRow("derived: empty factors read 0 under rule 1")
            << "TUIDAOSUANFA=1" << "" << "" << "FTDQTY2" << "3" << "3.00" << "FQTY=3.00" << false;
        QTest::newRow("segments clear the discount") << "" << "FCQTY1=4;FZHEKOU=8;FPRICE=2" << "" << "FCQTY3" << "6"
                                                     << "6" << "FQTY=10.00;FZHEKOU=;FAMOUNT=20.00" << false;
        QTest::newRow("pieces of 100") << "" << "FXINGHAO=BV;FGUIGE=2.5" << "" << "FJIANQTY" << "3" << "3"
                                       << "FQTY=300.00" << false;
        QTest::newRow("customer rate 0.9") << "PRICEZHEKOU=1" << "FXINGHAO=BV;FPRICE2=5" << "甲公司" << "FGUIGE"
                                           << "2.5" << "2.5" << "FPRICE=11.25;FPRICE2=" << false;
        // Typing a model on a line without a specification still empties both prices, so the
        // amount drops to 0.00 even though nothing was looked up.
        QTest::newRow("model without spec looks nothing up")
            << "" << "FPRICE=10;FPRICE2=5;FQTY=2" << "" << "FXINGHAO" << "BV" << "BV" << "FPRICE=;FPRICE2=;FAMOUNT=0.00"
            << false;
        QTest::newRow("spec with the line's model looks prices up")
            << "" << "FXINGHAO=BV;FQTY=2" << "" << "FGUIGE" << "2.5" << "2.5" << "FPRICE=12.5;FAMOUNT=25.00" << false;
        // The weight stays empty although quantity and product are known; on this path the line is
        // not weighed.
        QTest::newRow("code fills the product and prices, no weight")
            << "" << "FQTY=2" << "" << "FBIANMA" << "A01" << "A01"
            << "FNAME=铜芯线;FXINGHAO=BV;FGUIGE=2.5;FGRCB=8.5;FPRICE=12.5;FAMOUNT=25.00;FWEIGHT=" << false;
        QTest::newRow("price that is no number is reported") << "" << "FQTY=3;FAMOUNT=1.00" << "" << "FPRICE" << "abc"
                                                             << "abc" << "FAMOUNT=1.00" << true;
        QTest::newRow("zero divisor is reported") << "TUIDAOSUANFA=1;GuigeToQtyFM=0" << "" << "" << "FTDQTY1" << "3"
                                                  << "3" << "FQTY=" << true;
    }

    void returnProfile()
    {
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, customer);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QFETCH(bool, reported);
        for (const auto &[name, v] : FieldPairs(settings))
            SysParas.*SettingField(name) = v;
        fill(before);
        LineEditContext ctx;
        ctx.customer = customer;
        const int col = grid.ColumnOfField(field);
        QString edit = typed;
        const TLineEngine engine(*FindLineBillKind(BillKindId::SaleReturn));
        // When Run throws, the two checks after it inside the try are skipped, and the flag lets
        // the row be judged below. The edit text and the cells are compared in both cases, so a
        // reported failure must also leave the line as the table says.
        bool thrown = false;
        try {
            QVERIFY(engine.Run(grid, col, 1, edit, ctx).totals);
            QCOMPARE(grid.Cells(col, 1), value);
        } catch (const std::exception &) {
            thrown = true;
        }
        QCOMPARE(thrown, reported);
        QCOMPARE(edit, value);
        expect(after);
    }

    // A product picked into a return brings its factory price and leaves the discount.
    void returnPickedProduct_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("after");
        QTest::newRow("automatic prices") << "" << "FPRICE=12.5;FGRCB=8.5;FZHEKOU=8;FQTY=";
        // The price still arrives with AutoFillPrice=0 and only the cost is held back. A product
        // picked into a delivery note gets neither under the same setting.
        QTest::newRow("without automatic prices") << "AutoFillPrice=0" << "FPRICE=12.5;FGRCB=;FZHEKOU=8;FQTY=;FAMOUNT=";
    }

    void returnPickedProduct()
    {
        QFETCH(QString, settings);
        QFETCH(QString, after);
        for (const auto &[name, v] : FieldPairs(settings))
            SysParas.*SettingField(name) = v;
        grid.SetCellByField(QStringLiteral("FZHEKOU"), 1, QStringLiteral("8"));
        const TLineEngine engine(*FindLineBillKind(BillKindId::SaleReturn));
        QCOMPARE(engine.AddProductLine(grid, ReadRecordTexts(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), 1),
                                       LineEditContext()),
                 1);
        expect(after);
    }

    // The totals count the edited cell with its final text; an edit of column 0 runs nothing.
    void totalsAfterTheEdit()
    {
        fill(QStringLiteral("FQTY=5.00;FAMOUNT=10.00;FWEIGHT=1.00"), 2);
        fill(QStringLiteral("FPRICE=2;FXINGHAO=BV;FGUIGE=2.5"));
        QString edit = QStringLiteral("1,200");
        const LineRunResult r =
            TLineEngine(kind).Run(grid, grid.ColumnOfField(QStringLiteral("FQTY")), 1, edit, LineEditContext());
        QVERIFY(r.totals);
        // 1200 + 5 = 1205. The amount is 1200 x 2 + 10 = 2410 and the weight 1200 x 0.05 + 1 = 61.
        // Had the totals read the cell before its final text was stored, the separator in "1,200"
        // would still be in it.
        QCOMPARE(r.values.qty, QStringLiteral("1205.00"));
        QCOMPARE(r.values.amount, QStringLiteral("2410.00"));
        QCOMPARE(r.values.weight, QStringLiteral("61.00"));
        QCOMPARE(r.values.inWords, QStringLiteral("贰仟肆佰壹拾元整"));

        QString zero = QStringLiteral("9");
        const LineRunResult none = TLineEngine(kind).Run(grid, 0, 1, zero, LineEditContext());
        QVERIFY(!none.totals);
        QCOMPARE(grid.Cells(0, 1), QString());
    }

    // The recent prices are asked for after the totals, only with a model or specification.
    void recentPrices()
    {
        QStringList asked;
        LineEditContext ctx;
        // Records each call as one string, so both the number of calls and the trimmed arguments
        // can be compared at the end.
        ctx.showRecentPrices = [&](const QString &m, const QString &s, const QString &p) { asked << m + "|" + s + "|" + p; };
        fill(QStringLiteral("FXINGHAO= BV ;FGUIGE=2.5;FPRICE= 3 "));
        QString edit = QStringLiteral("2");
        TLineEngine(kind).Run(grid, grid.ColumnOfField(QStringLiteral("FQTY")), 1, edit, ctx);
        fill(QStringLiteral("FPRICE=1"), 2);
        edit = QStringLiteral("2");
        TLineEngine(kind).Run(grid, grid.ColumnOfField(QStringLiteral("FQTY")), 2, edit, ctx);
        SysParas.IFSHOW5PRICE = QStringLiteral("0");
        edit = QStringLiteral("3");
        TLineEngine(kind).Run(grid, grid.ColumnOfField(QStringLiteral("FQTY")), 1, edit, ctx);
        // Three runs leave exactly one entry, the first. The blanks around " BV " and " 3 " are
        // gone from it.
        QCOMPARE(asked, QStringList{QStringLiteral("BV|2.5|3")});
    }

    // A layout without some fields: they read empty and take no writes, the row-number
    // column included.
    void missingFields()
    {
        AddLayoutRows(QStringLiteral("小表"), {QStringLiteral("FQTY|数量"), QStringLiteral("FPRICE|单价"),
                                               QStringLiteral("FAMOUNT|金额")});
        TStringGridPlus small;
        LoadGridLayout(small, QStringLiteral("小表"), 3);
        // A sentinel in the row-number column: a write meant for a field that the layout lacks
        // would show up here if it landed in column 0.
        small.SetCells(0, 1, QStringLiteral("1"));
        small.SetCellByField(QStringLiteral("FPRICE"), 1, QStringLiteral("4"));
        QString edit = QStringLiteral("3");
        const LineRunResult r =
            TLineEngine(kind).Run(small, small.ColumnOfField(QStringLiteral("FQTY")), 1, edit, LineEditContext());
        QVERIFY(r.totals);
        QCOMPARE(small.CellByField(QStringLiteral("FAMOUNT"), 1), QStringLiteral("12.00"));
        QCOMPARE(small.Cells(0, 1), QStringLiteral("1"));
        // The layout has no weight field, yet the total is the formatted sum 0.00 and not an empty
        // text.
        QCOMPARE(r.values.weight, QStringLiteral("0.00"));
    }

    // A picked product goes into the line after the last line with a model or a
    // specification, appending a line when needed.
    void addProductLine_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("models"); // models of the lines before
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("after");
        QTest::newRow("after the last filled line") << "" << QStringList{"X", "", "Y"} << 4
                                                    << "FBIANMA=A01;FNAME=铜芯线;FPRICE=12.5;FQTY=;FAMOUNT=";
        QTest::newRow("first line of an empty grid") << "" << QStringList{"", "", ""} << 1 << "FGRCB=8.5";
        // The discount 8 that the test puts on the target line must be gone afterwards. A product
        // picked into a return keeps it.
        QTest::newRow("without automatic prices")
            << "AutoFillPrice=0" << QStringList{"X", "", ""} << 2
            << "FXINGHAO=BV;FUNIT=米;FUNIT2=卷;FSHUILV=13;FLINKPROPERTY1=红;FPRICE=;FGRCB=;FZHEKOU=";
        // The scanned quantity gives the line its amounts at once: 2 x 12.5 = 25.00. Without it
        // quantity and amount stay empty.
        QTest::newRow("scanned quantity") << "TIAOMAINPUTQTY=2" << QStringList{"", "", ""} << 1
                                          << "FQTY=2.00;FAMOUNT=25.00;FAMOUNTBEFORE=25.00";
        QTest::newRow("cost: average purchase price") << "CBPRICEFROM=1" << QStringList{"", "", ""} << 1 << "FGRCB=9.5";
    }

    // A picked product on an order line: the product's own cost, the scanned quantity.
    void addProductLineReduced()
    {
        // Chosen so that the delivery note's rule would show: the purchase average is 9.5, while
        // the order is expected to take the product's own 8.5.
        SysParas.CBPRICEFROM = QStringLiteral("1");
        SysParas.TIAOMAINPUTQTY = QStringLiteral("2");
        const TFieldTexts product = ReadRecordTexts(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), 1);
        QCOMPARE(TLineEngine(order).AddProductLine(orderGrid, product, LineEditContext()), 1);
        for (const auto &[f, v] : FieldPairs(QStringLiteral("FBIANMA=A01;FUNIT=米;FGRCB=8.5;FPRICE=12.5;FQTY=2.00;FAMOUNT=25.00")))
            QVERIFY2(orderGrid.CellByField(f, 1) == v, qPrintable(f + " " + orderGrid.CellByField(f, 1)));
    }

    void addProductLine()
    {
        QFETCH(QString, settings);
        QFETCH(QStringList, models);
        QFETCH(int, line);
        QFETCH(QString, after);
        for (const auto &[name, v] : FieldPairs(settings))
            SysParas.*SettingField(name) = v;
        // An empty model leaves a gap. For "X", "", "Y" the expected line is 4, not 2, because the
        // search goes by the last filled line and doesn't fill gaps.
        for (int i = 0; i < models.size(); ++i)
            grid.SetCellByField(QStringLiteral("FXINGHAO"), i + 1, models.at(i));
        grid.SetCellByField(QStringLiteral("FZHEKOU"), line <= 3 ? line : 1, QStringLiteral("8"));
        // Must be read before the call, which may append a line; the checks below need the former
        // count to tell an appended line from an existing one.
        const int rows = grid.DataRowCount();
        QCOMPARE(TLineEngine(kind).AddProductLine(grid, ReadRecordTexts(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), 1), LineEditContext()), line);
        QCOMPARE(grid.DataRowCount(), std::max(rows, line));
        // Only an appended line is given its number by the call. An existing line keeps its empty
        // number cell.
        QCOMPARE(grid.Cells(0, line), line > rows ? QString::number(line) : QString());
        expect(after, line);
    }
};

// Runs with a core application and no GUI, so the grid and the messages used in these tests have
// to work without widgets.
QTEST_GUILESS_MAIN(TestLineEngine)
#include "tst_lineengine.moc"
