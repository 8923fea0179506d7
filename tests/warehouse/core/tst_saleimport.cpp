// The stock-out bills' 引入 from delivery notes: the picker of delivery-note lines (open
// quantities, which lines are offered, subtotals and footer), the checks of a choice, and the
// chosen lines taken over into a stock-out bill's grid.
#include "../../bills/BillFixture.h"
#include "../SaleLineFixture.h"
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "warehouse/core/SaleLineImport.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

const QDate kFrom(2024, 5, 1), kTo(2024, 5, 31);

QString row(const TStringGridPlus &g, int r) { return g.RowTexts(r).mid(1).join(QLatin1Char('|')); }

void tick(TStringGridPlus &g, std::initializer_list<int> rows)
{
    for (int r : rows)
        g.SetCheckBoxState(kPickCheckColumn, r, true);
}

} // namespace

class TestSaleImport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    const TOpenLinePickerSpec spec = SaleLinePickerSpec(1);

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        LoadBillSettings();
        SysParas.qtyround = QStringLiteral("#,##0.00");
        StoreSaleLines();
    }
    void cleanup() { env.reset(); }

    // The lines of delivery notes in the range with an open quantity, the void note's too, not
    // the fully delivered line nor the return; 数量 the whole quantity, 未出数量 the open one;
    // subtotals and footer read the shown texts with their thousands separators.
    void listing()
    {
        TStringGridPlus g;
        FillOpenLines(spec, g, kFrom, kTo, QString());
        QCOMPARE(g.ColCount(), 16);
        QCOMPARE(g.Cells(15, 0), QStringLiteral("未出数量"));
        QCOMPARE(g.RowCount(), 9); // title, 2 lines + subtotal, 1 + subtotal, 1 + subtotal, footer
        QCOMPARE(row(g, 1), QStringLiteral("11|1||甲公司|2024-05-03|XS-11|HT-11|BV|2.5|红|盘|100.00|50+50|米|70.00"));
        QCOMPARE(row(g, 2), QStringLiteral("11|3||||||YJV|4|||1,200.00||米|1,200.00"));
        QCOMPARE(row(g, 3), QStringLiteral("|||本单小计||||||||1,300.00|||1,270.00"));
        QCOMPARE(g.RowColor(3), PickerSubtotalColor());
        QCOMPARE(row(g, 4), QStringLiteral("12|1||甲公司|2024-05-20|XS-12||BV|4|||10.00||米|10.00"));
        QVERIFY(row(g, 6).startsWith(QStringLiteral("13|1||乙公司|2024-05-21|XS-13")));
        QCOMPARE(g.Cells(4, 7), QStringLiteral("本单小计"));
        QCOMPARE(g.FooterRow(), 8);
        QCOMPARE(g.Cells(4, 8), QStringLiteral("所有合计"));
        QCOMPARE(g.Cells(12, 8).toDouble(), 1315.0);
        QCOMPARE(g.Cells(15, 8).toDouble(), 1285.0);
        QCOMPARE(g.ColWidth(kPickIdColumn), 0);
    }

    // The customer box narrows to one customer, compared whole; an empty result leaves the
    // empty row and the footer only.
    void customerFilter_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("ids"); // of the line rows
        QTest::newRow("one customer") << " 乙公司 " << QStringList{"13"};
        QTest::newRow("part of a name") << "乙" << QStringList{};
        QTest::newRow("quote") << "O'Brien" << QStringList{};
    }
    void customerFilter()
    {
        QFETCH(QString, customer);
        QFETCH(QStringList, ids);
        TStringGridPlus g;
        FillOpenLines(spec, g, kFrom, kTo, customer);
        QStringList shown;
        for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
            if (!g.Cells(kPickIdColumn, r).isEmpty())
                shown << g.Cells(kPickIdColumn, r);
        QCOMPARE(shown, ids);
        if (ids.isEmpty()) {
            QCOMPARE(g.RowCount(), 3);
            QCOMPARE(g.Cells(4, 1), QString()); // no subtotal row
            QCOMPARE(g.Cells(4, 2), QStringLiteral("所有合计"));
        }
    }

    // A choice must tick lines of one customer; lines of two notes of that customer come
    // back in the order of note and line.
    void choice()
    {
        TStringGridPlus g;
        FillOpenLines(spec, g, kFrom, kTo, QString());
        QCOMPARE(PickedLinesRefusal(spec, g), QStringLiteral("选择一个或几个产品，才可以进行引入！"));
        tick(g, {2, 6});
        QCOMPARE(PickedLinesRefusal(spec, g),
                 QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！"));
        g.SetCheckBoxState(kPickCheckColumn, 6, false);
        tick(g, {4, 1});
        QCOMPARE(PickedLinesRefusal(spec, g), QString());
        QStringList ids, entries;
        PickedLines(g, ids, entries);
        QCOMPARE(ids, (QStringList{"11", "11", "12"}));
        QCOMPARE(entries, (QStringList{"1", "3", "1"}));
    }

    // A note line gone out in full by decimal quantities (0.7 + 0.1 of 0.8, as a count of an
    // earlier build stored it) is not offered; with 0.5 of it out, 0.3 is.
    void decimalQuantitiesGoneOut_data()
    {
        QTest::addColumn<double>("out");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("in full") << 0.7 + 0.1 << QStringList{};
        QTest::newRow("in part") << 0.5 << QStringList{"13"};
    }
    void decimalQuantitiesGoneOut()
    {
        QFETCH(double, out);
        QFETCH(QStringList, ids);
        Data().Exec(QStringLiteral("update cqsalebill set fqty=0.8, FOutQty=? where FInterID=13"), {out});
        TStringGridPlus g;
        FillOpenLines(spec, g, kFrom, kTo, QStringLiteral("乙公司"));
        QStringList shown;
        for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
            if (!g.Cells(kPickIdColumn, r).isEmpty())
                shown << g.Cells(kPickIdColumn, r);
        QCOMPARE(shown, ids);
        if (!ids.isEmpty())
            QCOMPARE(g.Cells(15, 1), QStringLiteral("0.30"));
    }

    // The chosen lines replace the bill's lines: the open quantity, amount = open quantity x
    // price, the weight of the open quantity, the product texts and note, the link to the note's
    // line; no warehouse, discount or segments; the memo names the last line's note.
    void takeOver()
    {
        TStringGridPlus g;
        LoadGridLayout(g, QStringLiteral("cqstockbill"), 4);
        g.SetCellByField(QStringLiteral("FXinghao"), 3, QStringLiteral("旧行"));
        g.SetCellByField(QStringLiteral("FStock"), 1, QStringLiteral("成品仓库"));
        const QString memo = TakeSaleLines(g, {"11", "12", "99"}, {"1", "1", "1"});
        QCOMPARE(memo, QStringLiteral("从销售送货单:XS-12引用生成"));
        QCOMPARE(g.DataRowCount(), 2); // line 99 is not stored
        const auto cell = [&](const char *f, int r) { return g.CellByField(QString::fromLatin1(f), r); };
        QCOMPARE(g.Cells(0, 2), QStringLiteral("2"));
        QCOMPARE(cell("FBianma", 1), QStringLiteral("A01"));
        QCOMPARE(cell("FName", 1), QStringLiteral("铜芯线"));
        QCOMPARE(cell("FXinghao", 1), QStringLiteral("BV"));
        QCOMPARE(cell("FGuige", 1), QStringLiteral("2.5"));
        QCOMPARE(cell("FColor", 1), QStringLiteral("红"));
        QCOMPARE(cell("FUnit", 1), QStringLiteral("米"));
        QCOMPARE(cell("FDescription", 1), QStringLiteral("急"));
        QCOMPARE(cell("FQty", 1), QStringLiteral("70.00"));
        QCOMPARE(cell("FPrice", 1), QStringLiteral("12.50"));
        QCOMPARE(cell("FAmount", 1), QStringLiteral("875.00"));
        QCOMPARE(cell("FWeight", 1), QStringLiteral("2.24")); // 70 of the 100 that weigh 3.2
        QCOMPARE(cell("FSaleInterID", 1), QStringLiteral("11"));
        QCOMPARE(cell("FSaleEntryID", 1), QStringLiteral("1"));
        QCOMPARE(cell("FStock", 1), QString());
        QCOMPARE(cell("FZhekou", 1), QString());
        QCOMPARE(cell("FAmount", 2), QStringLiteral("110.00"));
        QCOMPARE(cell("FSaleInterID", 2), QStringLiteral("12"));
        QCOMPARE(g.CellAlignment(g.ColumnOfField(QStringLiteral("FQty")), 1), TGridAlign::Right);
        QCOMPARE(g.CellAlignment(g.ColumnOfField(QStringLiteral("FUnit")), 1), TGridAlign::Center);
        QVERIFY(TakeSaleLines(g, {}, {}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSaleImport)
#include "tst_saleimport.moc"
