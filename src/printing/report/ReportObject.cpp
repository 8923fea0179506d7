/*
 * Keeps one report template in memory and turns it into print jobs, previews and PDF files. The
 * control, section, recordset and parameter handles hold a pointer to the report object and read
 * or write its shared template directly, so they must not outlive it. For output, Layout fetches
 * the records and combines them with the template, and the result goes to the printer, the preview
 * dialog or WritePdf. A template change therefore shows only in output laid out after it.
 */
#include "printing/report/ReportObject.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "platform/Messages.h"
#include "platform/WholeFile.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PrinterOutput.h"
#include "printing/report/ReportPreview.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>

namespace norix {

using namespace report;

// --- controls and sections --------------------------------------------------------------

ReportControl &TReportControl::ctl() const
{
    // Looked up afresh on each access: a handle kept while a template with fewer controls is
    // loaded throws here and does not reach past the vector. Positions count from 1, so position 1
    // is controls[0].
    auto &controls = obj->Template().section(sec).controls;
    if (idx < 1 || idx > int(controls.size()))
        throw ReportError(QStringLiteral("控件序号超出范围：%1").arg(idx));
    return controls[size_t(idx - 1)];
}

QString TReportControl::Name() const { return ctl().name; }
ControlType TReportControl::Type() const { return ctl().type; }

void TReportControl::LoadFromFile(const QString &path)
{
    ReportControl &c = ctl();
    if (c.type != ControlType::Picture)
        throw ReportError(QStringLiteral("控件【") + c.name + QStringLiteral("】不是图片控件"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("无法读取图片文件：") + path);
    const QByteArray bytes = f.readAll();
    // Decoding serves only as a check; the file's bytes are stored as they were read, and a
    // failure up to here leaves the control's earlier picture in place.
    if (QImage::fromData(bytes).isNull())
        throw ReportError(QStringLiteral("不是图片文件：") + path);
    c.image = bytes;
}

int TReportSection::ControlCount() const { return int(obj->Template().section(sec).controls.size()); }

TReportControl TReportSection::Controls(int index) const
{
    if (index < 1 || index > ControlCount())
        throw ReportError(QStringLiteral("控件序号超出范围：%1").arg(index));
    return TReportControl(obj, sec, index);
}

// --- recordset ----------------------------------------------------------------------------

QString TReportRecordset::ConnectionString() const { return obj->Template().grid.connectionString; }
void TReportRecordset::SetConnectionString(const QString &text) { obj->Template().grid.connectionString = text; }
QString TReportRecordset::QueryText() const { return obj->Template().grid.queryText; }
void TReportRecordset::SetQueryText(const QString &text) { obj->Template().grid.queryText = text; }

// --- parameters ---------------------------------------------------------------------------

ReportParameter &TReportParameter::par() const
{
    auto &ps = obj->Template().parameters;
    if (idx < 1 || idx > int(ps.size()))
        throw ReportError(QStringLiteral("参数序号超出范围：%1").arg(idx));
    return ps[size_t(idx - 1)];
}

QString TReportParameter::Name() const { return par().name; }
QVariant TReportParameter::Value() const { return par().value; }
QString TReportParameter::AsString() const { return VariantToText(par().value); }

double TReportParameter::AsFloat() const { return ValueNumber(par().value).value_or(0.0); }

void TReportParameter::SetAsString(const QString &value) { par().value = value; }
void TReportParameter::SetAsFloat(double value) { par().value = value; }

int TReportParameters::Count() const { return int(obj->Template().parameters.size()); }
int TReportParameters::IndexByName(const QString &name) const { return obj->Template().parameterIndex(name); }

TReportParameter TReportParameters::Items(int index) const
{
    if (index < 1 || index > Count())
        throw ReportError(QStringLiteral("参数序号超出范围：%1").arg(index));
    return TReportParameter(obj, index);
}

// --- report object ------------------------------------------------------------------------

TReportObject::TReportObject(QObject *parent) : QObject(parent), grid(this) {}

void TReportObject::LoadFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("无法打开打印模板文件：") + path);
    const QByteArray bytes = f.readAll();
    // Parsed before either member changes: an exception here leaves the earlier template and file
    // name together.
    tmpl = TemplateFromJson(bytes);
    fileName = path;
}

void TReportObject::SaveToFile(const QString &path)
{
    QString error;
    if (!WriteWholeFile(path, TemplateToJson(tmpl), &error))
        throw ReportError(error);
    fileName = path;
}

