/*
 * Prints bills on a template picked from a list, and lets the user design, add, edit, delete,
 * upload and download those templates. The free functions ahead of the dialog fill a loaded report
 * with amount digits, balances and the logo, and pass over whatever the template does not contain.
 * Printing keeps a fixed order: extract the template to its working file, load it, read the
 * parameter defaults, bind query and values, then print or preview. The dialog holds one report
 * object; each print loads the template into it anew, while a batch binds bill after bill to the
 * same loaded template.
 */
#include "printing/unibillprintselect.h"
#include "platform/ui/WorkProgressDialog.h"
#include "platform/ui/TitlePicture.h"
#include "platform/ProgramFolder.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniType.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PrinterOutput.h"
#include "printing/FormReportDesign.h"
#include "printing/core/uniPrintData.h"
#include "printing/core/uniPrintTemplate.h"
#include "printing/report/ReportObject.h"
#include "printing/uniAddPrintModule.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace norix {

// Set by each constructor to the dialog just made, and null again once that dialog is destroyed.
Tfrmbillprintselect *frmbillprintselect = nullptr;

namespace {

const QString kIniSection = QStringLiteral("PRINT");

// The order must match the header labels and the column count given in the constructor. FormShow
// hides ColItemID and ColGongneng; they carry the values SelectedItemID and SelectedKind read
// back.
enum Col { ColNo = 0, ColItemID, ColGongneng, ColName, ColDescription };


} // namespace

// --- report helpers shared with the delivery note's own printing ---------------------------

QHash<QString, QVariant> AmountBoxDefaults(TReportObject &report)
{
    // Call this after the template is loaded and before FillAmountBoxes, otherwise a bill's digits
    // would be taken for the template's own texts. Parameter indexes start at 1, so i > 0 means
    // the template has that box; absent ones stay out of the result.
    QHash<QString, QVariant> out;
    for (const QString &p : AmountPositionNames()) {
        const int i = report.Parameters().IndexByName(p);
        if (i > 0)
            out.insert(p, report.Parameters().Items(i).Value());
    }
    return out;
}

// Works in two passes: each box first gets its template text back, then the digits of this amount
// overwrite the boxes they belong to. In a batch where 12345.00 is followed by 67.00, a box that
// AmountBoxValues leaves out for the second amount would otherwise still show a digit of the first
// bill.
void FillAmountBoxes(TReportObject &report, const QString &amountText, const QHash<QString, QVariant> &defaults)
{
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        if (report.Parameters().IndexByName(it.key()) > 0)
            report.ParameterByName(it.key()).SetAsString(VariantToText(it.value()));
    for (const auto &[position, digit] : AmountBoxValues(amountText))
        if (report.Parameters().IndexByName(position) > 0)
            report.ParameterByName(position).SetAsString(digit);
}

// Each name is tested before it is set, so a template may carry some of the balances, or none.
void FillBalanceParameters(TReportObject &report, const QString &billId)
{
    for (const auto &[name, value] : DeliveryNoteBalanceValues(billId))
        if (report.Parameters().IndexByName(name) > 0)
            report.ParameterByName(name).SetAsFloat(value);
}

// Looks at the page header alone, so a LOGOIMAGE control in another section keeps its picture. The
// name matches in any letter case, and when the logo file is missing the control keeps what the
// template holds. Only ReportError is swallowed; other errors reach the caller.
void LoadCompanyLogo(TReportObject &report)
{
    try {
        const QString logo = ProgramFolder() + QStringLiteral("gif/COMLOGO.gif");
        TReportSection header = report.PageHeader();
        for (int i = 1; i <= header.ControlCount(); ++i) {
            TReportControl c = header.Controls(i);
            if (c.Name().toUpper() == QLatin1String("LOGOIMAGE") && QFile::exists(logo))
                c.LoadFromFile(logo);
        }
    } catch (const ReportError &) {
        // Meant to be silent: the logo is decoration, so a LOGOIMAGE control that is no
        // picture or a logo file that is no picture leaves the bill printing without it.
    }
}

