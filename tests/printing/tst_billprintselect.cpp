// The template dialog: choosing a template and a data option, printing and previewing one
// bill, a batch of delivery notes or a ready query, the amount boxes and balance figures,
// the [PRINT] preferences, designing, record management, upload and download.
#include "FileSizeLimit.h"
#include "PdfText.h"
#include "PrintFixture.h"
#include "TestEnv.h"
#include "ui/Shot.h"
#include "core/uniData.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PrinterOutput.h"
#include "printing/FormReportDesign.h"
#include "printing/core/uniPrintTemplate.h"
#include "printing/report/ReportDesigner.h"
#include "printing/report/ReportObject.h"
#include "printing/report/ReportPreview.h"
#include "printing/uniAddPrintModule.h"
#include "printing/unibillprintselect.h"
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace norix;
using namespace norix::report;
using norix::test::TestEnv;

namespace {

// These texts must equal the FName of the stored records, since both SelectTemplate and
// storedContent look a template up by its name. Both belong to kind 103, and recordManagement
// counts on them being the only two of that kind.
const QString kNote = QStringLiteral("标准销售送货单");
const QString kNoteBalance = QStringLiteral("销售送货单(含欠款)");

// The dialog as a caller opens it; deleted at the end unless it closed itself.
struct Dialog {
    // The dialog may delete itself after it closes. The QPointer then becomes null, so the
    // destructor below does not delete it a second time.
    QPointer<Tfrmbillprintselect> d;
    // The fields are filled before show(), because the template list and the stored preferences
    // are read when the dialog appears and depend on the kind. For preview, 0 prints, 1 previews
    // and 2 does neither; ids holds a comma-separated batch and takes the place of id.
    Dialog(int kind, const QString &id, int preview = 0, const QString &dataSql = {}, const QString &ids = {})
    {
        d = new Tfrmbillprintselect;
        d->l_GongnengID = kind;
        d->l_InterID = id;
        d->l_DATASQL = dataSql;
        d->l_IDs = ids;
        d->l_IfPreview = preview;
        d->show();
    }
    ~Dialog() { delete d.data(); }
    Tfrmbillprintselect *operator->() const { return d.data(); }
    // A closing dialog is freed by a deferred delete, which waits for an event loop that these
    // tests do not run. Sending the pending deletes here carries it out at once. So this is more
    // than a query: after it returns true the dialog is gone and d-> must not be used.
    bool closedAndFreed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return d.isNull();
    }
};

QString ini(const QString &key) { return ReadIniValue(SettingsFile(), QStringLiteral("PRINT"), key, QStringLiteral("<none>")); }

// Returns an empty array both when there is no such record and when its content is NULL.
QByteArray storedContent(const QString &name)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FContent from cq_doc_template where FName=?"), {name});
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

QString param(Tfrmbillprintselect *d, const QString &name) { return d->ReportObj->ParameterByName(name).AsString(); }

// A note of 1000 for a customer whose balance is 3000, with 200 taken on the note.
void addBalanceFixture()
{
    // Note 31 and, earlier, note 32: a balance of 2,200.00 before note 31.
    const QString sql = QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus,"
                                       " FSelfShoukuanAmount, fname, fqty, fprice, famount) values (?,1,1,?,?,"
                                       " '东方电器厂','未审核',?,'电缆',?,?,?)");
    // The earlier note 32 contributes 22 × 100 = 2200 and note 31 contributes 10 × 100 = 1000, of
    // which 200 is paid at once. The customer then owes 2200 + 1000 - 200 = 3000.
    Data().Exec(sql, {31, QStringLiteral("XS-0031"), QStringLiteral("2024-05-18"), 200.0, 10.0, 100.0, 1000.0});
    Data().Exec(sql, {32, QStringLiteral("XS-0032"), QStringLiteral("2024-05-11"), 0.0, 22.0, 100.0, 2200.0});
    // The 200 stands twice in the data, in FSelfShoukuanAmount of the note and as this receipt,
    // which names the note in foutstockno. The balance must subtract it once: counted twice it
    // would come to 2800.
    Data().Exec(QStringLiteral("insert into cqsaleshoukuan (FInterID, fdate, fbillno, foutstockno, fcs, ftype, FBillStatus, famount)"
                               " values (1, '2024-05-18', 'SK-1', 'XS-0031', '东方电器厂', 1, '未审核', 200)"));
}

// Sends the printer's output to a PDF file for the lifetime of the object. The output file is a
// process-wide setting, so the destructor clears it; otherwise a later print would land in this
// path. text() reads the file when called, so it must follow the print.
struct PdfOut {
    QString path;
    explicit PdfOut(const TestEnv &env, const QString &name = QStringLiteral("out.pdf")) : path(env.folder() + name)
    {
        SetPrinterOutputFile(path);
    }
    ~PdfOut() { SetPrinterOutputFile(QString()); }
    QString text() const { return test::Squeezed(test::PdfToText(path)); }
};

// Signs in as an ordinary user (his row decides, not the flag).
void setNoAdmin()
{
    // The insert is ignored when user 2 is already there. SysParas is shared by the whole process,
    // so a test that goes on as administrator has to put both values back to "1" itself.
    Data().Exec(QStringLiteral("insert or ignore into cq_user (FUserID, FUserName, FValid, FIfAdmin) values (2, 'clerk', 1, 0)"));
    SysParas.IfAdmin = QStringLiteral("0");
    SysParas.UserID = QStringLiteral("2");
}

} // namespace

