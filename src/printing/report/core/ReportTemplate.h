#pragma once
// The print template of the report engine: page, sections with their controls, the detail
// grid with its columns, and the named parameters. Held in memory as plain records and
// stored as a JSON text (the ".grf" files). Sizes are millimetres, font sizes points.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include "core/NorixError.h"
#include <vector>

namespace norix::report {

// Every failing engine call raises this error in its caller.
class ReportError : public NorixError {
public:
    using NorixError::NorixError;
};

struct FontSpec {
    QString family = QStringLiteral("宋体");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

enum class ControlType {
    Text,          // text with {name} placeholders (data columns, then parameters)
    Field,         // one data column (of the first record, or summed over all records)
    Parameter,     // one named parameter
    Picture,       // a picture (embedded, or loaded from a file at print time)
    Line,          // a line from (left, top) to (left + width, top + height)
    Box,           // a rectangle
    PageNumber,    // "第{page}页 共{pages}页"
    AmountInWords, // a sum or a parameter in capital figures
};

struct ReportControl {
    ControlType type = ControlType::Text;
    QString name;
    double left = 0, top = 0, width = 30, height = 6;
    QString text;      // Text: the text; PageNumber: the pattern; AmountInWords: a prefix
    QString field;     // Field, AmountInWords: data column
    QString parameter; // Parameter, AmountInWords: parameter name
    QString format;    // number pattern ("#,##0.00"); empty: plain number text
    QString summary;   // Field, AmountInWords: "" first record, "sum" sum over every record
    bool absolute = false; // Field, AmountInWords: the value without its sign (rows stored negated)
    std::optional<FontSpec> font; // none: the report's font
    QString color = QStringLiteral("#000000");
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wordWrap = false;
    bool autoShrink = true; // single-line text too wide for its box is set smaller
    double border = 0;      // frame around a text-like control (mm); 0 none
    double lineWidth = 0.2; // Line and Box pen (mm)
    QString fill;           // Box (and text) background colour; empty none
    QByteArray image;       // Picture: the picture file's bytes
    bool keepAspect = true;
    bool visible = true;
};

struct ReportSection {
    double height = 0;
    bool visible = true;
    std::vector<ReportControl> controls;
};

enum class TotalKind { None, Sum, Count };

struct GridColumn {
    QString title;
    QString field;
    double width = 20;
    HAlign align = HAlign::Left;
    QString format;
    TotalKind total = TotalKind::None;
    bool wordWrap = false;
    bool absolute = false; // values and totals without their sign (rows stored negated)
};

// How the per-page subtotal row is printed.
enum class PageTotalMode { Never, Always, WhenSeveralPages };

struct DetailGrid {
    bool present = false;
    QString connectionString;
    QString queryText;
    double left = 0;          // offset from the left margin (mm)
    double titleHeight = 8;
    double rowHeight = 7;
    int fixedRows = 0;        // rows per page for pre-printed forms; 0 as many as fit
    bool fillBlankRows = false; // pad the last page with empty ruled rows
    bool showTitle = true;
    PageTotalMode pageTotal = PageTotalMode::Never;
    QString pageTotalText = QStringLiteral("本页小计");
    bool grandTotal = true;
    QString grandTotalText = QStringLiteral("合计");
    std::optional<FontSpec> font;
    std::optional<FontSpec> titleFont;
    double lineWidth = 0.2;
    QString titleFill = QStringLiteral("#eeeeee");
    std::vector<GridColumn> columns;

    double totalWidth() const;
};

enum class ParamType { Text, Number };

struct ReportParameter {
    QString name;
    ParamType type = ParamType::Text;
    QString format;
    QVariant value; // the default kept in the file; callers set it before printing
};

struct PageSetup {
    double width = 210, height = 297;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    double printableWidth() const { return width - marginLeft - marginRight; }
    double printableHeight() const { return height - marginTop - marginBottom; }
};

enum class SectionKind { PageHeader, ReportHeader, ReportFooter, PageFooter };

struct ReportTemplate {
    QString title;
    PageSetup page;
    FontSpec font;
    std::vector<ReportParameter> parameters;
    ReportSection pageHeader;
    ReportSection reportHeader;
    DetailGrid grid;
    ReportSection reportFooter;
    ReportSection pageFooter;

    ReportSection &section(SectionKind k);
    const ReportSection &section(SectionKind k) const;
    // 1-based index of a parameter by name (letter case ignored), 0 when absent.
    int parameterIndex(const QString &name) const;
};

QString SectionCaption(SectionKind k);
QString ControlTypeName(ControlType t);     // the JSON name ("text", "field" ...)
QString ControlTypeCaption(ControlType t);  // the designer's caption ("文本", "字段" ...)

// The JSON text of a template (UTF-8).
QByteArray TemplateToJson(const ReportTemplate &t);
// Reads a template; throws ReportError for a text that is not a template of this engine.
ReportTemplate TemplateFromJson(const QByteArray &json);

} // namespace norix::report
