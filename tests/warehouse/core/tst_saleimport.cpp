// The stock-out bills' 引入 from delivery notes: the picker of delivery-note lines (open
// quantities, which lines are offered, subtotals and footer), the checks of a choice, and the
// chosen lines taken over into a stock-out bill's grid.
#include "../../bills/BillFixture.h"
#include "../SaleLineFixture.h"
#include "TestEnv.h"
#include "bills/core/BillSave.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "sales/core/uniSaleBillSave.h"
#include "warehouse/core/SaleLineImport.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

const QDate kFrom(2024, 5, 1), kTo(2024, 5, 31);

QString row(const TStringGridPlus &g, int r) { return g.RowTexts(r).mid(1).join(QLatin1Char('|')); }

// The note lines the picker lists for 甲公司 and 乙公司 in May, as "id/line open".
QStringList offered()
{
    TStringGridPlus g;
    FillOpenLines(SaleLinePickerSpec(1), g, kFrom, kTo, QString());
    QStringList lines;
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        if (!g.Cells(kPickIdColumn, r).isEmpty())
            lines << g.Cells(kPickIdColumn, r) + QLatin1Char('/') + g.Cells(kPickEntryColumn, r) + QLatin1Char(' ') +
                         g.Cells(15, r);
    return lines;
}

// The delivered quantities of the note lines as SQLite holds them, "id/line:quote(FOutQty)".
QStringList outQuantities()
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("select FInterID, FEntryID, quote(FOutQty) from cqsalebill"
                                             " where ftype=1 order by FInterID, FEntryID"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() + QLatin1Char(':') + q.value(2).toString();
    return out;
}