// The tests call the dialog's handlers directly or click its buttons, without an event loop of
// their own. Dialogs opened on top are answered by the function given to SetModalRunner, message
// boxes are recorded in env.messages and take their replies from env.messages.answers, and file
// choosers go through hooks. Each test makes its own TestEnv before it opens a dialog.
class TestBillPrintSelect : public QObject {
    Q_OBJECT
private slots:
    // A test can end with its runner still installed, either because a failed check returns early
    // or because it does not clear it, as in the preview and batch tests. Such a runner refers to
    // local variables that no longer exist, so it is removed before the next test starts.
    void init() { SetModalRunner({}); }
    void emptyListAsksForATemplate();
    void printsDeliveryNoteWithLogoPrinterAndPreferences();
    void dataOptions_data();
    void dataOptions();
    void balanceFiguresAndAmountBoxes();
    void batchPrintsEveryNoteWithoutPreviewOrStaleDigits();
    void billWithoutPrinterGoesToAChosenPdf();
    void queryKindsGetZeroDigits();
    void templateWithoutGridStillPrints();
    void previewAndOtherFlags();
    void missingTemplateContent();
    void engineErrorKeepsDialogAndPreferences();
    void preferencesAtShow();
    void designStoresTheTemplateBack();
    void eachDesignSaveReachesTheDatabase();
    void storedNameCannotLeaveTheTemplateFolder();
    void failedExtractionIsReported();
    void preferencesThatCannotBeWrittenAreReported();
    void recordManagement();
    void uploadAndDownload();
    void databaseErrorsKeepTheDialog();
    void dialogScreenshot();
};

void TestBillPrintSelect::emptyListAsksForATemplate()
{
    TestEnv env;
    Dialog d(9999, QStringLiteral("1"));
    QCOMPARE(d->advgrid->rowCount(), 0);
    QVERIFY(d->advgrid->isColumnHidden(1) && d->advgrid->isColumnHidden(2));
    d->btnyesClick();
    QCOMPARE(env.messages.last(), QStringLiteral("请选择一个打印模板！"));
    QCOMPARE(env.messages.all.last().icon, 48);
    QCOMPARE(ini(QStringLiteral("AUTOCLOSE")), QStringLiteral("<none>"));
    // Esc closes the dialog, which frees itself and clears the global.
    QCOMPARE(frmbillprintselect, d.d.data());
    // While the dialog is open, the global points to it. The key press closes it, but the object
    // lives on until closedAndFreed() sends the deferred delete, and the global is checked for
    // null after that.
    QTest::keyClick(d.d.data(), Qt::Key_Escape);
    QVERIFY(d.closedAndFreed());
    QCOMPARE(frmbillprintselect, nullptr);
}

void TestBillPrintSelect::printsDeliveryNoteWithLogoPrinterAndPreferences()
{
    TestEnv env;
    test::SetCompanyInfo();
    test::AddSaleBill(1, 1, 3, QStringLiteral("XS-0001"));
    QDir().mkpath(env.folder() + QStringLiteral("gif"));
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // The file has a .gif name but holds PNG data, since Qt has no writer for GIF.
    QVERIFY(logo.save(env.folder() + QStringLiteral("gif/COMLOGO.gif"), "PNG"));
    // The blanks around the name are deliberate: the printer name checked below must come without
    // them.
    SysParas.PRINTERNAME = QStringLiteral("  仓库针式打印机 ");
    // A stale working file is never used.
    QDir().mkpath(env.folder() + QStringLiteral("template"));
    QFile stale(PrintTemplateFile(kNote));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // This text is not a template. The print can only succeed if the working file is written
    // afresh from the database first.
    stale.write("stale");
    stale.close();

    PdfOut pdf(env);
    Dialog d(103, QStringLiteral("1"));
    QCOMPARE(d->windowTitle(), QStringLiteral("单据打印格式"));
    QVERIFY(d->cbautoclose->isChecked() && d->cbshowdialog->isChecked()); // defaults "1"
    QVERIFY(d->SelectTemplate(kNote));
    d->btnyesClick();
    // Closing after the print is switched on by default, so the dialog has already closed here. It
    // is still in memory, because its deletion is deferred, and ReportObj can be read until
    // closedAndFreed() is called. These checks must therefore stay above that call.
    QCOMPARE(d->ReportObj->Printer().PrinterName(), QStringLiteral("仓库针式打印机"));
    // Controls() counts from 1 while the template's controls list counts from 0, so Controls(1)
    // and controls.at(0) below are the same control, the one that receives the logo.
    const TReportControl logoCtl = d->ReportObj->PageHeader().Controls(1);
    QCOMPARE(logoCtl.Name(), QStringLiteral("LOGOIMAGE"));
    QVERIFY(!d->ReportObj->Template().pageHeader.controls.at(0).image.isEmpty());
    QVERIFY(d.closedAndFreed());
    QVERIFY(frmbillprintselect == nullptr);
    const QString text = pdf.text();
    QVERIFY2(text.contains(QStringLiteral("No.XS-0001")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("铜芯聚氯乙烯绝缘电线3号")));
    // With no settings stored beforehand, the first option and the ticked boxes are what a print
    // writes back. The template name is stored with them, so the next dialog can preselect it.
    QCOMPARE(ini(QStringLiteral("OPTIONPRICE")), QStringLiteral("打印所有数据"));
    QCOMPARE(ini(QStringLiteral("TEMPLATENAME")), kNote);
    QCOMPARE(ini(QStringLiteral("AUTOCLOSE")), QStringLiteral("1"));
    QCOMPARE(ini(QStringLiteral("SHOWDIALOG")), QStringLiteral("1"));
}

void TestBillPrintSelect::dataOptions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QString line = QStringLiteral("铜芯聚氯乙烯绝缘电线1号");
    // In the expected texts 85.50 is the unit price and 855.00 the amount. Option 1 must lose the
    // price alone; option 2 must lose both, and with them the total in words, which would begin
    // with 壹仟.
    QTest::newRow("103 all data") << 103 << 0 << QStringList{line, QStringLiteral("85.50"), QStringLiteral("855.00")} << QStringList{};
    QTest::newRow("103 without prices") << 103 << 1 << QStringList{line, QStringLiteral("855.00")} << QStringList{QStringLiteral("85.50")};
    QTest::newRow("103 without prices and amounts")
        << 103 << 2 << QStringList{line} << QStringList{QStringLiteral("85.50"), QStringLiteral("855.00"), QStringLiteral("壹仟")};
    // The blank form of a delivery note still prints the company name and numbered empty rows, but
    // neither the customer nor the goods.
    QTest::newRow("103 blank form") << 103 << 3 << QStringList{QStringLiteral("澄犀电线电缆有限公司"), QStringLiteral("10")}
                                    << QStringList{line, QStringLiteral("华南五金机电商行")};
    // For kind 105 the blank form runs no query at all, so even the company name is missing and
    // just the template's own title is left.
    QTest::newRow("105 blank form: no query") << 105 << 3 << QStringList{QStringLiteral("销售退货单")}
                                              << QStringList{line, QStringLiteral("澄犀电线电缆有限公司")};
    // Option 3 would blank a delivery note; for a receipt the option has no effect and the amount
    // is printed.
    QTest::newRow("104 any option prints the receipt") << 104 << 3 << QStringList{QStringLiteral("12,345.60")} << QStringList{};
}

