// The stock, income/expense and purchase reports on small fixtures: the opening, receipts,
// issues and closing of March after movements before and inside it (void rows left out),
// the removal of lines closing at zero, the statistics of one kind split by colour and
// warehouse or not, the alarm limits with the stock placed letter case aside; income and
// expense sums by item and handler; supply sums per supplier net of returns and the form a
// return opens in.
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include <QtTest>

using namespace norix;

namespace {

// A stock row; issues (kinds 2, 12) are stored negated as the stock bills store them.
void stock(int id, int kind, const char *date, const char *model, const char *spec, double qty, double amount,
           const char *status = "已审核", const char *warehouse = "成品仓", const char *color = "红",
           const char *name = "铜芯线")
{
    const double sign = (kind == 2 || kind == 12) ? -1 : 1;
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fname, fxinghao, fguige, funit,"
                " fcolor, fstock, fstockplace, fqty, famount, FBillStatus) values (?,1,?,?,?,?,?,?,'卷',?,?,'A1',?,?,?)",
                {id, kind, QStringLiteral("CK-%1").arg(id), date, name, model, spec, color, warehouse, sign * qty,
                 sign * amount, status});
}

void fixture()
{
    // BV 2.5: 10 in before March, 3 out before, 5 in and 4 out in March, a void receipt.
    stock(1, 1, "2024-02-10", "BV", "2.5", 10, 1000);
    stock(2, 2, "2024-02-20", "BV", "2.5", 3, 300);
    stock(3, 1, "2024-03-01", "BV", "2.5", 5, 500, "已审核", "成品仓", "蓝");
    stock(4, 2, "2024-03-31", "BV", "2.5", 4, 400, "已审核", "二号仓");
    stock(5, 1, "2024-03-15", "BV", "2.5", 100, 10000, "已作废");
    // BV 4: received and issued in March: closes at zero.
    stock(6, 1, "2024-03-05", "BV", "4", 6, 600);
    stock(7, 2, "2024-03-06", "BV", "4", 6, 600);
    // RVV (material): opening only; and a line whose only rows come after March.
    stock(8, 11, "2024-01-05", "RVV", "3x1.5", 200, 700, "已审核", "材料仓");
    stock(9, 11, "2024-04-01", "RVVP", "2x1", 50, 250, "已审核", "材料仓");
    stock(10, 12, "2024-03-20", "RVV", "3x1.5", 0, 0, "已作废", "材料仓");
}

TReportInput march(QHash<QString, QString> boxes = {}, QHash<QString, bool> checks = {}, int mode = 0)
{
    TReportInput in{QDate(2024, 3, 1), QDate(2024, 3, 31), boxes, mode};
    in.checks = checks;
    return in;
}

// The rows of a window's grid as "cell|cell|..." from column 1, the footer last.
QStringList run(const QString &cls, const TReportInput &in, TStringGridPlus *out = nullptr)
{
    const TReportDef *def = FindReportDef(cls);
    if (!def)
        return {"no report " + cls};
    TStringGridPlus local;
    TStringGridPlus &g = out ? *out : local;
    const TReportGrid &grid = *def->modes.at(in.mode).grid;
    grid.Init(g);
    grid.Fill(g, in);
    QStringList rows;
    for (int row = g.FirstDataRow(); row < g.RowCount(); ++row)
        rows << g.RowTexts(row).mid(1).join("|");
    return rows;
}

} // namespace

class TestStockReports : public QObject {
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

