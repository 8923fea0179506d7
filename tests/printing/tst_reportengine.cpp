// The report engine: template files, parameters, controls by position, the detail grid's
// query, pagination with repeated titles and totals, fixed rows, fonts, and printing to PDF
// through the printer seam.
#include "FileSizeLimit.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/FileDialogs.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PrinterOutput.h"
#include "printing/report/ReportObject.h"
#include "printing/report/ReportPreview.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

using namespace norix;
using namespace norix::report;
using norix::test::TestEnv;

namespace {

// The name comes last and may be left out, because only controls that a test looks up by name need
// one.
ReportControl textControl(const QString &text, double left, double top, double w, double h, const QString &name = {})
{
    ReportControl c;
    c.type = ControlType::Text;
    c.text = text;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = w;
    c.height = h;
    return c;
}

// A small bill template on the fixture table "tbill".
ReportTemplate billTemplate()
{
    // The paper is 100 high with margins of 8, which leaves 84. The page header takes 16 and the
    // page footer 6, so 62 remain for a title row of 6 and detail rows of 6. A page therefore
    // holds fewer than ten rows, and the tests with 30 and 40 rows rely on this to get several
    // pages. Changing these sizes moves the page counts they check.
    ReportTemplate t;
    t.title = QStringLiteral("测试送货单");
    t.page = PageSetup{150, 100, 8, 8, 8, 8};
    // Order matters: parametersByName expects this parameter at index 1 and the text one at index
    // 2. This one starts with no value, while the text one has a default that prints when no test
    // sets it.
    t.parameters.push_back({QStringLiteral("本单总金额"), ParamType::Number, QStringLiteral("#,##0.00"), QVariant()});
    t.parameters.push_back({QStringLiteral("备注文字"), ParamType::Text, QString(), QStringLiteral("默认备注")});
    t.pageHeader.height = 16;
    ReportControl logo;
    logo.type = ControlType::Picture;
    logo.name = QStringLiteral("LogoImage");
    logo.width = 12;
    logo.height = 12;
    // The title goes in before the logo, so the logo is control 2 for TReportSection, which counts
    // from 1, and controls[1] in the template, which counts from 0. pageHeaderControlsAndLogo uses
    // both numbers.
    t.pageHeader.controls.push_back(textControl(QStringLiteral("送货单"), 40, 0, 54, 8, QStringLiteral("title")));
    t.pageHeader.controls.push_back(logo);
    // The names in braces are fields of the query. With the fixture rows this prints as "客户：东方电器厂
    // 单号：XS-001".
    t.pageHeader.controls.push_back(textControl(QStringLiteral("客户：{FCS}  单号：{FBillNo}"), 0, 9, 100, 6));
    t.grid.present = true;
    t.grid.rowHeight = 6;
    t.grid.titleHeight = 6;
    t.grid.pageTotal = PageTotalMode::WhenSeveralPages;
    // The two summed columns stand side by side at the end, so a total row reads as caption,
    // quantity, amount. gridPaginatesWithTitlesAndTotals picks its figures by that order, so a new
    // summed column would shift them.
    t.grid.columns = {
        {QStringLiteral("序号"), QStringLiteral("序号"), 10, HAlign::Center, {}, TotalKind::None, false},
        {QStringLiteral("品名"), QStringLiteral("FName"), 50, HAlign::Left, {}, TotalKind::None, false},
        {QStringLiteral("数量"), QStringLiteral("FQty"), 20, HAlign::Right, QStringLiteral("#0.00"), TotalKind::Sum, false},
        {QStringLiteral("金额"), QStringLiteral("FAmount"), 30, HAlign::Right, QStringLiteral("#,##0.00"), TotalKind::Sum, false},
    };
    t.reportFooter.height = 14;
    ReportControl words;
    words.type = ControlType::AmountInWords;
    words.text = QStringLiteral("大写：");
    // The words are made from the sum of this field over the records, after the prefix in text:
    // three rows sum to 61.50 and print as 大写：陆拾壹元伍角整.
    words.field = QStringLiteral("FAmount");
    words.summary = QStringLiteral("sum");
    words.width = 100;
    words.height = 6;
    t.reportFooter.controls.push_back(words);
    ReportControl total;
    total.type = ControlType::Parameter;
    // The link to the parameter is its name, so this must match the name pushed into t.parameters
    // above.
    total.parameter = QStringLiteral("本单总金额");
    total.top = 7;
    total.width = 40;
    total.height = 6;
    t.reportFooter.controls.push_back(total);
    ReportControl memo;
    memo.type = ControlType::Parameter;
    memo.parameter = QStringLiteral("备注文字");
    memo.left = 50;
    memo.top = 7;
    memo.width = 40;
    memo.height = 6;
    t.reportFooter.controls.push_back(memo);
    t.pageFooter.height = 6;
    ReportControl pn;
    pn.type = ControlType::PageNumber;
    pn.left = 90;
    pn.width = 40;
    pn.height = 5;
    pn.align = HAlign::Right;
    t.pageFooter.controls.push_back(pn);
    return t;
}

void makeBillTable(int lines)
{
    // Tests create a TestEnv before calling this. The statement has no "if not exists", so call it
    // once per test database. Row i has quantity 1.5 * i and amount 10.25 * i, so n rows sum to
    // 1.5 and 10.25 times n(n+1)/2: three rows give 9 and 61.5.
    Data().Exec(QStringLiteral("create table tbill (单据内码 integer, 序号 integer, FBillNo text, FCS text, FName text,"
                               " FQty real, FAmount real)"));
    for (int i = 1; i <= lines; ++i)
        Data().Exec(QStringLiteral("insert into tbill values (7, ?, 'XS-001', '东方电器厂', ?, ?, ?)"),
                    {i, QStringLiteral("铜芯电线 BV%1").arg(i), 1.5 * i, 10.25 * i});
}

QString writeTemplate(const ReportTemplate &t, const QString &path)
{
    // The file object is local, so it is flushed and closed on return, before the caller loads the
    // path it gets back.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(TemplateToJson(t));
    return path;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void templateFileRoundTrip();
    // Qt Test calls this first to build the table, then runs badTemplateFiles once for each row of
    // it. The link is the _data suffix, so rename the two together.
    void badTemplateFiles_data();
    void badTemplateFiles();
    void parametersByName();
    void pageHeaderControlsAndLogo();
    void gridPaginatesWithTitlesAndTotals();
    void fixedRowsPerPage();
    void printsThroughSeamToPdf();
    void printWithoutGridOrQuery();
    void queryErrorsRaise();
    void chineseFontNamesMapToInstalledCjk();
    void previewIsModalAndExports();
    void pdfIsWrittenWholeOrNotAtAll();
};

void TestReportEngine::templateFileRoundTrip()
{
    TestEnv env;
    ReportTemplate t = billTemplate();
    // These settings differ from billTemplate, so that a row count, a column flag and an optional
    // font also have to survive the file.
    t.grid.fixedRows = 5;
    t.grid.columns[1].wordWrap = true;
    t.pageHeader.controls[0].font = FontSpec{QStringLiteral("黑体"), 16, true, false, false};
    const QString path = env.folder() + QStringLiteral("a.grf");
    TReportObject r;
    r.SetTemplate(t);
    r.SaveToFile(path);
    TReportObject r2;
    r2.LoadFromFile(path);
    QCOMPARE(r2.FileName(), path);
    // Equal JSON shows that loading and saving again changes nothing, but a field the writer
    // leaves out would be absent on both sides. The checks below read such values from the loaded
    // template itself.
    QCOMPARE(r2.SaveToJson(), r.SaveToJson());
    QCOMPARE(r2.Template().grid.fixedRows, 5);
    QVERIFY(r2.Template().grid.columns[1].wordWrap);
    QCOMPARE(r2.Template().pageHeader.controls[0].font->family, QStringLiteral("黑体"));
    QCOMPARE(r2.Template().parameters.size(), size_t(2));
    QVERIFY(r2.DetailGrid());
}

void TestReportEngine::badTemplateFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not json") << QByteArray("PK\x03\x04 binary");
    QTest::newRow("other json") << QByteArray("{\"a\":1}");
    // Format and version match the row below, so the unknown control type is what has to be
    // refused.
    QTest::newRow("unknown control") << QByteArray(
        "{\"format\":\"norix-report\",\"version\":1,\"pageHeader\":{\"height\":5,\"controls\":[{\"type\":\"chart\"}]}}");
    // The side margins add up to 40 on paper 30 wide, so no printable width is left.
    QTest::newRow("margins beyond paper") << QByteArray(
        "{\"format\":\"norix-report\",\"version\":1,\"page\":{\"width\":30,\"height\":30,\"marginLeft\":20,\"marginRight\":20}}");
}