// Returns false only when no working file came out of the extraction; a failure while loading or
// printing arrives as an exception instead. The template must be loaded before the logo, the
// fields and the defaults are touched, since all of them act on the loaded controls and
// parameters.
bool PrintBillOnTemplate(TReportObject &report, int kind, const QString &id, const QString &name, bool preview)
{
    const QString file = PrintTemplateFile(name);
    // The old copy goes first, so that the existence test below tells whether this extraction
    // wrote a file rather than finding one left from an earlier print.
    QFile::remove(file);
    ExtractPrintTemplate(name, file);
    if (!QFile::exists(file))
        return false;
    report.LoadFromFile(file);
    if (!SysParas.PRINTERNAME.trimmed().isEmpty())
        report.Printer().SetPrinterName(SysParas.PRINTERNAME.trimmed());
    LoadCompanyLogo(report);
    // A template without a detail grid gets no query, amount or balance and prints with its stored
    // parameter values. The defaults are read while the arguments are evaluated, so before
    // FillAmountBoxes writes its first digit.
    if (TReportDetailGrid *grid = report.DetailGrid()) {
        grid->Recordset().SetConnectionString(ConnString);
        grid->Recordset().SetQueryText(
            PrintDataQuery(kind, PrintAll, id, PrintParamColumns(), QString(), PrintTemplateFields(report.Template())));
        FillAmountBoxes(report, PrintBillAmount(kind, id), AmountBoxDefaults(report));
        if (kind == BillKindId::SaleBill)
            FillBalanceParameters(report, id);
    }
    // The argument of Print is the one btnyesClick feeds from its tick box for the printer choice;
    // false prints without asking.
    if (preview)
        report.PrintPreview(true);
    else
        report.Print(false);
    return true;
}

// --- the dialog -----------------------------------------------------------------------------

