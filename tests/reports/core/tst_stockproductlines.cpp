// One product's stock on one row in every stock figure: a purchase carries the material's
// name, a delivery line typed by model and specification none (stored as one blank by the
// saves, NULL in older rows). With exactly one named product of the model, specification
// and unit in the product table its rows count under its name; with none, an unnamed row
// joins the one named row there is; with several products, or two names, or another unit,
// the rows stay apart; a product with a blank name names nothing. Checked in the stock
// query, the receipt, issue and balance summary (opening, receipts, issues, closing), the
// stock alarm and the statistics of the issues, the zero lines hidden and the warehouse
// picked after the merge; and with the rows a purchase and a delivery note save.
#include "../../bills/BillFixture.h"
#include "TestEnv.h"
#include "bills/core/BillSave.h"
#include "core/BillKind.h"
#include "core/grid/TStringGridPlus.h"
#include "core/uniData.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionQuery.h"
#include "platform/Clock.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include "sales/core/uniSaleBillSave.h"
#include "warehouse/core/ProductStockView.h"
#include <QtTest>

using namespace norix;

namespace {

struct Product {
    QString name, unit;
    int hide = 0; // FHide
};

// A BV 2.5 row in 成品仓 A1: kind 1 a receipt, 2 an issue (stored negated); no name: as
// `unnamed` says (NULL, or one blank as the saves store it).
struct Row {
    int kind;
    const char *date;
    QString name; // null: the row names none
    double qty;
    QString unit = QStringLiteral("卷");
};

void fixture(const QList<Product> &products, const QList<Row> &rows, const QVariant &unnamed = QVariant())
{
    for (const Product &p : products)
        Data().Exec("insert into cqproduct (fname, fxinghao, fguige, funit, FHide, FMinStock, FMaxStock)"
                    " values (?,'BV','2.5',?,?,0,-1)",
                    {p.name, p.unit, p.hide});
    int id = 0;
    for (const Row &r : rows) {
        const double qty = r.kind == 2 ? -r.qty : r.qty;
        ++id;
        Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, FDate, fname, fxinghao, fguige, funit, fcolor,"
                    " fstock, fstockplace, fqty, famount, FBillStatus) values (?,1,?,?,?,'BV','2.5',?,'红','成品仓','A1',?,?,'已审核')",
                    {id, r.kind, r.date, r.name.isNull() ? unnamed : QVariant(r.name), r.unit, qty, qty * 10});
    }
}

// A grid row's cells as the clerk reads them, "cell|cell|...": a blank shows as nothing.
QString shown(const QStringList &cells)
{
    QStringList texts;
    for (const QString &c : cells)
        texts << c.trimmed();
    return texts.join("|");
}

// The data rows of a report window over a month (March 2024) as "cell|cell|..." from
// column 1 (the empty row of an empty grid left out).
QStringList report(const QString &cls, QHash<QString, bool> checks = {}, int month = 3)
{
    TReportInput in{QDate(2024, month, 1), QDate(2024, month, 1).addMonths(1).addDays(-1), {}, 0};
    in.checks = checks;
    const TReportGrid &grid = *FindReportDef(cls)->modes.at(0).grid;
    TStringGridPlus g;
    grid.Init(g);
    grid.Fill(g, in);
    QStringList rows;
    for (int row = g.FirstDataRow(); row < g.RowCount(); ++row)
        if ((!g.FooterVisible() || row != g.FooterRow()) && !g.RowTexts(row).mid(1).join("").isEmpty())
            rows << shown(g.RowTexts(row).mid(1));
    return rows;
}