void TestBillPrintSelect::dataOptions()
{
    QFETCH(int, kind);
    QFETCH(int, option);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    TestEnv env;
    test::SetCompanyInfo();
    // Kind 105 needs a bill of type 2, the others get type 1. The receipt is added in every case,
    // so id 1 exists whichever kind the row opens.
    test::AddSaleBill(1, kind == 105 ? 2 : 1, 2, QStringLiteral("XS-0001"));
    test::AddReceipt(1, 12345.6);
    PdfOut pdf(env);
    Dialog d(kind, QStringLiteral("1"));
    QVERIFY(d->advgrid->rowCount() >= 1);
    // The option is set after the dialog is shown, because showing it sets the box from the stored
    // preference. Closing is switched off so that the dialog and its report can still be examined
    // after the print.
    d->cbprint->setCurrentIndex(option);
    d->cbautoclose->setChecked(false);
    d->btnyesClick();
    QVERIFY(!d.closedAndFreed());
    const QString text = pdf.text();
    for (const QString &p : present)
        QVERIFY2(text.contains(p), qPrintable(p + "\n" + text));
    for (const QString &a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a + "\n" + text));
    if (kind == 103 && option == 3) // the blank form still gets the bill's amount boxes and balances
        QCOMPARE(d->ReportObj->Records().rowCount(), 10);
    // The data option is a preference of delivery notes alone, so other kinds must leave the key
    // unwritten. AUTOCLOSE is stored for each kind tried here.
    QCOMPARE(ini(QStringLiteral("OPTIONPRICE")), kind == 103 ? d->cbprint->currentText() : QStringLiteral("<none>"));
    QCOMPARE(ini(QStringLiteral("AUTOCLOSE")), QStringLiteral("0"));
}

void TestBillPrintSelect::balanceFiguresAndAmountBoxes()
{
    TestEnv env;
    SysParas.jineround = QStringLiteral("#,##0.00"); // balances come back with thousands separators
    addBalanceFixture();
    PdfOut pdf(env);
    Dialog d(103, QStringLiteral("31"));
    QVERIFY(d->SelectTemplate(kNoteBalance));
    d->cbautoclose->setChecked(false);
    d->cbprint->setCurrentIndex(3); // the blank form keeps the bill's figures
    d->btnyesClick();
    // All figures follow from the balance of 3000, the note of 1000 and the 200 received. Without
    // this note 3000 - 1000 = 2000 is owed, without the receipt 3000 + 200 = 3200, and without
    // either 3200 - 1000 = 2200.
    const std::pair<const char *, double> expected[] = {{"本单总金额", 1000}, {"客户应收额", 3000}, {"不含本单客户应收额", 2000},
                                                        {"本次收款", 200},    {"不含本次收款客户应收额", 3200},
                                                        {"不含本次收款不含本单客户应收额", 2200}};
    // The balance arrives as text such as 3,000.00. AsFloat() gives 3000 only if the thousands
    // separator was dealt with before the value reached the parameter; a conversion that stops at
    // the comma would give 3.
    for (const auto &[name, value] : expected)
        QCOMPARE(d->ReportObj->ParameterByName(QString::fromUtf8(name)).AsFloat(), value);
    // The total of 1000.00 puts 壹 in the thousands box and 零 in the boxes below it, down to the
    // last decimal. Boxes above the first digit, such as 万位, stay empty and are not filled with 零.
    QCOMPARE(param(d.d, QStringLiteral("千位")), QStringLiteral("壹"));
    QCOMPARE(param(d.d, QStringLiteral("百位")), QStringLiteral("零"));
    QCOMPARE(param(d.d, QStringLiteral("分位")), QStringLiteral("零"));
    QCOMPARE(param(d.d, QStringLiteral("万位")), QString());
    const QString text = pdf.text();
    QVERIFY2(text.contains(QStringLiteral("累计欠款：3,000.00")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("上次欠款：2,200.00")));
}

void TestBillPrintSelect::batchPrintsEveryNoteWithoutPreviewOrStaleDigits()
{
    TestEnv env;
    test::SetCompanyInfo();
    // Note 21: 12,345.60 (a digit in 万位); note 22: 12.00.
    const QString sql = QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fname,"
                                       " fqty, fprice, famount) values (?,1,1,?,'2024-05-18','华南五金机电商行','未审核',?,1,?,?)");
    Data().Exec(sql, {21, QStringLiteral("XS-0021"), QStringLiteral("甲线"), 12345.6, 12345.6});
    Data().Exec(sql, {22, QStringLiteral("XS-0022"), QStringLiteral("乙线"), 12.0, 12.0});
    int previews = 0;
    // Counts the dialogs opened on top of this one. The batch below asks for a preview with flag
    // 1, yet the count must stay at 0.
    SetModalRunner([&](QDialog *) {
        ++previews;
        return 0;
    });
    PdfOut pdf(env);
    // The single id is empty and the two notes come through the list of ids.
    Dialog d(103, QString(), 1, QString(), QStringLiteral("21,22"));
    QVERIFY(d->SelectTemplate(kNoteBalance));
    d->cbautoclose->setChecked(false);
    d->btnyesClick();
    QCOMPARE(previews, 0);
    // The last note printed is note 22, with its own digits only.
    const QString text = pdf.text();
    QVERIFY2(text.contains(QStringLiteral("No.XS-0022")) && text.contains(QStringLiteral("乙线")), qPrintable(text));
    QCOMPARE(param(d.d, QStringLiteral("十位")), QStringLiteral("壹"));
    QCOMPARE(param(d.d, QStringLiteral("个位")), QStringLiteral("贰"));
    // Note 21 fills 万位 with 壹 and 百位 with 叁. Note 22 comes to 12.00 and has no digit in either
    // place, so both boxes must be emptied between two notes of a batch, or the second would show
    // digits of the first.
    QCOMPARE(param(d.d, QStringLiteral("百位")), QString());
    QCOMPARE(param(d.d, QStringLiteral("万位")), QString());
    QCOMPARE(ini(QStringLiteral("TEMPLATENAME")), kNoteBalance);
}

