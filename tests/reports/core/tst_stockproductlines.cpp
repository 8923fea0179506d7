// One product's stock on one row in every stock figure: a purchase carries the material's
// name, a delivery line typed by model and specification none. With exactly one product of
// the model, specification and unit in the product table its rows count under its name;
// with none, an unnamed row joins the one named row there is; with several products, or two
// names, or another unit, the rows stay apart. Checked in the stock query, the receipt,
// issue and balance summary (opening, receipts, issues, closing), the stock alarm and the
// statistics of the issues, the zero lines hidden and the warehouse picked after the merge.
#include "TestEnv.h"
#include "core/grid/TStringGridPlus.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include "warehouse/core/ProductStockView.h"
#include <QtTest>

using namespace norix;

namespace {

struct Product {
    QString name, unit;
};

// A BV 2.5 row in 成品仓 A1: kind 1 a receipt, 2 an issue (stored negated); no name: NULL.
struct Row {
    int kind;
    const char *date;
    QString name; // null: the row names none
    double qty;
    QString unit = QStringLiteral("卷");
};

void fixture(const QList<Product> &products, const QList<Row> &rows)
{
    for (const Product &p : products)
        Data().Exec("insert into cqproduct (fname, fxinghao, fguige, funit, FMinStock, FMaxStock) values (?,'BV','2.5',?,0,-1)",
                    {p.name, p.unit});
    int id = 0;
    for (const Row &r : rows) {
        const double qty = r.kind == 2 ? -r.qty : r.qty;
        ++id;
        Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, FDate, fname, fxinghao, fguige, funit, fcolor,"
                    " fstock, fstockplace, fqty, famount, FBillStatus) values (?,1,?,?,?,'BV','2.5',?,'红','成品仓','A1',?,?,'已审核')",
                    {id, r.kind, r.date, r.name.isNull() ? QVariant() : QVariant(r.name), r.unit, qty, qty * 10});
    }
}

// The data rows of a report window over March 2024 as "cell|cell|..." from column 1 (the
// empty row of an empty grid left out).
QStringList report(const QString &cls, QHash<QString, bool> checks = {})
{
    TReportInput in{QDate(2024, 3, 1), QDate(2024, 3, 31), {}, 0};
    in.checks = checks;
    const TReportGrid &grid = *FindReportDef(cls)->modes.at(0).grid;
    TStringGridPlus g;
    grid.Init(g);
    grid.Fill(g, in);
    QStringList rows;
    for (int row = g.FirstDataRow(); row < g.RowCount(); ++row)
        if ((!g.FooterVisible() || row != g.FooterRow()) && !g.RowTexts(row).mid(1).join("").isEmpty())
            rows << g.RowTexts(row).mid(1).join("|");
    return rows;
}

// The stock query's lines (the window's first search) as "name|model|spec|unit|quantity".
QStringList query()
{
    TStringGridPlus g;
    FillProductStock(g, {});
    QStringList rows;
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        rows << QStringList{g.CellByField("FNAME", r), g.CellByField("FXINGHAO", r), g.CellByField("FGUIGE", r),
                            g.CellByField("FUNIT", r), g.CellByField("FQTY", r)}
                    .join("|");
    return rows;
}

// 20 in (15 before March, 5 in it), 6 out (2 before, 4 in it); the ins named `in`, the outs
// `out` (null: none).
QList<Row> clerkDay(const QString &in, const QString &out)
{
    return {{1, "2024-02-10", in, 15}, {2, "2024-02-20", out, 2}, {1, "2024-03-05", in, 5}, {2, "2024-03-10", out, 4}};
}

} // namespace

Q_DECLARE_METATYPE(Product)
Q_DECLARE_METATYPE(Row)