    // Opening nets every kind before the first day; receipts and issues count their kinds in
    // the range; the closing is their balance; the check box removes lines closing at zero.
    void balance_data()
    {
        QTest::addColumn<bool>("hideZero");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("rows");
        const QString bv25 = "铜芯线|BV|2.5|卷|7.00|700.00|5.00|500.00|4.00|400.00|8.00|800.00";
        const QString rvv = "铜芯线|RVV|3x1.5|卷|200.00|700.00|||||200.00|700.00";
        QTest::newRow("all lines") << false << ""
                                   << QStringList{bv25, "铜芯线|BV|4|卷|||6.00|600.00|6.00|600.00|0.00|0.00", rvv,
                                                  "铜芯线|RVVP|2x1|卷|||||||0.00|0.00",
                                                  "|合计|||207.000|1400.000|11.000|1100.000|10.000|1000.000|208.000|1500.000"};
        QTest::newRow("zero closing removed")
            << true << "" << QStringList{bv25, rvv, "|合计|||207.000|1400.000|5.000|500.000|4.000|400.000|208.000|1500.000"};
        QTest::newRow("one warehouse")
            << true << "材料" << QStringList{rvv, "|合计|||200.000|700.000|0.000|0.000|0.000|0.000|200.000|700.000"};
    }
    void balance()
    {
        QFETCH(bool, hideZero);
        QFETCH(QString, warehouse);
        QFETCH(QStringList, rows);
        QCOMPARE(run("TfrmRptCKCP01", march({{"edstock", warehouse}}, {{"cb11", hideZero}})), rows);
    }

    // A receipt stored without a warehouse (an empty cell is stored as NULL) counts in the
    // receipts as it counts in the stock on hand, so the closing stays the stock on hand.
    void balanceCountsRowsWithoutWarehouse()
    {
        Data().Exec("delete from cqstockbill");
        stock(1, 1, "2024-02-10", "BV", "2.5", 10, 1000);
        stock(2, 1, "2024-03-10", "BV", "2.5", 5, 500, "已审核", nullptr);
        QSqlQuery q = Data().Exec("select fstock from cqstockbill where FInterID=2");
        QVERIFY(q.next() && q.value(0).isNull());
        QCOMPARE(run("TfrmRptCKCP01", march()),
                 (QStringList{"铜芯线|BV|2.5|卷|10.00|1,000.00|5.00|500.00|||15.00|1,500.00",
                              "|合计|||10.000|1000.000|5.000|500.000|0.000|0.000|15.000|1500.000"}));
    }

    // A line spelled in two letter cases is one line, its opening counted whichever spelling
    // its rows before the first day carry (here not the one the line shows).
    void balanceOpeningOfAnotherSpelling()
    {
        Data().Exec("delete from cqstockbill");
        stock(1, 1, "2024-02-10", "bv", "2.5", 10, 1000, "已审核", "B仓");
        stock(2, 1, "2024-03-10", "BV", "2.5", 5, 500, "已审核", "A仓");
        QCOMPARE(run("TfrmRptCKCP01", march()),
                 (QStringList{"铜芯线|BV|2.5|卷|10.00|1,000.00|5.00|500.00|||15.00|1,500.00",
                              "|合计|||10.000|1000.000|5.000|500.000|0.000|0.000|15.000|1500.000"}));
    }

    // The receipts and issues of a line count whichever spelling their rows carry, so the
    // closing is the stock on hand: the opening spelled as the line shows it and the
    // movements in the other case, and the other way round.
    void balanceMovementsOfAnotherSpelling()
    {
        Data().Exec("delete from cqstockbill");
        stock(1, 1, "2024-02-10", "BV", "2.5", 10, 30);
        stock(2, 1, "2024-03-10", "bv", "2.5", 6, 18);
        stock(3, 2, "2024-03-11", "bv", "2.5", 2, 6);
        stock(4, 1, "2024-02-10", "bv", "4", 10, 30);
        stock(5, 1, "2024-03-10", "BV", "4", 6, 18);
        stock(6, 2, "2024-03-11", "BV", "4", 2, 6);
        QStringList figures;
        for (const QString &row : run("TfrmRptCKCP01", march()))
            figures << row.section('|', 4);
        QCOMPARE(figures, (QStringList{"10.00|30.00|6.00|18.00|2.00|6.00|14.00|42.00",
                                       "10.00|30.00|6.00|18.00|2.00|6.00|14.00|42.00",
                                       "20.000|60.000|12.000|36.000|4.000|12.000|28.000|84.000"}));
    }

