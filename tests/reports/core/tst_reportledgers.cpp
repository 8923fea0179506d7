// The balance reports on a small fixture, every figure worked out by hand: the receivables
// and payables of every partner with the ledger behind a row (opening balance from the bills
// before the range, bills and receipts on several days, the running balance, the footer), the
// finance accounts through every kind of money bill with its stored sign, and the customer
// statement (order, words, returns, footer, the statement as a complete text).
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunctionBalance.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include "reports/core/ReportFamilies.h"
#include <QtTest>

using namespace norix;

namespace {

using Boxes = QHash<QString, QString>;
int nextId = 1;

void partner(const char *type, const char *name, const char *code, int parent = 1, int hide = 0)
{
    Data().Exec("insert into picuslink (FParentID, FName, FBianma, FTYPE, FHide) values (?,?,?,?,?)",
                {parent, name, code, type, hide});
}

// One line of a bill table (cqsalebill, cqcgbill); returns stored negated.
void line(const char *table, int id, const char *date, const char *cs, double amount, const char *status = "已审核",
          const char *invoice = "", const char *memo = "")
{
    Data().Exec(QStringLiteral("insert into %1 (FInterID, FEntryID, ftype, fbillno, FDate, fcs, famount, FBillStatus,"
                               " finvoiceno, fmemo) values (?,?,?,?,?,?,?,?,?,?)")
                    .arg(table),
                {id, nextId++, amount < 0 ? 2 : 1, QStringLiteral("B-%1").arg(id), date, cs, amount, status, invoice, memo});
}

// A receipt or payment (ftype 1) or an opening row (ftype 2, stored negated).
void money(const char *table, int ftype, const char *date, const char *cs, double amount, const char *account = "",
           const char *status = "未审核")
{
    const int id = nextId++;
    Data().Exec(QStringLiteral("insert into %1 (FInterID, ftype, fbillno, FDate, fcs, famount, faccount, FBillStatus)"
                               " values (?,?,?,?,?,?,?,?)")
                    .arg(table),
                {id, ftype, QStringLiteral("M-%1").arg(id), date, cs, ftype == 2 ? -amount : amount, account, status});
}

// An income (ftype 1) or expense bill (ftype 2) with the amount as stored.
void finance(int ftype, const char *date, const char *account, double stored, const char *item, const char *status = "")
{
    const int id = nextId++;
    Data().Exec("insert into piperfinance (FItemID, ftype, fbillno, FDate, faccount, famount, fstyle, FBillStatus)"
                " values (?,?,?,?,?,?,?,?)",
                {id, ftype, QStringLiteral("F-%1").arg(id), date, account, stored, item, status});
}

// Customers: 华南五金 owes 1000 - 100 (a return) - 300 (a receipt) + 500 (its opening) = 1100
// before May; in May bills of 200 (two lines) and 150, a return of 50, a receipt of 100, and
// a void bill and a void receipt that count nowhere.
void customers()
{
    const char *s = "cqsalebill", *m = "cqsaleshoukuan";
    partner("客户", "客户类", "", 0);
    partner("客户", "华南五金", "C01");
    partner("客户", "东莞电器", "C02", 1, 1); // hidden: still listed
    partner("客户", "新客户", "C03");         // nothing booked
    partner("供应商", "江西铜业", "S01");
    money(m, 2, "2024-01-01", "华南五金", 500);
    line(s, 1, "2024-04-20", "华南五金", 1000);
    line(s, 2, "2024-04-22", "华南五金", -100);
    money(m, 1, "2024-04-25", "华南五金", 300);
    line(s, 3, "2024-05-03", "华南五金", 120, "未审核", "FP-3", "三日");
    line(s, 3, "2024-05-03", "华南五金", 80, "未审核", "FP-3", "三日");
    line(s, 4, "2024-05-05", "华南五金", 150);
    line(s, 5, "2024-05-07", "华南五金", -50);
    line(s, 6, "2024-05-08", "华南五金", 999, "已作废");
    money(m, 1, "2024-05-04", "华南五金", 100);
    money(m, 1, "2024-05-06", "华南五金", 999, "", "已作废");
    line(s, 7, "2024-06-02", "华南五金", 70); // after the range
    money(m, 1, "2024-05-10", "收款客户", 40); // only in the receipt table
    line(s, 8, "2024-05-11", "作废客户", 10, "已作废");
    line(s, 9, "2024-05-12", "东莞电器", 60);
}

// Suppliers: the same pattern on the purchase side.
void suppliers()
{
    const char *b = "cqcgbill", *p = "cqcgfukuan";
    money(p, 2, "2024-01-01", "江西铜业", 2000);
    line(b, 21, "2024-04-10", "江西铜业", 800);
    money(p, 1, "2024-04-11", "江西铜业", 500);
    line(b, 22, "2024-05-03", "江西铜业", 300);
    line(b, 23, "2024-05-05", "江西铜业", -40);
    money(p, 1, "2024-05-04", "江西铜业", 600);
    money(p, 1, "2024-05-09", "江西铜业", 77, "", "已作废");
    money(p, 1, "2024-05-10", "付款供方", 25);
}

TReportInput may(Boxes boxes = {}) { return {QDate(2024, 5, 1), QDate(2024, 5, 31), boxes, 0}; }

struct Run {
    QStringList rows; // "cell|cell|..." from column 1, the footer last
    std::optional<TReportRefusal> refusal;
    TStringGridPlus grid;
};

void run(Run &r, const QString &cls, const TReportInput &in)
{
    const TReportDef *def = FindReportDef(cls);
    QVERIFY2(def, qPrintable(cls));
    const TReportGrid &grid = *def->modes.at(in.mode).grid;
    grid.Init(r.grid);
    r.refusal = grid.Fill(r.grid, in);
    for (int row = 1; row < r.grid.RowCount(); ++row)
        r.rows << r.grid.RowTexts(row).mid(1).join("|");
}

QStringList rows(const QString &cls, const TReportInput &in)
{
    Run r;
    run(r, cls, in);
    return r.rows;
}

} // namespace