// A finished-goods stock-out saved as its form saves it: bill "0" is a new one.
LineBillSaveResult saveStockOut(const TBillRef &bill, TStringGridPlus &g)
{
    BillHeader h;
    h.insert(QStringLiteral("fbillno"), QStringLiteral("CC-PROVISIONAL"));
    h.insert(QStringLiteral("fdate"), QStringLiteral("2024-05-25"));
    h.insert(QStringLiteral("fstock"), QStringLiteral("成品仓库"));
    return SaveLineBill(*FindLineBillKind(BillKindId::ProductOut), bill, h, g);
}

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

    // A finished-goods stock-out's save counts the note lines it issues, in its transaction:
    // the next 引入 offers only what is still open. Saved again, it counts the lines it
    // quoted before too: a line removed, a line that quotes another note line, a quantity
    // changed give back what they no longer issue. Sums are counted quantities: 0.7 + 0.1 of
    // a line of 0.8 is stored 0.8, nothing open.
    void stockOutSaveCountsTheNoteLines()
    {
        // The notes as the program stores them: nothing out where no stock-out issues it.
        Data().Exec(QStringLiteral("update cqsalebill set FOutQty=0"));
        Data().Exec(QStringLiteral("update cqsalebill set FQty=0.8, famount=7.2 where FInterID=13"));
        TStringGridPlus g;
        LoadGridLayout(g, QStringLiteral("cqstockbill"), 2);
        TakeSaleLines(g, {"11", "11"}, {"1", "3"});
        const LineBillSaveResult first = saveStockOut(QStringLiteral("0"), g);
        QVERIFY(first.saved);
        QCOMPARE(outQuantities(), (QStringList{"11/1:100.0", "11/2:0.0", "11/3:1200.0", "12/1:0.0", "13/1:0.0", "15/1:0.0"}));
        QCOMPARE(offered(), (QStringList{"11/2 50.00", "12/1 10.00", "13/1 0.80"}));

        // Line 2 removed, line 1 cut to 60.
        TStringGridPlus again;
        LoadGridLayout(again, QStringLiteral("cqstockbill"), 2);
        const LoadedBill loaded = LoadLineBill(QStringLiteral("cqstockbill"), first.interId, again);
        QCOMPARE(loaded.lines, 2);
        again.RemoveRows(2, 1);
        again.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("60"));
        QVERIFY(saveStockOut({first.interId, loaded.stamp}, again).saved);
        QCOMPARE(outQuantities(), (QStringList{"11/1:60.0", "11/2:0.0", "11/3:0.0", "12/1:0.0", "13/1:0.0", "15/1:0.0"}));
        QCOMPARE(offered(), (QStringList{"11/1 40.00", "11/2 50.00", "11/3 1,200.00", "12/1 10.00", "13/1 0.80"}));

        // The line quotes another note line now: the first gives its 60 back.
        again.SetCellByField(QStringLiteral("FSaleInterID"), 1, QStringLiteral("12"));
        again.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("10"));
        QVERIFY(saveStockOut({first.interId, loaded.stamp}, again).saved);
        QCOMPARE(outQuantities(), (QStringList{"11/1:0.0", "11/2:0.0", "11/3:0.0", "12/1:10.0", "13/1:0.0", "15/1:0.0"}));

        // Two stock-outs of 0.7 and 0.1 close the line of 0.8.
        for (const char *qty : {"0.7", "0.1"}) {
            TStringGridPlus part;
            LoadGridLayout(part, QStringLiteral("cqstockbill"), 2);
            TakeSaleLines(part, {"13"}, {"1"});
            part.SetCellByField(QStringLiteral("FQty"), 1, QString::fromLatin1(qty));
            QVERIFY(saveStockOut(QStringLiteral("0"), part).saved);
        }
        QCOMPARE(outQuantities().at(4), QStringLiteral("13/1:0.8"));
        QCOMPARE(offered(), (QStringList{"11/1 100.00", "11/2 50.00", "11/3 1,200.00"}));

        // The note saved again (its rows written anew) keeps what was issued of it, with its
        // generated stock-out bill off and on.
        for (const char *generated : {"0", "1"}) {
            SysParas.SSHAUTO = QString::fromLatin1(generated);
            TStringGridPlus note;
            LoadGridLayout(note, QStringLiteral("cqsalebill"), 2);
            const LoadedBill stored = LoadLineBill(QStringLiteral("cqsalebill"), QStringLiteral("13"), note);
            BillHeader h = stored.header;
            h.insert(QStringLiteral("fselfshoukuanamount"), QStringLiteral("0")); // the fixture stores none
            QVERIFY(SaveSaleBill({QStringLiteral("13"), stored.stamp}, h, note).saved);
            QCOMPARE(outQuantities().at(4), QStringLiteral("13/1:0.8"));
            QCOMPARE(offered(), (QStringList{"11/1 100.00", "11/2 50.00", "11/3 1,200.00"}));
        }
    }

    // The chosen lines replace the bill's lines: the open quantity, amount = open quantity x
    // price, the stored weight's share of the open quantity (a line taken whole keeps its
    // weight, though the product says otherwise), the product texts and note, the link to the
    // note's line; no warehouse, discount or segments; the memo names the last line's note.
    void takeOver()
    {
        Data().Exec(QStringLiteral("insert into cqproduct (FModelID, FXinghao, FGuige, FWeight) values (1, 'BV', '4', '0.05')"));
        Data().Exec(QStringLiteral("update cqsalebill set FWeight=0.6 where FInterID=12"));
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
        QCOMPARE(cell("FWeight", 2), QStringLiteral("0.60")); // the whole 10 as weighed
        QCOMPARE(cell("FSaleInterID", 2), QStringLiteral("12"));
        QCOMPARE(g.CellAlignment(g.ColumnOfField(QStringLiteral("FQty")), 1), TGridAlign::Right);
        QCOMPARE(g.CellAlignment(g.ColumnOfField(QStringLiteral("FUnit")), 1), TGridAlign::Center);
        QVERIFY(TakeSaleLines(g, {}, {}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSaleImport)
#include "tst_saleimport.moc"