    // The stock rows a delivery note and a sales return wrote carry the selling price: they
    // count at the sale line's cost, as the purchase receipt does, so the closing amount is
    // the cost of what is left (7 at 30). A sale line without a cost keeps its amount.
    void balanceValuesSaleRowsAtCost()
    {
        Data().Exec("delete from cqstockbill");
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fxinghao, fguige, fqty, fprice,"
                    " famount, FGRCB, FBillStatus) values (7,1,1,'XS-7','2024-03-05','BV','2.5',4,50,200,30,'已审核'),"
                    " (8,1,2,'TH-8','2024-03-20','BV','2.5',-1,50,-50,30,'已审核'),"
                    " (9,1,1,'XS-9','2024-03-21','BV','4',2,50,100,0,'已审核')");
        stock(1, 1, "2024-02-10", "BV", "2.5", 10, 300);
        stock(2, 2, "2024-03-05", "BV", "2.5", 4, 200);
        stock(3, 1, "2024-03-20", "BV", "2.5", 1, 50);
        stock(4, 1, "2024-02-10", "BV", "4", 5, 100);
        stock(5, 2, "2024-03-21", "BV", "4", 2, 100);
        Data().Exec("update cqstockbill set fautotypeid=103, fautoid=7, FSaleInterID=7, FSaleEntryID=1 where FInterID=2");
        Data().Exec("update cqstockbill set fautotypeid=105, fautoid=8, FSaleInterID=8, FSaleEntryID=1 where FInterID=3");
        Data().Exec("update cqstockbill set fautotypeid=103, fautoid=9, FSaleInterID=9, FSaleEntryID=1 where FInterID=5");
        QCOMPARE(run("TfrmRptCKCP01", march()),
                 (QStringList{"铜芯线|BV|2.5|卷|10.00|300.00|1.00|30.00|4.00|120.00|7.00|210.00",
                              "铜芯线|BV|4|卷|5.00|100.00|||2.00|100.00|3.00|0.00",
                              "|合计|||15.000|400.000|1.000|30.000|6.000|220.000|10.000|210.000"}));
    }

    // One kind only, void rows left out; split by colour and warehouse unless ignored;
    // stock-out figures positive.
    void kindStatistics_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("in, split") << "TfrmRptCKCP02" << false
                                   << QStringList{"铜芯线|BV|2.5|卷|蓝|成品仓|A1|5.00|500.00",
                                                  "铜芯线|BV|4|卷|红|成品仓|A1|6.00|600.00", "|合计||||||11.000|1100.000"};
        QTest::newRow("out, split") << "TfrmRptCKCP03" << false
                                    << QStringList{"铜芯线|BV|2.5|卷|红|二号仓|A1|4.00|400.00",
                                                   "铜芯线|BV|4|卷|红|成品仓|A1|6.00|600.00", "|合计||||||10.000|1000.000"};
        QTest::newRow("out, ignored") << "TfrmRptCKCP03" << true
                                      << QStringList{"铜芯线|BV|2.5|卷||||4.00|400.00", "铜芯线|BV|4|卷||||6.00|600.00",
                                                     "|合计||||||10.000|1000.000"};
        QTest::newRow("material out: only void") << "TfrmRptCKCP06" << false << QStringList{"||||||||", "|合计||||||0.000|0.000"};
    }
    void kindStatistics()
    {
        QFETCH(QString, cls);
        QFETCH(bool, ignore);
        QFETCH(QStringList, rows);
        QCOMPARE(run(cls, march({}, {{"cb21", ignore}, {"cb22", ignore}})), rows);
    }

    void splitByColourIntoTwoLines()
    {
        stock(11, 1, "2024-03-07", "BV", "2.5", 2, 200, "已审核", "成品仓", "蓝");
        stock(12, 1, "2024-03-08", "BV", "2.5", 1, 100, "已审核", "成品仓", "红");
        QCOMPARE(run("TfrmRptCKCP02", march({{"edguige", "2.5"}}, {{"cb22", true}})),
                 (QStringList{"铜芯线|BV|2.5|卷|红|||1.00|100.00", "铜芯线|BV|2.5|卷|蓝|||7.00|700.00",
                              "|合计||||||8.000|800.000"}));
    }

    // Levels of 0 or more listed; stock on hand beside them, letter case aside, to the first
    // product of its model and specification; marked when below the minimum (above the
    // maximum), not when equal.
    void alarm()
    {
        auto product = [](const char *model, const char *spec, double min, double max) {
            Data().Exec("insert into cqproduct (fname, fxinghao, fguige, funit, FMinStock, FMaxStock) values"
                        " ('线',?,?,'卷',?,?)",
                        {model, spec, min, max});
        };
        product("bv", "2.5", 9, 8);    // stock 8 (BV 2.5): below 9, equal to 8
        product("BV", "2.5", 0, 100);  // same model and spec: no stock of its own
        product("BV", "4", 0, -1);     // stock 0: not below 0; no maximum
        product("NYY", "1", 1, 0.5);   // no stock: below 1, not above 0.5
        TStringGridPlus g;
        QCOMPARE(run("TfrmRptCKCP04", march({}, {}, 0), &g),
                 (QStringList{"bv|2.5|卷|9.00|8.00|8.00", "BV|2.5|卷|0.00|100.00|0.00", "BV|4|卷|0.00|-1.00|0.00",
                              "NYY|1|卷|1.00|0.50|0.00"}));
        auto marked = [&g](int row) { return g.CellFont(6, row).bold && g.CellFont(6, row).italic; };
        QVERIFY(marked(1));
        QVERIFY(!marked(2));
        QVERIFY(!marked(3));
        QVERIFY(marked(4));
        QCOMPARE(run("TfrmRptCKCP04", march({}, {}, 1), &g),
                 (QStringList{"bv|2.5|卷|9.00|8.00|8.00", "BV|2.5|卷|0.00|100.00|0.00", "NYY|1|卷|1.00|0.50|0.00"}));
        QVERIFY(!marked(1));
        QVERIFY(!marked(3));
    }

    // Income and expense by item and by handler: the absolute value of each group's sum,
    // void bills and the other kind left out, both filters in either grouping.
    void incomeExpense_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("income by item") << "TfrmRptFinance02" << 0 << ""
                                        << QStringList{"||10.00|", "利息||50.00|", "租金||300.00|", "合计||360.000|"};
        QTest::newRow("income by handler, item filter")
            << "TfrmRptFinance02" << 1 << "" << QStringList{"|张三|300.00|", "|合计|300.000|"};
        QTest::newRow("expense by item") << "TfrmRptFinance03" << 0 << ""
                                         << QStringList{"运费||300.00|", "合计||300.000|"};
        QTest::newRow("expense by handler") << "TfrmRptFinance03" << 1 << "李"
                                            << QStringList{"|李四|300.00|", "|合计|300.000|"};
    }
    void incomeExpense()
    {
        QFETCH(QString, cls);
        QFETCH(int, mode);
        QFETCH(QString, handler);
        QFETCH(QStringList, rows);
        money();
        const QString item = mode == 1 && cls.endsWith("02") ? "租" : "";
        QCOMPARE(run(cls, march({{"edstyle", item}, {"edjingshou", handler}}, {}, mode)), rows);
    }

    // A detail window lists the bills of its one item with positive amounts; an empty item
    // is refused.
    void incomeExpenseDetail()
    {
        money();
        QCOMPARE(run("TfrmRptFinance02_Det", march({{"edstyle", "租金"}})),
                 (QStringList{"1|2024-03-02|SR-1||租金|500.00|张三|||", "2|2024-03-03|SR-2||租金|200.00|张三|||",
                              "||||合计|700.000||||"}));
        QCOMPARE(run("TfrmRptFinance03_Det", march({{"edstyle", "运费"}})).first(), QString("5|2024-03-04|ZC-5||运费|300.00|李四|||"));
        const TReportDef *def = FindReportDef("TfrmRptFinance02_Det");
        TStringGridPlus g;
        def->modes[0].grid->Init(g);
        const auto refused = def->modes[0].grid->Fill(g, march({{"edstyle", ""}}));
        QVERIFY(refused);
        QCOMPARE(refused->message, QString("必须输入【收入项目】！"));
    }

    // Supply per supplier net of returns, void bills left out; a return line opens in the
    // return form.
    void supply()
    {
        auto line = [](int id, int ftype, const char *date, const char *cs, const char *model, double qty, double amount,
                       const char *status) {
            Data().Exec("insert into cqcgbill (FInterID, FEntryID, FType, FBillNo, FDate, FCS, FName, FXinghao, FGuige,"
                        " FUnit, FQty, FPrice, FAmount, FBillStatus) values (?,1,?,?,?,?,'铜材',?,'2.5','卷',?,5,?,?)",
                        {id, ftype, QStringLiteral("CG-%1").arg(id), date, cs, model, qty, amount, status});
        };
        line(1, 1, "2024-03-03", "铜业公司", "BV", 30, 150, "已审核");
        line(2, 2, "2024-03-09", "铜业公司", "BV", -10, -50, "已审核");
        line(3, 1, "2024-03-10", "铜业公司", "BV", 99, 999, "已作废");
        line(4, 1, "2024-03-11", "胶料厂", "PVC", 4, 40, "未审核");
        QCOMPARE(run("TfrmRptProcure01", march()),
                 (QStringList{"胶料厂|4.00|40.00|", "铜业公司|20.00|100.00|", "合计|24.000|140.000|"}));
        QCOMPARE(run("TfrmRptProcure02", march({{"edxinghao", "B"}})),
                 (QStringList{"铜材|BV|2.5|20.00|100.00|", "合计|||20.000|100.000|"}));
        const TReportDef *def = FindReportDef("TfrmRptProcure01_Det");
        TStringGridPlus g;
        def->modes[0].grid->Init(g);
        def->modes[0].grid->Fill(g, march({{"edcs", "铜业公司"}}));
        QCOMPARE(g.DataRowCount(), 2);
        QCOMPARE(g.Cells(10, 2), QString("-10.00"));
        QCOMPARE(def->billAt(g, 1)->formClass, QString("TfrmProcureBill"));
        QCOMPARE(def->billAt(g, 2)->formClass, QString("TfrmProcureBillTuihuo"));
        QCOMPARE(def->billAt(g, 2)->permission, 120310);
    }

