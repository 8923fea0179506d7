/*
 * Shows finished pages in a window and sends those same pages to a printer or a PDF file. The
 * dialog owns the laid-out report for its lifetime; the preview widget requests painting through
 * paintPages, while PrintReport and ExportPdf draw from the same data without reading records
 * again. The page label follows both the widget's change signal and the navigation buttons.
 */
#include "printing/report/ReportPreview.h"
#include "platform/ui/ScreenFit.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/PrinterOutput.h"
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace norix {

using namespace report;

TReportPreviewDialog::TReportPreviewDialog(LaidReport l, const QString &t, QWidget *parent)
    : QDialog(parent), laid(std::move(l)), title(t)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    ResizeWithinScreen(this, QSize(1000, 760));

    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set before the preview widget is built on this printer, so that it opens with the report's
    // page.
    SetupPrinterPage(*printer, laid);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    preview = new QPrintPreviewWidget(printer.get(), this);
    layout->addWidget(preview, 1);
    // Connected before updatePreview below, whose paint request is what fills the widget with
    // pages.
    connect(preview, &QPrintPreviewWidget::paintRequested, this, &TReportPreviewDialog::paintPages);
    connect(preview, &QPrintPreviewWidget::previewChanged, this, &TReportPreviewDialog::updatePageLabel);

    QAction *aPrint = bar->addAction(QStringLiteral("打印"), this, &TReportPreviewDialog::PrintReport);
    aPrint->setShortcut(QKeySequence::Print);
    bar->addAction(QStringLiteral("导出PDF"), this, [this] { ExportPdf(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("首页"), this, [this] { preview->setCurrentPage(1); updatePageLabel(); });
    bar->addAction(QStringLiteral("上一页"), this, [this] {
        preview->setCurrentPage(std::max(1, preview->currentPage() - 1));
        updatePageLabel();
    });
    bar->addAction(QStringLiteral("下一页"), this, [this] {
        preview->setCurrentPage(std::min(preview->pageCount(), preview->currentPage() + 1));
        updatePageLabel();
    });
    bar->addAction(QStringLiteral("末页"), this, [this] { preview->setCurrentPage(preview->pageCount()); updatePageLabel(); });
    pageLabel = new QLabel(this);
    pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(pageLabel);
    bar->addSeparator();
    bar->addAction(QStringLiteral("放大"), this, [this] { preview->zoomIn(); });
    bar->addAction(QStringLiteral("缩小"), this, [this] { preview->zoomOut(); });
    bar->addAction(QStringLiteral("适合宽度"), this, [this] { preview->fitToWidth(); });
    bar->addAction(QStringLiteral("整页"), this, [this] { preview->fitInView(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

    preview->fitToWidth();
    preview->updatePreview();
    updatePageLabel();
}

// Defined here because the header only declares QPrinter, and unique_ptr needs the full type to
// delete it.
TReportPreviewDialog::~TReportPreviewDialog() = default;

void TReportPreviewDialog::paintPages(QPrinter *p)
{
    QPainter painter(p);
    for (int i = 0; i < laid.pageCount(); ++i) {
        // A printer starts on its first page, so newPage goes only between pages: three pages take
        // two calls, and no blank sheet leads or trails.
        if (i > 0)
            p->newPage();
        PaintPage(painter, laid, i);
    }
}

void TReportPreviewDialog::updatePageLabel()
{
    // The total comes from the layout and not from the widget, so it does not depend on the
    // preview having been generated.
    pageLabel->setText(QStringLiteral("第 %1 / %2 页").arg(preview->currentPage()).arg(laid.pageCount()));
}

void TReportPreviewDialog::PrintReport()
{
    // A printer separate from the preview's, so the user's choice in the dialog leaves the
    // displayed pages alone.
    QPrinter qp(QPrinter::HighResolution);
    qp.setDocName(title);
    SetupPrinterPage(qp, laid);
    if (!ChoosePrinter(qp, this))
        return;
    // ChoosePrinter may have changed page settings, so the report's page is applied again before
    // painting.
    SetupPrinterPage(qp, laid);
    if (!PaintReport(qp, laid))
        MessageWarning(QStringLiteral("打印失败：无法开始打印。"));
    else if (qp.outputFormat() == QPrinter::PdfFormat && !qp.outputFileName().isEmpty())
        RepairPdfTextMap(qp.outputFileName());
}

bool TReportPreviewDialog::ExportPdf()
{
    const QString path =
        ChoosePdfFile(QStringLiteral("导出PDF"), (title.isEmpty() ? QStringLiteral("report") : title) + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return false;
    try {
        // ExportPdfTo lets a ReportError through to a direct caller; this command turns it into a
        // message and false.
        ExportPdfTo(path);
    } catch (const ReportError &e) {
        MessageWarning(e.message());
        return false;
    }
    return true;
}

void TReportPreviewDialog::ExportPdfTo(const QString &path) { WritePdf(path, laid, title); }

} // namespace norix