void TestReportEngine::badTemplateFiles()
{
    QFETCH(QByteArray, content);
    TestEnv env;
    const QString path = env.folder() + QStringLiteral("bad.grf");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing flushes the bytes to disk; otherwise LoadFromFile could read an empty file and each
    // row would test the same thing.
    f.close();
    TReportObject r;
    // A good template is set first, so that the title check at the end can show whether a failed
    // load disturbed it.
    r.SetTemplate(billTemplate());
    QVERIFY_THROWS_EXCEPTION(ReportError, r.LoadFromFile(path));
    QVERIFY_THROWS_EXCEPTION(ReportError, r.LoadFromFile(env.folder() + QStringLiteral("missing.grf")));
    // A failed load leaves the report as it was.
    QCOMPARE(r.Template().title, QStringLiteral("测试送货单"));
}

void TestReportEngine::parametersByName()
{
    TReportObject r;
    r.SetTemplate(billTemplate());
    QCOMPARE(r.Parameters().IndexByName(QStringLiteral("本单总金额")), 1);
    QCOMPARE(r.Parameters().IndexByName(QStringLiteral("备注文字")), 2);
    // Indexes count from 1, and 0 means no such parameter. ParameterByName and Items raise
    // ReportError instead, as checked below.
    QCOMPARE(r.Parameters().IndexByName(QStringLiteral("客户应收额")), 0);
    r.ParameterByName(QStringLiteral("本单总金额")).SetAsFloat(1234.5);
    QCOMPARE(r.ParameterByName(QStringLiteral("本单总金额")).AsFloat(), 1234.5);
    r.ParameterByName(QStringLiteral("备注文字")).SetAsString(QStringLiteral("货到付款"));
    QCOMPARE(r.Parameters().Items(2).AsString(), QStringLiteral("货到付款"));
    QVERIFY_THROWS_EXCEPTION(ReportError, r.ParameterByName(QStringLiteral("不存在")));
    QVERIFY_THROWS_EXCEPTION(ReportError, r.Parameters().Items(3));
    // Values print through the parameter's number pattern.
    const LaidReport laid = LayoutReport(r.Template(), ReportRecords());
    // Pages count from 0, unlike parameters and controls. The layout was given empty records, so
    // these texts come from the template and its parameters, with no query run.
    const QStringList texts = laid.pageTexts(0);
    QVERIFY(texts.contains(QStringLiteral("1,234.50")));
    QVERIFY(texts.contains(QStringLiteral("货到付款")));
}

