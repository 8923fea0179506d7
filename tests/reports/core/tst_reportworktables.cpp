// The reports that write before they sum, on small fixtures: the commission report with
// its rate refresh (deliveries, a return, a void line, lines outside the range, a product
// without rate, a rate that is not a number), the ABC analyses (cumulative sums, shares,
// classes, the first row above the A limit, a total of 0, a refused run leaving the work
// table as it was) and the profit report's work table.
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "reports/core/AbcLimits.h"
#include "reports/core/ReportDef.h"
#include "reports/core/ReportFamilies.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace norix;

namespace {

void sale(int id, const char *date, const char *cs, const char *model, const char *spec, double qty, double price,
          const char *status, const char *salesperson = "", const char *rate = "")
{
    Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fxinghao, fguige, funit, fqty,"
                " fprice, famount, FBillStatus, fyewuyuan, FTCL) values (?,1,?,?,?,?,?,?,'卷',?,?,?,?,?,?)",
                {id, qty < 0 ? 2 : 1, QStringLiteral("XS-%1").arg(id), date, cs, model, spec, qty, price, qty * price,
                 status, salesperson, rate});
}

void product(int id, const char *model, const char *spec, const char *rate)
{
    Data().Exec("insert into cqproduct (FModelID, FXinghao, FGuige, FTCL) values (?,?,?,?)", {id, model, spec, rate});
}

void stockIn(int id, const char *date, const char *model, const char *spec, const char *unit, double qty, double amount,
             const char *status = "已审核", int type = 1)
{
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, FDate, fxinghao, fguige, funit, fqty, famount, FBillStatus)"
                " values (?,1,?,?,?,?,?,?,?,?)",
                {id, type, date, model, spec, unit, qty, amount, status});
}

TReportInput march(QHash<QString, QString> boxes = {}, int mode = 0)
{
    return {QDate(2024, 3, 1), QDate(2024, 3, 31), boxes, mode};
}

// Runs a window's grid; the data rows and the footer as "cell|cell|..." from column 1.
QStringList run(const QString &cls, const TReportInput &in, std::optional<TReportRefusal> *refusal = nullptr,
                TStringGridPlus *out = nullptr)
{
    const TReportDef *def = FindReportDef(cls);
    if (!def)
        return {"no report " + cls};
    TStringGridPlus own;
    TStringGridPlus &g = out ? *out : own;
    const TReportGrid &grid = *def->modes.at(in.mode).grid;
    grid.Init(g);
    const auto r = grid.Fill(g, in);
    if (refusal)
        *refusal = r;
    QStringList rows;
    for (int row = g.FirstDataRow(); row < g.RowCount(); ++row)
        rows << g.RowTexts(row).mid(1).join("|");
    return rows;
}

QStringList rates()
{
    QStringList out;
    QSqlQuery q = Data().Exec("select FInterID, FTCL from cqsalebill order by FInterID");
    while (q.next())
        out << q.value(0).toString() + "=" + q.value(1).toString();
    return out;
}

QStringList table(const QString &sql)
{
    QStringList out;
    QSqlQuery q = Data().Exec(sql);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << q.value(c).toString();
        out << cells.join("|");
    }
    return out;
}

} // namespace

