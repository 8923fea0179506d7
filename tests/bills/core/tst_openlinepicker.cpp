// The picker of open lines on the open-order spec: the listing by dates and search words,
// the rows of a bill with its subtotal, the footer, the checks of a choice, and the order
// lines taken over into a delivery note's grid.
#include "../BillFixture.h"
#include "TestEnv.h"
#include "bills/core/OpenLinePicker.h"
#include "core/uniFunction.h"
#include "sales/core/uniOrderLines.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

const QDate kFrom(2024, 5, 1), kTo(2024, 5, 31);

// Order 4 of 甲公司 with three lines (one delivered in full), order 6 of 乙公司 with one, and
// order 9 of 甲公司 dated after the range.
void storeOrders()
{
    Data().Exec(QStringLiteral(
        "insert into cqorderbill (FInterID, FEntryID, fbillno, fzbbillno, FDate, fcs, fcontractno, faddress, fmemo, fyewuyuan,"
        " fbianma, FName, FXinghao, FGuige, fcolor, funit, FQty, FPrice, FOutQty, FGRCB, FWeight, FCQTY1) values"
        " (4, 1, 'DD-4', 'ZB-4', '2024-05-03', '甲公司', 'HT-4', '一号仓', '急单', '小王', 'A01', '铜芯线', 'BV', '2.5', '红', '米', 100, 12.5, 30, 8.5, 3.2, 5),"
        " (4, 2, 'DD-4', 'ZB-4', '2024-05-03', '甲公司', 'HT-4', '一号仓', '急单', '小王', '', '', 'RVV', '3*1.5', '', '米', 50, 9, 50, 0, 0, 0),"
        " (4, 3, 'DD-4', 'ZB-4', '2024-05-03', '甲公司', 'HT-4', '一号仓', '急单', '小王', '', '', 'YJV', '4', '', '米', 20, 10, 25, 0, 0, 0),"
        " (4, 4, 'DD-4', 'ZB-4', '2024-05-03', '甲公司', 'HT-4', '一号仓', '急单', '小王', '', '', 'BVR', '6', '', '卷', 8, 40, 2, 0, 0, 0),"
        " (6, 1, 'DD-6', 'ZB-6', '2024-05-31', '乙公司', '', '', '', '', '', '', 'BV', '4', '', '米', 10, 11, 0, 0, 0, 0),"
        " (9, 1, 'DD-9', 'ZB-9', '2024-06-01', '甲公司', '', '', '', '', '', '', 'BV', '6', '', '米', 10, 11, 0, 0, 0, 0)"));
}

QString row(const TStringGridPlus &g, int r)
{
    return g.RowTexts(r).mid(1).join(QLatin1Char('|'));
}

} // namespace