Tfrmbillprintselect::Tfrmbillprintselect(QWidget *parent) : QDialog(parent)
{
    frmbillprintselect = this;
    // Closing destroys the dialog, so it has to be created with new, and a caller must not use its
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("单据打印格式"));
    resize(620, 430);
    // As a child of the dialog the report object is deleted with it.
    ReportObj = new TReportObject(this);
    ReportObj->SetOwnerWidget(this);
    l_IDs.clear();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    auto *titlePanel = new QFrame(this);
    titlePanel->setObjectName(QStringLiteral("pntitle"));
    titlePanel->setMinimumHeight(44);
    auto *tl = new QHBoxLayout(titlePanel);
    auto *heading = new QLabel(QStringLiteral("选择单据打印格式"), titlePanel);
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.4);
    hf.setBold(true);
    heading->setFont(hf);
    tl->addWidget(heading);
    layout->addWidget(titlePanel);

    advgrid = new QTableWidget(0, 5, this);
    advgrid->setHorizontalHeaderLabels({QString(), QStringLiteral("FItemID"), QStringLiteral("FGongnengID"),
                                        QStringLiteral("打印模板名称"), QStringLiteral("说明")});
    advgrid->verticalHeader()->hide();
    advgrid->verticalHeader()->setDefaultSectionSize(18);
    advgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    advgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    advgrid->horizontalHeader()->setStretchLastSection(true);
    advgrid->setColumnWidth(ColNo, 36);
    advgrid->setColumnWidth(ColName, 220);
    auto *gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(8, 6, 8, 0);
    gridBox->addWidget(advgrid, 1);
    layout->addLayout(gridBox, 1);
    // Every handler reports its errors (a database error in Chinese) and the dialog stays.
    const auto reported = [this](void (Tfrmbillprintselect::*handler)()) {
        return [this, handler] { RunReported([this, handler] { (this->*handler)(); }); };
    };
    connect(advgrid, &QTableWidget::cellDoubleClicked, this, reported(&Tfrmbillprintselect::btnyesClick));

    auto *options = new QHBoxLayout;
    options->setContentsMargins(8, 4, 8, 0);
    options->addWidget(new QLabel(QStringLiteral("打印数据:"), this));
    // The position of an entry is the option number that btnyesClick passes to PrintDataQuery, so
    // the order must agree with values such as PrintAll and PrintBlankForm. The text is what the
    // settings file keeps for sale bills: a reworded entry no longer matches a stored choice.
    cbprint = new QComboBox(this);
    cbprint->addItems({QStringLiteral("打印所有数据"), QStringLiteral("不打印单价"), QStringLiteral("不打印单价和金额"),
                       QStringLiteral("打印空白单据")});
    options->addWidget(cbprint);
    options->addStretch();
    cbautoclose = new QCheckBox(QStringLiteral("打印完毕自动关闭本窗口"), this);
    cbshowdialog = new QCheckBox(QStringLiteral("打印时显示打印机选择框"), this);
    options->addWidget(cbautoclose);
    options->addWidget(cbshowdialog);
    layout->addLayout(options);

    auto *buttonPanel = new QFrame(this);
    buttonPanel->setObjectName(QStringLiteral("pnbottom"));
    auto *bl = new QHBoxLayout(buttonPanel);
    bl->setContentsMargins(8, 4, 8, 0);
    sbedit = new QPushButton(QStringLiteral("设计"), buttonPanel);
    sbnew = new QPushButton(QStringLiteral("管理"), buttonPanel);
    sbnew->setToolTip(QStringLiteral("增加删除打印模板(系统管理员专用)"));
    sbupload = new QPushButton(QStringLiteral("上传下载"), buttonPanel);
    btnyes = new QPushButton(QStringLiteral("确定打印 (&S)"), buttonPanel);
    btnclose = new QPushButton(QStringLiteral("关闭"), buttonPanel);
    // Push buttons in a dialog take the Enter key when focused unless autoDefault is off. With it
    // off here, Enter goes to the print button.
    for (QPushButton *b : {sbedit, sbnew, sbupload, btnclose})
        b->setAutoDefault(false);
    btnyes->setDefault(true);
    bl->addWidget(sbedit);
    bl->addWidget(sbnew);
    bl->addWidget(sbupload);
    bl->addStretch();
    bl->addWidget(btnyes);
    bl->addWidget(btnclose);
    layout->addWidget(buttonPanel);

    pmmanage = new QMenu(this);
    QAction *nnew = pmmanage->addAction(QStringLiteral("新增打印模板"));
    QAction *nedit = pmmanage->addAction(QStringLiteral("编辑选中的打印模板"));
    QAction *ndelete = pmmanage->addAction(QStringLiteral("删除选中的打印模板"));
    connect(nnew, &QAction::triggered, this, reported(&Tfrmbillprintselect::nnewClick));
    connect(nedit, &QAction::triggered, this, reported(&Tfrmbillprintselect::neditClick));
    connect(ndelete, &QAction::triggered, this, reported(&Tfrmbillprintselect::ndeleteClick));
    pmupload = new QMenu(this);
    QAction *nupload = pmupload->addAction(QStringLiteral("上传到数据库"));
    nupload->setToolTip(QStringLiteral("上传打印模板到数据库中"));
    QAction *ndownload = pmupload->addAction(QStringLiteral("下载到本地"));
    ndownload->setToolTip(QStringLiteral("从数据库中下载打印模板到本地"));
    pmupload->setToolTipsVisible(true);
    connect(nupload, &QAction::triggered, this, reported(&Tfrmbillprintselect::nuploadClick));
    connect(ndownload, &QAction::triggered, this, reported(&Tfrmbillprintselect::ndownloadClick));

    connect(btnyes, &QPushButton::clicked, this, reported(&Tfrmbillprintselect::btnyesClick));
    connect(sbedit, &QPushButton::clicked, this, reported(&Tfrmbillprintselect::sbeditClick));
    connect(sbnew, &QPushButton::clicked, this, [this] { pmmanage->popup(QCursor::pos()); });
    connect(sbupload, &QPushButton::clicked, this, [this] { pmupload->popup(QCursor::pos()); });
    connect(btnclose, &QPushButton::clicked, this, &QDialog::close);

    // Title picture of the two panels.
    const QString top = TitlePictureUrl(QStringLiteral("basetop.jpg"));
    // The object names in the selectors confine the picture to the two panels; a rule without a
    // selector would also apply to the labels and buttons inside them.
    if (!top.isEmpty()) {
        const QString css = QStringLiteral("background-image: %1;").arg(top);
        titlePanel->setStyleSheet(QStringLiteral("#pntitle {") + css + QLatin1Char('}'));
        buttonPanel->setStyleSheet(QStringLiteral("#pnbottom {") + css + QLatin1Char('}'));
    }
}

