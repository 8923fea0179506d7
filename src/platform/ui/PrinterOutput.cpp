#include "platform/ui/PrinterOutput.h"
#include "platform/ui/ModalRun.h"
#include <QPrintDialog>
#include <QPrinter>

namespace norix {
namespace {
QString &outFile()
{
    static QString f;
    return f;
}
} // namespace

void SetPrinterOutputFile(const QString &pdfPath) { outFile() = pdfPath; }
QString PrinterOutputFile() { return outFile(); }

void PreparePrinter(QPrinter &printer)
{
    if (!outFile().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outFile());
    }
}

bool ChoosePrinter(QPrinter &printer, QWidget *parent)
{
    PreparePrinter(printer);
    if (!outFile().isEmpty())
        return true;
    QPrintDialog dlg(&printer, parent);
    return RunModal(&dlg) == QDialog::Accepted;
}

} // namespace norix
