// The report grids on a small fixture, each figure checked against a sum written out by hand:
// the summaries (deliveries, returns and void notes; the date range on both ends; the
// filters), the detail lines, the two-level statistics with their subtotal rows, the order
// statistics, and the footer precision rule.
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include <QtTest>

using namespace norix;

namespace {

using Boxes = QHash<QString, QString>;

void sale(int id, const char *date, const char *cs, const char *name, const char *model, const char *spec,
          const char *unit, double qty, double price, const QVariant &cost, const QVariant &status, int ftype,
          const char *salesperson, const char *driver)
{
    Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige, funit,"
                " fqty, fprice, famount, FGRCB, FBillStatus, fyewuyuan, fsiji) values (?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {id, ftype, QStringLiteral("XS-%1").arg(id), date, cs, name, model, spec, unit, qty, price, qty * price,
                 cost, status, salesperson, driver});
}

void order(int id, const char *date, const char *cs, const char *model, const char *spec, double qty, double price,
           const char *status)
{
    Data().Exec("insert into cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, fname, fxinghao, fguige, funit, fqty,"
                " fprice, famount, FGRCB, FBillStatus, fjhdate) values (?,1,?,?,?,'线',?,?,'卷',?,?,?,?,?,'2024-04-01')",
                {id, QStringLiteral("DD-%1").arg(id), date, cs, model, spec, qty, price, qty * price, price - 1, status});
}

// March 2024: deliveries, a return, a void note, lines on both ends of the range and outside.
void fixture()
{
    sale(1, "2024-03-05", "华南五金", "铜芯线", "BV", "2.5", "卷", 10, 100, 80, "已审核", 1, "张三", "老李");
    sale(2, "2024-03-10", "华南五金", "铜芯线", "BV", "4", "卷", 5, 150, 120, "未审核", 1, "张三", "老王");
    sale(3, "2024-03-12", "华南五金", "铜芯线", "BV", "2.5", "卷", -2, 100, 80, "", 2, "张三", "老李"); // return
    sale(4, "2024-03-15", "华南五金", "铜芯线", "BV", "2.5", "卷", 100, 100, 80, "已作废", 1, "张三", "老李");
    sale(5, "2024-03-01", "东莞电器", "护套线", "RVV", "3x1.5", "米", 200, 3.5, 3, QVariant(), 1, "李四", "老李");
    sale(6, "2024-04-01", "东莞电器", "护套线", "RVV", "3x1.5", "米", 50, 3.5, 3, "已审核", 1, "李四", "老李");
    sale(7, "2024-03-31", "东莞电器", "护套线", "RVV", "3x1.5", "米", 100, 3.6, QVariant(), "已审核", 1, "李四", "");
    sale(8, "2024-02-29", "东莞电器", "护套线", "RVV", "3x1.5", "米", 7, 3.5, 3, "已审核", 1, "李四", "老李");
    order(1, "2024-03-02", "华南五金", "BV", "2.5", 20, 100, "未审核");
    order(2, "2024-03-03", "华南五金", "BV", "2.5", 0, 100, "已审核");
    order(3, "2024-03-04", "东莞电器", "RVV", "3x1.5", 50, 4, "已作废");
    order(4, "2024-03-06", "东莞电器", "RVV", "3x1.5", 30, 4, "已审核");
}

TReportInput march(QHash<QString, QString> boxes = {}, int mode = 0)
{
    return {QDate(2024, 3, 1), QDate(2024, 3, 31), boxes, mode};
}

// Runs a window's grid of a mode; the rows as "cell|cell|..." from column 1, the footer last.
QStringList run(const QString &cls, const TReportInput &in, std::optional<TReportRefusal> *refusal = nullptr)
{
    const TReportDef *def = FindReportDef(cls);
    if (!def)
        return {"no report " + cls};
    TStringGridPlus g;
    const TReportGrid &grid = *def->modes.at(in.mode).grid;
    grid.Init(g);
    const auto r = grid.Fill(g, in);
    if (refusal)
        *refusal = r;
    QStringList rows;
    for (int row = 1; row < g.RowCount(); ++row)
        rows << g.RowTexts(row).mid(1).join("|");
    return rows;
}

} // namespace

class TestReportQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        SysParas.qtyround = "#0.00";
        SysParas.priceround = "#0.00";
        SysParas.jineround = "#,##0.00";
        fixture();
    }
    void cleanup() { env.reset(); }

    // One row per group, net of returns, void notes left out, the range taken on both ends;
    // the profit of a line without cost price counts nothing.
    void summaries_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("customer") << "TfrmRptSale01"
                                  << QStringList{"东莞电器|300.00|1,060.00|100.00|", // 200x3.5 + 100x3.6; 200x0.5
                                                 "华南五金|13.00|1,550.00|310.00|",  // 10+5-2; 1000+750-200; 200+150-40
                                                 "合计|313.000|2610.000|410.000|"};
        QTest::newRow("product") << "TfrmRptSale02"
                                 << QStringList{"护套线|RVV|3x1.5|300.00|1,060.00|100.00|",
                                                "铜芯线|BV|2.5|8.00|800.00|160.00|",
                                                "铜芯线|BV|4|5.00|750.00|150.00|",
                                                "合计|||313.000|2610.000|410.000|"};
        QTest::newRow("salesperson") << "TfrmRptSale20"
                                     << QStringList{"张三|13.00|1,550.00|310.00|", "李四|300.00|1,060.00|100.00|",
                                                    "合计|313.000|2610.000|410.000|"};
        QTest::newRow("driver") << "TfrmRptSale21"
                                << QStringList{"|100.00|360.00|0.00|",             // no driver: one group
                                               "老李|208.00|1,500.00|260.00|",     // 10-2+200; 1000-200+700; 200-40+100
                                               "老王|5.00|750.00|150.00|",
                                               "合计|313.000|2610.000|410.000|"};
    }
    void summaries()
    {
        QFETCH(QString, cls);
        QFETCH(QStringList, rows);
        QCOMPARE(run(cls, march()), rows);
    }

    void summaryRowsHaveTheirButton()
    {
        const TReportDef *def = FindReportDef("TfrmRptSale01");
        TStringGridPlus g;
        def->modes[0].grid->Init(g);
        def->modes[0].grid->Fill(g, march());
        QCOMPARE(g.ButtonCaption(5, 1), QStringLiteral("点击查看"));
        QVERIFY(g.HasButton(5, 2));
        QVERIFY(!g.HasButton(5, g.FooterRow()));
        // Nothing in the range: one empty row without a button, zero sums.
        def->modes[0].grid->Init(g);
        def->modes[0].grid->Fill(g, {QDate(2023, 1, 1), QDate(2023, 1, 31), {}, 0});
        QCOMPARE(g.RowCount(), 3);
        QVERIFY(!g.HasButton(5, 1));
        QCOMPARE(g.RowTexts(2).mid(1).join("|"), QStringLiteral("合计|0.000|0.000|0.000|"));
    }

    // Filters keep what contains the text as typed; the product boxes always apply, so a
    // line without model never shows.
    void filters_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("part of a name") << "TfrmRptSale01" << "edcs" << "华南" << QStringList{"华南五金"};
        QTest::newRow("a wildcard is a character") << "TfrmRptSale01" << "edcs" << "%" << QStringList{""};
        QTest::newRow("underscore too") << "TfrmRptSale20" << "edyewuyuan" << "_" << QStringList{""};
        QTest::newRow("model part") << "TfrmRptSale02" << "edxinghao" << "rv" << QStringList{"护套线"};
        QTest::newRow("spec") << "TfrmRptSale02" << "edguige" << "2.5" << QStringList{"铜芯线"};
    }
    void filters()
    {
        QFETCH(QString, cls);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QStringList got;
        for (const QString &r : run(cls, march({{box, text}})))
            if (!r.startsWith("合计"))
                got << r.section('|', 0, 0);
        QCOMPARE(got, keys);
    }

    void productWithoutModelNeverShows()
    {
        Data().Exec("update cqsalebill set fxinghao=null where FInterID=2");
        const QStringList rows = run("TfrmRptSale02", march());
        QCOMPARE(rows.size(), 3);
        QVERIFY(!rows.join(";").contains("|4|"));
    }

    // The lines of one customer (exact name), by date; a return shows negative; the footer
    // sums.
    void detailLines()
    {
        std::optional<TReportRefusal> refused;
        const QStringList rows = run("TfrmRptSale01_Det", march({{"edcs", "华南五金"}}), &refused);
        QVERIFY(!refused);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].section('|', 0, 6), QStringLiteral("1|2024-03-05|XS-1||华南五金|BV|2.5"));
        QCOMPARE(rows[2].section('|', 0, 0), QStringLiteral("3"));
        QCOMPARE(rows[2].section('|', 9, 14), QStringLiteral("-2.00||卷|100.00|-200.00|-40.00"));
        QCOMPARE(rows[3].section('|', 4, 14), QStringLiteral("合计|||||13.000||||1550.000|310.000"));
        // A line without cost price shows a profit of zero.
        const QStringList dg = run("TfrmRptSale01_Det", march({{"edcs", "东莞电器"}}));
        QCOMPARE(dg[1].section('|', 14, 14), QStringLiteral("0.00"));
        QCOMPARE(run("TfrmRptSale01_Det", march({{"edcs", "华南"}})).size(), 2); // no line, the footer
        // The driver detail shows the driver last.
        QCOMPARE(run("TfrmRptSale21_Det", march({{"edsiji", "老王"}}))[0].section('|', -1), QStringLiteral("老王"));
    }

    // The profit of a line is its amount less its cost, so a discount lowers it: 10 at 10
    // with discount 8 (amount 80.00) at cost 5 makes 30.00, in the summaries and the lines.
    void profitIsAmountLessCost_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("profitCol"); // from column 1
        QTest::newRow("customer summary") << "TfrmRptSale01" << "edcs" << 3;
        QTest::newRow("customer lines") << "TfrmRptSale01_Det" << "edcs" << 14;
        QTest::newRow("customer-product") << "TfrmRptSale03" << "edcs" << 8;
    }
    void profitIsAmountLessCost()
    {
        QFETCH(QString, cls);
        QFETCH(QString, box);
        QFETCH(int, profitCol);
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige,"
                    " fqty, fprice, FZhekou, famount, FGRCB, FBillStatus) values"
                    " (9, 1, 1, 'XS-9', '2024-03-20', '折扣五金', '线', 'BV', '6', 10, 10, 8, 80, 5, '未审核')");
        const QStringList rows = run(cls, march({{box, "折扣五金"}}));
        QVERIFY2(rows.size() >= 2, qPrintable(rows.join(";")));
        QCOMPARE(rows[0].section('|', profitCol, profitCol), QStringLiteral("30.00"));
    }

    void detailRefusesAnEmptyBox_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<Boxes>("boxes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        QTest::newRow("customer") << "TfrmRptSale01_Det" << Boxes{{"edcs", ""}} << "必须输入【客户名称】！" << "edcs";
        QTest::newRow("model first") << "TfrmRptSale02_Det" << Boxes{} << "必须输入【型号】！" << "edxinghao";
        QTest::newRow("then spec") << "TfrmRptSale02_Det" << Boxes{{"edxinghao", "BV"}} << "必须输入【规格】！" << "edguige";
        QTest::newRow("salesperson") << "TfrmRptSale20_Det" << Boxes{} << "必须输入【业务员】！" << "edyewuyuan";
        QTest::newRow("driver") << "TfrmRptSale21_Det" << Boxes{} << "必须输入【司机姓名】！" << "edsiji";
        QTest::newRow("order product") << "TfrmRptSale07_Det_2" << Boxes{} << "必须输入【产品名称】！" << "edxinghao";
    }
    void detailRefusesAnEmptyBox()
    {
        QFETCH(QString, cls);
        QFETCH(Boxes, boxes);
        QFETCH(QString, message);
        QFETCH(QString, box);
        std::optional<TReportRefusal> refused;
        const QStringList rows = run(cls, march(boxes), &refused);
        QVERIFY(refused);
        QCOMPARE(refused->message, message);
        QCOMPARE(refused->box, box);
        QCOMPARE(rows.size(), 2); // the empty row and the empty footer
        QVERIFY(QString(rows[0]).remove('|').isEmpty());
    }

    // Each customer's lines, then its subtotal row; the name on the first line only; the
    // footer totals the lines.
    void customerProduct()
    {
        QCOMPARE(run("TfrmRptSale03", march()),
                 (QStringList{"东莞电器|东莞电器|护套线|RVV|3x1.5|300.00|米|1,060.00|100.00",
                              "|客户小计||||300.00||1,060.00|100.00",
                              "华南五金|华南五金|铜芯线|BV|2.5|8.00|卷|800.00|160.00",
                              "华南五金||铜芯线|BV|4|5.00|卷|750.00|150.00",
                              "|客户小计||||13.00||1,550.00|310.00",
                              "|所有合计||||313.000||2610.000|410.000"}));
        // Nothing in the range: one subtotal row without sums.
        QCOMPARE(run("TfrmRptSale03", {QDate(2023, 1, 1), QDate(2023, 1, 2), {}, 0}),
                 (QStringList{"|客户小计|||||||", "|所有合计||||0.000||0.000|0.000"}));
    }

    // Products told apart field by field: "A"+"BC" and "AB"+"C" are two groups; a group that
    // cancels out leaves its subtotal cells empty.
    void productCustomerGroupsFieldByField()
    {
        sale(20, "2024-05-02", "甲", "A", "BC", "X", "米", 1, 10, 5, "", 1, "", "");
        sale(21, "2024-05-03", "乙", "AB", "C", "X", "米", 2, 10, 5, "", 1, "", "");
        sale(22, "2024-05-04", "乙", "AB", "C", "X", "米", -2, 10, 5, "", 2, "", "");
        const QStringList rows = run("TfrmRptSale04", {QDate(2024, 5, 1), QDate(2024, 5, 31), {}, 0});
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].section('|', 1), QStringLiteral("A|BC|X|甲|1.00|米|10.00|5.00"));
        QCOMPARE(rows[1].section('|', 1), QStringLiteral("产品小计||||1.00||10.00|5.00"));
        QCOMPARE(rows[2].section('|', 1), QStringLiteral("AB|C|X|乙|0.00|米|0.00|0.00"));
        QCOMPARE(rows[3].section('|', 1), QStringLiteral("产品小计|||||||"));
        QCOMPARE(rows[4].section('|', 1, 1), QStringLiteral("所有合计"));
    }

    // Orders by customer and by product; void orders left out, delivered or not.
    void orderStatistics()
    {
        // Profit: quantity x (price - cost), the cost being price - 1 here.
        QCOMPARE(run("TfrmRptSale07", march()),
                 (QStringList{"东莞电器|30.00|120.00|30.00|", "华南五金|20.00|2,000.00|20.00|",
                              "合计|50.000|2120.000|50.000|"}));
        QCOMPARE(run("TfrmRptSale07", march({}, 1)),
                 (QStringList{"线|BV|2.5|20.00|2,000.00|20.00|", "线|RVV|3x1.5|30.00|120.00|30.00|",
                              "合计|||50.000|2120.000|50.000|"}));
        const QStringList lines = run("TfrmRptSale07_Det", march({{"edcs", "华南五金"}}));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1].section('|', 9, 13), QStringLiteral("0.00||卷|0.00|2024-04-01")); // zero shows as zero
        QCOMPARE(run("TfrmRptSale07_Det_2", march({{"edxinghao", "RVV"}, {"edguige", "3x1.5"}})).size(), 2);
    }

    // The footer's sums, made as the rows are filled, are the sums of the cells' texts as
    // shown (what the grid reads back from its cells), whatever the patterns round.
    void footerSumsAreTheCellsSums_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("amount");
        for (const char *cls : {"TfrmRptSale01", "TfrmRptSale01_Det"})
            for (const auto &[qty, amount] : {std::pair{"#0.00", "#,##0.00"}, std::pair{"#0", "#0.#"}, std::pair{"#0.000", "#,##0"}})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(cls, qty, amount)))
                    << cls << (QString(cls).endsWith("_Det") ? "东莞电器" : "") << qty << amount;
    }
    void footerSumsAreTheCellsSums()
    {
        QFETCH(QString, cls);
        QFETCH(QString, box);
        QFETCH(QString, qty);
        QFETCH(QString, amount);
        SysParas.qtyround = qty;
        SysParas.jineround = amount;
        // Amounts that round: a third, half cents, a thousand and more.
        sale(20, "2024-03-20", "东莞电器", "护套线", "RVV", "3x1.5", "米", 1.0 / 3, 1.005, 0.5, "已审核", 1, "李四", "");
        sale(21, "2024-03-21", "东莞电器", "护套线", "RVV", "3x1.5", "米", 2.5, 1234.565, 0.125, "已审核", 1, "李四", "");
        const TReportDef *def = FindReportDef(cls);
        QVERIFY(def);
        TStringGridPlus g;
        const TReportGrid &grid = *def->modes.at(0).grid;
        grid.Init(g);
        QVERIFY(!grid.Fill(g, march({{"edcs", box}})));
        int sums = 0;
        for (int c = 1; c < g.ColCount(); ++c) {
            const QString shown = g.Cells(c, g.FooterRow());
            if (shown.isEmpty() || !TryCellNumber(shown))
                continue;
            QCOMPARE(g.CalcFooterSum(c), shown);
            ++sums;
        }
        QCOMPARE(sums, 3); // quantity, amount, profit
    }

    // Footer precision: the longer of the quantity and price patterns, minus 2, at least 2.
    void footerPrecision_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("footer");
        QTest::newRow("five and four characters") << "#0.00" << "#0.0" << "313.000";
        QTest::newRow("both four") << "#0.0" << "#0.0" << "313.00";
        QTest::newRow("short patterns: at least 2") << "#0" << "0" << "313.00";
        QTest::newRow("price longer") << "#0" << "#0.0000" << "313.00000";
        QTest::newRow("separators count") << "#,##0.00" << "#0.00" << "313.000000";
    }
    void footerPrecision()
    {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, footer);
        SysParas.qtyround = qty;
        SysParas.priceround = price;
        QCOMPARE(run("TfrmRptSale01", march()).last().section('|', 1, 1), footer);
    }
};

QTEST_GUILESS_MAIN(TestReportQueries)
#include "tst_reportqueries.moc"