void TestBillPrintSelect::billWithoutPrinterGoesToAChosenPdf()
{
    TestEnv env;
    test::AddSaleBill(1, 1, 2, QStringLiteral("XS-0001"));
    // An empty list stands for a computer without printers. No PdfOut is used here, because the
    // output path has to come from the file chooser.
    SetPrinterList([] { return QStringList{}; });
    QString offered;
    FileDialogHooks hooks;
    // The second argument carries the suggested file, which is kept for the check that it lies in
    // the program folder and ends in .pdf. The path returned is what the user would have chosen.
    hooks.saveFile = [&](const QString &, const QString &dir, const QString &) {
        offered = dir;
        return env.folder() + QStringLiteral("note.pdf");
    };
    SetFileDialogHooks(hooks);
    // Without the printer dialog: the cause, the question, the file, and where it went.
    env.messages.answers = {true};
    Dialog d(103, QStringLiteral("1"));
    QVERIFY(d->SelectTemplate(kNote));
    d->cbshowdialog->setChecked(false);
    d->btnyesClick();
    // The printer list and the hooks hold for the whole process and the hooks refer to local
    // variables. They are taken back before the checks, since a failing check leaves the function
    // at once.
    SetPrinterList({});
    SetFileDialogHooks({});
    QVERIFY2(offered.startsWith(env.folder()) && offered.endsWith(QStringLiteral(".pdf")), qPrintable(offered));
    // Comparing the whole list shows that these two messages came in this order and that there was
    // no other.
    QCOMPARE(env.messages.texts(),
             (QStringList{QStringLiteral("本机没有可用的打印机（没有安装打印机，或打印服务没有运行），不能直接打印。\n是否打印到 PDF 文件？"),
                          QStringLiteral("已打印到 PDF 文件：") + env.folder() + QStringLiteral("note.pdf")}));
    const QString text = test::Squeezed(test::PdfToText(env.folder() + QStringLiteral("note.pdf")));
    QVERIFY2(text.contains(QStringLiteral("No.XS-0001")), qPrintable(text));
}

// A kind that prints from a ready query has no bill total to split into digits. The boxes then
// show an amount of zero: 零 in 个位 and in the two decimal places, and nothing above them.
void TestBillPrintSelect::queryKindsGetZeroDigits()
{
    TestEnv env;
    test::AddStockBill(6, 11, 2, QStringLiteral("JK-0001"));
    // A material template with amount boxes.
    Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault, FContent) values ('材料带格', 11, '', '0', ?)"),
                {storedContent(kNoteBalance)});
    PdfOut pdf(env);
    // PrintParamColumns() is placed directly before the star, so its text has to bring the comma
    // that separates it from the star.
    Dialog d(11, QStringLiteral("6"), 0, QStringLiteral("select ") + PrintParamColumns() + QStringLiteral(" * from cqstockbill where FInterID=6"));
    QVERIFY(d->SelectTemplate(QStringLiteral("材料带格")));
    d->cbautoclose->setChecked(false);
    d->btnyesClick();
    QCOMPARE(param(d.d, QStringLiteral("个位")), QStringLiteral("零"));
    QCOMPARE(param(d.d, QStringLiteral("角位")), QStringLiteral("零"));
    QCOMPARE(param(d.d, QStringLiteral("分位")), QStringLiteral("零"));
    QCOMPARE(param(d.d, QStringLiteral("十位")), QString());
    QCOMPARE(d->ReportObj->Records().rowCount(), 2);
}

void TestBillPrintSelect::templateWithoutGridStillPrints()
{
    TestEnv env;
    test::AddSaleBill(1, 1, 2, QStringLiteral("XS-0001"));
    ReportTemplate t = TemplateFromJson(storedContent(kNote));
    // An empty DetailGrid takes the grid out of the template. Printing must then do without the
    // detail query and still set the logo and the printer; DetailGrid() of the report is null in
    // this case.
    t.grid = DetailGrid();
    t.pageHeader.controls.at(0).name = QStringLiteral("logoimage"); // any letter case
    Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault, FContent) values ('无表格', 103, '', '0', ?)"),
                {TemplateToJson(t)});
    QDir().mkpath(env.folder() + QStringLiteral("gif"));
    QImage logo(20, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    logo.save(env.folder() + QStringLiteral("gif/COMLOGO.gif"), "PNG");
    SysParas.PRINTERNAME = QStringLiteral("P1");
    PdfOut pdf(env);
    Dialog d(103, QStringLiteral("1"));
    QVERIFY(d->SelectTemplate(QStringLiteral("无表格")));
    d->cbautoclose->setChecked(false);
    d->btnyesClick();
    // The missing grid is a valid layout, so no message may appear.
    QVERIFY(env.messages.all.isEmpty());
    QVERIFY(QFile::exists(pdf.path));
    QCOMPARE(d->ReportObj->Printer().PrinterName(), QStringLiteral("P1"));
    QVERIFY(!d->ReportObj->Template().pageHeader.controls.at(0).image.isEmpty());
    QVERIFY(!d->ReportObj->DetailGrid());
}

void TestBillPrintSelect::previewAndOtherFlags()
{
    TestEnv env;
    test::AddSaleBill(1, 1, 2, QStringLiteral("XS-0001"));
    int previews = 0;
    int pages = 0;
    // Only the preview dialog is counted. Its page count has to be read here, while the dialog
    // still exists.
    SetModalRunner([&](QDialog *dlg) {
        if (auto *pv = qobject_cast<TReportPreviewDialog *>(dlg)) {
            ++previews;
            pages = pv->Laid().pageCount();
        }
        return 0;
    });
    const QString pdfPath = env.folder() + QStringLiteral("none.pdf");
    // An output file is set although none is expected: if the preview or flag 2 did print, the
    // file would appear and the checks below would fail.
    SetPrinterOutputFile(pdfPath);
    {
        Dialog d(103, QStringLiteral("1"), 1);
        d->btnyesClick();
    }
    QCOMPARE(previews, 1);
    QCOMPARE(pages, 1);
    QVERIFY(!QFile::exists(pdfPath));
    {
        // Neither print nor preview, but the preferences are written.
        Dialog d(103, QStringLiteral("1"), 2);
        // The box is ticked by default, so a stored "0" proves that this run wrote the preferences
        // although it neither printed nor previewed.
        d->cbshowdialog->setChecked(false);
        d->btnyesClick();
        QVERIFY(d.closedAndFreed());
    }
    SetPrinterOutputFile(QString());
    QCOMPARE(previews, 1);
    QVERIFY(!QFile::exists(pdfPath));
    QCOMPARE(ini(QStringLiteral("SHOWDIALOG")), QStringLiteral("0"));
}