class TestReportLedgers : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        SysParas.qtyround = "#0.00";
        SysParas.priceround = "#0.00";
        SysParas.jineround = "#,##0.00";
        SysParas.weighrround = "#0.000";
        SysParas.UserName = "admin";
        nextId = 1;
    }
    void cleanup() { env.reset(); }

    // Opening row, the bills by date, then the receipts by date, the balance running in that
    // order; the footer's first sum includes the opening balance.
    void ledgers_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("receivable")
            << "TfrmRptSale08_Det" << "华南五金"
            << QStringList{"1|| 期初(截至2024-05-01)|||1,100.00||1,100.00|",
                           "1|3|2024-05-03|B-3|FP-3|200.00||1,300.00|三日",
                           "1|4|2024-05-05|B-4||150.00||1,450.00|",
                           "1|5|2024-05-07|B-5||-50.00||1,400.00|",
                           "2|10|2024-05-04|M-10|||100.00|1,300.00|",
                           "||合计|||1400.000|100.000|1,300.00|"};
        // 2000 + 800 - 500 before May; purchases 300 and a return of 40; a payment of 600.
        QTest::newRow("payable")
            << "TfrmRptProcure1256_Det" << "江西铜业"
            << QStringList{"1|| 期初(截至2024-05-01)|||2,300.00||2,300.00|",
                           "1|22|2024-05-03|B-22||300.00||2,600.00|",
                           "1|23|2024-05-05|B-23||-40.00||2,560.00|",
                           "2|21|2024-05-04|M-21|||600.00|1,960.00|",
                           "||合计|||2560.000|600.000|1,960.00|"};
    }
    void ledgers()
    {
        QFETCH(QString, cls);
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        customers();
        suppliers();
        Run r;
        run(r, cls, may({{"edcs", key}}));
        QVERIFY(!r.refusal);
        QCOMPARE(r.rows, expected);
        QCOMPARE(r.grid.RowColor(1), LedgerOpeningColor());
        QCOMPARE(r.grid.RowColor(r.grid.LastDataRow()), LedgerOutColor());
        QVERIFY(!r.grid.RowColor(2).IsSet());
        QCOMPARE(r.grid.Cells(0, 1), QStringLiteral("1"));
        QCOMPARE(r.grid.Cells(0, r.grid.LastDataRow()), QString::number(r.grid.DataRowCount()));
    }

    // Every summary row (every partner once, whether from the master list or the bill tables,
    // void or not) equals the last running balance of its ledger; the from date plays no part
    // in the summary.
    void summaryRowsEqualTheirLedger_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("customers") << "TfrmRptSale08" << "TfrmRptSale08_Det"
                                   << QStringList{"东莞电器", "作废客户", "华南五金", "收款客户", "新客户"};
        QTest::newRow("suppliers") << "TfrmRptProcure1256" << "TfrmRptProcure1256_Det" << QStringList{"付款供方", "江西铜业"};
    }
    void summaryRowsEqualTheirLedger()
    {
        QFETCH(QString, summary);
        QFETCH(QString, detail);
        QFETCH(QStringList, names);
        customers();
        suppliers();
        Run s;
        run(s, summary, may());
        QStringList got;
        double total = 0;
        for (int row = 1; row <= s.grid.LastDataRow(); ++row) {
            const QString name = s.grid.Cells(1, row);
            got << name;
            QCOMPARE(s.grid.ButtonCaption(3, row), QStringLiteral("点击查看"));
            Run d;
            run(d, detail, may({{"edcs", name}}));
            QCOMPARE(s.grid.Cells(2, row), d.grid.Cells(8, d.grid.FooterRow()));
            total += CellNumber(s.grid.Cells(2, row));
        }
        QCOMPARE(got, names);
        QCOMPARE(s.grid.Cells(1, s.grid.FooterRow()), QStringLiteral("所有合计"));
        QCOMPARE(CellNumber(s.grid.Cells(2, s.grid.FooterRow())), total);
        TReportInput later = may();
        later.from = QDate(2024, 5, 20);
        QCOMPARE(rows(summary, later), s.rows);
    }

    void summaryFilterAndEndDate()
    {
        customers();
        // The name contains the text, from the master list or the bill tables.
        QCOMPARE(rows("TfrmRptSale08", may({{"edcs", "客户"}})),
                 (QStringList{"作废客户|0.00|", "收款客户|-40.00|", "新客户|0.00|", "所有合计|-40.000|"}));
        // The bill of 2 June counts once the end date reaches it.
        TReportInput june = may({{"edcs", "华南"}});
        june.to = QDate(2024, 6, 30);
        QCOMPARE(rows("TfrmRptSale08", june).first(), QStringLiteral("华南五金|1,370.00|"));
        // Names that differ in letter case only are one customer, as the balances count them.
        line("cqsalebill", 30, "2024-05-13", "Abc Co", 5);
        money("cqsaleshoukuan", 1, "2024-05-14", "ABC CO", 2);
        const QStringList abc = rows("TfrmRptSale08", may({{"edcs", "abc"}}));
        QCOMPARE(abc.size(), 2);
        QCOMPARE(abc.first().section('|', 1), QStringLiteral("3.00|"));
    }

    void ledgerRefusesAnEmptyKey_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer") << "TfrmRptSale08_Det" << "edcs" << "必须选择【客户名称】！";
        QTest::newRow("supplier") << "TfrmRptProcure1256_Det" << "edcs" << "必须选择【供方名称】！";
        QTest::newRow("account") << "TfrmRptFinance01_Det" << "edaccount" << "必须选择【银行账号】！";
    }
    void ledgerRefusesAnEmptyKey()
    {
        QFETCH(QString, cls);
        QFETCH(QString, box);
        QFETCH(QString, message);
        Run r;
        run(r, cls, may({{box, "  "}}));
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, message);
        QCOMPARE(r.refusal->box, box);
        QCOMPARE(r.grid.RowCount(), 3);
    }

    // An account's balance through every kind of money bill, each taken absolute: receipts
    // and income add, payments and expenses subtract, whatever sign is stored.
    void accounts()
    {
        Data().Exec("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) values"
                    " (1, '公司', '工行', '6222', 1000), (2, '备用', '农行', '9555', 0)");
        finance(1, "2024-04-02", "6222", 200, "废料收入");
        finance(2, "2024-04-03", "6222", -50, "电费");
        finance(2, "2024-05-03", "6222", 30, "水费");      // stored positive: still an expense
        finance(1, "2024-05-04", "6222", 999, "作废", "已作废");
        money("cqsaleshoukuan", 1, "2024-05-02", "华南五金", 100, "6222");
        money("cqsaleshoukuan", 1, "2024-05-06", "华南五金", 7, "6222", "已作废");
        money("cqcgfukuan", 1, "2024-05-05", "江西铜业", 70, "6222");
        // An account no row registers, named by two receipts and a payment; an empty one.
        money("cqsaleshoukuan", 1, "2024-05-02", "甲", 10, "OTHER");
        money("cqsaleshoukuan", 1, "2024-05-03", "乙", 20, "OTHER");
        money("cqcgfukuan", 1, "2024-05-03", "丙", 5, "OTHER");
        money("cqsaleshoukuan", 1, "2024-05-03", "丁", 99, "");

        // 1000 + 200 - 50 - 30 + 100 - 70 = 1150; OTHER 10 + 20 - 5 = 25.
        QCOMPARE(rows("TfrmRptFinance01", may()),
                 (QStringList{"公司|工行|6222|1,150.00|", "备用|农行|9555|0.00|", "||OTHER|25.00|", "||合计|1175.000|"}));
        QCOMPARE(rows("TfrmRptFinance01", may({{"edaccount", "OTHER"}})), (QStringList{"||OTHER|25.00|", "||合计|25.000|"}));
        QCOMPARE(rows("TfrmRptFinance01", may({{"edaccount", "622"}})), (QStringList{"||||", "||合计|0.000|"}));

        // The ledger of May: opening 1000 + 200 - 50; income, expenses, receipts, payments.
        Run r;
        run(r, "TfrmRptFinance01_Det", may({{"edaccount", "6222"}}));
        QCOMPARE(r.rows, (QStringList{"1|| 期初(截至2024-05-01)|||1,150.00||1,150.00|",
                                      "2|3|2024-05-03|F-3|水费||30.00|1,120.00|",
                                      "3|5|2024-05-02|M-5|应收-收款|100.00||1,220.00|",
                                      "4|7|2024-05-05|M-7|应付-付款||70.00|1,150.00|",
                                      "||合计|||1250.000|100.000|1,150.00|"}));
        QCOMPARE(r.grid.Cells(8, r.grid.FooterRow()), AccountBalance("6222"));
        QCOMPARE(r.grid.RowColor(2), LedgerOutColor());
        QVERIFY(!r.grid.RowColor(3).IsSet());
    }

    // Delivery and return lines of the range, not void, by customer, kind, date; every word
    // found in some searched column; returns negative and painted; the footer nets them.
    void statement()
    {
        auto sale = [](int id, int ftype, const char *date, const char *cs, const char *model, double qty,
                       const char *status, const char *memo) {
            Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige,"
                        " fqty, fprice, famount, FBillStatus, fmemo) values (?,1,?,?,?,?,'电线',?,'2.5',?,10,?,?,?)",
                        {id, ftype, QStringLiteral("XS-%1").arg(id), date, cs, model, qty, qty * 10, status, memo});
        };
        sale(1, 1, "2024-05-09", "乙公司", "BV", 3, "已审核", "");
        sale(2, 2, "2024-05-02", "乙公司", "BV", -1, "未审核", "");
        sale(3, 1, "2024-05-05", "乙公司", "RVV", 2, "已签回", "加急");
        sale(4, 1, "2024-05-01", "甲公司", "BV", 5, "未审核", "O'Neil");
        sale(5, 1, "2024-05-06", "甲公司", "BV", 9, "已作废", "");
        sale(6, 1, "2024-06-01", "甲公司", "BV", 9, "未审核", "");

        const TReportDef *def = FindReportDef("TfrmRptSale11");
        QVERIFY(def);
        const TReportGrid &grid = *def->modes.at(0).grid;
        TStringGridPlus g;
        auto ids = [&](const QString &search) {
            grid.Init(g);
            grid.Fill(g, may({{"edsearchcontent", search}}));
            QStringList out;
            for (int row = g.FirstDataRow(); row <= g.LastDataRow(); ++row)
                out << g.CellByField("FInterID", row);
            return out;
        };
        QCOMPARE(ids(""), (QStringList{"3", "1", "2", "4"}));
        QCOMPARE(ids("   "), (QStringList{"3", "1", "2", "4"}));
        QCOMPARE(ids("乙  BV"), (QStringList{"1", "2"}));
        QCOMPARE(ids("加急 RVV"), (QStringList{"3"}));
        QCOMPARE(ids("O'Neil"), (QStringList{"4"}));
        QCOMPARE(ids("%"), (QStringList{""})); // no wildcard: one empty row

        ids("乙公司");
        const int ret = g.FirstDataRow() + 2;
        QCOMPARE(g.CellByField("fsalesyle", ret), QStringLiteral("退货"));
        QCOMPARE(g.CellByField("fqty", ret), QStringLiteral("-1.00"));
        QCOMPARE(g.RowColor(ret), StatementReturnColor());
        QCOMPARE(g.CellByField("fsalesyle", ret - 1), QStringLiteral("送货"));
        QCOMPARE(g.Cells(GridColumnOf(g, "fcs"), g.FooterRow()), QStringLiteral("合计"));
        QCOMPARE(g.Cells(GridColumnOf(g, "fqty"), g.FooterRow()), QStringLiteral("4.000"));   // 2 + 3 - 1
        QCOMPARE(g.Cells(GridColumnOf(g, "famount"), g.FooterRow()), QStringLiteral("40.000"));

        // The statement is a complete text: run as it stands it gives the grid's lines with
        // the range, the user and the computed columns.
        QSqlQuery q = Data().Exec(grid.Statement(may({{"edsearchcontent", "乙公司"}})).sql);
        QStringList got;
        while (q.next())
            got << q.value("FInterID").toString() + q.value("fsalesyle").toString() + q.value("FXinghaoguige").toString() +
                       q.value("FBegDate").toString() + q.value("FUserName").toString();
        QCOMPARE(got, (QStringList{"3送货RVV/2.52024-05-01admin", "1送货BV/2.52024-05-01admin", "2退货BV/2.52024-05-01admin"}));
    }
};

QTEST_GUILESS_MAIN(TestReportLedgers)
#include "tst_reportledgers.moc"
