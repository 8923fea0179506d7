// The bill lists' fill against the plainest reading of the same rows: every number cell is
// its stored value formatted anew by its column's pattern (a value met again takes the text
// it was given before), every text cell the driver's text, the profit its amount less cost
// times quantity, and every footer sum the sum of the column's cells as the grid reads them.
// Hundreds of distinct prices and amounts (more than the texts a column keeps), repeats, zero,
// negative and noisy values, and summed text cells that are no number.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "lists/core/BillListLoader.h"
#include "procurement/core/PurchaseBillList.h"
#include "sales/core/SaleBillList.h"
#include "warehouse/core/StockBillList.h"
#include <QSqlRecord>
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

void patterns()
{
    SysParas.qtyround = QStringLiteral("#,##0.00");
    SysParas.priceround = QStringLiteral("#0.000");
    SysParas.jineround = QStringLiteral("#0.00");
    SysParas.weighrround = QStringLiteral("#0.0");
}

// 60 bills of 1 to 7 lines, in purchase and in sales.
void fixture()
{
    const double qtys[] = {0, 1, 2.5, 3, 100, 0.1 + 0.2, -5, 1.0 / 3};
    for (int id = 1; id <= 60; ++id)
        for (int e = 1; e <= 1 + id % 7; ++e) {
            const int n = id * 7 + e;
            const double qty = qtys[n % 8];
            const double price = 1 + (n % 211) * 0.37;
            const QVariant weight = n % 4 == 0 ? QVariant() : QVariant(qty * 0.25);
            const QVariant pieces = n % 5 == 0 ? QVariant() : n % 5 == 1 ? QVariant(QStringLiteral("x")) : QVariant(double(n % 3) / 2);
            const QString date = QStringLiteral("2024-03-%1").arg(1 + id % 28, 2, 10, QLatin1Char('0'));
            Data().Exec("insert into cqcgbill (FInterID, FEntryID, FType, FBillNo, FDate, FCS, FBillStatus, FName,"
                        " FXinghao, FGuige, FQty, FPrice, FAmount, FWeight, FJIANQTY, fzhidan) values"
                        " (?,?,1,?,?,?,'未审核','铜杆','T2',?,?,?,?,?,?,'admin')",
                        {id, e, QStringLiteral("CG-%1").arg(id), date, id % 3 ? "江南铜业" : "Northern", QString::number(n % 9),
                         qty, price, qty * price, weight, pieces});
            Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige,"
                        " funit, fqty, fprice, famount, FGRCB, FWeight, FJIANQTY, FBillStatus, fzhidan) values"
                        " (?,?,1,?,?,?,'铜芯线','BV',?,'卷',?,?,?,?,?,?,'已审核','admin')",
                        {id, e, QStringLiteral("XS-%1").arg(id), date, id % 3 ? "华南五金" : "东莞电器", QString::number(n % 9),
                         qty, price, qty * price, price * 0.8, weight, n % 5 == 1 ? QVariant(2) : pieces});
        }
}

QString patternOf(QChar mark)
{
    switch (mark.toLatin1()) {
    case 'Q': return SysParas.qtyround;
    case 'P': return SysParas.priceround;
    case 'A': return SysParas.jineround;
    case 'W': return SysParas.weighrround;
    default: return {};
    }
}

QString numberText(QChar mark, double v)
{
    if (v == 0)
        return {};
    return mark == QLatin1Char('N') ? FloatToText(v) : FormatFloat(patternOf(mark), v);
}

} // namespace