Tfrmbillprintselect::~Tfrmbillprintselect()
{
    // A newer dialog may have taken over the global pointer, and destroying an older one must not
    // clear it.
    if (frmbillprintselect == this)
        frmbillprintselect = nullptr;
}

// FormShow runs once, on the first show. It reads the database outside the reported slots, so it
// needs its own RunReported: an exception must not travel out through Qt's event handling.
void Tfrmbillprintselect::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

// The list is emptied before the rows are read, so an error in between leaves no outdated rows.
// Selecting the first row gives the buttons a target; with no templates there is no current row
// and the Selected functions return empty text or 0.
void Tfrmbillprintselect::LoadTemplateList()
{
    advgrid->setRowCount(0);
    int row = 0;
    for (const PrintTemplateRow &t : PrintTemplateRows(l_GongnengID)) {
        advgrid->insertRow(row);
        advgrid->setItem(row, ColNo, new QTableWidgetItem(QString::number(row + 1)));
        advgrid->setItem(row, ColItemID, new QTableWidgetItem(t.itemId));
        advgrid->setItem(row, ColGongneng, new QTableWidgetItem(t.kind));
        advgrid->setItem(row, ColName, new QTableWidgetItem(t.name));
        advgrid->setItem(row, ColDescription, new QTableWidgetItem(t.description));
        ++row;
    }
    if (row > 0)
        advgrid->selectRow(0);
}

void Tfrmbillprintselect::FormShow()
{
    advgrid->setColumnHidden(ColItemID, true);
    advgrid->setColumnHidden(ColGongneng, true);
    LoadTemplateList();
    const QString ini = SettingsFile();
    // Without a stored value both boxes start ticked; a stored value other than exactly "1"
    // unticks them.
    cbautoclose->setChecked(ReadIniValue(ini, kIniSection, QStringLiteral("AUTOCLOSE"), QStringLiteral("1")) == QLatin1String("1"));
    cbshowdialog->setChecked(ReadIniValue(ini, kIniSection, QStringLiteral("SHOWDIALOG"), QStringLiteral("1")) == QLatin1String("1"));
    cbprint->setCurrentIndex(0);
    if (l_GongnengID == BillKindId::SaleBill) {
        // On the first run, or for a text no longer in the list, the box stays blank, and
        // btnyesClick then falls back to the first entry, which prints all data.
        const QString option = ReadIniValue(ini, kIniSection, QStringLiteral("OPTIONPRICE"), QString()).trimmed();
        cbprint->setCurrentIndex(cbprint->findText(option, Qt::MatchExactly)); // no match: no option
        advgrid->setFocus();
        // A remembered template that has been deleted or renamed is not found, and the first row
        // chosen by LoadTemplateList stays selected.
        const QString name = ReadIniValue(ini, kIniSection, QStringLiteral("TEMPLATENAME"), QString()).trimmed();
        if (!name.isEmpty())
            SelectTemplate(name);
    }
}

// The current row is -1 when nothing is selected, and a cell may hold no item. Both cases give an
// empty text, which callers take as no selection.
QString Tfrmbillprintselect::SelectedItemID() const
{
    const int r = advgrid->currentRow();
    return r >= 0 && advgrid->item(r, ColItemID) ? advgrid->item(r, ColItemID)->text() : QString();
}