class TestOpenLinePicker : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    const TOpenLinePickerSpec &spec = OpenOrderPickerSpec();

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        LoadBillSettings();
        SysParas.priceround = QStringLiteral("#0.000");
        storeOrders();
    }
    void cleanup() { env.reset(); }

    // Lines with an open quantity in the range, each order followed by its subtotal, the
    // order's own columns on its first line only, the footer with the totals of the lines.
    void listing()
    {
        TStringGridPlus g;
        FillOpenLines(spec, g, kFrom, kTo, QString());
        QCOMPARE(g.ColCount(), 18);
        QCOMPARE(g.Cells(17, 0), QStringLiteral("未出数量"));
        QCOMPARE(g.RowCount(), 7); // title, 2 lines + subtotal, 1 line + subtotal, footer
        QCOMPARE(row(g, 1), QStringLiteral("4|1||甲公司|2024-05-03|DD-4|ZB-4|HT-4|BV|2.5|红||100.00|||米|70.00"));
        QCOMPARE(row(g, 2), QStringLiteral("4|4|||||||BVR|6|||8.00|||卷|6.00"));
        QCOMPARE(row(g, 3), QStringLiteral("|||本单小计|||||||||108.00||||76.000"));
        QCOMPARE(g.RowColor(3), PickerSubtotalColor());
        QVERIFY(row(g, 4).startsWith(QStringLiteral("6|1||乙公司|2024-05-31|DD-6")));
        QCOMPARE(g.Cells(4, 5), QStringLiteral("本单小计"));
        QCOMPARE(g.Cells(4, 6), QStringLiteral("所有合计"));
        QCOMPARE(g.FooterRow(), 6);
        QCOMPARE(g.Cells(13, 6).toDouble(), 118.0);
        QCOMPARE(g.Cells(17, 6).toDouble(), 86.0);
        QVERIFY(g.HasCheckBox(kPickCheckColumn, 1) && !g.HasCheckBox(kPickCheckColumn, 3));
        QCOMPARE(g.ColWidth(kPickIdColumn), 0);
        // The quantities are number columns, which the export writes as numbers.
        for (int c = 4; c < g.ColCount(); ++c)
            QCOMPARE(g.ColType(c) == TColType::Number, c == 13 || c == 17);
    }

    void search_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("none") << "" << QStringList{"4", "4", "6"};
        QTest::newRow("customer") << "乙" << QStringList{"6"};
        QTest::newRow("two words in two columns") << "甲 BVR" << QStringList{"4"};
        QTest::newRow("word nowhere") << "甲 YJV9" << QStringList{};
        QTest::newRow("quote in a word") << "O'B" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, words);
        QFETCH(QStringList, ids);
        TStringGridPlus g;
        FillOpenLines(spec, g, kFrom, kTo, words);
        QStringList listed;
        for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
            if (!g.Cells(kPickIdColumn, r).isEmpty())
                listed << g.Cells(kPickIdColumn, r);
        QCOMPARE(listed, ids);
        if (ids.isEmpty()) {
            // Nothing open: one subtotal row without numbers, and the footer.
            QCOMPARE(g.RowCount(), 3);
            QCOMPARE(row(g, 1), QStringLiteral("|||本单小计|||||||||||||"));
            QCOMPARE(g.Cells(4, 2), QStringLiteral("所有合计"));
        }
    }

    void choice()
    {
        TStringGridPlus g;
        FillOpenLines(spec, g, kFrom, kTo, QString());
        QCOMPARE(PickedLinesRefusal(spec, g), QStringLiteral("选择一个或几个产品，才可以进行引入！"));
        g.SetCheckBoxState(kPickCheckColumn, 2, true);
        g.SetCheckBoxState(kPickCheckColumn, 4, true);
        QCOMPARE(PickedLinesRefusal(spec, g), QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！"));
        g.SetCheckBoxState(kPickCheckColumn, 4, false);
        g.SetCheckBoxState(kPickCheckColumn, 1, true);
        QCOMPARE(PickedLinesRefusal(spec, g), QString());
        QStringList ids, entries;
        PickedLines(g, ids, entries);
        QCOMPARE(ids, (QStringList{"4", "4"}));
        QCOMPARE(entries, (QStringList{"1", "4"}));
    }

    // A line whose open quantity shows as 0 at the quantity pattern is delivered in full: as
    // an earlier build counted 0.7 + 0.1 of 0.8 (1.11e-16 open), or 9.996 of 10 at "#0.00".
    // Shown as 0.01, it is open.
    void lineShownAsNothingOpenIsNotListed_data()
    {
        QTest::addColumn<double>("ordered");
        QTest::addColumn<double>("delivered");
        QTest::addColumn<QString>("open"); // as listed, "" not listed
        QTest::newRow("0.7 + 0.1 of 0.8") << 0.8 << 0.7 + 0.1 << "";
        QTest::newRow("0.3 + 0.6 of 0.9") << 0.9 << 0.3 + 0.6 << "";
        QTest::newRow("below the pattern") << 10.0 << 9.996 << "";
        QTest::newRow("shown as 0.01") << 10.0 << 9.995 << "0.01";
        QTest::newRow("0.5 of 0.8") << 0.8 << 0.5 << "0.30";
    }
    void lineShownAsNothingOpenIsNotListed()
    {
        QFETCH(double, ordered);
        QFETCH(double, delivered);
        QFETCH(QString, open);
        Data().Exec(QStringLiteral("update cqorderbill set FQty=?, FOutQty=? where FInterID=6"), {ordered, delivered});
        TStringGridPlus g;
        FillOpenLines(spec, g, kFrom, kTo, QStringLiteral("乙公司"));
        QCOMPARE(g.Cells(17, 1), open);
        QCOMPARE(g.Cells(kPickIdColumn, 1), open.isEmpty() ? QString() : QStringLiteral("6"));
    }

    // A line taken over weighs the stored weight's share: an order line of BV 2.5 x 10 weighing
    // 0.60 (weighed: the product says 0.05 a metre) taken whole weighs 0.60, its open 4 after a
    // note of 6 weighs 0.24. Where the line stores no weight, the quantity taken weighs what a
    // typed one would (the product's weight per unit), or nothing where the product has none
    // (none stored, an empty one, one that is no number).
    void takenLineWeighsTheStoredShare_data()
    {
        QTest::addColumn<QString>("productWeight"); // "-": no product
        QTest::addColumn<double>("lineWeight");
        QTest::addColumn<double>("delivered");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("weight");
        QTest::newRow("whole: as stored") << "0.05" << 0.6 << 0.0 << "10.00" << "0.60";
        QTest::newRow("whole, no product") << "-" << 0.6 << 0.0 << "10.00" << "0.60";
        QTest::newRow("the open 4: its share") << "0.05" << 0.6 << 6.0 << "4.00" << "0.24";
        QTest::newRow("the open 4, no product") << "-" << 0.7 << 6.0 << "4.00" << "0.28";
        QTest::newRow("none stored: the product's") << "0.05" << 0.0 << 6.0 << "4.00" << "0.20";
        QTest::newRow("none stored, whole: the product's") << "0.05" << 0.0 << 0.0 << "10.00" << "0.50";
        QTest::newRow("none stored, no weight") << "" << 0.0 << 6.0 << "4.00" << "0.00";
        QTest::newRow("none stored, no number") << "abc" << 0.0 << 6.0 << "4.00" << "0.00";
        QTest::newRow("nothing anywhere") << "-" << 0.0 << 6.0 << "4.00" << "0.00";
    }
    void takenLineWeighsTheStoredShare()
    {
        QFETCH(QString, productWeight);
        QFETCH(double, lineWeight);
        QFETCH(double, delivered);
        QFETCH(QString, qty);
        QFETCH(QString, weight);
        if (productWeight != QLatin1String("-"))
            Data().Exec(QStringLiteral("insert into cqproduct (FModelID, FXinghao, FGuige, FWeight) values (1, 'BV', '4', ?)"),
                        {productWeight});
        Data().Exec(QStringLiteral("update cqorderbill set FQty=10, FOutQty=?, FWeight=? where FInterID=6"),
                    {delivered, lineWeight});
        TStringGridPlus g;
        LoadGridLayout(g, QStringLiteral("cqsalebill"), 5);
        TakeOrderLines(g, {"6"}, {"1"});
        QCOMPARE(g.CellByField(QStringLiteral("FQty"), 1), qty);
        QCOMPARE(g.CellByField(QStringLiteral("FWeight"), 1), weight);
    }

    // The chosen lines become the note's lines with their open quantity and the order link;
    // the header comes from the first chosen line.
    void takeOver()
    {
        SysParas.GENERALORDERNO = QStringLiteral("1");
        TStringGridPlus g;
        LoadGridLayout(g, QStringLiteral("cqsalebill"), 5);
        g.SetCellByField(QStringLiteral("FXinghao"), 3, QStringLiteral("old"));
        const QHash<QString, QString> header = TakeOrderLines(g, {"4", "4"}, {"4", "1"});
        QCOMPARE(g.DataRowCount(), 2);
        const auto c = [&](const char *f, int r) { return g.CellByField(QString::fromLatin1(f), r); };
        QCOMPARE(c("FXinghao", 1), QStringLiteral("BVR"));
        QCOMPARE(c("FQty", 1), QStringLiteral("6.00"));
        QCOMPARE(c("FAmount", 1), QStringLiteral("240.00"));
        QCOMPARE(c("FQuoteEntryID", 1), QStringLiteral("4"));
        QCOMPARE(c("FBianma", 2), QStringLiteral("A01"));
        QCOMPARE(c("FQty", 2), QStringLiteral("70.00"));
        QCOMPARE(c("FPrice", 2), QStringLiteral("12.500"));
        QCOMPARE(c("FAmount", 2), QStringLiteral("875.00"));
        QCOMPARE(c("FWeight", 2), QStringLiteral("2.24")); // 70 of the 100 that weigh 3.2
        QCOMPARE(c("FCQty1", 2), QStringLiteral("5"));
        // A segment stored as 0 (or never typed) stays empty, as the stored bill shows it.
        QCOMPARE(c("FCQty1", 1), QString());
        QCOMPARE(c("FCQty2", 2), QString());
        QCOMPARE(c("FQuoteInterID", 2), QStringLiteral("4"));
        QCOMPARE(g.Cells(0, 2), QStringLiteral("2"));
        QCOMPARE(header.value("fcs"), QStringLiteral("甲公司"));
        QCOMPARE(header.value("forderno"), QStringLiteral("ZB-4"));
        QCOMPARE(header.value("fyewuyuan"), QStringLiteral("小王"));
        SysParas.GENERALORDERNO = QStringLiteral("2");
        QVERIFY(!TakeOrderLines(g, {"6"}, {"1"}).contains(QStringLiteral("forderno")));
    }
};

QTEST_GUILESS_MAIN(TestOpenLinePicker)
#include "tst_openlinepicker.moc"
