#pragma once
// Printer output seam. When an output file is set (tests, or "print to PDF"), every print
// job goes to that PDF file and no printer dialog is shown.
#include <QString>

class QPrinter;
class QWidget;

namespace norix {

void SetPrinterOutputFile(const QString &pdfPath);
QString PrinterOutputFile();
// Prepares a printer for a job: redirects it to the output file when one is set.
void PreparePrinter(QPrinter &printer);
// Shows the printer dialog (unless the output is redirected); false when cancelled.
bool ChoosePrinter(QPrinter &printer, QWidget *parent = nullptr);

} // namespace norix