class TestStockProductLines : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        SysParas.qtyround = "#0.00";
        SysParas.priceround = "#0.00";
        SysParas.jineround = "#0.00";
    }
    void cleanup() { env.reset(); }

    void figures_data()
    {
        QTest::addColumn<QList<Product>>("products");
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QStringList>("stock");   // 存货查询
        QTest::addColumn<QStringList>("balance"); // 物料收发存汇总表
        QTest::addColumn<QStringList>("alarm");   // 库存存货警戒报表
        QTest::addColumn<QStringList>("issues");  // 产品出仓统计表
        const QString none;
        const QList<Product> one{{"塑铜线", "卷"}}, two{{"塑铜线", "卷"}, {"铜芯线", "卷"}};
        const QString merged = "塑铜线|BV|2.5|卷|13.00|130.00|5.00|50.00|4.00|40.00|14.00|140.00";

        QTest::newRow("one product: the unnamed issues count under its name")
            << one << clerkDay("塑铜线", none) << QStringList{"塑铜线|BV|2.5|卷|14.00"} << QStringList{merged}
            << QStringList{"BV|2.5|卷|0.00|-1.00|14.00"} << QStringList{"塑铜线|BV|2.5|卷|红|成品仓|A1|4.00|40.00"};
        QTest::newRow("one product: every name counts under the product's")
            << one << clerkDay("BV线", "铜线") << QStringList{"塑铜线|BV|2.5|卷|14.00"} << QStringList{merged}
            << QStringList{"BV|2.5|卷|0.00|-1.00|14.00"} << QStringList{"塑铜线|BV|2.5|卷|红|成品仓|A1|4.00|40.00"};
        QTest::newRow("no product: the unnamed rows join the one named row")
            << QList<Product>{} << clerkDay("塑铜线", none) << QStringList{"塑铜线|BV|2.5|卷|14.00"} << QStringList{merged}
            << QStringList{} << QStringList{"塑铜线|BV|2.5|卷|红|成品仓|A1|4.00|40.00"};

        // Rows apart: two products under two names, two names without a product, a unit no
        // product and no named row has.
        const QList<Row> twoNames = {{1, "2024-02-10", "塑铜线", 15}, {2, "2024-02-20", none, 2},
                                     {1, "2024-03-05", "铜芯线", 5}, {2, "2024-03-10", none, 4}};
        const QStringList apartStock{"|BV|2.5|卷|-6.00", "塑铜线|BV|2.5|卷|15.00", "铜芯线|BV|2.5|卷|5.00"};
        const QStringList apartBalance{"|BV|2.5|卷|-2.00|-20.00|||4.00|40.00|-6.00|-60.00",
                                       "塑铜线|BV|2.5|卷|15.00|150.00|||||15.00|150.00",
                                       "铜芯线|BV|2.5|卷|||5.00|50.00|||5.00|50.00"};
        const QStringList unnamedIssues{"|BV|2.5|卷|红|成品仓|A1|4.00|40.00"};
        QTest::newRow("two products under two names stay apart")
            << two << twoNames << apartStock << apartBalance
            << QStringList{"BV|2.5|卷|0.00|-1.00|14.00", "BV|2.5|卷|0.00|-1.00|0.00"} << unnamedIssues;
        QTest::newRow("no product, two names: the rows stay apart")
            << QList<Product>{} << twoNames << apartStock << apartBalance << QStringList{} << unnamedIssues;
        QTest::newRow("another unit stays apart")
            << one << QList<Row>{{1, "2024-02-10", "塑铜线", 20}, {2, "2024-03-10", none, 6, "米"}}
            << QStringList{"|BV|2.5|米|-6.00", "塑铜线|BV|2.5|卷|20.00"}
            << QStringList{"|BV|2.5|米|||||6.00|60.00|-6.00|-60.00", "塑铜线|BV|2.5|卷|20.00|200.00|||||20.00|200.00"}
            << QStringList{"BV|2.5|卷|0.00|-1.00|14.00"} << QStringList{"|BV|2.5|米|红|成品仓|A1|6.00|60.00"};
        // The zero lines are left out after the merge: 6 in and 6 out of one product.
        QTest::newRow("merged to zero: hidden")
            << one << QList<Row>{{1, "2024-02-10", "塑铜线", 6}, {2, "2024-03-10", none, 6}} << QStringList{}
            << QStringList{} << QStringList{"BV|2.5|卷|0.00|-1.00|0.00"}
            << QStringList{"塑铜线|BV|2.5|卷|红|成品仓|A1|6.00|60.00"};
    }
    void figures()
    {
        QFETCH(QList<Product>, products);
        QFETCH(QList<Row>, rows);
        fixture(products, rows);
        QTEST(query(), "stock");
        QTEST(report("TfrmRptCKCP01", {{"cb11", true}}), "balance");
        QTEST(report("TfrmRptCKCP04"), "alarm");
        QTEST(report("TfrmRptCKCP03", {{"cb21", false}, {"cb22", false}}), "issues");
    }

    // The warehouse filter picks from the merged rows: an issue from another warehouse than
    // the one named receipt (no product in the table) still counts under its name.
    void warehouseFilterOnMergedRows()
    {
        fixture({}, clerkDay("塑铜线", QString()));
        Data().Exec("update cqstockbill set fstock='二号仓' where fname is null");
        TStringGridPlus g;
        TStockViewFilter f;
        f.warehouse = "二号";
        FillProductStock(g, f);
        QCOMPARE(g.DataRowCount(), 1);
        QCOMPARE(g.CellByField("FNAME", g.FirstDataRow()), QString("塑铜线"));
        QCOMPARE(g.CellByField("FQTY", g.FirstDataRow()), QString("-6.00"));
        TReportInput in{QDate(2024, 3, 1), QDate(2024, 3, 31), {{"edstock", "二号"}}, 0};
        const TReportGrid &grid = *FindReportDef("TfrmRptCKCP01")->modes.at(0).grid;
        grid.Init(g);
        grid.Fill(g, in);
        QCOMPARE(g.RowTexts(g.FirstDataRow()).mid(1).join("|"),
                 QString("塑铜线|BV|2.5|卷|-2.00|-20.00|||4.00|40.00|-6.00|-60.00"));
    }
};

QTEST_GUILESS_MAIN(TestStockProductLines)
#include "tst_stockproductlines.moc"