class TestReportWorkTables : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        SysParas.qtyround = "#0.00";
        SysParas.priceround = "#0.00";
        SysParas.jineround = "#,##0.00";
        SysParas.ABC_A = "70";
        SysParas.ABC_B = "90";
        SysParas.ABC_C = "100";
    }
    void cleanup() { env.reset(); }

    // The summary refreshes the rates of the lines of its range from the first product of
    // their model and specification, then sums amount x rate; a product without rate gives
    // "0.00"; a return lowers the commission; void lines get their rate but count nothing;
    // a line outside the range keeps its rate. A changed rate acts at the next run.
    void commission()
    {
        product(1, "BV", "2.5", "0.03");
        product(2, "BV", "4", "");
        product(3, "RVV", "3x1.5", " 0.05 ");
        product(4, "RVV", "3x1.5", "0.9"); // a second product of the same pair: not read
        sale(1, "2024-03-05", "华南", "BV", "2.5", 10, 100, "已审核", "张三");
        sale(2, "2024-03-10", "华南", "BV", "4", 5, 150, "", "张三", "0.2");
        sale(3, "2024-03-12", "华南", "BV", "2.5", -2, 100, "", "张三");
        sale(4, "2024-03-15", "华南", "BV", "2.5", 100, 100, "已作废", "张三");
        sale(5, "2024-03-31", "东莞", "RVV", "3x1.5", 200, 3.5, "已审核", "李四");
        sale(6, "2024-04-01", "东莞", "RVV", "3x1.5", 50, 3.5, "已审核", "李四", "0.5");
        sale(7, "2024-03-20", "东莞", "X", "", 1, 10, "", "李四"); // no such product

        QCOMPARE(run("TfrmRptSale22", march()), (QStringList{"张三|13.00|1,550.00|24.00|", // 30 + 0 - 6
                                                             "李四|201.00|710.00|35.00|",
                                                             "合计|214.000|2260.000|59.000|"}));
        QCOMPARE(rates(), (QStringList{"1=0.03", "2=0.00", "3=0.03", "4=0.03", "5=0.05", "6=0.5", "7=0.00"}));

        Data().Exec("update cqproduct set FTCL='0.04' where FModelID=1");
        QCOMPARE(run("TfrmRptSale22", march({{"edyewuyuan", "张"}})),
                 (QStringList{"张三|13.00|1,550.00|32.00|", "合计|13.000|1550.000|32.000|"}));

        // The detail reads the stored rates; its salesperson must be given.
        QCOMPARE(run("TfrmRptSale22_Det", march({{"edyewuyuan", "张三"}})).last(),
                 QStringLiteral("||||合计|||13.000||1550.000||32.000||||||||||||||"));
        const QStringList lines = run("TfrmRptSale22_Det", march({{"edyewuyuan", "张三"}}));
        QCOMPARE(lines.first().section('|', 10, 11), QStringLiteral("0.04|40.00"));
        std::optional<TReportRefusal> refused;
        run("TfrmRptSale22_Det", march({{"edyewuyuan", ""}}), &refused);
        QVERIFY(refused);
        QCOMPARE(refused->message, QStringLiteral("必须输入【业务员】！"));
    }

    // The refresh writes only the lines whose rate changes: a second run over the same
    // range writes nothing, a changed product rate rewrites exactly that product's lines
    // of the range (a void one too), and a line outside the range is never touched.
    void commissionWritesOnlyChangedRates()
    {
        product(1, "BV", "2.5", "0.03");
        product(2, "RVV", "3x1.5", "0.05");
        sale(1, "2024-03-05", "华南", "BV", "2.5", 10, 100, "", "张三");
        sale(2, "2024-03-06", "华南", "RVV", "3x1.5", 10, 100, "", "张三", "0.05");
        sale(3, "2024-03-07", "华南", "BV", "2.5", 5, 100, "已作废", "张三", "0.03");
        sale(4, "2024-03-08", "华南", "X", "", 5, 100, "", "李四", "0.00");
        sale(5, "2024-04-01", "华南", "BV", "2.5", 5, 100, "", "张三", "0.01");
        const auto changes = [] { return QueryFirstValue("select total_changes()").toInt(); };

        int before = changes();
        run("TfrmRptSale22", march());
        QCOMPARE(changes() - before, 1); // line 1 had no rate yet
        before = changes();
        run("TfrmRptSale22", march());
        QCOMPARE(changes() - before, 0);

        Data().Exec("update cqproduct set FTCL='0.04' where FModelID=1");
        before = changes();
        QCOMPARE(run("TfrmRptSale22", march()).first(), QStringLiteral("张三|20.00|2,000.00|90.00|"));
        QCOMPARE(changes() - before, 2);
        QCOMPARE(rates(), (QStringList{"1=0.04", "2=0.05", "3=0.04", "4=0.00", "5=0.01"}));
    }

    // A rate that is not a number refuses the run, naming the product, and nothing is
    // written; a bad rate of a product without lines in the range, or of a second product
    // of a pair, stops nothing.
    void commissionRateNotANumber()
    {
        product(1, "BV", "2.5", "0.03");
        product(2, "RVV", "3x1.5", "3%");
        product(3, "BV", "2.5", "abc");   // not the first of its pair
        product(4, "BVR", "6", "0.03x");  // no line in the range
        sale(1, "2024-03-05", "华南", "BV", "2.5", 10, 100, "", "张三", "0.01");
        sale(2, "2024-03-06", "华南", "RVV", "3x1.5", 10, 100, "", "张三", "0.02");
        sale(3, "2024-04-06", "华南", "BVR", "6", 10, 100, "", "张三");
        std::optional<TReportRefusal> refused;
        QCOMPARE(run("TfrmRptSale22", march(), &refused).first(), QStringLiteral("||||")); // the empty grid
        QVERIFY(refused);
        QVERIFY2(refused->message.contains("RVV") && refused->message.contains("3x1.5") && refused->message.contains("3%"),
                 qPrintable(refused->message));
        QCOMPARE(rates(), (QStringList{"1=0.01", "2=0.02", "3="}));

        Data().Exec("update cqproduct set FTCL='0.1' where FModelID=2");
        refused.reset();
        QCOMPARE(run("TfrmRptSale22", march(), &refused).first(), QStringLiteral("张三|20.00|2,000.00|130.00|"));
        QVERIFY(!refused);
    }

    void abcClasses_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("cls");
        QTest::newRow("below A") << 69.99 << "A";
        QTest::newRow("A itself") << 70.0 << "A";
        QTest::newRow("above A") << 70.01 << "B";
        QTest::newRow("B itself") << 90.0 << "B";
        QTest::newRow("C itself") << 100.0 << "C";
        QTest::newRow("above C") << 100.01 << "";
    }
    void abcClasses()
    {
        QFETCH(double, share);
        QFETCH(QString, cls);
        QCOMPARE(AbcClass(share, 70, 90, 100), cls);
    }

    // Customers ranked by net amount or net quantity: delivered, returned and net figures,
    // running sums and their shares, classes; the first row is A even above the A limit; a
    // share above C has no class; a customer with void lines only is listed with zeros.
    void abcCustomers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("by amount")
            << 1
            << QStringList{"甲|95.00|0.00|95.00|950.00|0.00|950.00|||950.00|105.56%|A",
                           "乙|6.00|1.00|5.00|60.00|10.00|50.00|||1,000.00|111.11%|",
                           "丙|0.00|0.00|0.00|0.00|0.00|0.00|||1,000.00|111.11%|",
                           "丁|0.00|10.00|-10.00|0.00|100.00|-100.00|||900.00|100.00%|C",
                           "合计|101.000|11.000|90.000|1010.000|110.000|900.000|||||"};
        QTest::newRow("by quantity")
            << 0
            << QStringList{"甲|95.00|0.00|95.00|950.00|0.00|950.00|95.00|105.56%|||A",
                           "乙|6.00|1.00|5.00|60.00|10.00|50.00|100.00|111.11%|||",
                           "丙|0.00|0.00|0.00|0.00|0.00|0.00|100.00|111.11%|||",
                           "丁|0.00|10.00|-10.00|0.00|100.00|-100.00|90.00|100.00%|||C",
                           "合计|101.000|11.000|90.000|1010.000|110.000|900.000|||||"};
    }
    void abcCustomers()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, rows);
        sale(1, "2024-03-01", "甲", "BV", "2.5", 95, 10, "");
        sale(2, "2024-03-02", "乙", "BV", "2.5", 6, 10, "");
        sale(3, "2024-03-03", "乙", "BV", "2.5", -1, 10, "");
        sale(4, "2024-03-04", "丙", "BV", "2.5", 50, 10, "已作废");
        sale(5, "2024-03-31", "丁", "BV", "2.5", -10, 10, "");
        sale(6, "2024-04-01", "戊", "BV", "2.5", 10, 10, ""); // outside
        TStringGridPlus g;
        QStringList got = run("TfrmRptSale05", march({}, mode), nullptr, &g);
        got.removeAt(got.size() - 1);
        // the hidden pair holds its texts: compare the shown columns only
        const TReportDef *def = FindReportDef("TfrmRptSale05");
        for (int c : def->modes.at(mode).grid->HiddenColumns())
            for (int r = g.FirstDataRow(); r < g.RowCount(); ++r)
                g.SetCells(c, r, QString());
        QStringList shown;
        for (int r = g.FirstDataRow(); r < g.RowCount(); ++r)
            shown << g.RowTexts(r).mid(1).join("|");
        QCOMPARE(shown, rows);
        QCOMPARE(g.FixedRows(), 2);
        QCOMPARE(g.Cells(2, 0), QStringLiteral("数量"));
        QCOMPARE(g.Cells(4, 1), QStringLiteral("净量"));
        QVERIFY(g.CellFont(12, 5).bold);
        QCOMPARE(table("select fcs, fqty3, famount2 from _tmpCSABC order by fcs"),
                 (QStringList{"丁|-10|100", "丙|0|0", "乙|5|10", "甲|95|0"}));
    }

    // Nets that cancel out: the running sum falls to 0 (its cells empty), a total of 0 gives
    // no share; only the first row is classed. An empty range: one empty row, no class.
    void abcTotalOfZero()
    {
        sale(1, "2024-03-01", "甲", "BV", "2.5", 10, 10, "");
        sale(2, "2024-03-02", "乙", "BV", "2.5", -10, 10, "");
        QCOMPARE(run("TfrmRptSale05", march({}, 1)),
                 (QStringList{"甲|10.00|0.00|10.00|100.00|0.00|100.00|10.00||100.00||A",
                              "乙|0.00|10.00|-10.00|0.00|100.00|-100.00|||||",
                              "合计|10.000|10.000|0.000|100.000|100.000|0.000|||||"}));
        QCOMPARE(run("TfrmRptSale05", {QDate(2023, 1, 1), QDate(2023, 1, 31), {}, 1}).first(),
                 QStringLiteral("|||||||||||"));
    }

    // Products by model and specification, field by field; the first row is classed A by
    // its specification column, so a top product stored without specification keeps the
    // class of its share.
    void abcProducts()
    {
        sale(1, "2024-03-01", "甲", "BV", "", 90, 10, "");
        sale(2, "2024-03-02", "甲", "B", "V", 10, 10, "");
        const QStringList rows = run("TfrmRptSale06", march({}, 1));
        QCOMPARE(rows.value(0).section('|', 0, 1), QStringLiteral("BV|"));
        QCOMPARE(rows.value(0).section('|', 12, 12), QStringLiteral("B")); // 90% above A: stays B
        QCOMPARE(rows.value(1).section('|', 0, 1), QStringLiteral("B|V"));
        QCOMPARE(rows.value(1).section('|', 12, 12), QStringLiteral("C"));
    }

    // A limit that is not a number refuses the run before anything is written: the work
    // table keeps the rows of the last run.
    void abcBadLimitLeavesTheTable()
    {
        sale(1, "2024-03-01", "甲", "BV", "2.5", 10, 10, "");
        run("TfrmRptSale05", march({}, 1));
        Data().Exec("delete from cqsalebill");
        SysParas.ABC_B = "九十";
        std::optional<TReportRefusal> refused;
        run("TfrmRptSale05", march({}, 1), &refused);
        QVERIFY(refused);
        QVERIFY(refused->message.contains("B类"));
        QCOMPARE(table("select fcs, famount3 from _tmpCSABC"), QStringList{"甲|100"});
    }

    // The limits dialog's checks and store: empty first, then not a number; stored trimmed
    // in the parameter rows and in the settings record.
    void abcLimits()
    {
        QCOMPARE(CheckAbcLimitTexts("70", " ", "x")->message, QStringLiteral("必须输入【B类】！"));
        QCOMPARE(CheckAbcLimitTexts("70", "9o", "x")->box, QStringLiteral("edB"));
        QCOMPARE(CheckAbcLimitTexts("70", "9o", "x")->message, QStringLiteral("【B类】输入错误！"));
        QVERIFY(!CheckAbcLimitTexts("60", "85.5", "100"));
        SaveAbcLimits(" 60 ", "85.5", "100");
        QCOMPARE(SysParas.ABC_A, QStringLiteral("60"));
        QCOMPARE(QueryFirstValue("select fparameter from pisysparameter where fname='A级分类'"), QStringLiteral("60"));
        QCOMPARE(QueryFirstValue("select fparameter from pisysparameter where fname='B级分类'"), QStringLiteral("85.5"));
    }

    // The profit table of a product with deliveries, a return and stock-ins (one under
    // another unit, one void); a product sold only, one stocked in only; model and
    // specification matched field by field ("AB"+"C" is not "A"+"BC").
    void profit()
    {
        sale(1, "2024-03-05", "华南", "BV", "2.5", 10, 100, "");
        sale(2, "2024-03-06", "华南", "BV", "2.5", -2, 100, "");
        sale(3, "2024-03-07", "华南", "BV", "2.5", 50, 100, "已作废");
        sale(4, "2024-03-08", "华南", "AB", "C", 1, 30, "");
        sale(5, "2024-03-09", "华南", "BVR", "6", 3, 20, "");
        sale(6, "2024-03-10", "华南", "BVR", "6", -3, 20, "");
        stockIn(1, "2024-03-01", "BV", "2.5", "卷", 8, 640);
        stockIn(2, "2024-03-02", "BV", "2.5", "米", 100, 50); // another unit: no row of its own
        stockIn(3, "2024-03-03", "BV", "2.5", "卷", 8, 640, "已作废");
        stockIn(4, "2024-03-04", "A", "BC", "卷", 2, 40);
        stockIn(5, "2024-03-04", "RVV", "3x1.5", "米", 100, 300);
        stockIn(6, "2024-03-04", "RVV", "3x1.5", "米", 100, 300, "", 2); // stock-out
        QCOMPARE(run("TfrmRptSale10", march()), (QStringList{"A|BC|卷|||2.00|40.00|-40.00",
                                                             "AB|C|卷|1.00|30.00|||30.00",
                                                             "BV|2.5|卷|8.00|800.00|8.00|640.00|160.00",
                                                             "BVR|6|卷|||||", // sales and returns cancel out
                                                             "RVV|3x1.5|米|||100.00|300.00|-300.00",
                                                             "合计|||9.000|830.000|110.000|980.000|-150.000"}));
    }

    // A return lowers the net sales once: the stock-in its save generated is no stock-in
    // of the range (the purchase stock-in beside it is).
    void profitCountsAReturnOnce()
    {
        sale(1, "2024-03-05", "华南", "BV", "2.5", 20, 420, "");
        sale(2, "2024-03-06", "华南", "BV", "2.5", -5, 420, "");
        stockIn(1, "2024-03-02", "BV", "2.5", "卷", 15, 4500);
        stockIn(2, "2024-03-06", "BV", "2.5", "卷", 5, 2100);
        Data().Exec("update cqstockbill set fautotypeid=105, fautoid=2 where FInterID=2");
        QCOMPARE(run("TfrmRptSale10", march()), (QStringList{"BV|2.5|卷|15.00|6,300.00|15.00|4,500.00|1,800.00",
                                                             "合计|||15.000|6300.000|15.000|4500.000|1800.000"}));
    }
};

QTEST_MAIN(TestReportWorkTables)
#include "tst_reportworktables.moc"
