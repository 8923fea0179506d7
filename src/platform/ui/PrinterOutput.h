#pragma once
// Printer output seam. When an output file is set (tests, or "print to PDF"), every print
// job goes to that PDF file and no printer dialog is shown.
// A print job without the printer dialog goes to a printer only when the machine has one;
// otherwise the user is told why and may print to a PDF file instead (ChoosePrintTarget).
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace norix {

void SetPrinterOutputFile(const QString &pdfPath);
QString PrinterOutputFile();
// Prepares a printer for a job: redirects it to the output file when one is set.
void PreparePrinter(QPrinter &printer);
// Shows the printer dialog (unless the output is redirected); false when cancelled.
bool ChoosePrinter(QPrinter &printer, QWidget *parent = nullptr);

// The printers of this machine, as the print system lists them. Tests replace the list
// (an empty function gives the print system's back).
QStringList AvailablePrinters();
void SetPrinterList(const std::function<QStringList()> &list);

// Why a job for the printer (empty: the machine's default) cannot go out without the
// printer dialog, in the user's words; empty when it can (or the output is redirected).
QString NoPrinterCause(const QString &printerName);

// Where a print job without the printer dialog goes.
struct TPrintTarget {
    bool go = false;  // false: nothing is to be printed (the user declined or cancelled)
    QString pdfFile;  // not empty: print into this PDF file instead of a printer
};
// The printer when it is available; otherwise says the cause and asks whether to print to
// a PDF file, then lets the user choose the file (suggestedName in the program folder).
TPrintTarget ChoosePrintTarget(const QString &printerName, const QString &suggestedName);

// Lets the user choose a PDF file to write: ".pdf" is added to a name without it, and an
// existing file is replaced only after a Yes. Empty when cancelled.
QString ChoosePdfFile(const QString &caption, const QString &suggestedName);

} // namespace norix