void TestBillPrintSelect::missingTemplateContent()
{
    TestEnv env;
    // FContent is left out of the insert and is therefore NULL.
    Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault) values ('无内容', 103, '', '0')"));
    QDir().mkpath(env.folder() + QStringLiteral("template"));
    QFile stale(PrintTemplateFile(QStringLiteral("无内容")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // Unlike a junk file, this leftover is a complete template, and printing from it would
    // succeed. The record has no content, so the print must be refused and the leftover removed.
    stale.write(storedContent(kNote));
    stale.close();
    Dialog d(103, QStringLiteral("1"));
    QVERIFY(d->SelectTemplate(QStringLiteral("无内容")));
    d->btnyesClick();
    QCOMPARE(env.messages.last(), QStringLiteral("打印模板不存在，请重新下载此打印模板！"));
    QCOMPARE(env.messages.all.last().icon, 48);
    QVERIFY(!QFile::exists(PrintTemplateFile(QStringLiteral("无内容"))));
    // Designing needs the stored content as well and refuses with a text of its own.
    d->sbeditClick();
    QCOMPARE(env.messages.last(), QStringLiteral("此打印模板不存在，请检查！"));
}

void TestBillPrintSelect::engineErrorKeepsDialogAndPreferences()
{
    TestEnv env;
    // The query names a table that does not exist, so the failure arises in the report engine when
    // the print begins. The message passes on the name of the table, the dialog stays open and no
    // preference is stored.
    Dialog d(11, QStringLiteral("6"), 0, QStringLiteral("select * from nosuchtable"));
    d->btnyesClick();
    QCOMPARE(env.messages.all.last().icon, 16);
    QVERIFY(env.messages.last().contains(QStringLiteral("nosuchtable")));
    QVERIFY(!d.closedAndFreed());
    QCOMPARE(ini(QStringLiteral("AUTOCLOSE")), QStringLiteral("<none>"));
}

void TestBillPrintSelect::preferencesAtShow()
{
    TestEnv env;
    test::AddSaleBill(1, 1, 1, QStringLiteral("XS-0001"));
    // The blanks around the option are deliberate. The option must still be recognised as the
    // second entry, index 1.
    WriteIniValue(SettingsFile(), QStringLiteral("PRINT"), QStringLiteral("OPTIONPRICE"), QStringLiteral(" 不打印单价 "));
    WriteIniValue(SettingsFile(), QStringLiteral("PRINT"), QStringLiteral("TEMPLATENAME"), kNoteBalance);
    WriteIniValue(SettingsFile(), QStringLiteral("PRINT"), QStringLiteral("AUTOCLOSE"), QStringLiteral("0"));
    {
        Dialog d(103, QStringLiteral("1"));
        QCOMPARE(d->cbprint->currentIndex(), 1);
        QCOMPARE(d->SelectedName(), kNoteBalance);
        QVERIFY(!d->cbautoclose->isChecked());
    }
    {
        // Another kind: the delivery-note preferences are neither read nor written.
        Dialog d(105, QStringLiteral("1"));
        QCOMPARE(d->cbprint->currentIndex(), 0);
        PdfOut pdf(env);
        d->btnyesClick();
        // The stored text still has its blanks. A print that had written the option back would
        // have stored the plain text of the box.
        QCOMPARE(ini(QStringLiteral("OPTIONPRICE")), QStringLiteral(" 不打印单价 "));
    }
    {
        // An option text that names no option leaves none; it prints as option 0.
        WriteIniValue(SettingsFile(), QStringLiteral("PRINT"), QStringLiteral("OPTIONPRICE"), QStringLiteral("胡乱"));
        Dialog d(103, QStringLiteral("1"));
        // Index -1 means that no entry is selected. The print falls back to option 0, sets the box
        // to it and stores its text, so the unknown value is gone from the settings afterwards.
        QCOMPARE(d->cbprint->currentIndex(), -1);
        PdfOut pdf(env);
        d->btnyesClick();
        QCOMPARE(d->cbprint->currentIndex(), 0);
        QVERIFY(pdf.text().contains(QStringLiteral("85.50")));
        QCOMPARE(ini(QStringLiteral("OPTIONPRICE")), QStringLiteral("打印所有数据"));
    }
}

void TestBillPrintSelect::designStoresTheTemplateBack()
{
    TestEnv env;
    test::AddSaleBill(1, 1, 1, QStringLiteral("XS-0001"));
    // Kept as raw bytes, because the comparison after closing without saving is exact: writing
    // back an equal template in another layout would already fail it.
    const QByteArray before = storedContent(kNote);
    {
        // The permission is tested first, in a dialog of its own, and the administrator is put
        // back before the designer is really opened.
        setNoAdmin();
        Dialog d(103, QStringLiteral("1"));
        d->sbeditClick();
        QCOMPARE(env.messages.last(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        SysParas.IfAdmin = QStringLiteral("1");
        SysParas.UserID = QStringLiteral("1");
    }
    // Opened and closed without saving: the stored template stays byte for byte.
    int designs = 0;
    // The runner is called in place of the designer's modal loop, so everything a user would do in
    // the designer happens inside it. When it returns, sbeditClick() carries on as if the designer
    // had been closed.
    SetModalRunner([&](QDialog *dlg) {
        auto *form = qobject_cast<TReportDesignForm *>(dlg);
        if (!form)
            return 0;
        ++designs;
        // QCOMPARE leaves the enclosing function with a plain return, which a lambda that returns
        // int does not allow. The inner lambda returns nothing and so makes the check possible
        // here.
        [&] { QCOMPARE(ReportDesignForm, form); }();
        form->show();
        form->myGRDesigner->SelectControl({SectionKind::PageHeader, 2}); // the title
        // Moving the control makes the design differ from what is stored, so closing has something
        // to ask about. The answer given on the next line is No.
        form->myGRDesigner->MoveSelected(1, 0);
        env.messages.answers = {false};
        form->close();
        return 0;
    });
    {
        Dialog d(103, QStringLiteral("1"));
        d->sbeditClick();
    }
    QCOMPARE(designs, 1);
    QCOMPARE(storedContent(kNote), before);
    QCOMPARE(ReportDesignForm, nullptr);

    // Designed and saved: the record holds the change and the next print shows it.
    SetModalRunner([&](QDialog *dlg) {
        auto *form = qobject_cast<TReportDesignForm *>(dlg);
        if (!form)
            return 0;
        form->show();
        form->myGRDesigner->SelectControl({SectionKind::PageHeader, 2});
        // Properties are addressed by the Chinese names the designer uses; 文本 is the text of the
        // control.
        form->myGRDesigner->SetProperty(QStringLiteral("文本"), QStringLiteral("送货凭证"));
        form->btnSaveClose->click();
        return 0;
    });
    {
        Dialog d(103, QStringLiteral("1"));
        d->sbeditClick();
    }
    SetModalRunner({});
    QVERIFY(storedContent(kNote) != before);
    PdfOut pdf(env);
    Dialog d(103, QStringLiteral("1"));
    // The print starts from a new dialog, so the changed title can only reach the PDF through the
    // stored record.
    d->btnyesClick();
    QVERIFY(pdf.text().contains(QStringLiteral("送货凭证")));
}

// Each save of the designer stores the template at once, while the designer is still open.
void TestBillPrintSelect::eachDesignSaveReachesTheDatabase()
{
    TestEnv env;
    const QByteArray before = storedContent(kNote);
    QByteArray whileOpen;
    SetModalRunner([&](QDialog *dlg) {
        auto *form = qobject_cast<TReportDesignForm *>(dlg);
        if (!form)
            return 0;
        form->show();
        form->myGRDesigner->SelectControl({SectionKind::PageHeader, 2});
        form->myGRDesigner->SetProperty(QStringLiteral("文本"), QStringLiteral("第一次保存"));
        form->btnSave->click();
        // Read inside the runner, before the designer closes. This shows that the save button
        // itself stores the template; reading it afterwards could not tell a store on saving from
        // a store on closing.
        whileOpen = storedContent(kNote);
        // Closed without saving the next edit: what was saved stays stored.
        form->myGRDesigner->SetProperty(QStringLiteral("文本"), QStringLiteral("没有保存"));
        env.messages.answers = {false};
        form->close();
        return 0;
    });
    {
        Dialog d(103, QStringLiteral("1"));
        QVERIFY(d->SelectTemplate(kNote));
        d->sbeditClick();
    }
    SetModalRunner({});
    QVERIFY(whileOpen != before);
    QVERIFY(whileOpen.contains("第一次保存"));
    // Equality with the content read while the designer was open shows that closing stored nothing
    // more, neither the discarded edit nor a rewritten copy.
    QCOMPARE(storedContent(kNote), whileOpen);
}

// A stored name such as "../x" prints and designs from a working file inside template/;
// a file of that name outside is neither overwritten nor deleted.
void TestBillPrintSelect::storedNameCannotLeaveTheTemplateFolder()
{
    TestEnv env;
    test::AddSaleBill(1, 1, 2, QStringLiteral("XS-0001"));
    // Joined to the template folder and given the extension .grf, this name would lead to
    // victim.grf one level up, in the program folder. The file created there below makes it
    // visible if that path were written or deleted.
    const QString hostile = QStringLiteral("../victim");
    Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault, FContent)"
                               " values (?, 103, '', '0', ?)"),
                {hostile, storedContent(kNote)});
    const QString victim = env.folder() + QStringLiteral("victim.grf");
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("precious");
    v.close();
    QString designed;
    SetModalRunner([&](QDialog *dlg) {
        auto *form = qobject_cast<TReportDesignForm *>(dlg);
        if (!form)
            return 0;
        form->show();
        // The folder is taken while the designer is open, from the path it really works on. Saving
        // afterwards writes to that path, which would overwrite the outside file if the name were
        // used as stored.
        designed = QFileInfo(form->l_FilePath + form->l_FileName).absolutePath();
        form->btnSaveClose->click();
        return 0;
    });
    {
        Dialog d(103, QStringLiteral("1"));
        QVERIFY(d->SelectTemplate(hostile));
        d->sbeditClick();
    }
    SetModalRunner({});
    QCOMPARE(designed, QDir(env.folder() + QStringLiteral("template")).absolutePath());
    PdfOut pdf(env);
    Dialog d(103, QStringLiteral("1"));
    QVERIFY(d->SelectTemplate(hostile));
    d->btnyesClick();
    QVERIFY(pdf.text().contains(QStringLiteral("No.XS-0001")));
    // The outside file is read only after both designing and printing, since each of them writes a
    // working file.
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("precious"));
}

