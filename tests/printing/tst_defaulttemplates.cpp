// The shipped default templates: each prints a real bill of its kind from the fixture
// database to PDF, with its title, company, customer, lines, totals and the amount in words.
#include "PdfText.h"
#include "PrintFixture.h"
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/ui/PrinterOutput.h"
#include "printing/core/DefaultPrintTemplates.h"
#include "printing/core/uniPrintData.h"
#include "printing/core/uniPrintTemplate.h"
#include "printing/report/ReportObject.h"
#include <QDir>
#include <QtTest>
#include <set>

using namespace norix;
using namespace norix::report;
using norix::test::TestEnv;

namespace {

// Sums quantity times price over the first `lines` fixture sale lines, counted from 1; a count of
// 0 gives 0. The expected totals are worked out from the same NthSaleLine that defines the lines,
// so a changed price or quantity there carries through to the checks that use this sum.
double saleTotal(int lines)
{
    double s = 0;
    for (int i = 1; i <= lines; ++i) {
        const auto l = test::NthSaleLine(i);
        s += l.qty * l.price;
    }
    return s;
}

// Gives the quantity total as the text a bill is expected to show. The format has optional
// decimals, so 7.5 stays "7.5" and a whole 4 is "4", while amounts elsewhere in the tests use
// "#,##0.00" and keep two decimals.
QString saleQty(int lines)
{
    double s = 0;
    for (int i = 1; i <= lines; ++i)
        s += test::NthSaleLine(i).qty;
    return FormatFloat(QStringLiteral("#,##0.##"), s);
}

// Fills the database with one bill per id, 1 to 13. These ids are what the rows of printsBill_data
// select by, and the line counts here (12, 3, 5, 6, 6, 4, 4) are the arguments given there to
// saleTotal and saleQty, so change both places together. It writes through Data(), so both callers
// create their TestEnv first.
void makeFixture()
{
    test::SetCompanyInfo();
    Data().Exec(QStringLiteral("insert into cqprintpara (FItemID, FName, FValue, FHide, FIndex) values (1, ?, ?, 0, 1)"),
                {QStringLiteral("售后条款"), QStringLiteral("质量三包，一年内免费更换")});
    test::AddSaleBill(1, 1, 12, QStringLiteral("XS-0001"), QStringLiteral("华南五金机电商行"), 500);
    test::AddSaleBill(2, 2, 3, QStringLiteral("TH-0001"));
    test::AddOrderBill(3, 5);
    test::AddStockBill(4, 1, 6, QStringLiteral("JC-0001"));
    test::AddStockBill(5, 2, 6, QStringLiteral("CC-0001"));
    test::AddStockBill(6, 11, 4, QStringLiteral("JK-0001"));
    test::AddStockBill(7, 12, 4, QStringLiteral("CK-0001"));
    test::AddPurchaseBill(8, 1, 3, QStringLiteral("CG-0001"));
    test::AddPurchaseBill(9, 2, 2, QStringLiteral("CT-0001"));
    test::AddReceipt(10, 12345.6);
    test::AddPayment(11, 88000);
    test::AddFinanceBill(12, 1, 3200);
    test::AddFinanceBill(13, 2, 1875.5);
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs printsBill_data with printsBill
// by name: the first supplies the rows and the second runs once for each. Renaming one without the
// other breaks that link.
class TestDefaultTemplates : public QObject {
    Q_OBJECT
private slots:
    void everyKindHasATemplate();
    void templatesUseOnlyKnownNames();
    void printsBill_data();
    void printsBill();
};

// Checks the built-in templates as plain data, with no TestEnv or fixture.
void TestDefaultTemplates::everyKindHasATemplate()
{
    std::set<int> kinds;
    std::set<QString> names;
    for (const DefaultPrintTemplate &d : DefaultPrintTemplates()) {
        // A set, because a kind may have several templates: 103 has both a plain delivery note and
        // one with balances.
        kinds.insert(d.kind);
        // The insert reports false for a name already seen. Upper-casing first makes two names
        // that differ just in letter case count as duplicates.
        QVERIFY2(names.insert(d.name.toUpper()).second, qPrintable(d.name));
        // Every template survives its file form unchanged.
        QCOMPARE(TemplateToJson(TemplateFromJson(TemplateToJson(d.report))), TemplateToJson(d.report));
        QVERIFY(d.report.grid.present);
        // The grid's columns must fit between the page margins. The 0.01 allows for rounding when
        // fractional widths are added up.
        QVERIFY(d.report.grid.totalWidth() <= d.report.page.printableWidth() + 0.01);
        // A header without a picture passes; one that has a picture must give it this exact name.
        for (const ReportControl &c : d.report.pageHeader.controls)
            if (c.type == ControlType::Picture)
                QCOMPARE(c.name, QStringLiteral("LOGOIMAGE"));
    }
    // Compares whole sets, so the test fails for a kind left without a template and equally for a
    // new kind not yet listed here.
    QCOMPARE(kinds, (std::set<int>{103, 105, 102, 104, 1, 2, 11, 12, 112, 114, 113, 150, 151, 1001}));
}

// Templates name only the views' columns (or the caller's query's), the fixed parameter
// names and the amount-box positions.
void TestDefaultTemplates::templatesUseOnlyKnownNames()
{
    TestEnv env;
    makeFixture();
    // Parameters are checked against this fixed list, while data fields are checked further down
    // against the columns a query really returns. A template with a new parameter needs its name
    // added here.
    const QStringList fixedParams = {QStringLiteral("本单总金额"), QStringLiteral("客户应收额"), QStringLiteral("不含本单客户应收额"),
                                     QStringLiteral("本次收款"), QStringLiteral("不含本次收款客户应收额"),
                                     QStringLiteral("不含本次收款不含本单客户应收额"), QStringLiteral("分位"), QStringLiteral("角位"),
                                     QStringLiteral("个位"), QStringLiteral("十位"), QStringLiteral("百位"), QStringLiteral("千位"),
                                     QStringLiteral("万位"), QStringLiteral("十万位"), QStringLiteral("百万位"),
                                     QStringLiteral("千万位"), QStringLiteral("亿位")};
    for (const DefaultPrintTemplate &d : DefaultPrintTemplates()) {
        for (const ReportParameter &p : d.report.parameters)
            QVERIFY2(fixedParams.contains(p.name), qPrintable(d.name + ": " + p.name));
        QString source;
        // Picks the view or table whose columns the kind's template may name. Kind 1001 falls to
        // the default because its query comes from StatementQuery. Another kind without a case
        // would leave the from clause with no table name.
        switch (d.kind) {
        case 103: case 105: source = QStringLiteral("pntSaleBill"); break;
        case 102: source = QStringLiteral("pntOrderBill"); break;
        case 1: case 2: source = QStringLiteral("pntStockBill"); break;
        case 104: source = QStringLiteral("pntSaleShouKuan"); break;
        case 150: case 151: source = QStringLiteral("pntPiperFinance"); break;
        case 11: case 12: source = QStringLiteral("cqstockbill"); break;
        case 112: case 114: source = QStringLiteral("cqcgbill"); break;
        case 113: source = QStringLiteral("cqcgfukuan"); break;
        default: break;
        }
        const QString params = PrintParamColumns();
        // The parameter columns are put straight before the star, so a non-empty `params` has to
        // end with its own comma.
        const QString sql = d.kind == 1001 ? test::StatementQuery(params)
                                           : QStringLiteral("select ") + params + QStringLiteral(" * from ") + source;
        // With "limit 0" the query returns no rows but still describes its columns, which is
        // enough for hasField.
        const ReportRecords rec = RunReportQuery(QString(), sql + QStringLiteral(" limit 0"));
        for (const QString &f : TemplateFieldNames(d.report))
            QVERIFY2(rec.hasField(f), qPrintable(d.name + ": " + f));
    }
}

// One row per printed template. The values streamed into a row must follow the order of the
// addColumn calls. An empty dataSql means the caller passes no query of its own. Expected texts
// join neighbouring cells without a gap, since both sides go through Squeezed before they are
// compared.
void TestDefaultTemplates::printsBill_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("dataSql"); // the caller's query; %P stands for the print texts
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("pages");

    // Kept in a variable because the statement row needs it again, less the return total.
    const double note = saleTotal(12);
    const QString noteTotal = FormatFloat(QStringLiteral("#,##0.00"), note);
    // Twelve lines run on to a second page, so the last line's name and the "page 2 of 2" text
    // show that the overflow was printed too.
    QTest::newRow("103 delivery note")
        << QStringLiteral("标准销售送货单") << 103 << QStringLiteral("1") << QString()
        << QStringList{QStringLiteral("澄犀电线电缆有限公司"), QStringLiteral("销售送货单"), QStringLiteral("No.XS-0001"),
                       QStringLiteral("客户名称：华南五金机电商行"), QStringLiteral("铜芯聚氯乙烯绝缘电线12号"),
                       QStringLiteral("合计") + saleQty(12) + noteTotal, AmountInWords(note),
                       QStringLiteral("收货单位(签章)"), QStringLiteral("第2页共2页")}
        << 2;
    // Prints the same bill as the row above, but looks for the headings of the amount boxes and
    // the balance label.
    QTest::newRow("103 with balances")
        << QStringLiteral("销售送货单(含欠款)") << 103 << QStringLiteral("1") << QString()
        << QStringList{QStringLiteral("拾万万仟佰拾元角分"), QStringLiteral("累计欠款：")} << 2;
    const double ret = saleTotal(3);
    QTest::newRow("105 sales return")
        << QStringLiteral("标准销售退货单") << 105 << QStringLiteral("2") << QString()
        << QStringList{QStringLiteral("销售退货单"), QStringLiteral("退货单位：华南五金机电商行"),
                       QStringLiteral("合计") + saleQty(3) + FormatFloat(QStringLiteral("#,##0.00"), ret),
                       QStringLiteral("退货金额(大写)：") + AmountInWords(ret)}
        << 1;
    QTest::newRow("102 order")
        << QStringLiteral("标准销售订单") << 102 << QStringLiteral("3") << QString()
        << QStringList{QStringLiteral("销售订单"), QStringLiteral("合同号：HT-2024-031"), QStringLiteral("2024-05-25"),
                       QStringLiteral("合计") + saleQty(5) + FormatFloat(QStringLiteral("#,##0.00"), saleTotal(5))}
        << 1;
    QTest::newRow("1 stock in")
        << QStringLiteral("标准产品进仓单") << 1 << QStringLiteral("4") << QString()
        << QStringList{QStringLiteral("产品进仓单"), QStringLiteral("仓库：成品仓库"), QStringLiteral("B2405-6"),
                       QStringLiteral("合计") + saleQty(6) + FormatFloat(QStringLiteral("#,##0.00"), saleTotal(6))}
        << 1;
    QTest::newRow("2 stock out")
        << QStringLiteral("标准产品出仓单") << 2 << QStringLiteral("5") << QString()
        << QStringList{QStringLiteral("产品出仓单"), QStringLiteral("合计") + saleQty(6) + FormatFloat(QStringLiteral("#,##0.00"), saleTotal(6)),
                       QStringLiteral("领料人")}
        << 1;
    QTest::newRow("11 material in")
        << QStringLiteral("标准材料进库单") << 11 << QStringLiteral("6")
        << QStringLiteral("select %P * from cqstockbill where FInterID=6")
        << QStringList{QStringLiteral("材料进库单"), QStringLiteral("仓库：原材仓库"),
                       QStringLiteral("合计") + saleQty(4) + FormatFloat(QStringLiteral("#,##0.00"), saleTotal(4))}
        << 1;
    // The expected quantity and amount are positive, just as for material in, so a minus sign left
    // over from storage would fail the match.
    QTest::newRow("12 material out, stored negated")
        << QStringLiteral("标准材料出库单") << 12 << QStringLiteral("7")
        << QStringLiteral("select %P * from cqstockbill where FInterID=7")
        << QStringList{QStringLiteral("材料出库单"), QStringLiteral("合计") + saleQty(4) + FormatFloat(QStringLiteral("#,##0.00"), saleTotal(4)),
                       AmountInWords(saleTotal(4))}
        << 1;
    // "合计7.5510,000.00" is the quantity 7.5 followed directly by the amount 510,000.00. The
    // figures are literals because purchase lines do not come from NthSaleLine.
    QTest::newRow("112 purchase")
        << QStringLiteral("标准采购进库单") << 112 << QStringLiteral("8") << QStringLiteral("select %P * from cqcgbill where FInterID=8")
        << QStringList{QStringLiteral("采购进库单"), QStringLiteral("供应商：江西铜业供应站"), QStringLiteral("No.CG-0001"),
                       QStringLiteral("合计7.5510,000.00"), AmountInWords(510000)}
        << 1;
    // Reads as quantity 4, then amount 272,000.00.
    QTest::newRow("114 purchase return")
        << QStringLiteral("标准采购退货单") << 114 << QStringLiteral("9") << QStringLiteral("select %P * from cqcgbill where FInterID=9")
        << QStringList{QStringLiteral("采购退货单"), QStringLiteral("合计4272,000.00"), AmountInWords(272000)} << 1;
    QTest::newRow("104 receipt")
        << QStringLiteral("标准销售回款单") << 104 << QStringLiteral("10") << QString()
        << QStringList{QStringLiteral("收款收据"), QStringLiteral("交款单位：华南五金机电商行"), QStringLiteral("银行转账"),
                       QStringLiteral("12,345.60"), AmountInWords(12345.6)}
        << 1;
    // This query has no %P, so the replacement in printsBill leaves it unchanged.
    QTest::newRow("113 payment")
        << QStringLiteral("标准采购付款单") << 113 << QStringLiteral("11") << QStringLiteral("select * from cqcgfukuan where FInterID=11")
        << QStringList{QStringLiteral("采购付款单"), QStringLiteral("收款单位：江西铜业供应站"), QStringLiteral("88,000.00"),
                       AmountInWords(88000)}
        << 1;
    QTest::newRow("150 income")
        << QStringLiteral("标准收入单") << 150 << QStringLiteral("12") << QString()
        << QStringList{QStringLiteral("收入单"), QStringLiteral("废铜销售收入"), QStringLiteral("3,200.00"), AmountInWords(3200)} << 1;
    QTest::newRow("151 expense")
        << QStringLiteral("标准支出单") << 151 << QStringLiteral("13") << QString()
        << QStringList{QStringLiteral("支出单"), QStringLiteral("水电费"), QStringLiteral("1,875.50"), AmountInWords(1875.5)} << 1;
    // "statement" is a marker, not SQL; printsBill swaps it for StatementQuery. The id is empty
    // because a statement covers a period instead of one bill. The amount is the 12-line sale less
    // the 3-line return, while the quantity 270 is a literal to be kept in step by hand.
    QTest::newRow("1001 statement")
        << QStringLiteral("标准客户对账单") << 1001 << QString() << QStringLiteral("statement")
        << QStringList{QStringLiteral("客户对账单"), QStringLiteral("对账期间：2024-05-01至2024-05-31"), QStringLiteral("退货"),
                       QStringLiteral("BV/1.5mm²"), QStringLiteral("制表：admin"),
                       QStringLiteral("合计") + FormatFloat(QStringLiteral("#,##0.##"), 270) +
                           FormatFloat(QStringLiteral("#,##0.00"), note - ret)}
        << 1;
}

// Each template is taken from the shipped database, extracted to its working file and
// printed on the query its kind prints.
void TestDefaultTemplates::printsBill()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, id);
    QFETCH(QString, dataSql);
    QFETCH(QStringList, expected);
    QFETCH(int, pages);
    TestEnv env;
    makeFixture();
    // Confirms that the database holds this template under the expected kind before anything is
    // extracted.
    QCOMPARE(LookupField(QStringLiteral("cq_doc_template"), QStringLiteral("FGongneng"), QStringLiteral("where FName=?"), {name}),
             QString::number(kind));
    const QString file = PrintTemplateFile(name);
    QVERIFY(ExtractPrintTemplate(name, file));
    TReportObject r;
    r.LoadFromFile(file);
    const QString params = PrintParamColumns();
    // Works on a copy of dataSql because replace changes the string in place.
    QString sql = dataSql == QLatin1String("statement") ? test::StatementQuery(params) : QString(dataSql).replace(QStringLiteral("%P"), params);
    sql = PrintDataQuery(kind, PrintAll, id, params, sql);
    r.DetailGrid()->Recordset().SetConnectionString(ConnString);
    r.DetailGrid()->Recordset().SetQueryText(sql);
    const QString pdf = env.folder() + name + QStringLiteral(".pdf");
    // The output file is a setting outside this report object, so it is cleared straight after
    // printing. QVERIFY returns from the slot on failure; checking `printed` before the reset
    // would leave the path set for the next row.
    SetPrinterOutputFile(pdf);
    const bool printed = r.Print(false);
    SetPrinterOutputFile(QString());
    QVERIFY(printed);
    // Keeps the PDFs for viewing when the variable names a folder, as "103-" plus the template
    // name, for example. QFile::copy does not overwrite, so a file from an earlier run stays as it
    // was.
    if (qEnvironmentVariableIsSet("NORIX_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("NORIX_KEEP_PDF") + QLatin1Char('/') + QString::number(kind) +
                             QLatin1Char('-') + name + QStringLiteral(".pdf"));
    QCOMPARE(test::PdfPageCount(pdf), pages);
    const QString text = test::Squeezed(test::PdfToText(pdf));
    // A miss reports the wanted text followed by the full extracted text, so the difference can be
    // read from the log.
    for (const QString &e : expected)
        QVERIFY2(text.contains(test::Squeezed(e)), qPrintable(e + QStringLiteral("\n---\n") + text));
}

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDefaultTemplates)
#include "tst_defaulttemplates.moc"