class TestBillListFill : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void sameAsEachValueFormatted_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("perBill");
        for (bool sales : {false, true})
            for (bool perBill : {false, true})
                QTest::addRow("%s %s", sales ? "sales" : "purchase", perBill ? "per bill" : "per line") << sales << perBill;
    }

    void sameAsEachValueFormatted()
    {
        QFETCH(bool, sales);
        QFETCH(bool, perBill);
        patterns();
        fixture();
        const BillListKind &k = sales ? SaleListKinds().front() : PurchaseListKinds().front();
        const BillListLoader &l = perBill ? k.bills : k.lines;
        BillListSearch s;
        s.from = QDate(2024, 3, 1);
        s.to = QDate(2024, 3, 31);
        TStringGridPlus g;
        FillBillList(g, l, k.Layout(perBill), k.Bill().ftype, s);
        QVERIFY(g.DataRowCount() >= 60);

        // The same rows read through the driver, each value formatted on its own.
        QStringList shownFields;
        for (int c = 1; c < g.ColCount(); ++c)
            if (const TCols *rec = g.Cols(c))
                shownFields << rec->ffieldname;
        const BillListStatement st = BuildBillListStatement(l, k.Bill().ftype, s, shownFields);
        QSqlQuery q = Data().Exec(st.sql, st.args);
        const QSqlRecord fields = q.record();
        int row = g.FirstDataRow(), compared = 0;
        while (q.next()) {
            QVERIFY(row <= g.LastDataRow());
            QCOMPARE(g.CellByField(QStringLiteral("FInterID"), row), VariantToText(q.value(QStringLiteral("FInterID"))));
            for (const QString &spec : QString::fromLatin1(l.shown).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString field = spec.section(QLatin1Char(':'), 0, 0);
                const QChar mark = spec.at(spec.size() - 1);
                const int col = g.ColumnOfField(field);
                if (col <= 0 || fields.indexOf(field) < 0 || (l.profit && field.compare(QLatin1String("flirun"), Qt::CaseInsensitive) == 0))
                    continue;
                const QVariant v = q.value(field);
                const QString expected = mark == QLatin1Char('T') ? VariantToText(v) : numberText(mark, v.toDouble());
                QVERIFY2(g.Cells(col, row) == expected,
                         qPrintable(QStringLiteral("row %1 %2: %3, not %4").arg(row).arg(field, g.Cells(col, row), expected)));
                ++compared;
            }
            if (const int profitCol = l.profit ? g.ColumnOfField(QStringLiteral("flirun")) : 0; profitCol > 0)
                QCOMPARE(g.Cells(profitCol, row),
                         numberText(QLatin1Char('A'), q.value(QStringLiteral("famount")).toDouble() -
                                                          q.value(QStringLiteral("FGRCB")).toDouble() * q.value(QStringLiteral("fqty")).toDouble()));
            ++row;
        }
        QCOMPARE(row, g.LastDataRow() + 1);
        QVERIFY(compared > 300);

        // Each footer sum is the one the grid makes of the column's cells.
        int sums = 0;
        for (const char *f : l.sums)
            if (const int col = g.ColumnOfField(QLatin1String(f)); col > 0) {
                const QString footer = g.Cells(col, g.FooterRow());
                QCOMPARE(g.CalcFooterSum(col), footer);
                ++sums;
            }
        QVERIFY(sums >= 3);
    }

    // Every column a list writes as a number (quantities such as 订单数量 and 累计送货量
    // included) is a number column, so that an export writes numbers, whatever the layout
    // says; its text columns stay texts.
    void numberColumnsTyped()
    {
        patterns();
        fixture();
        BillListSearch s;
        s.from = QDate(2024, 3, 1);
        s.to = QDate(2024, 3, 31);
        int numbers = 0;
        for (const auto *kinds : {&SaleListKinds(), &StockListKinds(), &PurchaseListKinds()})
            for (const BillListKind &k : *kinds)
                for (bool perBill : {false, true}) {
                    const BillListLoader &l = perBill ? k.bills : k.lines;
                    TStringGridPlus g;
                    FillBillList(g, l, k.Layout(perBill), k.Bill().ftype, s);
                    for (const QString &entry : QString::fromLatin1(l.shown).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                        const int col = g.ColumnOfField(entry.section(QLatin1Char(':'), 0, 0));
                        if (col <= 0)
                            continue;
                        const bool number = !entry.endsWith(QLatin1String(":T"));
                        const bool summed = std::any_of(l.sums.begin(), l.sums.end(), [&](const char *f) {
                            return g.ColumnOfField(QLatin1String(f)) == col;
                        });
                        if (number)
                            ++numbers;
                        if (number || !summed)
                            QVERIFY2((g.ColType(col) == TColType::Number) == number,
                                     qPrintable(k.Layout(perBill) + QStringLiteral(": ") + entry));
                    }
                }
        QVERIFY(numbers > 50);
    }
};

QTEST_MAIN(TestBillListFill)
#include "tst_billlistfill.moc"