// A working file that cannot be written is reported as such, and nothing prints.
void TestBillPrintSelect::failedExtractionIsReported()
{
    TestEnv env;
    test::AddSaleBill(1, 1, 2, QStringLiteral("XS-0001"));
    PdfOut pdf(env);
    Dialog d(103, QStringLiteral("1"));
    QVERIFY(d->SelectTemplate(kNote));
    {
        // The limit holds until the end of the inner block, so the extraction meets it and the
        // checks below do not. The value must stay below the size of the stored template;
        // otherwise the write would succeed and the test would show nothing.
        test::FileSizeLimit full(1000);
        d->btnyesClick();
    }
    QVERIFY2(env.messages.last().startsWith(QStringLiteral("无法写入文件：") + PrintTemplateFile(kNote)), qPrintable(env.messages.last()));
    QCOMPARE(env.messages.all.last().icon, 48);
    QVERIFY(!QFile::exists(pdf.path));
    QVERIFY(!d.closedAndFreed());
}

// Preferences that cannot be stored after a print say so.
void TestBillPrintSelect::preferencesThatCannotBeWrittenAreReported()
{
    TestEnv env;
    test::AddSaleBill(1, 1, 2, QStringLiteral("XS-0001"));
    // A folder with the name of the settings file makes every attempt to open it for writing fail,
    // whatever rights the user running the test has.
    QVERIFY(QDir().mkpath(SettingsFile())); // its place is taken by a folder
    PdfOut pdf(env);
    Dialog d(103, QStringLiteral("1"));
    QVERIFY(d->SelectTemplate(kNote));
    d->btnyesClick();
    // The bill is printed before the preferences are stored, so the failure costs the settings but
    // not the print.
    QVERIFY(pdf.text().contains(QStringLiteral("No.XS-0001")));
    QCOMPARE(env.messages.last(), QStringLiteral("打印设置没有保存，无法写入文件：") + SettingsFile());
    QCOMPARE(env.messages.all.last().icon, 48);
}