void TestReportEngine::pageHeaderControlsAndLogo()
{
    TestEnv env;
    TReportObject r;
    r.SetTemplate(billTemplate());
    TReportSection ph = r.PageHeader();
    QCOMPARE(ph.ControlCount(), 3);
    QCOMPARE(ph.Controls(1).Name(), QStringLiteral("title"));
    QCOMPARE(ph.Controls(2).Name().toUpper(), QStringLiteral("LOGOIMAGE"));
    // Valid indexes are 1 to 3, so 0 and 4 are the nearest ones outside on either side.
    QVERIFY_THROWS_EXCEPTION(ReportError, ph.Controls(0));
    QVERIFY_THROWS_EXCEPTION(ReportError, ph.Controls(4));

    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString gif = env.folder() + QStringLiteral("logo.png");
    QVERIFY(img.save(gif));
    ph.Controls(2).LoadFromFile(gif);
    // The section reaches into the report's own template: loading through ph must show up in
    // r.Template(), or the layout below would have no picture to draw.
    QVERIFY(!r.Template().pageHeader.controls[1].image.isEmpty());
    // Not a picture control; not a picture file.
    QVERIFY_THROWS_EXCEPTION(ReportError, ph.Controls(1).LoadFromFile(gif));
    const QString txt = env.folder() + QStringLiteral("x.txt");
    QFile f(txt);
    f.open(QIODevice::WriteOnly);
    f.write("text");
    f.close();
    // The logo loaded earlier has to outlast this failure, since the layout below must still
    // contain exactly one image.
    QVERIFY_THROWS_EXCEPTION(ReportError, ph.Controls(2).LoadFromFile(txt));

    const LaidReport laid = LayoutReport(r.Template(), ReportRecords());
    int images = 0;
    for (const DrawItem &it : laid.pages[0].items)
        images += it.kind == DrawItem::Image;
    QCOMPARE(images, 1);
}