QString Tfrmbillprintselect::SelectedName() const
{
    const int r = advgrid->currentRow();
    return r >= 0 && advgrid->item(r, ColName) ? advgrid->item(r, ColName)->text() : QString();
}

// A kind that is not a number also gives 0, as toInt does on failure.
int Tfrmbillprintselect::SelectedKind() const
{
    const int r = advgrid->currentRow();
    return r >= 0 && advgrid->item(r, ColGongneng) ? advgrid->item(r, ColGongneng)->text().toInt() : 0;
}

// Only the cell text is trimmed, so the caller passes a trimmed name. Letter case counts and the
// first match wins. Without a match the selection stays as it was.
bool Tfrmbillprintselect::SelectTemplate(const QString &name)
{
    for (int r = 0; r < advgrid->rowCount(); ++r)
        if (advgrid->item(r, ColName) && advgrid->item(r, ColName)->text().trimmed() == name) {
            advgrid->selectRow(r);
            advgrid->setCurrentCell(r, ColName);
            return true;
        }
    return false;
}

// Gives the name and a freshly written working file of the selected template. The stored record
// wins over an older working copy, which is removed first. Both outputs may already be set when
// the result is false, so use them only after true.
bool Tfrmbillprintselect::extractSelected(QString &name, QString &file, const QString &missingText)
{
    const QString itemId = SelectedItemID().trimmed();
    name = SelectedName().trimmed();
    if (itemId.isEmpty() || name.isEmpty()) {
        MessageWarning(QStringLiteral("请选择一个打印模板！"));
        return false;
    }
    file = PrintTemplateFile(name);
    QFile::remove(file);
    QString error;
    if (!ExtractPrintTemplate(name, file, &error)) {
        // The reason given by the extraction is shown if there is one; missingText covers a
        // failure that came without a text.
        MessageWarning(error.isEmpty() ? missingText : error);
        return false;
    }
    return true;
}

// Expects a report with its template loaded and boxDefaults read from it before the first bill.
// True means the batch ran through, or was stopped on a printer after at least one bill; false
// means nothing was printed or written.
bool PrintDeliveryNoteBatch(TReportObject &report, const QStringList &ids, int option,
                            const QHash<QString, QVariant> &boxDefaults)
{
    // Asked once for the whole batch: without a printer every bill goes into one PDF file.
    const TPrintTarget target = ChoosePrintTarget(report.Printer().PrinterName().trimmed(),
                                                  QStringLiteral("批量打印-") + report.DocumentName() + QStringLiteral(".pdf"));
    if (!target.go)
        return false;
    // Read once ahead of the loop, because the template and its columns stay the same for the
    // whole batch.
    const QStringList fields = PrintTemplateFields(report.Template());
    const QString params = PrintParamColumns();
    const int note = BillKindId::SaleBill;
    std::vector<report::LaidReport> laid;
    // Binds one bill to the shared report, replacing the query and the values of the bill before
    // it. A printer gets the bill at once; for a PDF only its layout is kept, since all bills go
    // into one file at the end.
    auto printOne = [&](const QString &raw) {
        const QString id = raw.trimmed();
        if (TReportDetailGrid *grid = report.DetailGrid()) {
            grid->Recordset().SetConnectionString(ConnString);
            grid->Recordset().SetQueryText(option == PrintBlankForm ? QString()
                                                                    : PrintDataQuery(note, option, id, params, QString(), fields));
            FillAmountBoxes(report, PrintBillAmount(note, id), boxDefaults);
            FillBalanceParameters(report, id);
        }
        if (target.pdfFile.isEmpty())
            report.Print(false);
        else
            laid.push_back(report.Layout());
    };
    // Shown bill by bill; a stop leaves the bills not printed yet (and the PDF file unwritten).
    qsizetype printed = 0;
    bool stopped = false;
    {
        // The enclosing block closes the progress window before the messages below appear.
        TWorkProgressDialog progress(QApplication::activeWindow(), QStringLiteral("批量打印"), true);
        if (!progress.Started())
            return false;
        for (const QString &raw : ids) {
            // The text names the bill about to print while the progress counts those done: at the
            // first of 5 it says 1 of 5 with 0 finished. The stop is asked for between bills, so a
            // bill once begun is completed.
            WorkStep(QStringLiteral("正在打印第 %1 张送货单，共 %2 张……").arg(printed + 1).arg(ids.size()), printed, ids.size());
            if (!WorkGoesOn()) {
                stopped = true;
                break;
            }
            printOne(raw);
            ++printed;
        }
    }
    // A stop after 3 of 10 bills on a printer skips this and returns true, as those 3 are on
    // paper. The same stop in PDF mode returns false, as its layouts were never written.
    if (stopped && (!target.pdfFile.isEmpty() || printed == 0)) {
        MessageInfo(QStringLiteral("批量打印已取消。"));
        return false;
    }
    if (!target.pdfFile.isEmpty()) {
        std::vector<const report::LaidReport *> pages;
        // These pointers refer to elements of laid, which must not grow or shrink until WritePdf
        // has returned.
        for (const report::LaidReport &r : laid)
            pages.push_back(&r);
        report::WritePdf(target.pdfFile, pages, report.DocumentName());
        MessageInfo(QStringLiteral("已将 %1 张送货单打印到 PDF 文件：%2").arg(laid.size()).arg(QDir::toNativeSeparators(target.pdfFile)));
    }
    return true;
}