void TestBillPrintSelect::recordManagement()
{
    TestEnv env;
    {
        setNoAdmin();
        Dialog d(103, QStringLiteral("1"));
        d->nnewClick();
        d->neditClick();
        d->ndeleteClick();
        // Counting the text shows that each of the three handlers refused on its own and that none
        // opened a dialog or asked a question first.
        QCOMPARE(env.messages.texts().count(QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")), 3);
        SysParas.IfAdmin = QStringLiteral("1");
        SysParas.UserID = QStringLiteral("1");
    }
    env.messages.clear();
    Dialog d(103, QStringLiteral("1"));
    const int rows = d->advgrid->rowCount();
    QCOMPARE(rows, 2);
    // New: the record dialog opens with the kind preselected; the list grows.
    QString preselected;
    SetModalRunner([&](QDialog *dlg) {
        auto *f = qobject_cast<TfrmAddPrintModule *>(dlg);
        f->show();
        preselected = f->cbgongneng->currentText();
        // This box makes a record without a file, so no file chooser is needed.
        f->cbnofile->setChecked(true);
        f->edname->setText(QStringLiteral("新送货单"));
        f->btnokClick();
        // 1 is QDialog::Accepted, so the caller treats the record dialog as confirmed.
        return 1;
    });
    d->nnewClick();
    QCOMPARE(preselected, QStringLiteral("销售(送货)单"));
    QCOMPARE(d->advgrid->rowCount(), rows + 1);
    // Edit: the record dialog gets the stored description; the list shows the new name.
    QVERIFY(d->SelectTemplate(kNote));
    QString description;
    SetModalRunner([&](QDialog *dlg) {
        auto *f = qobject_cast<TfrmAddPrintModule *>(dlg);
        f->show();
        description = f->eddescription->text();
        f->eddescription->setText(QStringLiteral("改过的说明"));
        f->btnokClick();
        return 1;
    });
    d->neditClick();
    SetModalRunner({});
    QVERIFY(description.startsWith(QStringLiteral("默认模板")));
    // After the edit the list must still have the changed template selected, so the next action of
    // the user hits the same record. Column 4 of the list holds the description.
    QCOMPARE(d->SelectedName(), kNote);
    QCOMPARE(d->advgrid->item(d->advgrid->currentRow(), 4)->text(), QStringLiteral("改过的说明"));
    // Delete: asked first; No keeps it, Yes deletes it; the working file is not deleted.
    QVERIFY(d->SelectTemplate(QStringLiteral("新送货单")));
    env.messages.answers = {false};
    d->ndeleteClick();
    QCOMPARE(env.messages.last(), QStringLiteral("确实要删除打印模板【新送货单】吗？"));
    QCOMPARE(d->advgrid->rowCount(), rows + 1);
    env.messages.answers = {true};
    d->ndeleteClick();
    QCOMPARE(d->advgrid->rowCount(), rows);
    // The shorter list alone could be a matter of display; this asks the store whether the name is
    // gone.
    QVERIFY(!TemplateNameUsed(QStringLiteral("新送货单")));
    // Nothing selected.
    d->advgrid->setRowCount(0);
    d->neditClick();
    QCOMPARE(env.messages.last(), QStringLiteral("请选中一个打印模板，再使用编辑功能！"));
    d->ndeleteClick();
    QCOMPARE(env.messages.last(), QStringLiteral("请选中一个打印模板，再使用删除功能！"));
}

void TestBillPrintSelect::uploadAndDownload()
{
    TestEnv env;
    // The hooks are shared by the process and refer to variables of this test, so the ones found
    // here are put back at the end.
    const FileDialogHooks saved = CurrentFileDialogHooks();
    QString chosen;
    FileDialogHooks hooks;
    // The hooks capture chosen by reference and return what it holds at the time of the call. Each
    // step below sets it before the click.
    hooks.openFile = [&](const QString &, const QString &, const QString &) { return chosen; };
    hooks.saveFile = [&](const QString &, const QString &, const QString &) { return chosen; };
    SetFileDialogHooks(hooks);
    // Counts the entries of one module in the operation log. A successful transfer adds one; a
    // refused or failed one must leave the count as it was.
    auto logRows = [](const QString &module) {
        return QueryFirstValue(QStringLiteral("select count(*) from piOperation where FModule=? and FFunction='模板相关'"), {module}).toInt();
    };

    Dialog d(103, QStringLiteral("1"));
    QVERIFY(d->SelectTemplate(kNote));
    const QByteArray original = storedContent(kNote);

    // Download to a new file.
    chosen = env.folder() + QStringLiteral("copy");
    d->ndownloadClick();
    QCOMPARE(env.messages.last(), QStringLiteral("下载成功！"));
    QFile f(chosen + QStringLiteral(".grf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), original);
    f.close();
    QCOMPARE(logRows(QStringLiteral("下载打印模板")), 1);

    // Upload a changed copy: asked first; Yes stores it.
    ReportTemplate t = TemplateFromJson(original);
    // The changed title is the mark by which the uploaded template is told from the original.
    t.title = QStringLiteral("上传后的标题");
    chosen = env.folder() + QStringLiteral("copy.grf");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(TemplateToJson(t));
    f.close();
    env.messages.answers = {false};
    d->nuploadClick();
    QCOMPARE(env.messages.last(), QStringLiteral("上传将覆盖数据库原有的模板，是否要上传并覆盖模板【标准销售送货单】？"));
    QCOMPARE(storedContent(kNote), original);
    env.messages.answers = {true};
    d->nuploadClick();
    QCOMPARE(env.messages.last(), QStringLiteral("上传成功！"));
    QCOMPARE(TemplateFromJson(storedContent(kNote)).title, QStringLiteral("上传后的标题"));
    QCOMPARE(logRows(QStringLiteral("上传打印模板")), 1);

    // A file that is not a template is not stored, and no success is claimed.
    const QString junk = env.folder() + QStringLiteral("junk.grf");
    QFile j(junk);
    QVERIFY(j.open(QIODevice::WriteOnly));
    j.write("junk");
    j.close();
    chosen = junk;
    env.messages.answers = {true};
    d->nuploadClick();
    // The user agreed to overwrite, but the file is examined before it is stored: the message is a
    // warning, the title is still that of the last good upload and the log has no second entry.
    QCOMPARE(env.messages.all.last().icon, 48);
    QCOMPARE(TemplateFromJson(storedContent(kNote)).title, QStringLiteral("上传后的标题"));
    QCOMPARE(logRows(QStringLiteral("上传打印模板")), 1);

    // Download over an existing file: No keeps it; a template without content keeps it too.
    chosen = junk;
    env.messages.answers = {false};
    d->ndownloadClick();
    QCOMPARE(env.messages.last(), QStringLiteral("模板文件已存在，下载将覆盖原模板文件，继续吗？"));
    Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault) values ('空的', 103, '', '0')"));
    // The record was inserted past the dialog, so the list has to be read again before the
    // template can be selected.
    d->LoadTemplateList();
    QVERIFY(d->SelectTemplate(QStringLiteral("空的")));
    // This time the overwrite is confirmed, but the record has no content. The file must be left
    // as it is, so the content has to be checked before the file is opened for writing, which
    // would empty it.
    env.messages.answers = {true};
    d->ndownloadClick();
    QCOMPARE(env.messages.all.last().icon, 48);
    QVERIFY(j.open(QIODevice::ReadOnly));
    QCOMPARE(j.readAll(), QByteArray("junk"));
    QCOMPARE(logRows(QStringLiteral("下载打印模板")), 1);
    SetFileDialogHooks(saved);
}

// No database error ends the program: each handler says the cause in Chinese and the
// dialog stays open and usable.
void TestBillPrintSelect::databaseErrorsKeepTheDialog()
{
    TestEnv env;
    {
        Dialog d(103, QStringLiteral("1"));
        // The actions are taken by their position, 1 for editing and 2 for deleting. A change in
        // the order of the menu must be repeated here.
        QAction *nedit = d->pmmanage->actions().at(1);
        QAction *ndelete = d->pmmanage->actions().at(2);
        const int rows = d->advgrid->rowCount();
        // Delete refused by the database.
        Data().Exec(QStringLiteral("create trigger keep before delete on cq_doc_template"
                                   " begin select raise(abort, 'kept'); end"));
        QVERIFY(d->SelectTemplate(kNote));
        // The question is answered with Yes so that the delete statement is really sent and runs
        // into the trigger. The row count afterwards shows that the list still matches the
        // database.
        env.messages.answers = {true};
        ndelete->trigger();
        QCOMPARE(env.messages.last(), QStringLiteral("数据不符合数据库的规则，没有保存。"));
        QCOMPARE(env.messages.all.last().icon, int(MsgError));
        QCOMPARE(d->advgrid->rowCount(), rows);
        QVERIFY(d->isVisible());
        // Edit: the permission check itself fails.
        setNoAdmin();
        // The table stays missing for the rest of this test, so the administrator is put back
        // before the next dialogs are opened.
        Data().Exec(QStringLiteral("drop table cq_UserPermission"));
        nedit->trigger();
        QCOMPARE(env.messages.last(), QStringLiteral("数据库中没有数据表 cq_UserPermission。"));
        SysParas.IfAdmin = QStringLiteral("1");
        SysParas.UserID = QStringLiteral("1");
        QVERIFY(d->isVisible());
    }
    {
        // A bill id that is not a whole number is refused in Chinese.
        env.messages.clear();
        Dialog d(103, QStringLiteral("12a"));
        QVERIFY(d->SelectTemplate(kNote));
        d->btnyes->click();
        // The whole list is compared: the id is refused with one message and no database error
        // follows it. The dialog stays open.
        QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("单据内码【12a】不是整数，无法打印。")});
        QVERIFY(!d.closedAndFreed());
    }
    {
        // The list cannot be read: said at show; the dialog opens empty and closes.
        env.messages.clear();
        // The list is read through this view, so dropping it makes the very first query of the
        // dialog fail. The failure must not escape from show(), and the close button has to work
        // in the empty dialog.
        Data().Exec(QStringLiteral("drop view pntTemplate"));
        Dialog d(103, QStringLiteral("1"));
        QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("数据库中没有数据表 pntTemplate。")});
        QVERIFY(d->isVisible());
        QCOMPARE(d->advgrid->rowCount(), 0);
        d->btnclose->click();
        QVERIFY(d.closedAndFreed());
    }
}

void TestBillPrintSelect::dialogScreenshot()
{
    if (qEnvironmentVariable("NORIX_SHOTS").isEmpty())
        QSKIP("screenshots only when NORIX_SHOTS names a folder");
    TestEnv env;
    Dialog d(103, QStringLiteral("1"));
    // The dialog was shown without an event loop; pending layout and paint events are handled here
    // so that the picture shows the finished window.
    QApplication::processEvents();
    QVERIFY(test::SaveShot(d.d, QStringLiteral("billprintselect")));
    TfrmAddPrintModule rec;
    // Both fields are set before show(), as they are for a record dialog opened by the template
    // dialog for a new record.
    rec.l_IFNEW = true;
    rec.l_GongnengName = QStringLiteral("销售(送货)单");
    rec.show();
    QApplication::processEvents();
    QVERIFY(test::SaveShot(&rec, QStringLiteral("addprintmodule")));
}

QTEST_MAIN(TestBillPrintSelect)
#include "tst_billprintselect.moc"