void TestReportEngine::gridPaginatesWithTitlesAndTotals()
{
    TestEnv env;
    makeBillTable(30);
    TReportObject r;
    r.SetTemplate(billTemplate());
    r.DetailGrid()->Recordset().SetConnectionString(ConnString);
    // The order by fixes the row sequence; SQL promises none without it.
    r.DetailGrid()->Recordset().SetQueryText(QStringLiteral("select * from tbill where 单据内码=7 order by 序号"));
    const LaidReport laid = r.Layout();
    QVERIFY(laid.pageCount() >= 3);
    int rows = 0;
    double pageSumTotal = 0;
    for (int p = 0; p < laid.pageCount(); ++p) {
        const QStringList texts = laid.pageTexts(p);
        // The page total can be known only after the whole report is laid out, so this also checks
        // that the first pages carry the final count. On failure the message lists the texts of
        // the page.
        QVERIFY2(texts.contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(laid.pageCount())), qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral("客户：东方电器厂  单号：XS-001")));
        // The last page may hold just the report footer with no grid rows, so the title and
        // subtotal are required only where the grid appears, and there exactly once.
        if (texts.contains(QStringLiteral("品名"))) {
            QCOMPARE(texts.count(QStringLiteral("品名")), 1);
            QCOMPARE(texts.count(QStringLiteral("本页小计")), 1);
            const int at = texts.indexOf(QStringLiteral("本页小计"));
            pageSumTotal += QString(texts.at(at + 2)).remove(',').toDouble(); // caption, quantity, amount
        }
        for (const QString &s : texts)
            rows += s.startsWith(QStringLiteral("铜芯电线"));
    }
    // Exactly 30 shows that no row is lost or printed twice at a page break.
    QCOMPARE(rows, 30);
    // 10.25 * (1 + ... + 30) = 4766.25; 1.5 * 465 = 697.5
    const QStringList last = laid.pageTexts(laid.pageCount() - 1);
    // indexOf compares whole strings, so this finds the grand total caption and not the page
    // subtotal.
    const int at = last.indexOf(QStringLiteral("合计"));
    QVERIFY2(at >= 0, qPrintable(last.join('|')));
    QCOMPARE(last.at(at + 1), QStringLiteral("697.50"));
    QCOMPARE(last.at(at + 2), QStringLiteral("4,766.25"));
    // The page subtotals must add up to the grand total. The amounts are multiples of 0.25, which
    // a double holds exactly, so the sum gathers no rounding error.
    QCOMPARE(pageSumTotal, 4766.25);
    QVERIFY(last.contains(QStringLiteral("大写：肆仟柒佰陆拾陆元贰角伍分")));
}

void TestReportEngine::fixedRowsPerPage()
{
    TestEnv env;
    makeBillTable(12);
    ReportTemplate t = billTemplate();
    // Twelve rows at five per page fall as 5, 5 and 2, which gives the three pages and the two
    // rows on the last one checked below. The blank fill has to rule the other three.
    t.grid.fixedRows = 5;
    t.grid.fillBlankRows = true;
    // Subtotal rows would add lines of their own and upset the comparison of line counts between
    // pages.
    t.grid.pageTotal = PageTotalMode::Never;
    t.grid.queryText = QStringLiteral("select * from tbill order by 序号");
    const LaidReport laid = LayoutReport(t, RunReportQuery(QString(), t.grid.queryText));
    QCOMPARE(laid.pageCount(), 3);
    // Each page rules the same 5 rows: the same number of row lines on every page.
    auto hLines = [&](int p) {
        int n = 0;
        // Of the line items, just the horizontal ones count: those whose top and bottom are equal.
        // Column rules are left out.
        for (const DrawItem &it : laid.pages[size_t(p)].items)
            n += it.kind == DrawItem::Line && it.rect.top() == it.rect.bottom();
        return n;
    };
    QCOMPARE(hLines(0), hLines(1));
    QVERIFY(hLines(2) >= hLines(1)); // blank rows, then the grand total row
    int rowsOn3 = 0;
    for (const QString &s : laid.pageTexts(2))
        rowsOn3 += s.startsWith(QStringLiteral("铜芯电线"));
    QCOMPARE(rowsOn3, 2);
}