// Binds a single bill, as printOne does within a batch. The template must be loaded and
// boxDefaults read from it beforehand; without a detail grid nothing is bound.
void Tfrmbillprintselect::bindBill(const QString &query, const QString &amount, const QString &billId,
                                   const QHash<QString, QVariant> &boxDefaults)
{
    TReportDetailGrid *grid = ReportObj->DetailGrid();
    if (!grid)
        return;
    grid->Recordset().SetConnectionString(ConnString);
    grid->Recordset().SetQueryText(query);
    FillAmountBoxes(*ReportObj, amount, boxDefaults);
    if (l_GongnengID == BillKindId::SaleBill)
        FillBalanceParameters(*ReportObj, billId);
}

void Tfrmbillprintselect::btnyesClick()
{
    QString name, file;
    if (!extractSelected(name, file, QStringLiteral("打印模板不存在，请重新下载此打印模板！")))
        return;
    // A blank option, as left by FormShow for an unknown stored text, becomes the first entry.
    // Otherwise currentIndex would be -1 and no valid option.
    if (cbprint->currentText().isEmpty())
        cbprint->setCurrentIndex(0);
    const int option = cbprint->currentIndex();
    const int kind = l_GongnengID;
    // An error inside makes the result false, so the settings are stored and the window closes
    // only after a run without one. The batch's own result is not used, so a cancelled batch
    // counts as a run too.
    const bool printed = RunReported([&] {
        ReportObj->LoadFromFile(file);
        // The print query reads the columns the template prints.
        const QStringList fields = PrintTemplateFields(ReportObj->Template());
        const QString params = PrintParamColumns();
        QString query;
        QString amount;
        // A kind without a print view uses the caller's query as it stands, so the print option
        // does not alter it. With a view the query is built from bill, option and template fields.
        // With a view but no bill id both texts stay empty, which suits a batch, where each bill
        // gets its own query.
        if (!KindHasPrintView(kind)) {
            query = l_DATASQL;
            amount = PrintBillAmount(kind, l_InterID);
        } else if (!l_InterID.isEmpty()) {
            query = PrintDataQuery(kind, option, l_InterID, params, l_DATASQL, fields);
            amount = PrintBillAmount(kind, l_InterID);
        }
        // Has to be read between loading the template and the first binding, which overwrites
        // these parameters.
        const QHash<QString, QVariant> boxDefaults = AmountBoxDefaults(*ReportObj);
        if (!SysParas.PRINTERNAME.trimmed().isEmpty())
            ReportObj->Printer().SetPrinterName(SysParas.PRINTERNAME.trimmed());
        LoadCompanyLogo(*ReportObj);

        if (l_IDs.isEmpty()) {
            bindBill(query, amount, l_InterID, boxDefaults);
            // 0 prints and 1 previews; another value does neither. The preview setting and the
            // printer tick box apply to a single bill only, as a batch chooses its target itself.
            if (l_IfPreview == 0)
                ReportObj->Print(cbshowdialog->isChecked());
            else if (l_IfPreview == 1)
                ReportObj->PrintPreview(true);
        } else {
            PrintDeliveryNoteBatch(*ReportObj, SplitByComma(l_IDs), option, boxDefaults);
        }
    });
    if (!printed)
        return;
    const QString ini = SettingsFile();
    // The &= operator does not short-circuit, so each setting is still written after one has
    // failed, and a single warning covers them all.
    bool stored = true;
    if (kind == BillKindId::SaleBill) {
        stored &= WriteIniValue(ini, kIniSection, QStringLiteral("OPTIONPRICE"), cbprint->currentText().trimmed());
        stored &= WriteIniValue(ini, kIniSection, QStringLiteral("TEMPLATENAME"), name);
    }
    stored &= WriteIniValue(ini, kIniSection, QStringLiteral("AUTOCLOSE"), cbautoclose->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    stored &= WriteIniValue(ini, kIniSection, QStringLiteral("SHOWDIALOG"), cbshowdialog->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (!stored)
        MessageWarning(QStringLiteral("打印设置没有保存，无法写入文件：") + ini);
    // Comes last because closing also schedules the dialog for deletion.
    if (cbautoclose->isChecked())
        close();
}

void Tfrmbillprintselect::sbeditClick()
{
    if (!CheckPermission(0))
        return;
    QString name, file;
    if (!extractSelected(name, file, QStringLiteral("此打印模板不存在，请检查！")))
        return;
    // Each save of the designer stores the working file in the record at once.
    TReportDesignForm form(this);
    // The global pointer refers to a form on the stack, so it is valid just while the form runs
    // and must be cleared before this function returns.
    ReportDesignForm = &form;
    // Folder and file name are handed over separately; together they name the working file
    // extractSelected has just written, so the designer opens the stored state.
    form.l_FileName = PrintTemplateFileName(name);
    form.l_FilePath = PrintTemplateFolder();
    form.l_TemplateName = name;
    form.l_SQL.clear();
    RunModal(&form);
    ReportDesignForm = nullptr;
}

void Tfrmbillprintselect::nnewClick()
{
    if (!CheckPermission(0))
        return;
    TfrmAddPrintModule dlg(this);
    dlg.l_IFNEW = true;
    dlg.l_ItemID = QStringLiteral("0");
    // If the lookup fails the name stays empty, and the record dialog then preselects the first
    // kind.
    try {
        dlg.l_GongnengName = PrintKindName(l_GongnengID);
    } catch (const DbError &) {
        // the kind's name only preselects the list
    }
    RunModal(&dlg);
    // Kind 0 means this dialog was opened without a bill kind, so there is no list to reload.
    if (dlg.l_IFOK && l_GongnengID != 0)
        LoadTemplateList();
}

void Tfrmbillprintselect::neditClick()
{
    if (!CheckPermission(0))
        return;
    const QString itemId = SelectedItemID().trimmed();
    if (itemId.isEmpty()) {
        MessageWarning(QStringLiteral("请选中一个打印模板，再使用编辑功能！"));
        return;
    }
    // Kept from before the edit, because the reload below rebuilds the rows.
    const QString name = SelectedName();
    TfrmAddPrintModule dlg(this);
    dlg.l_IFNEW = false;
    dlg.l_ItemID = itemId;
    dlg.l_ModuleName = name;
    // Not guarded as in nnewClick: an empty kind name would preselect the first kind, and OK would
    // store that in an existing record. An error here ends the edit instead.
    dlg.l_GongnengName = PrintKindName(SelectedKind());
    dlg.l_Description = PrintTemplateDescription(itemId);
    RunModal(&dlg);
    if (dlg.l_IFOK && l_GongnengID != 0) {
        LoadTemplateList();
        if (l_GongnengID == BillKindId::SaleBill) {
            advgrid->setFocus();
            // Searches for the old name; after a rename there is no match and the first row stays
            // selected.
            SelectTemplate(name.trimmed());
        }
    }
}

void Tfrmbillprintselect::ndeleteClick()
{
    if (!CheckPermission(0))
        return;
    const QString itemId = SelectedItemID().trimmed();
    if (itemId.isEmpty()) {
        MessageWarning(QStringLiteral("请选中一个打印模板，再使用删除功能！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("确实要删除打印模板【") + SelectedName() + QStringLiteral("】吗？")))
        return;
    // An error raised here skips the reload, and the reported slot shows it.
    DeletePrintTemplate(itemId);
    if (l_GongnengID != 0)
        LoadTemplateList();
}

void Tfrmbillprintselect::nuploadClick()
{
    const QString name = SelectedName().trimmed();
    if (name.isEmpty())
        return;
    QString path = ChooseOpenFile(QStringLiteral("上传打印模板"), PrintTemplateFile(name),
                                  QStringLiteral("打印模板 (*.grf)"));
    if (path.isEmpty())
        return;
    // Lets the user type the name without its ending: for "bill" the file bill.grf is taken,
    // unless a file named exactly "bill" exists. If neither exists, the upload ends without a
    // message.
    if (!QFileInfo(path).isFile() && QFileInfo(path + QStringLiteral(".grf")).isFile())
        path += QStringLiteral(".grf");
    if (!QFileInfo(path).isFile())
        return;
    if (!AskYesNo(QStringLiteral("上传将覆盖数据库原有的模板，是否要上传并覆盖模板【") + name + QStringLiteral("】？")))
        return;
    // A file that is not a template would leave the kind without a printable template.
    if (!IsPrintTemplateFile(path)) {
        MessageWarning(QStringLiteral("所选文件不是有效的打印模板文件，没有上传！"));
        return;
    }
    if (!UploadPrintTemplate(name, path)) {
        MessageWarning(QStringLiteral("打印模板【") + name + QStringLiteral("】上传失败！"));
        return;
    }
    MessageInfo(QStringLiteral("上传成功！"));
    // Reached only after a successful upload, so the log holds no failed attempts.
    LogOperation(QStringLiteral("上传打印模板"), QStringLiteral("模板相关"), QString());
}

void Tfrmbillprintselect::ndownloadClick()
{
    const QString name = SelectedName().trimmed();
    if (name.isEmpty())
        return;
    QString path = ChooseSaveFile(QStringLiteral("下载打印模板"), PrintTemplateFile(name),
                                  QStringLiteral("打印模板 (*.grf)"));
    if (path.isEmpty())
        return;
    // Only a name without any ending gets one: "bill" becomes bill.grf, while "bill.v2" stays as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".grf");
    // Must follow the added ending, since for "bill" the file that would be overwritten is
    // bill.grf.
    if (QFile::exists(path) && !AskYesNo(QStringLiteral("模板文件已存在，下载将覆盖原模板文件，继续吗？")))
        return;
    // The file is replaced only by a template that has content: a failed download keeps it.
    if (!ExtractPrintTemplate(name, path)) {
        MessageWarning(QStringLiteral("打印模板【") + name + QStringLiteral("】下载失败！"));
        return;
    }
    MessageInfo(QStringLiteral("下载成功！"));
    LogOperation(QStringLiteral("下载打印模板"), QStringLiteral("模板相关"), QString());
}

} // namespace norix
