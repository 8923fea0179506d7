/*
 * Turns a report template and its records into pages of drawing items, then paints those pages on
 * a printer, into a PDF or on another painter. LayoutReport runs a Layouter, which measures text,
 * breaks the detail grid into pages and puts the page numbers in last. The resulting LaidReport
 * carries its own font and image lists, and the items refer to them by index. PaintPage replays
 * one page and scales layout units to the device; PaintReport and WritePdf call it page by page.
 * WritePdf also corrects the PDF's character maps in memory before the file is written.
 */
#include "printing/report/ReportLayout.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "platform/Clock.h"
#include "platform/WholeFile.h"
#include <QBuffer>
#include <QColor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QFile>
#include <QPdfWriter>
#include <QRawFont>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace norix::report {

// ---------------------------------------------------------------------------------------
// Fonts

namespace {

// The order of the candidates is the preference. The name comes back as the font database spells
// it, whatever the case asked for, and is empty when none is installed.
QString firstInstalled(const QStringList &candidates)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &c : candidates)
        for (const QString &f : families)
            if (f.compare(c, Qt::CaseInsensitive) == 0)
                return f;
    return {};
}

// Both families are looked up once per process, so a font installed later is not noticed until a
// restart. The serif lookup falls back to the sans result, so sans has to be initialised before
// it.
QString cjkFamily(bool serif)
{
    static const QString sans = [] {
        QString f = firstInstalled({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Serif CJK SC")});
        // None of the preferred names is installed: take the first family with "CJK" in its name,
        // and only then the generic name, which leaves the choice to the font system.
        if (f.isEmpty())
            for (const QString &x : QFontDatabase::families())
                if (x.contains(QLatin1String("CJK"), Qt::CaseInsensitive)) {
                    f = x;
                    break;
                }
        return f.isEmpty() ? QStringLiteral("sans-serif") : f;
    }();
    static const QString serifFamily = [] {
        const QString f = firstInstalled({QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Serif SC")});
        return f.isEmpty() ? sans : f;
    }();
    return serif ? serifFamily : sans;
}

// The list holds Chinese and Latin spellings of the same kind of font because a template may name
// either. Only whole names match, apart from case.
bool isSerifChineseName(const QString &family)
{
    static const QStringList serifNames = {
        QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("仿宋"), QStringLiteral("仿宋_GB2312"),
        QStringLiteral("楷体"), QStringLiteral("楷体_GB2312"), QStringLiteral("华文宋体"), QStringLiteral("华文中宋"),
        QStringLiteral("华文仿宋"), QStringLiteral("华文楷体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
        QStringLiteral("FangSong"), QStringLiteral("FangSong_GB2312"), QStringLiteral("KaiTi"), QStringLiteral("KaiTi_GB2312"),
        QStringLiteral("STSong"), QStringLiteral("STZhongsong"), QStringLiteral("STFangsong"), QStringLiteral("STKaiti"),
        QStringLiteral("serif")};
    for (const QString &n : serifNames)
        if (n.compare(family, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isSansChineseName(const QString &family)
{
    static const QStringList sansNames = {
        QStringLiteral("黑体"), QStringLiteral("微软雅黑"), QStringLiteral("幼圆"), QStringLiteral("隶书"),
        QStringLiteral("华文细黑"), QStringLiteral("华文黑体"), QStringLiteral("等线"), QStringLiteral("SimHei"),
        QStringLiteral("Microsoft YaHei"), QStringLiteral("YouYuan"), QStringLiteral("LiSu"), QStringLiteral("DengXian"),
        QStringLiteral("STXihei"), QStringLiteral("STHeiti"), QStringLiteral("sans-serif"), QStringLiteral("sans")};
    for (const QString &n : sansNames)
        if (n.compare(family, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Chinese family names are tested before the installed fonts, so 宋体 maps to the CJK serif family
// even where a font of that name is installed. Other names are kept when installed and otherwise
// become the sans family, as does an empty name. Results are cached under the name as given.
QString MapFontFamily(const QString &family)
{
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    QString mapped;
    if (family.trimmed().isEmpty() || isSansChineseName(family))
        mapped = cjkFamily(false);
    else if (isSerifChineseName(family))
        mapped = cjkFamily(true);
    else {
        mapped = firstInstalled({family});
        if (mapped.isEmpty())
            mapped = cjkFamily(false);
    }
    cache.insert(family, mapped);
    return mapped;
}

QFont LayoutFont(const FontSpec &f, double scale)
{
    QFont font(MapFontFamily(f.family));
    // The size is in points and becomes a pixel size in layout units: 10.5 pt is 10.5 * 25.4 / 72
    // = 3.70 mm, times kUnitsPerMm. A pixel size keeps the measurement independent of the screen's
    // resolution. At least 1, since Qt refuses a pixel size of zero.
    font.setPixelSize(std::max(1, int(std::lround(f.size * 25.4 / 72.0 * kUnitsPerMm * scale))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Hinting would fit glyph widths to one pixel size. Without it the widths measured during
    // layout still hold when PaintPage scales the text to a device of another resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No optional shaping: Latin and Han text need none, and the CJK fonts would otherwise
    // swap digits after letters ("XS-001") for variant glyphs that a PDF cannot map back
    // to characters.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return font;
}

// ---------------------------------------------------------------------------------------
// Parameters

QString ParameterValues::text(const QString &name, const QString &format) const
{
    if (!t)
        return {};
    // parameterIndex counts from 1, with zero or less for an unknown name, hence the i - 1 below.
    const int i = t->parameterIndex(name);
    if (i <= 0)
        return {};
    const ReportParameter &p = t->parameters[size_t(i - 1)];
    // A format given by the caller wins over the parameter's own.
    const QString fmt = format.isEmpty() ? p.format : format;
    // A parameter that is not of number type is still formatted as a number when there is a format
    // and its value reads as one. If it does not, the plain text below is used, so a wrong format
    // never blanks the value.
    if (p.type == ParamType::Number || !fmt.isEmpty()) {
        if (const auto n = ValueNumber(p.value))
            return fmt.isEmpty() ? FloatToText(*n) : FormatFloat(fmt, *n);
    }
    return VariantToText(p.value);
}

std::optional<double> ParameterValues::number(const QString &name) const
{
    if (!t)
        return std::nullopt;
    const int i = t->parameterIndex(name);
    if (i <= 0)
        return std::nullopt;
    return ValueNumber(t->parameters[size_t(i - 1)].value);
}

// The page counts from 0 and one out of range gives an empty list. The texts come in the order
// they are drawn, which need not be the reading order.
QStringList LaidReport::pageTexts(int page) const
{
    QStringList out;
    if (page < 0 || page >= pageCount())
        return out;
    for (const DrawItem &it : pages[size_t(page)].items)
        if (it.kind == DrawItem::Text)
            out << it.text;
    return out;
}

// ---------------------------------------------------------------------------------------
// Layout

namespace {

constexpr double kCellPadX = 0.8 * kUnitsPerMm;
constexpr double kCellPadY = 0.6 * kUnitsPerMm;
constexpr double kTextPadX = 0.3 * kUnitsPerMm;

// An empty or unknown colour name gives def. Callers pass 0 for fills, so a missing or misspelt
// fill comes out transparent instead of black.
QRgb colorOf(const QString &name, QRgb def = 0xff000000)
{
    if (name.trimmed().isEmpty())
        return def;
    const QColor c(name.trimmed());
    return c.isValid() ? c.rgba() : def;
}

int hFlags(HAlign a)
{
    switch (a) {
    case HAlign::Center: return Qt::AlignHCenter;
    case HAlign::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

int vFlags(VAlign a)
{
    switch (a) {
    case VAlign::Top: return Qt::AlignTop;
    case VAlign::Bottom: return Qt::AlignBottom;
    default: return Qt::AlignVCenter;
    }
}

QString totalText(double v, const QString &format) { return format.isEmpty() ? FloatToText(v) : FormatFloat(format, v); }

// Builds one LaidReport. The page state (page, y, the current block) is shared by the methods:
// startPage resets it, the place methods draw at y and move it down, closeBlock rules off what was
// placed. Serves for a single run, as nothing clears the columns and pages afterwards.
class Layouter {
public:
    Layouter(const ReportTemplate &tt, const ReportRecords &rr) : t(tt), rec(rr) { params.t = &t; }

    LaidReport run();

private:
    // Template and records are borrowed, not copied, and must outlive the layouter. The template
    // must not change during the run either, because imageOf uses the addresses of its controls as
    // keys.
    const ReportTemplate &t;
    const ReportRecords &rec;
    ParameterValues params;
    LaidReport out;
    // Runs parallel to out.fonts: the same index gives a font and its metrics, so the two may only
    // grow together, as in fontIndex.
    std::vector<QFontMetricsF> metrics;
    QHash<QString, int> fontKeys;
    QHash<const ReportControl *, int> imageOf;

    // page state
    LaidPage *page = nullptr;
    // The next free position, in layout units from the top edge of the paper, growing downwards.
    double y = 0;
    // bodyBottom is where the page footer begins; grid rows, totals and the report footer are
    // meant to end above it.
    double top = 0, bodyBottom = 0, left = 0;
    bool pageHasBody = false; // anything below the page header and report header

    // grid geometry and state
    std::vector<double> colX, colW;
    // The data column for each grid column, in the same order as colX and colW.
    std::vector<int> fieldIdx;
    double gridX = 0, gridW = 0, rowH = 0, titleH = 0;
    int gridFont = -1, titleFontIdx = -1, totalFontIdx = -1;
    // Top of the title and rows not yet ruled off. closeBlock moves it down to y, so a total row
    // that follows is not enclosed a second time.
    double blockTop = 0;
    std::vector<double> rowLines; // bottoms of the rows of the current block
    // Counts blank filler rows too, since it is compared with fixedRows. pageRowCount counts real
    // records only and feeds the page's count totals.
    int rowsOnPage = 0;
    int gridPages = 0;
    std::vector<double> pageSums;
    // Tells a page whose numbers add up to zero from one without any number in that column: the
    // first prints its subtotal, the second leaves the cell empty.
    std::vector<bool> pageHasNumber;
    int pageRowCount = 0;

    // A font record at a scale, built once: the cells of a report share a few fonts.
    struct FontUse {
        FontSpec spec;
        double scale;
        int index;
    };
    std::vector<FontUse> fontUses;

    // A linear search is enough for the few fonts of a report. It spares building a QFont and its
    // key for each cell.
    int font(const FontSpec &f, double scale = 1.0)
    {
        for (const FontUse &u : fontUses)
            if (u.scale == scale && u.spec == f)
                return u.index;
        const int i = fontIndex(LayoutFont(f, scale));
        fontUses.push_back({f, scale, i});
        return i;
    }

    // Fonts that come out the same (two records naming one installed family) share an entry.
    int fontIndex(const QFont &qf)
    {
        const QString key = qf.key();
        const auto it = fontKeys.constFind(key);
        if (it != fontKeys.constEnd())
            return *it;
        out.fonts.push_back(qf);
        metrics.emplace_back(qf);
        const int i = int(out.fonts.size()) - 1;
        fontKeys.insert(key, i);
        return i;
    }

    // A control without a font of its own takes the template's.
    FontSpec fontOf(const ReportControl &c) const { return c.font.value_or(t.font); }

    // pen is the outline's width and 0 means no outline; a fill with alpha 0 is not painted. All
    // items go to the current page, so startPage or finishPages must have set it.
    void addRect(const QRectF &r, double pen, QRgb color, QRgb fill)
    {
        DrawItem it;
        it.kind = DrawItem::Rect;
        it.rect = r;
        it.pen = float(pen);
        it.color = color;
        it.fill = fill;
        page->items.push_back(std::move(it));
    }

    void addLine(QPointF a, QPointF b, double pen, QRgb color = 0xff000000)
    {
        DrawItem it;
        it.kind = DrawItem::Line;
        // The rectangle only carries the two end points, as its top left and bottom right corners.
        // It must not be normalised, or a line running upwards would change direction.
        it.rect = QRectF(a, b);
        it.pen = float(pen);
        it.color = color;
        page->items.push_back(std::move(it));
    }

    // A text in a box: shrinks a text too large for its box (down to half size) when asked.
    void addText(const QRectF &box, const QString &text, const FontSpec &fs, HAlign ha, VAlign va, bool wrap, bool shrink,
                 QRgb color, double padX, bool pageNumbers = false)
    {
        if (text.isEmpty())
            return;
        // A single-line text would draw a line break as a space, so a text with line breaks is
        // laid out as wrapped.
        if (text.contains(QLatin1Char('\n')))
            wrap = true;
        const QRectF inner = box.adjusted(padX, 0, -padX, 0);
        if (inner.width() <= 0 || inner.height() <= 0)
            return;
        int fi = font(fs);
        // Page number texts still hold their placeholders here, so their final width is unknown
        // and they keep their full size.
        if (shrink && !pageNumbers) {
            // This reference points into metrics, which font() may enlarge and thereby move. Width
            // and height are therefore read before font() is called again.
            const QFontMetricsF &fm = metrics[size_t(fi)];
            if (!wrap) {
                const double w = fm.horizontalAdvance(text);
                const double h = fm.height();
                // The tighter of width and height decides. A text 130 wide and 10 high in a box of
                // 100 by 20 gives 100 / 130 = 0.769, rounded down to 0.75 below. Rounding to the
                // nearest step could choose a size that does not fit.
                const double s = std::min({1.0, inner.width() / std::max(1.0, w), inner.height() / std::max(1.0, h)});
                // In 5 % steps: every size is a font the engine loads once.
                if (s < 1.0)
                    fi = font(fs, std::max(0.5, std::floor(s * 20) / 20));
            } else {
                // Wrapped text gets new line breaks at each size, so its height cannot be computed
                // by proportion. Six sizes from 1.0 to 0.5 are tried, and the last stays even when
                // the text is still too high.
                for (double s = 1.0; s >= 0.5; s -= 0.1) {
                    const int cand = font(fs, s);
                    const QRectF need = metrics[size_t(cand)].boundingRect(QRectF(0, 0, inner.width(), 1e7),
                                                                           Qt::TextWordWrap | Qt::AlignLeft, text);
                    fi = cand;
                    if (need.height() <= inner.height())
                        break;
                }
            }
        }
        DrawItem it;
        it.kind = DrawItem::Text;
        it.rect = inner;
        it.text = text;
        it.font = fi;
        it.color = color;
        it.flags = hFlags(ha) | vFlags(va) | (wrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
        it.pageNumbers = pageNumbers;
        page->items.push_back(std::move(it));
    }

    // Gives the column's sum over the records, or its value in the first record when sum is off.
    // An unknown field, or a sum that yields no number, gives an empty text.
    QString fieldValue(const QString &field, const QString &format, bool sum, bool absolute = false) const
    {
        const int fi = rec.fieldIndex(field);
        if (fi < 0)
            return {};
        if (sum) {
            const auto s = rec.sum(fi, absolute);
            return s ? totalText(*s, format) : QString();
        }
        return ValueText(rec.value(0, fi), format, absolute);
    }

    // Replaces {name} and {name:format} by a data column of the first record, else a
    // parameter; {#date} and {#time} by the printing moment; {#page} and {#pages} are kept
    // for the page numbering.
    QString resolveText(const QString &text, bool *pageNumbers) const
    {
        // Most work is avoided for plain text: without a brace there is nothing to replace.
        if (!text.contains(QLatin1Char('{')))
            return text;
        // The name ends at the first colon and the format is the rest: in "{price:0.00}" the name
        // is "price" and the format "0.00". Braces cannot be nested, and a brace without its
        // partner stays in the text.
        static const QRegularExpression re(QStringLiteral("\\{([^{}:]+)(?::([^{}]*))?\\}"));
        QString outText;
        int last = 0;
        auto it = re.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            outText += text.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            const QString name = m.captured(1).trimmed();
            const QString fmt = m.captured(2);
            if (name == QLatin1String("#page") || name == QLatin1String("#pages")) {
                // The number of pages is known only after the whole layout, so the placeholder
                // stays and the flag tells finishPages to look at this text.
                outText += m.captured(0);
                if (pageNumbers)
                    *pageNumbers = true;
            } else if (name == QLatin1String("#date")) {
                outText += DateText(Today());
            } else if (name == QLatin1String("#time")) {
                outText += DateTimeText(Now());
            } else if (rec.hasField(name)) {
                outText += fieldValue(name, fmt, false);
            } else if (params.has(name)) {
                // A name that is neither a column nor a parameter adds nothing, so the placeholder
                // disappears from the output.
                outText += params.text(name, fmt);
            }
        }
        outText += text.mid(last);
        return outText;
    }

    // The parameter comes first when the template has it, even if its value is not a number; the
    // field is used only when there is no such parameter. No value means that no words are
    // printed, which differs from zero.
    std::optional<double> amountValue(const ReportControl &c) const
    {
        if (!c.parameter.isEmpty() && params.has(c.parameter))
            return params.number(c.parameter);
        const int fi = rec.fieldIndex(c.field);
        if (fi < 0)
            return std::nullopt;
        if (c.summary == QLatin1String("sum"))
            return rec.sum(fi, c.absolute);
        const auto v = ValueNumber(rec.value(0, fi));
        return (v && c.absolute) ? std::optional<double>(std::fabs(*v)) : v;
    }

    // Decodes a control's picture once per report: a logo in the page header of 50 pages is stored
    // once and shared. A failure is remembered as -1, so bad data is not decoded again on each
    // page.
    int imageFor(const ReportControl &c)
    {
        const auto it = imageOf.constFind(&c);
        if (it != imageOf.constEnd())
            return *it;
        int idx = -1;
        if (!c.image.isEmpty()) {
            QImage img = QImage::fromData(c.image);
            if (!img.isNull()) {
                out.images.push_back(img);
                idx = int(out.images.size()) - 1;
            }
        }
        imageOf.insert(&c, idx);
        return idx;
    }

    // Draws a section with its top at sy, which placeSection neither checks nor advances: the
    // caller makes sure of the room and moves y. Controls are drawn in template order, so a later
    // one covers an earlier one.
    void placeSection(const ReportSection &s, double sy)
    {
        for (const ReportControl &c : s.controls) {
            if (!c.visible)
                continue;
            // Control positions are in mm, across from the left margin and down from the section's
            // top.
            const QRectF r((t.page.marginLeft + c.left) * kUnitsPerMm, sy + c.top * kUnitsPerMm, c.width * kUnitsPerMm,
                           c.height * kUnitsPerMm);
            const QRgb color = colorOf(c.color);
            // Shapes and pictures are finished in this switch and go on to the next control. The
            // text kinds leave it by break and share the background and text code below.
            switch (c.type) {
            case ControlType::Line:
                // The line is the diagonal of the control's rectangle, so a height of 0 makes it
                // horizontal and a width of 0 vertical. It is at least one layout unit thick, and
                // so stays visible with a line width of 0.
                addLine(r.topLeft(), r.bottomRight(), std::max(1.0, c.lineWidth * kUnitsPerMm), color);
                continue;
            case ControlType::Box:
                addRect(r, c.lineWidth * kUnitsPerMm, color, c.fill.isEmpty() ? 0 : colorOf(c.fill, 0));
                continue;
            case ControlType::Picture: {
                const int img = imageFor(c);
                if (img < 0)
                    continue;
                QRectF target = r;
                if (c.keepAspect) {
                    // The largest size of the same proportions, centred in the control: a 40 by 20
                    // picture in a 30 by 30 box becomes 30 by 15, with 7.5 free above and below.
                    const QSizeF sz = QSizeF(out.images[size_t(img)].size()).scaled(r.size(), Qt::KeepAspectRatio);
                    target = QRectF(QPointF(r.x() + (r.width() - sz.width()) / 2, r.y() + (r.height() - sz.height()) / 2), sz);
                }
                DrawItem it;
                it.kind = DrawItem::Image;
                it.rect = target;
                it.image = img;
                page->items.push_back(std::move(it));
                continue;
            }
            default:
                break;
            }
            // Background and border go in before the text, or the fill would cover it.
            if (!c.fill.isEmpty() || c.border > 0)
                addRect(r, c.border * kUnitsPerMm, color, c.fill.isEmpty() ? 0 : colorOf(c.fill, 0));
            bool pageNumbers = false;
            QString text;
            switch (c.type) {
            case ControlType::Text:
                text = resolveText(c.text, &pageNumbers);
                break;
            case ControlType::Field:
                text = fieldValue(c.field, c.format, c.summary == QLatin1String("sum"), c.absolute);
                break;
            case ControlType::Parameter:
                text = params.text(c.parameter, c.format);
                break;
            case ControlType::PageNumber:
                // The built-in wording needs no resolving, as it holds only the two page
                // placeholders. The flag is set for both cases below, so resolveText need not
                // report it.
                text = c.text.isEmpty() ? QStringLiteral("第{#page}页 共{#pages}页") : resolveText(c.text, nullptr);
                pageNumbers = true;
                break;
            case ControlType::AmountInWords: {
                const auto v = amountValue(c);
                // The control's own text is a caption before the words and is printed even when
                // there is no amount.
                text = c.text + (v ? AmountInWords(*v) : QString());
                break;
            }
            default:
                break;
            }
            addText(r, text, fontOf(c), c.align, c.valign, c.wordWrap, c.autoShrink, color, kTextPadX, pageNumbers);
        }
    }

    // Zero for a hidden section, so that page computations can add it without asking whether it is
    // shown.
    double sectionHeight(const ReportSection &s) const { return s.visible ? s.height * kUnitsPerMm : 0; }

    bool gridOn() const { return t.grid.present && !t.grid.columns.empty(); }

    // Opens a page and places its headers, the report header on the first page only. The previous
    // page's block must have been ruled off by closeBlock, because its row lines are discarded
    // here. withTitle marks a page that belongs to the grid.
    void startPage(bool first, bool withTitle)
    {
        out.pages.emplace_back();
        // Adding a page may move the others in memory, so this pointer is taken afresh after each
        // addition.
        page = &out.pages.back();
        y = top;
        if (t.pageHeader.visible) {
            placeSection(t.pageHeader, y);
            y += sectionHeight(t.pageHeader);
        }
        if (first && t.reportHeader.visible) {
            placeSection(t.reportHeader, y);
            y += sectionHeight(t.reportHeader);
        }
        pageHasBody = false;
        rowsOnPage = 0;
        pageRowCount = 0;
        std::fill(pageSums.begin(), pageSums.end(), 0.0);
        std::fill(pageHasNumber.begin(), pageHasNumber.end(), false);
        rowLines.clear();
        blockTop = y;
        if (withTitle) {
            // Counted even when the title row is hidden: the choice between one and several pages
            // for the last subtotal depends on it.
            ++gridPages;
            if (t.grid.showTitle && titleH > 0) {
                const QRectF tr(gridX, y, gridW, titleH);
                // Only the fill; the rules around the title come later from closeBlock and so lie
                // on top of it.
                addRect(tr, 0, 0, colorOf(t.grid.titleFill, 0));
                // Without a title font of its own, the title takes the grid's font, or else the
                // template's, in bold.
                const FontSpec tf = t.grid.titleFont.value_or([this] {
                    FontSpec f = t.grid.font.value_or(t.font);
                    f.bold = true;
                    return f;
                }());
                for (size_t i = 0; i < t.grid.columns.size(); ++i)
                    addText(QRectF(colX[i], y, colW[i], titleH), t.grid.columns[i].title, tf, HAlign::Center, VAlign::Middle,
                            true, true, 0xff000000, kCellPadX / 2);
                y += titleH;
                rowLines.push_back(y);
                pageHasBody = true;
            }
        }
    }

    // The texts of a record's cells.
    std::vector<QString> rowTexts(int row) const
    {
        std::vector<QString> texts(t.grid.columns.size());
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = ValueText(rec.value(row, fieldIdx[i]), t.grid.columns[i].format, t.grid.columns[i].absolute);
        return texts;
    }

    // With a fixed number of rows per page the height stays constant, and placeRow shrinks long
    // texts instead. Otherwise the highest wrapped cell decides, but never less than the normal
    // height: a text 9 mm high needs 9 + 2 * 0.6 = 10.2 mm in a grid with 6 mm rows.
    double rowHeightFor(const std::vector<QString> &texts)
    {
        double h = rowH;
        if (t.grid.fixedRows > 0)
            return h;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (!t.grid.columns[i].wordWrap || texts[i].isEmpty())
                continue;
            const QRectF need = metrics[size_t(gridFont)].boundingRect(
                QRectF(0, 0, std::max(1.0, colW[i] - 2 * kCellPadX), 1e7), Qt::TextWordWrap | Qt::AlignLeft, texts[i]);
            h = std::max(h, need.height() + 2 * kCellPadY);
        }
        return h;
    }

    // Places a row at y without checking for room; layoutGrid has done so. Blank filler rows come
    // through here too, with empty texts.
    void placeRow(const std::vector<QString> &texts, double h)
    {
        const FontSpec gf = t.grid.font.value_or(t.font);
        for (size_t i = 0; i < texts.size(); ++i) {
            const GridColumn &c = t.grid.columns[i];
            // Wrapped cells give up the same vertical padding that rowHeightFor added. If the two
            // differed, a text measured to fit would be shrunk.
            addText(QRectF(colX[i], y, colW[i], h).adjusted(0, c.wordWrap ? kCellPadY : 0, 0, c.wordWrap ? -kCellPadY : 0),
                    texts[i], gf, c.align, VAlign::Middle, c.wordWrap, true, 0xff000000, kCellPadX);
        }
        y += h;
        rowLines.push_back(y);
        ++rowsOnPage;
        pageHasBody = true;
    }

    // Called after placeRow for real records only, never for blank rows, and after any page
    // change, so that a record counts towards the page it stands on.
    void addToPageSums(int row)
    {
        ++pageRowCount;
        for (size_t i = 0; i < t.grid.columns.size(); ++i)
            if (t.grid.columns[i].total == TotalKind::Sum)
                if (const auto n = ValueNumber(rec.value(row, fieldIdx[i]))) {
                    pageSums[i] += t.grid.columns[i].absolute ? std::fabs(*n) : *n;
                    pageHasNumber[i] = true;
                }
    }

    // Closes the ruled block of title and rows on this page.
    void closeBlock()
    {
        // Nothing placed since the last call, so a second call draws nothing. Callers can
        // therefore close the block without knowing whether a total row already did.
        if (rowLines.empty() || y <= blockTop)
            return;
        const double lw = t.grid.lineWidth * kUnitsPerMm;
        if (lw <= 0)
            return;
        addLine(QPointF(gridX, blockTop), QPointF(gridX + gridW, blockTop), lw);
        // One rule under the title and under each row; rows can differ in height, which is why
        // their bottoms were recorded.
        for (double ly : rowLines)
            addLine(QPointF(gridX, ly), QPointF(gridX + gridW, ly), lw);
        // One pass more than there are columns, for the right edge: three columns get four
        // vertical rules.
        for (size_t i = 0; i <= colX.size(); ++i) {
            const double x = i < colX.size() ? colX[i] : gridX + gridW;
            addLine(QPointF(x, blockTop), QPointF(x, y), lw);
        }
        rowLines.clear();
        blockTop = y;
    }

    // A total row: the caption over the leading columns without a total, then the totals.
    void placeTotalRow(const QString &caption, const std::vector<QString> &values)
    {
        const double lw = t.grid.lineWidth * kUnitsPerMm;
        FontSpec f = t.grid.font.value_or(t.font);
        f.bold = true;
        // With totals in the third column only, span is 2 and the caption covers the first two
        // columns. When the first column has a total, span is 0 and no caption is drawn.
        size_t span = 0;
        while (span < values.size() && t.grid.columns[span].total == TotalKind::None)
            ++span;
        const double h = rowH;
        if (span > 0)
            addText(QRectF(gridX, y, colX[span - 1] + colW[span - 1] - gridX, h), caption, f, HAlign::Center, VAlign::Middle,
                    false, true, 0xff000000, kCellPadX);
        for (size_t i = span; i < values.size(); ++i)
            addText(QRectF(colX[i], y, colW[i], h), values[i], f, t.grid.columns[i].align, VAlign::Middle, false, true,
                    0xff000000, kCellPadX);
        // No rule is drawn on top, since the block or total row above ends with one. The verticals
        // start at span, so the caption's cell is not divided.
        if (lw > 0) {
            addLine(QPointF(gridX, y + h), QPointF(gridX + gridW, y + h), lw);
            addLine(QPointF(gridX, y), QPointF(gridX, y + h), lw);
            for (size_t i = span; i <= values.size(); ++i) {
                const double x = i < colX.size() ? colX[i] : gridX + gridW;
                addLine(QPointF(x, y), QPointF(x, y + h), lw);
            }
        }
        y += h;
        blockTop = y;
        pageHasBody = true;
    }

    void placePageTotal()
    {
        std::vector<QString> v(t.grid.columns.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const GridColumn &c = t.grid.columns[i];
            if (c.total == TotalKind::Sum && pageHasNumber[i])
                v[i] = totalText(pageSums[i], c.format);
            else if (c.total == TotalKind::Count)
                v[i] = QString::number(pageRowCount);
        }
        // The rows must be ruled off first: placeTotalRow moves blockTop below itself, and their
        // rules could no longer be drawn from the right top.
        closeBlock();
        placeTotalRow(t.grid.pageTotalText, v);
    }

    // Computed from the records, not from the page sums, so it does not depend on how the pages
    // were broken.
    void placeGrandTotal()
    {
        std::vector<QString> v(t.grid.columns.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const GridColumn &c = t.grid.columns[i];
            if (c.total == TotalKind::Sum) {
                const auto s = rec.sum(fieldIdx[i], c.absolute);
                if (s)
                    v[i] = totalText(*s, c.format);
            } else if (c.total == TotalKind::Count) {
                v[i] = QString::number(rec.rowCount());
            }
        }
        closeBlock();
        placeTotalRow(t.grid.grandTotalText, v);
    }

    // Places the title, records, blank rows and totals, opening pages as needed. It leaves y below
    // the grid on the last page, where run puts the report footer.
    void layoutGrid()
    {
        const DetailGrid &g = t.grid;
        gridX = (t.page.marginLeft + g.left) * kUnitsPerMm;
        double x = gridX;
        for (const GridColumn &c : g.columns) {
            colX.push_back(x);
            colW.push_back(c.width * kUnitsPerMm);
            fieldIdx.push_back(rec.fieldIndex(c.field));
            x += c.width * kUnitsPerMm;
        }
        gridW = x - gridX;
        rowH = g.rowHeight * kUnitsPerMm;
        titleH = g.showTitle ? g.titleHeight * kUnitsPerMm : 0;
        // rowHeightFor measures with this index, so it must be set before the first record.
        gridFont = font(g.font.value_or(t.font));
        // Sized before startPage, which resets the entries but does not create them.
        pageSums.assign(g.columns.size(), 0.0);
        pageHasNumber.assign(g.columns.size(), false);

        const bool pageTotals = g.pageTotal != PageTotalMode::Never;
        // Room for a subtotal is kept on each page, also in the mode for several pages: whether
        // another page follows is not yet known while the rows are placed.
        const double ptH = pageTotals ? rowH : 0;
        startPage(true, true);
        // Includes the report header. Subtracting that header's height gives the top of the first
        // row on a later page, which the check for the last record uses.
        const double firstRowTop = y;
        // What follows the last record on its page: subtotal, grand total, report footer.
        const double tail = ptH + (g.grandTotal ? rowH : 0) + sectionHeight(t.reportFooter);
        for (int r = 0; r < rec.rowCount(); ++r) {
            const std::vector<QString> texts = rowTexts(r);
            const double h = rowHeightFor(texts);
            // With fixed rows only the count matters. Otherwise, in mm, a body ending at 270 with
            // y at 262, a 6 mm row and a 6 mm subtotal would need 274, so a new page starts. The
            // first row of a page is placed in any case, or a record higher than the page would
            // open pages without end.
            bool full = g.fixedRows > 0 ? rowsOnPage >= g.fixedRows : (rowsOnPage > 0 && y + h + ptH > bodyBottom);
            // The last record goes over with the totals and the footer rather than leave them
            // alone on a page of their own, when they fit together under the page's title.
            if (!full && g.fixedRows == 0 && r == rec.rowCount() - 1 && rowsOnPage > 1 && y + h + tail > bodyBottom &&
                (firstRowTop - sectionHeight(t.reportHeader)) + h + tail <= bodyBottom)
                full = true;
            // Example for the last record, in mm: the body ends at 270, y is 250, the row 6, and
            // the tail 6 + 6 + 10 = 22. The row and its subtotal end at 262 and fit, but row and
            // tail would end at 278, so the record moves. At least two rows stay behind.
            if (full) {
                if (pageTotals)
                    placePageTotal();
                // Draws the rules when there is no subtotal; after one it has nothing left to do.
                closeBlock();
                startPage(false, true);
            }
            placeRow(texts, h);
            addToPageSums(r);
        }
        // The last page of the grid: blank rows, subtotal, grand total.
        const bool lastPageTotal = g.pageTotal == PageTotalMode::Always ||
                                   (g.pageTotal == PageTotalMode::WhenSeveralPages && gridPages > 1);
        const double after = (lastPageTotal ? rowH : 0) + (g.grandTotal ? rowH : 0);
        // Blank rows come before the totals, which pushes the totals to the bottom of the page. A
        // report without records gets them as well.
        if (g.fillBlankRows) {
            const std::vector<QString> blank(g.columns.size());
            if (g.fixedRows > 0) {
                // With 8 fixed rows and 5 records on the last page, 3 blank rows follow.
                while (rowsOnPage < g.fixedRows)
                    placeRow(blank, rowH);
            } else {
                const double footer = sectionHeight(t.reportFooter);
                // Pad down to the report footer when it fits on this page, else to the totals.
                const double reserve = (y + after + footer <= bodyBottom) ? after + footer : after;
                while (y + rowH + reserve <= bodyBottom)
                    placeRow(blank, rowH);
            }
        }
        if (lastPageTotal)
            placePageTotal();
        if (g.grandTotal) {
            // Fixed rows can fill the page without regard to the totals, so room is checked again.
            // A page without a body is not left, as the next one would offer no more.
            if (y + rowH > bodyBottom && pageHasBody) {
                closeBlock();
                startPage(false, true);
            }
            placeGrandTotal();
        }
        // Rules off the rows when no total row has done it.
        closeBlock();
    }

    // Runs last, because the page count must be final. Page footers are added before the
    // replacement so that their numbers are filled in as well.
    void finishPages()
    {
        const int n = out.pageCount();
        const double footerTop = bodyBottom;
        for (int p = 0; p < n; ++p) {
            page = &out.pages[size_t(p)];
            if (t.pageFooter.visible)
                placeSection(t.pageFooter, footerTop);
            for (DrawItem &it : page->items)
                if (it.pageNumbers) {
                    // On page 2 of 5, "第{#page}页 共{#pages}页" becomes "第2页 共5页". The closing brace
                    // is part of the search text, so the two placeholders cannot be confused.
                    it.text.replace(QLatin1String("{#pages}"), QString::number(n));
                    it.text.replace(QLatin1String("{#page}"), QString::number(p + 1));
                    it.pageNumbers = false;
                }
        }
    }
};

LaidReport Layouter::run()
{
    out.widthMm = t.page.width;
    out.heightMm = t.page.height;
    top = t.page.marginTop * kUnitsPerMm;
    left = t.page.marginLeft * kUnitsPerMm;
    // A paper 297 mm high with a bottom margin of 15 and a page footer of 12 has its body end at
    // 270 mm.
    bodyBottom = (t.page.height - t.page.marginBottom) * kUnitsPerMm - sectionHeight(t.pageFooter);

    if (gridOn())
        layoutGrid();
    else
        startPage(true, false);

    const double rf = sectionHeight(t.reportFooter);
    if (t.reportFooter.visible) {
        // A report footer that does not fit goes to a page without grid title. If nothing but
        // headers stands on this page it stays, since another page would not give it more room.
        if (y + rf > bodyBottom && pageHasBody)
            startPage(false, false);
        placeSection(t.reportFooter, y);
        y += rf;
    }
    finishPages();
    // A member is not moved on return by itself; without the move all pages would be copied. It
    // leaves the layouter empty.
    return std::move(out);
}

} // namespace

// The template and the records are needed only during this call.
LaidReport LayoutReport(const ReportTemplate &t, const ReportRecords &records)
{
    Layouter l(t, records);
    return l.run();
}

// ---------------------------------------------------------------------------------------
// Painting

void SetupPrinterPage(QPrinter &printer, const LaidReport &r)
{
    // Layout positions count from the paper's corner and already include the template's margins,
    // so the printer must not add its own. PaintReport does not do this setup; call it first.
    printer.setFullPage(true);
    // An exact match keeps the given size from being replaced by a similar standard one. The
    // orientation stays portrait even for wide paper, since width and height already say how it
    // lies: 297 by 210 is landscape.
    const QPageSize size(QSizeF(r.widthMm, r.heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

// Draws one page, counted from 0; an index out of range draws nothing. The scale is applied on top
// of the painter's present transformation, so a caller can shift or zoom the page beforehand, and
// the painter's state is restored at the end.
void PaintPage(QPainter &painter, const LaidReport &r, int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= r.pageCount())
        return;
    // Device dots per layout unit: at 1200 dpi a millimetre has 1200 / 25.4 = 47.24 dots, divided
    // by kUnitsPerMm. The axes are separate because a device may differ in the two directions.
    const double sx = painter.device()->logicalDpiX() / 25.4 / kUnitsPerMm;
    const double sy = painter.device()->logicalDpiY() / 25.4 / kUnitsPerMm;
    painter.save();
    painter.scale(sx, sy);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The font and the text pen are set when they change: setting a font makes the painter
    // look it up for the device again.
    int font = -1;
    // Lines and outlines set a pen of their own, so after any item that is not text the text pen
    // must be set again, even for the same colour.
    bool textPen = false;
    QRgb textColor = 0;
    for (const DrawItem &it : r.pages[size_t(pageIndex)].items) {
        if (it.kind != DrawItem::Text)
            textPen = false;
        switch (it.kind) {
        case DrawItem::Text:
            if (it.font >= 0 && it.font != font) {
                painter.setFont(r.fonts[size_t(it.font)]);
                font = it.font;
            }
            if (!textPen || textColor != it.color) {
                painter.setPen(QColor::fromRgba(it.color));
                textPen = true;
                textColor = it.color;
            }
            painter.drawText(it.rect, it.flags, it.text);
            break;
        case DrawItem::Line: {
            QPen pen(QColor::fromRgba(it.color), it.pen);
            // Square caps extend a line by half its width at both ends, which closes the corners
            // where grid rules meet.
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        }
        case DrawItem::Rect:
            if (qAlpha(it.fill) > 0)
                painter.fillRect(it.rect, QColor::fromRgba(it.fill));
            // Zero must be left out here: Qt draws a pen of width 0 as a line one pixel thin, not
            // as nothing.
            if (it.pen > 0) {
                QPen pen(QColor::fromRgba(it.color), it.pen);
                pen.setJoinStyle(Qt::MiterJoin);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(it.rect);
            }
            break;
        case DrawItem::Image:
            if (it.image >= 0)
                painter.drawImage(it.rect, r.images[size_t(it.image)]);
            break;
        }
    }
    painter.restore();
}

namespace {

// Qt's PDF writer (behind PDF files and the printer alike) takes two buffers of 10 MB for
// every page it compresses and gives them back. With the C library's own thresholds the
// heap is handed back to the system and faulted in again on each page, which takes about
// half of a long print. Blocks under 32 MB are served from the heap instead, and up to
// 64 MB of it is kept free.
void keepHeapForPages()
{
#ifdef __GLIBC__
    // The static makes this run once, at the first print or PDF. The thresholds then apply to the
    // whole process, and setting them also stops the C library from adjusting them itself.
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)tuned;
#endif
}

} // namespace

// False means that the printer could not be started. Starting the painter opens the first page, so
// newPage comes only before the second and later ones.
bool PaintReport(QPrinter &printer, const LaidReport &r)
{
    keepHeapForPages();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int p = 0; p < r.pageCount(); ++p) {
        if (p > 0)
            printer.newPage();
        PaintPage(painter, r, p);
    }
    painter.end();
    return true;
}

void WritePdf(const QString &path, const LaidReport &r, const QString &title) { WritePdf(path, std::vector<const LaidReport *>{&r}, title); }

// Writes the reports one after another into a single PDF. Failure is reported by throwing
// ReportError, either when painting cannot start or when the file cannot be written.
void WritePdf(const QString &path, const std::vector<const LaidReport *> &reports, const QString &title)
{
    keepHeapForPages();
    // Painted in memory, then written whole: a PDF is never left half-written.
    QByteArray pdf;
    // The buffer writes into pdf, which is therefore declared first and outlives both buffer and
    // writer.
    QBuffer out(&pdf);
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("norix"));
    if (!title.isEmpty())
        writer.setTitle(title);
    const auto pageLayout = [](const LaidReport &r) {
        const QPageSize size(QSizeF(r.widthMm, r.heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    // Starting the painter opens the first page, so its paper must be set by then.
    if (!reports.empty())
        writer.setPageLayout(pageLayout(*reports.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("无法写入文件：") + path);
    bool first = true;
    for (const LaidReport *r : reports) {
        for (int p = 0; p < r->pageCount(); ++p) {
            if (!first) {
                // Each report's pages keep its own paper.
                writer.setPageLayout(pageLayout(*r));
                writer.newPage();
            }
            first = false;
            PaintPage(painter, *r, p);
        }
    }
    // Ending the painter writes the closing part of the PDF into the buffer. Only then is the data
    // complete for the map repair and for saving.
    painter.end();
    RepairPdfTextMapData(pdf);
    QString error;
    if (!WriteWholeFile(path, pdf, &error))
        throw ReportError(error);
}

namespace {

// Radical code points (CJK radicals supplement, Kangxi radicals) and the ideograph that
// shares their glyph in the installed CJK fonts; a tab (which shares the space glyph) reads
// as a blank.
const QHash<uint, uint> &radicalMap()
{
    // Built at the first use and kept, because it compares thousands of glyphs. Text copied or
    // searched in the PDF should give ordinary ideographs, while a shared glyph may have been
    // recorded under its radical.
    static const QHash<uint, uint> map = [] {
        QHash<uint, uint> m;
        m.insert(0x09, 0x20);
        for (const QString &family : {MapFontFamily(QStringLiteral("黑体")), MapFontFamily(QStringLiteral("宋体"))}) {
            QFont f(family);
            f.setPixelSize(32);
            const QRawFont raw = QRawFont::fromFont(f);
            if (!raw.isValid())
                continue;
            QString unified;
            // These code points each take one QChar and one glyph index, so position i in the
            // result stands for 0x4E00 + i.
            for (uint cp = 0x4E00; cp <= 0x9FFF; ++cp)
                unified += QChar(char16_t(cp));
            const QList<quint32> ug = raw.glyphIndexesForString(unified);
            QHash<quint32, uint> byGlyph;
            // Glyph 0 means that the font lacks the character; without this test all missing
            // characters would seem to share a glyph. When several ideographs share one, the
            // lowest code point is kept.
            for (int i = 0; i < ug.size(); ++i)
                if (ug[i] != 0 && !byGlyph.contains(ug[i]))
                    byGlyph.insert(ug[i], 0x4E00 + uint(i));
            QString radicals;
            for (uint cp = 0x2E80; cp <= 0x2FDF; ++cp)
                radicals += QChar(char16_t(cp));
            const QList<quint32> rg = raw.glyphIndexesForString(radicals);
            for (int i = 0; i < rg.size(); ++i) {
                const uint cp = 0x2E80 + uint(i);
                // The sans family is examined first, and its entries are not replaced by those of
                // the serif family.
                if (rg[i] != 0 && byGlyph.contains(rg[i]) && !m.contains(cp))
                    m.insert(cp, byGlyph.value(rg[i]));
            }
        }
        for (uint cp = 0x2F00; cp <= 0x2FD5; ++cp) // the Kangxi radicals' own equivalents
            if (!m.contains(cp)) {
                // Fills gaps the fonts left by Unicode compatibility normalisation: U+2F00 becomes
                // U+4E00. The condition below drops results that are not a single character from
                // U+4E00 up.
                const QString n = QString(QChar(char16_t(cp))).normalized(QString::NormalizationForm_KC);
                if (n.size() == 1 && n.at(0).unicode() >= 0x4E00)
                    m.insert(cp, n.at(0).unicode());
            }
        return m;
    }();
    return map;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Rewrites the 4-digit destination token starting at data[pos] ("<XXXX>") when mapped.
bool fixToken(QByteArray &data, qsizetype pos)
{
    // The token takes six bytes, with '>' at pos + 5. Longer destinations, such as surrogate pairs
    // with eight digits, fail this test and stay as they are.
    if (pos + 5 >= data.size() || data[pos] != '<' || data[pos + 5] != '>')
        return false;
    uint v = 0;
    for (int i = 1; i <= 4; ++i) {
        const int h = hexValue(data[pos + i]);
        if (h < 0)
            return false;
        v = v * 16 + uint(h);
    }
    const auto it = radicalMap().constFind(v);
    if (it == radicalMap().constEnd())
        return false;
    // Padding keeps four digits: "<2F00>" can become "<4E00>", and a tab, "<0009>", becomes
    // "<0020>" rather than a shorter "<20>".
    const QByteArray hex = QByteArray::number(*it, 16).toUpper().rightJustified(4, '0');
    // Overwritten in place with the same length. A PDF stores byte offsets and stream lengths,
    // which would be wrong after an insertion or a removal.
    for (int i = 0; i < 4; ++i)
        data[pos + 1 + i] = hex[i];
    return true;
}

} // namespace

// Repairs a PDF already on disk. A file that cannot be opened is left alone without a message, and
// one that needs no change is not rewritten.
void RepairPdfTextMap(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray data = f.readAll();
    f.close();
    if (RepairPdfTextMapData(data))
        WriteWholeFile(path, data); // a file that cannot be rewritten keeps its text layer as it was
}

// Goes through the character maps in the PDF's bytes and tells whether anything changed. Maps are
// found by their plain keywords, so one inside a compressed stream is passed over.
bool RepairPdfTextMapData(QByteArray &data)
{
    bool changed = false;
    qsizetype from = 0;
    while (true) {
        const qsizetype begin = data.indexOf("begincmap", from);
        if (begin < 0)
            break;
        // A map without its end marker stops the search; maps corrected before it stay corrected.
        const qsizetype end = data.indexOf("endcmap", begin);
        if (end < 0)
            break;
        // Line by line: "<lo> <hi> <dst>" or "<lo> <hi> [<d1> <d2> ...]" in ranges, "<src> <dst>"
        // in single entries; only destinations are rewritten.
        enum { None, Range, Char } section = None;
        qsizetype lineStart = begin;
        while (lineStart < end) {
            qsizetype lineEnd = data.indexOf('\n', lineStart);
            if (lineEnd < 0 || lineEnd > end)
                lineEnd = end;
            // The trimmed copy serves only to recognise the line. The token positions below refer
            // to data itself, where the bytes are rewritten.
            const QByteArray line = data.mid(lineStart, lineEnd - lineStart).trimmed();
            // The keyword is looked for at the end of the line because the number of entries
            // stands before it, as in "3 beginbfrange".
            if (line.endsWith("beginbfrange"))
                section = Range;
            else if (line.endsWith("beginbfchar"))
                section = Char;
            else if (line.startsWith("endbf"))
                section = None;
            else if (section != None && line.startsWith('<')) {
                QList<qsizetype> tokens;
                for (qsizetype p = lineStart; p < lineEnd; ++p)
                    if (data[p] == '<')
                        tokens << p;
                if (section == Char && tokens.size() == 2) {
                    changed |= fixToken(data, tokens[1]);
                } else if (section == Range && tokens.size() >= 3) {
                    const bool array = data.mid(lineStart, lineEnd - lineStart).contains('[');
                    if (array) {
                        // The first two tokens are the bounds of the range and must stay; the
                        // destinations start at index 2.
                        for (int i = 2; i < tokens.size(); ++i)
                            changed |= fixToken(data, tokens[i]);
                    } else if (tokens.size() == 3 && data.mid(tokens[0], 6) == data.mid(tokens[1], 6)) {
                        // Only for a range of a single code. With several, the destination counts
                        // up: "<0005> <0007> <2F00>" means 2F00, 2F01 and 2F02, and a new start
                        // would turn the others into 4E01 and 4E02, which need not be their
                        // ideographs.
                        changed |= fixToken(data, tokens[2]);
                    }
                }
            }
            lineStart = lineEnd + 1;
        }
        from = end;
    }
    return changed;
}

} // namespace norix::report
