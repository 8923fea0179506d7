/*
 * Decides whether a print job goes to a printer or a PDF file. Two process-wide settings steer
 * this: an output file that redirects jobs and skips the checks and the printer dialog, and a
 * replaceable printer list. ChoosePrintTarget builds on NoPrinterCause and, when there is a cause,
 * on ChoosePdfFile.
 */
#include "platform/ui/PrinterOutput.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/ModalRun.h"
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace norix {
namespace {
QString &outFile()
{
    static QString f;
    return f;
}
std::function<QStringList()> &printerList()
{
    static std::function<QStringList()> list;
    return list;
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
    // The dialog works on the caller's printer, so the choices made in it are in that object on
    // return.
    QPrintDialog dlg(&printer, parent);
    return RunModal(&dlg) == QDialog::Accepted;
}

QStringList AvailablePrinters() { return printerList() ? printerList()() : QPrinterInfo::availablePrinterNames(); }

void SetPrinterList(const std::function<QStringList()> &list) { printerList() = list; }

QString NoPrinterCause(const QString &printerName)
{
    if (!outFile().isEmpty())
        return {};
    const QStringList printers = AvailablePrinters();
    // An empty name passes as soon as the list has one printer; a given name must be in the list
    // exactly, case included.
    if (printerName.isEmpty()) {
        if (printers.isEmpty())
            return QStringLiteral("本机没有可用的打印机（没有安装打印机，或打印服务没有运行），不能直接打印。");
        return {};
    }
    if (!printers.contains(printerName))
        return QStringLiteral("参数设置中的默认打印机【%1】在本机不可用（没有安装，或已被删除），不能直接打印。").arg(printerName);
    return {};
}

TPrintTarget ChoosePrintTarget(const QString &printerName, const QString &suggestedName)
{
    const QString cause = NoPrinterCause(printerName);
    // A redirected output also ends here with no file named, as PreparePrinter sets it on the
    // printer.
    if (cause.isEmpty())
        return {true, {}};
    if (!AskYesNo(cause + QStringLiteral("\n是否打印到 PDF 文件？")))
        return {};
    const QString file = ChoosePdfFile(QStringLiteral("打印到 PDF 文件"), suggestedName);
    if (file.isEmpty())
        return {};
    // The chosen file is only returned, not stored as the output file, so it holds for this job
    // alone.
    return {true, file};
}

QString ChoosePdfFile(const QString &caption, const QString &suggestedName)
{
    QString path = ChooseSaveFile(caption, ProgramFolder() + suggestedName, QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return {};
    // The suffix comes before the existence check, so typing "a" asks about "a.pdf", the file
    // really written.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (QFileInfo::exists(path) &&
        !AskYesNo(QStringLiteral("文件 %1 已经存在，是否覆盖文件？").arg(QDir::toNativeSeparators(path))))
        return {};
    return path;
}

} // namespace norix
