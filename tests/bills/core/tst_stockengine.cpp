// The stock/purchase profile of the line engine: one row per step and pattern, on the
// shipped layouts of the finished-goods and material stock bills.
#include "../BillFixture.h"
#include "GridFixture.h"
#include "TestEnv.h"
#include "bills/core/LineEngine.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

// Takes cells as FIELD=text pairs parted by semicolons. A failing check leaves only this helper:
// the remaining cells are not set and the caller runs on, but the test is marked as failed.
void fill(TStringGridPlus &grid, const QString &cells, int row = 1)
{
    for (const auto &[f, v] : FieldPairs(cells))
        QVERIFY2(grid.SetCellByField(f, row, v), qPrintable(f));
}

// Compares texts, not numbers, so the decimals count: 17.00 and 17 differ. A pair without text,
// such as "FQTY=", expects an empty cell.
void expect(const TStringGridPlus &grid, const QString &cells, int row = 1)
{
    for (const auto &[f, v] : FieldPairs(cells))
        QVERIFY2(grid.CellByField(f, row) == v,
                 qPrintable(QStringLiteral("%1 is '%2', expected '%3'").arg(f, grid.CellByField(f, row), v)));
}

} // namespace

class TestStockEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    // The products must be there before the update can give product 1 its purchase price. 7.25
    // differs from the 8.5 expected for finished goods, so each row shows which price column was
    // read. AutoGetJH is set after the load, which could otherwise replace it.
    void init()
    {
        env = std::make_unique<TestEnv>();
        AddBillProducts();
        Data().Exec(QStringLiteral("update cqproduct set FProcurePrice=7.25 where FModelID=1"));
        LoadBillSettings();
        SysParas.AutoGetJH = QStringLiteral("1");
    }
    void cleanup() { env.reset(); }

    // One edit on line 1: kind, settings, the line before, edited field and typed text; then
    // the edit text after the run, the cells after it, whether the totals ran, whether the
    // failure surfaced, the message shown and the code the picker opened with.
    void run_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("totals");
        QTest::addColumn<bool>("thrown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("picker");
        const int in = BillKindId::ProductIn, out = BillKindId::ProductOut, mat = BillKindId::MaterialIn;

        // quantity, price and amount: no discount, no second quantity
        QTest::newRow("qty with thousands separators") << out << "" << "FPRICE=2.5" << "FQTY" << "1,200" << "1200.00"
                                                       << "FAMOUNT=3000.00" << true << false << "" << "";
        // The amount uses the typed figure, not the rounded one shown: 1.666 x 3 = 4.998, so 5.00,
        // where 1.67 x 3 would give 5.01. The segments row below goes the other way: 1 + 0.666 is
        // first formatted to 1.67 and then gives 5.01.
        QTest::newRow("qty: amount from the typed qty") << in << "" << "FPRICE=3" << "FQTY" << "1.666" << "1.67"
                                                        << "FAMOUNT=5.00" << true << false << "" << "";
        // The weight is the quantity times the product's weight per unit, here 300 x 0.05 = 15.00;
        // the product is found by model and specification.
        QTest::newRow("qty with weight") << in << "" << "FXINGHAO=BV;FGUIGE=2.5;FPRICE=1" << "FQTY" << "300" << "300.00"
                                         << "FAMOUNT=300.00;FWEIGHT=15.00" << true << false << "" << "";
        // An empty quantity counts as zero for amount and weight but stays empty itself.
        QTest::newRow("qty emptied") << in << "" << "FXINGHAO=BV;FGUIGE=2.5;FPRICE=1;FWEIGHT=3" << "FQTY" << "" << ""
                                     << "FAMOUNT=0.00;FWEIGHT=0.00" << true << false << "" << "";
        // Separators are accepted when a stored cell is read back, too: the price 1,000 times
        // 1234.5 gives 1234500, written with the amount's own pattern.
        QTest::newRow("qty pattern with separators") << in << "qtyround=#,##0.00;jineround=#,##0.00" << "FPRICE=1,000"
                                                     << "FQTY" << "1,234.5" << "1,234.50" << "FAMOUNT=1,234,500.00"
                                                     << true << false << "" << "";
        // A new price changes the amount only. The weight 9 depends on the quantity and is left as
        // it was, not even reformatted.
        QTest::newRow("price reformatted, weight kept") << in << "" << "FQTY=2;FWEIGHT=9" << "FPRICE" << "2.5" << "2.50"
                                                        << "FAMOUNT=5.00;FWEIGHT=9" << true << false << "" << "";
        // The conversion fails before anything is written: the typed text stays and so does the
        // old amount.
        QTest::newRow("qty not a number surfaces") << in << "" << "FPRICE=2;FAMOUNT=1" << "FQTY" << "abc" << "abc"
                                                   << "FAMOUNT=1" << false << true << "" << "";
        // A typed amount is taken as it is, neither formatted nor worked back into price or
        // quantity, although 2 x 3 would be 6.
        QTest::newRow("amount typed: totals only") << in << "" << "FQTY=2;FPRICE=3" << "FAMOUNT" << "7" << "7"
                                                   << "FPRICE=3;FQTY=2" << true << false << "" << "";
        // segments
        QTest::newRow("segments: formatted qty times price") << in << "" << "FPRICE=3;FCQTY1=1;FWEIGHT=4" << "FCQTY2"
                                                             << "0.666" << "0.666" << "FQTY=1.67;FAMOUNT=5.01;FWEIGHT="
                                                             << true << false << "" << "";
        // The segments add up to the quantity, 100 + 60 = 160, and that sum is weighed: 160 x 0.05
        // = 8.00.
        QTest::newRow("segments weigh the line") << out << "" << "FXINGHAO=BV;FGUIGE=2.5;FCQTY1=100" << "FCQTY2"
                                                 << "60" << "60" << "FQTY=160.00;FWEIGHT=8.00" << true << false << "" << "";
        // The old quantity 9 is expected to be gone although the run fails: the cells are emptied
        // before the segments are converted, so no stale sum stays beside a bad segment.
        QTest::newRow("segment not a number surfaces") << in << "" << "FPRICE=3;FQTY=9" << "FCQTY1" << "x" << "x"
                                                       << "FQTY=;FAMOUNT=" << false << true << "" << "";
        // pieces
        QTest::newRow("pieces times content") << in << "" << "FXINGHAO=BV;FGUIGE=2.5;FPRICE=2" << "FJIANQTY" << "3" << "3"
                                              << "FQTY=300.00;FAMOUNT=600.00;FWEIGHT=15.00" << true << false << "" << "";
        // The pieces differ from the segments here: the same bad text empties quantity and amount
        // but raises nothing, and the totals still run.
        QTest::newRow("pieces not a number: silent")
            << in << "" << "FXINGHAO=BV;FGUIGE=2.5;FQTY=1;FAMOUNT=1" << "FJIANQTY" << "x" << "x" << "FQTY=;FAMOUNT="
            << true << false << "" << "";
        // product by code
        QTest::newRow("code: product and cost price") << in << "" << "FQTY=2;FUNIT=卷" << "FBIANMA" << "A01" << "A01"
                                                      << "FNAME=铜芯线;FXINGHAO=BV;FGUIGE=2.5;FUNIT=米;"
                                                         "FLINKPROPERTY1=红;FPRICE=8.5;FAMOUNT=17.00"
                                                      << true << false << "" << "";
        // The kind decides the price column: 2 x 7.25 = 14.50 for material, where the
        // finished-goods row above gets 2 x 8.5 = 17.00 for the same code.
        QTest::newRow("code: material purchase price") << mat << "" << "FQTY=2" << "FBIANMA" << "A01" << "A01"
                                                       << "FPRICE=7.25;FAMOUNT=14.50" << true << false << "" << "";
        // The switch stops only the price and the amount that follows from it; the product's texts
        // are still filled in.
        QTest::newRow("code: price switch off") << in << "AutoFillPrice=0" << "FPRICE=1" << "FBIANMA" << "A01" << "A01"
                                                << "FNAME=铜芯线;FPRICE=1;FAMOUNT=" << true << false << "" << "";
        // With more than one match no product is taken. The line stays empty and the picker opens
        // with the typed code.
        QTest::newRow("code of two products: picker") << in << "" << "" << "FBIANMA" << "DUP" << "DUP" << "FNAME="
                                                      << true << false << "" << "DUP";
        // Blanks alone do not count as a code: no lookup, no picker and no totals.
        QTest::newRow("blank code: nothing") << in << "" << "" << "FBIANMA" << "  " << "  " << "FNAME=" << false << false
                                             << "" << "";
        // product by model and specification
        QTest::newRow("spec fills only empty cells") << in << "" << "FXINGHAO=BV;FUNIT=卷;FQTY=2" << "FGUIGE" << "2.5"
                                                     << "2.5" << "FUNIT=卷;FLINKPROPERTY1=红;FPRICE=8.5;FAMOUNT=17.00"
                                                     << true << false << "" << "";
        // The typed bv stays as typed while the lookup ignores case. With a price but no quantity
        // the amount is 0.00, not empty.
        QTest::newRow("model in another case finds the price") << mat << "" << "FGUIGE=2.5" << "FXINGHAO" << "bv"
                                                               << "bv" << "FPRICE=7.25;FAMOUNT=0.00" << true << false
                                                               << "" << "";
        // Without a specification the old price no longer applies, so it is emptied and the amount
        // drops to 0.00. The unit is kept.
        QTest::newRow("spec emptied empties the price") << in << "" << "FXINGHAO=BV;FPRICE=8.5;FQTY=2;FUNIT=米"
                                                        << "FGUIGE" << "" << "" << "FPRICE=;FAMOUNT=0.00;FUNIT=米"
                                                        << true << false << "" << "";
        // quantity from the specification
        const QString specOn = QStringLiteral("GuigeToQty=1;GuigeToQtyFM=1000;AutoFillPrice=0");
        const QString bad = QStringLiteral("规格必须由数字和分隔符号[*]组成！");
        // The parts are multiplied and divided by the factor: 2 x 3 x 5 / 1000 = 0.03, and 0.03 x
        // 10 = 0.30. Each part also goes to its own column, so the old 9 gives way to 5.
        QTest::newRow("spec to qty") << in << specOn << "FPRICE=10;FGUIGE3=9" << "FGUIGE" << "2*3*5" << "2*3*5"
                                     << "FQTY=0.03;FAMOUNT=0.30;FGUIGE1=2;FGUIGE2=3;FGUIGE3=5" << true << false << ""
                                     << "";
        // Only the columns of typed parts are written, so the old 5 stays, yet it is not counted:
        // 4 x 5 / 1000 = 0.02, where 4 x 5 x 5 would give 0.10.
        QTest::newRow("spec to qty: later parts kept") << in << specOn << "FGUIGE3=5" << "FGUIGE" << "4*5" << "4*5"
                                                       << "FQTY=0.02;FAMOUNT=;FGUIGE1=4;FGUIGE2=5;FGUIGE3=5" << true
                                                       << false << "" << "";
        // On a refusal quantity and amount are emptied, while the part columns keep their old
        // values: the 2 is not written although it is a number.
        QTest::newRow("spec not numbers: refused") << in << specOn << "FQTY=1;FAMOUNT=1;FGUIGE1=7" << "FGUIGE" << "2*x"
                                                   << "2*x" << "FQTY=;FAMOUNT=;FGUIGE1=7" << false << false << bad << "";
        QTest::newRow("spec with an empty part: refused") << in << specOn << "" << "FGUIGE" << "2**3" << "2**3"
                                                          << "FQTY=" << false << false << bad << "";
        // A zero divisor is turned down with the same message as a bad specification, so no
        // division by zero takes place.
        QTest::newRow("spec with divisor zero: refused") << in << "GuigeToQty=1;GuigeToQtyFM=0" << "" << "FGUIGE"
                                                         << "2*3" << "2*3" << "FQTY=" << false << false << bad << "";
        // Unlike zero, a divisor that cannot be read is replaced by 1: 2 x 3 / 1 = 6.00.
        QTest::newRow("spec divisor not a number: 1") << in << "GuigeToQty=1;GuigeToQtyFM=x;AutoFillPrice=0" << ""
                                                      << "FGUIGE" << "2*3" << "2*3" << "FQTY=6.00" << true << false
                                                      << "" << "";
    }

    void run()
    {
        QFETCH(int, kind);
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QFETCH(bool, totals);
        QFETCH(bool, thrown);
        QFETCH(QString, message);
        QFETCH(QString, picker);

        const LineBillKind &k = *FindLineBillKind(kind);
        TStringGridPlus grid;
        LoadGridLayout(grid, k.Layout(), 3);
        for (const auto &[name, v] : FieldPairs(settings)) {
            // An unknown setting name gives a null member pointer; this check stops the row before
            // the next line would write through it.
            QVERIFY2(SettingField(name), qPrintable(name));
            SysParas.*SettingField(name) = v;
        }
        fill(grid, before);
        QString opened;
        LineEditContext ctx;
        ctx.openProductPicker = [&](const QString &code) { opened = code; };
        const int col = grid.ColumnOfField(field);
        // Column 0 holds the row numbers, so a field of the layout must lie to the right of it.
        QVERIFY(col > 0);
        // A copy, because the run may rewrite the edit text in place, for example from 1,200 to
        // 1200.00.
        QString edit = typed;
        // Stays in its initial state when the run throws, which is why the rows with a failure
        // expect no totals.
        LineRunResult r;
        bool threw = false;
        try {
            r = TLineEngine(k).Run(grid, col, 1, edit, ctx);
        } catch (const std::exception &) {
            threw = true;
        }
        QCOMPARE(threw, thrown);
        QCOMPARE(edit, value);
        expect(grid, after);
        QCOMPARE(r.totals, totals);
        // The edited cell is compared only where the totals ran; after a refusal or a failure the
        // rows say nothing about it.
        if (totals)
            QCOMPARE(grid.Cells(col, 1), value);
        QCOMPARE(env->messages.texts().join(QLatin1Char('|')), message);
        if (!message.isEmpty())
            QCOMPARE(env->messages.all.first().icon, int(MsgWarning));
        QCOMPARE(opened, picker);
        QCOMPARE(grid.Cells(0, 1), QString()); // the row-number column takes no write
    }

    // A layout without the weight and specification-part columns: the computation skips
    // them and never writes the row-number column.
    void missingFields()
    {
        AddLayoutRows(QStringLiteral("小表"), {QStringLiteral("FXINGHAO|型号"), QStringLiteral("FGUIGE|规格"),
                                               QStringLiteral("FQTY|数量"), QStringLiteral("FPRICE|单价")});
        TStringGridPlus small;
        LoadGridLayout(small, QStringLiteral("小表"), 3);
        // A mark in the row-number column: a write meant for a field this layout lacks, if it
        // landed in column 0, would overwrite it.
        small.SetCells(0, 1, QStringLiteral("1"));
        SysParas.GuigeToQty = QStringLiteral("1");
        small.SetCellByField(QStringLiteral("FXINGHAO"), 1, QStringLiteral("BV"));
        QString edit = QStringLiteral("2*3");
        const LineRunResult r = TLineEngine(*FindLineBillKind(BillKindId::ProductIn))
                                    .Run(small, small.ColumnOfField(QStringLiteral("FGUIGE")), 1, edit, LineEditContext());
        QVERIFY(r.totals);
        QCOMPARE(small.CellByField(QStringLiteral("FQTY"), 1), QStringLiteral("6.00"));
        QCOMPARE(small.Cells(0, 1), QStringLiteral("1"));
        // The weight is still worked out and returned in the result, although the layout has no
        // column to show it.
        QCOMPARE(r.values.weight, QStringLiteral("0.00"));
    }

    // A picked or scanned product: its texts, and with the price switch its price column as
    // stored, the scanned quantity and its amount.
    void addProductLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("after");
        // The price keeps its stored form 8.5 instead of 8.50. Without a scan quantity the 5 that
        // the test puts into quantity and amount beforehand is cleared.
        QTest::newRow("cost price, no quantity") << int(BillKindId::ProductOut) << "" << "FBIANMA=A01;FNAME=铜芯线;"
                                                    "FUNIT=米;FLINKPROPERTY1=红;FPRICE=8.5;FQTY=;FAMOUNT=";
        QTest::newRow("scanned quantity") << int(BillKindId::ProductIn) << "TIAOMAINPUTQTY=2"
                                          << "FPRICE=8.5;FQTY=2.00;FAMOUNT=17.00";
        QTest::newRow("material purchase price") << int(BillKindId::MaterialOut) << "TIAOMAINPUTQTY=2"
                                                 << "FPRICE=7.25;FQTY=2.00;FAMOUNT=14.50";
        // AutoGetJH governs added products, as AutoFillPrice does for edited cells. Switched off,
        // the line keeps its 1, 5 and 5, and the scan quantity 2 is not used either.
        QTest::newRow("switch off: texts only") << int(BillKindId::MaterialIn) << "AutoGetJH=0;TIAOMAINPUTQTY=2"
                                                << "FXINGHAO=BV;FPRICE=1;FQTY=5;FAMOUNT=5";
    }

    void addProductLine()
    {
        QFETCH(int, kind);
        QFETCH(QString, settings);
        QFETCH(QString, after);
        // Names are not checked here as in run(), so the rows may use only names that SettingField
        // knows.
        for (const auto &[name, v] : FieldPairs(settings))
            SysParas.*SettingField(name) = v;
        const LineBillKind &k = *FindLineBillKind(kind);
        TStringGridPlus grid;
        LoadGridLayout(grid, k.Layout(), 3);
        fill(grid, QStringLiteral("FGUIGE=1"), 1);
        fill(grid, QStringLiteral("FPRICE=1;FQTY=5;FAMOUNT=5"), 2);
        QCOMPARE(TLineEngine(k).AddProductLine(
                     grid, ReadRecordTexts(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), 1), LineEditContext()),
                 2);
        expect(grid, after, 2);
    }
};

QTEST_GUILESS_MAIN(TestStockEngine)
#include "tst_stockengine.moc"