// fileName stays as it was, so a template without a title still takes its document name from the
// file last loaded or saved.
void TReportObject::LoadFromJson(const QByteArray &json) { tmpl = TemplateFromJson(json); }
QByteArray TReportObject::SaveToJson() const { return TemplateToJson(tmpl); }

TReportParameter TReportObject::ParameterByName(const QString &name)
{
    const int i = tmpl.parameterIndex(name);
    if (i <= 0)
        throw ReportError(QStringLiteral("打印模板中没有参数【") + name + QStringLiteral("】"));
    return TReportParameter(this, i);
}

ReportRecords TReportObject::Records() const
{
    if (!tmpl.grid.present)
        return {};
    // A query with text runs even with sample data on; a blank one without sample data passes to
    // RunReportQuery, which returns no records.
    if (sampleData && tmpl.grid.queryText.trimmed().isEmpty())
        return SampleRecords(tmpl);
    return RunReportQuery(tmpl.grid.connectionString, tmpl.grid.queryText);
}

LaidReport TReportObject::Layout()
{
    const ReportRecords records = Records();
    return LayoutReport(tmpl, records);
}

QString TReportObject::DocumentName() const
{
    // Only the last suffix is dropped: order.v2.json gives order.v2. Without a title or a file the
    // name is empty.
    return tmpl.title.isEmpty() ? QFileInfo(fileName).completeBaseName() : tmpl.title;
}

bool TReportObject::Print(bool showPrinterDialog)
{
    if (!showPrinterDialog) {
        // Without a printer the user may print to a PDF file instead.
        const TPrintTarget target = ChoosePrintTarget(printer.PrinterName().trimmed(), DocumentName() + QStringLiteral(".pdf"));
        // Three outcomes: go false ends without printing, a file name means PDF, and go without a
        // file name falls through to the printer below.
        if (!target.go)
            return false;
        if (!target.pdfFile.isEmpty()) {
            // Lays the report out itself, so returning before the Layout call below keeps the
            // query to one run.
            ExportToPDF(target.pdfFile);
            MessageInfo(QStringLiteral("已打印到 PDF 文件：") + QDir::toNativeSeparators(target.pdfFile));
            return true;
        }
    }
    // Laid out before the printer dialog opens, so a failing query is reported first; cancelling
    // the dialog still costs one read of the records.
    const LaidReport laid = Layout();
    QPrinter qp(QPrinter::HighResolution);
    if (!printer.PrinterName().trimmed().isEmpty())
        qp.setPrinterName(printer.PrinterName().trimmed());
    qp.setDocName(DocumentName());
    SetupPrinterPage(qp, laid);
    if (showPrinterDialog) {
        if (!ChoosePrinter(qp, owner))
            return false;
    } else {
        PreparePrinter(qp);
    }
    // Set a second time because the dialog may have switched the printer or its page settings,
    // while the pages were laid out for the page in laid.
    SetupPrinterPage(qp, laid);
    if (!qp.isValid())
        throw ReportError(QStringLiteral("打印机不可用：") + qp.printerName());
    if (!PaintReport(qp, laid)) {
        const QString cause = NoPrinterCause(printer.PrinterName().trimmed());
        throw ReportError(!cause.isEmpty() ? cause
                                           : QStringLiteral("无法开始打印：") +
                                                 (qp.outputFileName().isEmpty() ? qp.printerName() : qp.outputFileName()));
    }
    // Comes after PaintReport has returned, since the repair works on the finished PDF file.
    if (qp.outputFormat() == QPrinter::PdfFormat && !qp.outputFileName().isEmpty())
        RepairPdfTextMap(qp.outputFileName());
    return true;
}

void TReportObject::PrintPreview(bool modal)
{
    LaidReport laid = Layout();
    // The dialog takes the pages over, so later template edits do not alter an open preview.
    auto *dlg = new TReportPreviewDialog(std::move(laid), tmpl.title, owner);
    if (modal) {
        RunModal(dlg);
        delete dlg;
    } else {
        // A window shown without blocking has no caller left to delete it, so it deletes itself on
        // close.
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
    }
}

void TReportObject::ExportToPDF(const QString &path)
{
    const LaidReport laid = Layout();
    WritePdf(path, laid, tmpl.title);
}

} // namespace norix
