#pragma once
// The preview window of a laid-out report: pages at a chosen zoom, page navigation,
// printing and export to a PDF file.
#include "printing/report/ReportLayout.h"
#include <QDialog>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace norix {

class TReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    TReportPreviewDialog(report::LaidReport laid, const QString &title, QWidget *parent = nullptr);
    ~TReportPreviewDialog() override;

    const report::LaidReport &Laid() const { return laid; }
    QPrintPreviewWidget *PreviewWidget() const { return preview; }

    // The toolbar commands.
    void PrintReport();
    // Asks for a file name (".pdf" added when missing; an existing file is replaced only after
    // a Yes) and writes the pages to it; false when cancelled or failed.
    bool ExportPdf();
    void ExportPdfTo(const QString &path);

private:
    void paintPages(QPrinter *printer);
    void updatePageLabel();

    report::LaidReport laid;
    QString title;
    std::unique_ptr<QPrinter> printer;
    QPrintPreviewWidget *preview = nullptr;
    QLabel *pageLabel = nullptr;
};

} // namespace norix
