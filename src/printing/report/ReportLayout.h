#pragma once
// Layout of a report: the template and its records are laid out once into pages of drawing
// items, which then paint on any device (printer, preview, PDF file). Layout units are
// fortieths of a millimetre: fine enough for print, and small enough that text of ordinary
// sizes is measured at font sizes whose glyph metrics the font engine keeps cached.
#include "printing/report/core/ReportData.h"
#include "printing/report/core/ReportTemplate.h"
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <vector>

class QPainter;
class QPrinter;

namespace norix::report {

constexpr double kUnitsPerMm = 40.0;

struct DrawItem {
    enum Kind : quint8 { Text, Line, Rect, Image };
    Kind kind = Text;
    bool pageNumbers = false; // text holds {#page}/{#pages}, filled after pagination
    int font = -1;
    int flags = 0;
    int image = -1;
    QRgb color = 0xff000000;
    QRgb fill = 0; // alpha 0: no fill
    float pen = 0; // line width in layout units; 0 no border
    QRectF rect;   // a line runs from topLeft to bottomRight
    QString text;
};

struct LaidPage {
    std::vector<DrawItem> items;
};

struct LaidReport {
    double widthMm = 210;
    double heightMm = 297;
    std::vector<QFont> fonts;
    std::vector<QImage> images;
    std::vector<LaidPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Every text of a page in drawing order (tests, search).
    QStringList pageTexts(int page) const;
};

// The values a report prints besides its records: the parameters, by name.
struct ParameterValues {
    const ReportTemplate *t = nullptr;
    // The value of a parameter as printed ("" when absent or empty).
    QString text(const QString &name, const QString &format = {}) const;
    std::optional<double> number(const QString &name) const;
    bool has(const QString &name) const { return t && t->parameterIndex(name) > 0; }
};

// The installed family that prints a template's font family: the Chinese system fonts
// (宋体, 黑体, 楷体, 微软雅黑 ...) map to the installed CJK fonts; other families are kept
// when installed, else the CJK sans font.
QString MapFontFamily(const QString &family);
// The font of a font record at layout scale (pixel size in layout units).
QFont LayoutFont(const FontSpec &f, double scale = 1.0);

LaidReport LayoutReport(const ReportTemplate &t, const ReportRecords &records);

// Sets the printer's paper to the report's page (exact size, no margins, full page).
void SetupPrinterPage(QPrinter &printer, const LaidReport &r);
// Paints one page; the painter's device coordinates are device pixels.
void PaintPage(QPainter &painter, const LaidReport &r, int page);
// Paints every page on a printer already set up and not yet begun; false when the
// printer cannot start (no such printer, file not writable).
bool PaintReport(QPrinter &printer, const LaidReport &r);
// Writes the report to a PDF file; throws ReportError when the file cannot be written.
void WritePdf(const QString &path, const LaidReport &r, const QString &title = {});
// Writes several reports into one PDF file, their pages one after another in the order given.
void WritePdf(const QString &path, const std::vector<const LaidReport *> &reports, const QString &title = {});
// Corrects the text layer of a PDF file written by this engine: the CJK fonts share one
// glyph between an ideograph and its radical form (户 and ⼾), and the PDF writer names the
// lower code point, so copied or extracted text would read radicals. Rewrites those
// entries of the fonts' ToUnicode maps (same length, offsets unchanged) and writes the file
// whole again.
void RepairPdfTextMap(const QString &path);
// The same on the bytes of a PDF; true when anything changed.
bool RepairPdfTextMapData(QByteArray &data);

} // namespace norix::report