// The stock query's lines (the window's first search; or a bill line's stock view, its
// model and specification given) as "name|model|spec|unit|quantity".
QStringList query(const TStockViewFilter &filter = {})
{
    TStringGridPlus g;
    FillProductStock(g, filter);
    QStringList rows;
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        rows << shown({g.CellByField("FNAME", r), g.CellByField("FXINGHAO", r), g.CellByField("FGUIGE", r),
                       g.CellByField("FUNIT", r), g.CellByField("FQTY", r)});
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
        QTest::addColumn<QVariant>("unnamed");    // how a row that names none stores it
        QTest::addColumn<QStringList>("stock");   // 存货查询
        QTest::addColumn<QStringList>("balance"); // 物料收发存汇总表
        QTest::addColumn<QStringList>("alarm");   // 库存存货警戒报表
        QTest::addColumn<QStringList>("issues");  // 产品出仓统计表
        // Each case with the unnamed rows as older rows hold them (NULL) and as the saves
        // store them (one blank).
        const auto add = [](const char *name, const QList<Product> &products, const QList<Row> &rows,
                            const QStringList &stock, const QStringList &balance, const QStringList &alarm,
                            const QStringList &issues) {
            for (const QVariant &unnamed : {QVariant(), QVariant(QStringLiteral(" "))})
                QTest::addRow("%s (%s)", name, unnamed.isNull() ? "NULL" : "one blank")
                    << products << rows << unnamed << stock << balance << alarm << issues;
        };
        const QString none;
        const QList<Product> one{{"塑铜线", "卷"}}, two{{"塑铜线", "卷"}, {"铜芯线", "卷"}};
        const QString merged = "塑铜线|BV|2.5|卷|13.00|130.00|5.00|50.00|4.00|40.00|14.00|140.00";
        const QStringList mergedStock{"塑铜线|BV|2.5|卷|14.00"}, mergedIssues{"塑铜线|BV|2.5|卷|红|成品仓|A1|4.00|40.00"};
        const QStringList oneAlarm{"BV|2.5|卷|0.00|-1.00|14.00"};
        const QStringList twoAlarm{"BV|2.5|卷|0.00|-1.00|14.00", "BV|2.5|卷|0.00|-1.00|0.00"};

        add("one product: the unnamed issues count under its name", one, clerkDay("塑铜线", none), mergedStock,
            {merged}, oneAlarm, mergedIssues);
        add("one product: every name counts under the product's", one, clerkDay("BV线", "铜线"), mergedStock, {merged},
            oneAlarm, mergedIssues);
        add("no product: the unnamed rows join the one named row", {}, clerkDay("塑铜线", none), mergedStock, {merged},
            {}, mergedIssues);
        // Two products of the line (a duplicate, or an old one hidden): the rows keep their
        // names, and the unnamed ones join the one name the rows carry.
        add("a duplicate product: the unnamed rows join the one named row", {{"塑铜线", "卷"}, {"塑铜线", "卷"}},
            clerkDay("塑铜线", none), mergedStock, {merged}, twoAlarm, mergedIssues);
        add("an old product hidden: the unnamed rows join the one named row", {{"塑铜线", "卷"}, {"旧铜线", "卷", 1}},
            clerkDay("塑铜线", none), mergedStock, {merged}, twoAlarm, mergedIssues);
        // A product whose name is empty (a delivery note's save records one for a line typed
        // without a name) or blank names nothing: the name the rows carry stands, and
        // beside another product that product's name.
        add("an empty-named product: the rows keep the name they carry", {{"", "卷"}}, clerkDay("塑铜线", none),
            mergedStock, {merged}, oneAlarm, mergedIssues);
        add("a blank-named product: the rows keep the name they carry", {{" ", "卷"}}, clerkDay("塑铜线", none),
            mergedStock, {merged}, oneAlarm, mergedIssues);
        add("an empty-named product beside a named one: the named one's", {{"", "卷"}, {"塑铜线", "卷"}},
            clerkDay("BV线", none), mergedStock, {merged}, twoAlarm, mergedIssues);

        // Rows apart: two products under two names, two names without a product, a unit no
        // product and no named row has.
        const QList<Row> twoNames = {{1, "2024-02-10", "塑铜线", 15}, {2, "2024-02-20", none, 2},
                                     {1, "2024-03-05", "铜芯线", 5}, {2, "2024-03-10", none, 4}};
        const QStringList apartStock{"|BV|2.5|卷|-6.00", "塑铜线|BV|2.5|卷|15.00", "铜芯线|BV|2.5|卷|5.00"};
        const QStringList apartBalance{"|BV|2.5|卷|-2.00|-20.00|||4.00|40.00|-6.00|-60.00",
                                       "塑铜线|BV|2.5|卷|15.00|150.00|||||15.00|150.00",
                                       "铜芯线|BV|2.5|卷|||5.00|50.00|||5.00|50.00"};
        const QStringList unnamedIssues{"|BV|2.5|卷|红|成品仓|A1|4.00|40.00"};
        add("two products under two names stay apart", two, twoNames, apartStock, apartBalance, twoAlarm, unnamedIssues);
        add("no product, two names: the rows stay apart", {}, twoNames, apartStock, apartBalance, {}, unnamedIssues);
        add("another unit stays apart", one, {{1, "2024-02-10", "塑铜线", 20}, {2, "2024-03-10", none, 6, "米"}},
            {"|BV|2.5|米|-6.00", "塑铜线|BV|2.5|卷|20.00"},
            {"|BV|2.5|米|||||6.00|60.00|-6.00|-60.00", "塑铜线|BV|2.5|卷|20.00|200.00|||||20.00|200.00"}, oneAlarm,
            {"|BV|2.5|米|红|成品仓|A1|6.00|60.00"});
        // The zero lines are left out after the merge: 6 in and 6 out of one product.
        add("merged to zero: hidden", one, {{1, "2024-02-10", "塑铜线", 6}, {2, "2024-03-10", none, 6}}, {}, {},
            {"BV|2.5|卷|0.00|-1.00|0.00"}, {"塑铜线|BV|2.5|卷|红|成品仓|A1|6.00|60.00"});
    }
    void figures()
    {
        QFETCH(QList<Product>, products);
        QFETCH(QList<Row>, rows);
        QFETCH(QVariant, unnamed);
        fixture(products, rows, unnamed);
        QTEST(query(), "stock");
        QTEST(report("TfrmRptCKCP01", {{"cb11", true}}), "balance");
        QTEST(report("TfrmRptCKCP04"), "alarm");
        QTEST(report("TfrmRptCKCP03", {{"cb21", false}, {"cb22", false}}), "issues");
    }

    // The warehouse filter picks from the merged rows: an issue from another warehouse than
    // the one named receipt (no product in the table) still counts under its name.
    void warehouseFilterOnMergedRows_data()
    {
        QTest::addColumn<QVariant>("unnamed");
        QTest::newRow("NULL") << QVariant();
        QTest::newRow("one blank") << QVariant(QStringLiteral(" "));
    }
    void warehouseFilterOnMergedRows()
    {
        QFETCH(QVariant, unnamed);
        fixture({}, clerkDay("塑铜线", QString()), unnamed);
        Data().Exec("update cqstockbill set fstock='二号仓' where ftype=2");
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

    // The rows as the saves store them: a purchase of 软线 BVR 4 米 20 at 3.00 and a delivery
    // note of 6 typed by model and specification at 5.00 (cost 3.00), both in 成品仓库, with
    // no product of the line, two of it, or the one the note's save records (empty-named);
    // and a note line named otherwise beside the one product 软线. Every figure shows one
    // line under 软线 with 14 on hand; the summary values the issue at the note line's cost
    // (18.00, not its 30.00 sold) on that line.
    void savedByTheBills_data()
    {
        QTest::addColumn<QList<Product>>("products");
        QTest::addColumn<bool>("recordProducts"); // 自动记录产品资料到产品库中
        QTest::addColumn<QString>("noteName");    // the name typed on the note's line
        QTest::newRow("no product") << QList<Product>{} << false << "";
        QTest::newRow("a duplicate product") << QList<Product>{{"软线", "米"}, {"软线", "米"}} << false << "";
        QTest::newRow("an old product hidden") << QList<Product>{{"软线", "米"}, {"旧软线", "米", 1}} << false << "";
        QTest::newRow("the note's save records the product") << QList<Product>{} << true << "";
        QTest::newRow("a note line named otherwise") << QList<Product>{{"软线", "米"}} << true << "铜软线";
    }
    void savedByTheBills()
    {
        QFETCH(QList<Product>, products);
        QFETCH(bool, recordProducts);
        QFETCH(QString, noteName);
        using namespace BillKindId;
        test::AddBillCustomers();
        test::LoadBillSettings();
        SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 0))); // the generated rows' day
        SysParas.savehint = "0";
        SysParas.AUTOSAVEMODEL = recordProducts ? "1" : "0";
        for (QString *on : {&SysParas.SSHAUTO, &SysParas.SSHAUTOPRICE, &SysParas.CRKAUTO, &SysParas.CRKAUTOPRICE})
            *on = "1";
        for (const Product &p : products)
            Data().Exec("insert into cqproduct (FClassID, fname, fxinghao, fguige, funit, FHide) values (1,?,'BVR','4',?,?)",
                        {p.name, p.unit, p.hide});
        const auto header = [](const char *number, const QString &partner) {
            BillHeader h;
            h.insert("fbillno", number);
            h.insert("fdate", "2024-05-07");
            h.insert("fcs", partner);
            h.insert("fstock", "成品仓库");
            h.insert("fzhidan", "admin");
            return h;
        };
        const auto line = [](TStringGridPlus &g, const char *table, const QString &name, const char *qty,
                             const char *price, const char *amount) {
            LoadGridLayout(g, table, 2);
            for (const auto &[field, text] : {std::pair{"FNAME", name}, {"FXINGHAO", "BVR"}, {"FGUIGE", "4"}, {"FUNIT", "米"},
                                              {"FQTY", qty}, {"FPRICE", price}, {"FAMOUNT", amount}})
                g.SetCellByField(field, 1, text);
        };
        TStringGridPlus purchase, note;
        line(purchase, "cqcgbill", "软线", "20", "3", "60");
        QVERIFY(SaveLineBill(*FindLineBillKind(Purchase), "0", header("CG-1", "丙铜业"), purchase).saved);
        line(note, "cqsalebill", noteName, "6", "5", "30");
        note.SetCellByField("FGRCB", 1, "3");
        QVERIFY(SaveSaleBill("0", header("XS-1", "甲公司"), note).saved);
        // As the saves store them: the note's issue names none with one blank (or its name),
        // the purchase's receipt 软线; with the switch on the note's save records the product
        // without a name.
        QCOMPARE(QueryFirstValue("select group_concat(quote(fname), ',') from (select fname from cqstockbill"
                                 " order by ftype)"),
                 QString("'%1','软线'").arg(noteName.isEmpty() ? " " : noteName));
        if (recordProducts && products.isEmpty())
            QCOMPARE(QueryFirstValue("select group_concat(quote(fname), ',') from cqproduct where fxinghao='BVR'"),
                     QString("''"));

        const QStringList one{"软线|BVR|4|米|14.00"};
        QCOMPARE(query(), one);
        TStockViewFilter lineView; // the stock view of the note's line
        lineView.model = "BVR";
        lineView.guige = "4";
        lineView.modelWhole = true;
        QCOMPARE(query(lineView), one);
        QCOMPARE(report("TfrmRptCKCP01", {}, 5), QStringList{"软线|BVR|4|米|||20.00|60.00|6.00|18.00|14.00|42.00"});
        QCOMPARE(report("TfrmRptCKCP03", {{"cb21", true}, {"cb22", true}}, 5), QStringList{"软线|BVR|4|米||||6.00|30.00"});
    }
};

QTEST_GUILESS_MAIN(TestStockProductLines)
#include "tst_stockproductlines.moc"