private:
    static void money()
    {
        auto bill = [](int id, int ftype, const char *date, const char *style, const char *handler, double amount,
                       const char *status) {
            Data().Exec("insert into piperfinance (FItemID, ftype, fdate, fbillno, fstyle, fjingshou, famount, FBillStatus)"
                        " values (?,?,?,?,?,?,?,?)",
                        {id, ftype, date, QStringLiteral("%1-%2").arg(ftype == 1 ? "SR" : "ZC").arg(id), style, handler,
                         amount, status});
        };
        bill(1, 1, "2024-03-02", "租金", "张三", 500, "已审核");
        bill(2, 1, "2024-03-03", "租金", "张三", -200, "已审核"); // a correction: the group shows 300
        bill(3, 1, "2024-03-04", "利息", "王五", 50, "已审核");
        bill(4, 1, "2024-03-05", "租金", "张三", 1000, "已作废");
        bill(7, 1, "2024-03-06", "", "王五", 10, "已审核");      // no item: a group of its own
        bill(5, 2, "2024-03-04", "运费", "李四", -300, "已审核");
        bill(6, 2, "2024-04-01", "运费", "李四", -80, "已审核"); // after the range
    }
};

QTEST_MAIN(TestStockReports)
#include "tst_stockmoneyreports.moc"