void TestReportEngine::printsThroughSeamToPdf()
{
    TestEnv env;
    makeBillTable(3);
    const QString pdf = env.folder() + QStringLiteral("out.pdf");
    // This must be set before Print, which then writes to the file instead of a device. It is set
    // by a free function and not on the report, so it is cleared after printing to keep it from
    // later tests.
    SetPrinterOutputFile(pdf);
    TReportObject r;
    r.LoadFromFile(writeTemplate(billTemplate(), env.folder() + QStringLiteral("t.grf")));
    // An unknown printer name must not make Print fail while output goes to a file.
    r.Printer().SetPrinterName(QStringLiteral("NoSuchPrinter"));
    r.DetailGrid()->Recordset().SetConnectionString(ConnString);
    r.DetailGrid()->Recordset().SetQueryText(QStringLiteral("select * from tbill order by 序号"));
    r.ParameterByName(QStringLiteral("本单总金额")).SetAsFloat(61.5);
    QVERIFY(r.Print(false));
    SetPrinterOutputFile(QString());
    // Set NORIX_KEEP_PDF to a folder to keep a copy for viewing. QFile::copy does not overwrite,
    // so an engine.pdf already there stays as it is.
    if (qEnvironmentVariableIsSet("NORIX_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("NORIX_KEEP_PDF") + QStringLiteral("/engine.pdf"));
    QCOMPARE(test::PdfPageCount(pdf), 1);
    // Spaces are squeezed out because text taken from a PDF need not keep them as laid out. The
    // expected strings below are therefore written without spaces, and neighbouring cells run
    // together: 合计, 9.00 and 61.50 become one string.
    const QString text = test::Squeezed(test::PdfToText(pdf));
    QVERIFY2(text.contains(QStringLiteral("送货单")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("客户：东方电器厂单号：XS-001")));
    QVERIFY(text.contains(QStringLiteral("铜芯电线BV3")));
    QVERIFY(text.contains(QStringLiteral("合计9.0061.50")));
    QVERIFY(text.contains(QStringLiteral("大写：陆拾壹元伍角整")));
    QVERIFY(text.contains(QStringLiteral("第1页共1页")));
}

void TestReportEngine::printWithoutGridOrQuery()
{
    TestEnv env;
    const QString pdf = env.folder() + QStringLiteral("nogrid.pdf");
    ReportTemplate t = billTemplate();
    // A default grid is not present, so r.DetailGrid() gives null. Code that may meet such a
    // template has to test it before use.
    t.grid = DetailGrid();
    TReportObject r;
    r.SetTemplate(t);
    QVERIFY(!r.DetailGrid());
    r.ExportToPDF(pdf);
    QCOMPARE(test::PdfPageCount(pdf), 1);
    // A grid with an empty query prints its title and an empty total.
    r.SetTemplate(billTemplate());
    r.ExportToPDF(pdf);
    const QString text = test::Squeezed(test::PdfToText(pdf));
    QVERIFY(text.contains(QStringLiteral("序号品名数量金额")));
    QVERIFY(text.contains(QStringLiteral("默认备注")));
}

void TestReportEngine::queryErrorsRaise()
{
    TestEnv env;
    makeBillTable(1);
    TReportObject r;
    r.SetTemplate(billTemplate());
    r.DetailGrid()->Recordset().SetQueryText(QStringLiteral("select * from nosuchview"));
    QVERIFY_THROWS_EXCEPTION(ReportError, r.Layout());
    r.DetailGrid()->Recordset().SetQueryText(QStringLiteral("delete from tbill"));
    QVERIFY_THROWS_EXCEPTION(ReportError, r.Layout());
    // Raising an error is not enough: the row must still be there, which shows that the delete was
    // refused before it ran.
    QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from tbill")), QStringLiteral("1"));
}

void TestReportEngine::chineseFontNamesMapToInstalledCjk()
{
    // The last name matches no known font and must still map to a CJK family, or Chinese text
    // could print as empty boxes. The test needs CJK fonts with "CJK" in their family name on the
    // machine.
    for (const QString &name : {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("黑体"), QStringLiteral("微软雅黑"),
                                QStringLiteral("楷体_GB2312"), QStringLiteral("NoSuchFontAnywhere")}) {
        const QString mapped = MapFontFamily(name);
        QVERIFY2(mapped.contains(QStringLiteral("CJK")), qPrintable(name + " -> " + mapped));
    }
    // The style is kept too: Song type maps to a serif family and Hei type to a sans one.
    QVERIFY(MapFontFamily(QStringLiteral("宋体")).contains(QStringLiteral("Serif")));
    QVERIFY(MapFontFamily(QStringLiteral("黑体")).contains(QStringLiteral("Sans")));
}

void TestReportEngine::previewIsModalAndExports()
{
    TestEnv env;
    makeBillTable(40);
    TReportObject r;
    r.SetTemplate(billTemplate());
    r.DetailGrid()->Recordset().SetQueryText(QStringLiteral("select * from tbill order by 序号"));
    // Results are collected here and checked after the preview closes, because QVERIFY and
    // QCOMPARE return without a value and cannot be used in a lambda that returns int.
    int shown = 0;
    int pages = 0;
    bool replaced = false; // after the one question about the existing file
    const QString pdf = env.folder() + QStringLiteral("preview.pdf");
    // The runner stands in for the dialog's modal loop: PrintPreview calls it with the dialog, and
    // returning ends the preview without a user.
    SetModalRunner([&](QDialog *d) {
        ++shown;
        auto *pv = qobject_cast<TReportPreviewDialog *>(d);
        if (!pv)
            return 0;
        pages = pv->Laid().pageCount();
        // This first export creates the file that the ExportPdf calls below then find in their
        // way.
        pv->ExportPdfTo(pdf);
        // The dialog does not ask about an existing file: the export does, about the name it
        // writes (here with ".pdf" added).
        FileDialogHooks hooks;
        hooks.saveFile = [&](const QString &, const QString &, const QString &) { return pdf.chopped(4); };
        SetFileDialogHooks(hooks);
        // Cutting the file to 10 bytes marks it: if it still has that size after the refused
        // export, nothing was written.
        QFile::resize(pdf, 10);
        // No answer is queued yet, so the question counts as declined and ExportPdf returns false.
        // Exactly one message, a question, must have been asked. Only then is a yes queued and the
        // export repeated.
        if (!pv->ExportPdf() && env.messages.all.size() == 1 && env.messages.all.last().question &&
            QFileInfo(pdf).size() == 10) {
            env.messages.answers.push_back(true);
            replaced = pv->ExportPdf();
        }
        SetFileDialogHooks({});
        return 0;
    });
    r.PrintPreview(true);
    // The runner holds references to locals of this test, so it must be removed before they go out
    // of scope.
    SetModalRunner({});
    QCOMPARE(shown, 1);
    QVERIFY(replaced);
    QVERIFY(pages >= 4);
    QCOMPARE(test::PdfPageCount(pdf), pages);
}

// A PDF that cannot be written whole (a full disk) leaves the old file and says so.
void TestReportEngine::pdfIsWrittenWholeOrNotAtAll()
{
    TestEnv env;
    makeBillTable(40);
    TReportObject r;
    r.SetTemplate(billTemplate());
    r.DetailGrid()->Recordset().SetQueryText(QStringLiteral("select * from tbill order by 序号"));
    const QString pdf = env.folder() + QStringLiteral("out.pdf");
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the old file");
    old.close();
    {
        // The limit must be smaller than the PDF of 40 rows, so that writing breaks off partway.
        // It lasts until the end of this block, so the later export runs without it.
        test::FileSizeLimit full(8000);
        QVERIFY_THROWS_EXCEPTION(ReportError, r.ExportToPDF(pdf));
    }
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old file"));
    old.close();
    // Hidden files are listed as well, so a temporary file left by the failed export would show up
    // here.
    QCOMPARE(QDir(env.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
    // The same report object must still export once there is room, so the failure may not leave it
    // in a broken state.
    r.ExportToPDF(pdf);
    QVERIFY(test::PdfPageCount(pdf) >= 4);
}

// This supplies main, which runs the private slots. The moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
