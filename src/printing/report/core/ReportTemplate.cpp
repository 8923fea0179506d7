/*
 * Turns a report template into indented JSON and back, and answers small lookups on templates such
 * as type names, captions and parameter numbers. Writing goes from TemplateToJson down through
 * sections, controls, the grid and fonts, leaving out many values that equal their defaults.
 * Reading takes the same path in reverse and puts those defaults back, so each writer and its
 * reader must agree on key names and on the value an absent key stands for. Numbers out of range
 * are pulled into range and values of the wrong JSON type fall back to a default. ReportError is
 * thrown for a file that is not a template, is too new, leaves no room to print or names an
 * unknown control type.
 */
#include "printing/report/core/ReportTemplate.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>

namespace norix::report {

namespace {

// Written into the file as its "format" value and compared exactly on loading, so a changed text
// makes every template saved before unreadable.
const QString kFormat = QStringLiteral("norix-report");
// Highest layout version this code reads: TemplateFromJson refuses a larger number and accepts a
// smaller or absent one. Raise it only when programs with the lower number must not open the new
// files.
constexpr int kVersion = 1;

// Ties a control type to its two texts. A type without a row in the table is saved as "text" and
// so comes back as a Text control.
struct TypeName {
    ControlType type;
    // Stored in template files and matched with letter case, so renaming one makes controlFromJson
    // throw on files that use the old name.
    const char *name;
    // Shown text in UTF-8, hence decoded with fromUtf8, while the plain ASCII name goes through
    // QLatin1String.
    const char *caption;
};

const TypeName kTypeNames[] = {
    {ControlType::Text, "text", "文本"},
    {ControlType::Field, "field", "字段"},
    {ControlType::Parameter, "parameter", "参数"},
    {ControlType::Picture, "picture", "图片"},
    {ControlType::Line, "line", "线条"},
    {ControlType::Box, "box", "方框"},
    {ControlType::PageNumber, "pagenumber", "页号"},
    {ControlType::AmountInWords, "amountwords", "大写金额"},
};

// Gives the text that alignFrom reads back; the two must change together.
QString alignName(HAlign a)
{
    switch (a) {
    case HAlign::Center: return QStringLiteral("center");
    case HAlign::Right: return QStringLiteral("right");
    default: return QStringLiteral("left");
    }
}

// Anything but "center" and "right", including the empty text of an absent key, gives Left. The
// writers rely on this when they leave a default alignment out.
HAlign alignFrom(const QString &s)
{
    if (s == QLatin1String("center")) return HAlign::Center;
    if (s == QLatin1String("right")) return HAlign::Right;
    return HAlign::Left;
}

QString valignName(VAlign a)
{
    switch (a) {
    case VAlign::Top: return QStringLiteral("top");
    case VAlign::Bottom: return QStringLiteral("bottom");
    default: return QStringLiteral("middle");
    }
}

// An absent or unknown text gives Middle, the value controlToJson must be able to leave out.
VAlign valignFrom(const QString &s)
{
    if (s == QLatin1String("top")) return VAlign::Top;
    if (s == QLatin1String("bottom")) return VAlign::Bottom;
    return VAlign::Middle;
}

QString totalName(TotalKind k)
{
    switch (k) {
    case TotalKind::Sum: return QStringLiteral("sum");
    case TotalKind::Count: return QStringLiteral("count");
    default: return QStringLiteral("none");
    }
}

// Unknown texts give None, so a column with a misspelt total prints none instead of failing the
// load.
TotalKind totalFrom(const QString &s)
{
    if (s == QLatin1String("sum")) return TotalKind::Sum;
    if (s == QLatin1String("count")) return TotalKind::Count;
    return TotalKind::None;
}

// WhenSeveralPages is stored as the shorter "several"; pageTotalFrom expects that same word.
QString pageTotalName(PageTotalMode m)
{
    switch (m) {
    case PageTotalMode::Always: return QStringLiteral("always");
    case PageTotalMode::WhenSeveralPages: return QStringLiteral("several");
    default: return QStringLiteral("never");
    }
}

PageTotalMode pageTotalFrom(const QString &s)
{
    if (s == QLatin1String("always")) return PageTotalMode::Always;
    if (s == QLatin1String("several")) return PageTotalMode::WhenSeveralPages;
    return PageTotalMode::Never;
}

// A length read from the file: finite, not negative, at most 5 m.
double len(const QJsonObject &o, const char *key, double def)
{
    // A missing key gives an undefined value, which is not a double, so absent keys and wrong
    // types both end in the default. A number out of range is clamped instead: -3 gives 0 and not
    // def.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return def;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return def;
    return std::clamp(d, 0.0, 5000.0);
}

// A signed position (controls may sit slightly outside their section).
double pos(const QJsonObject &o, const char *key, double def)
{
    // Same fallback as len, but the sign is kept: -2.5 stays -2.5, and -9000 becomes -5000.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return def;
    return std::clamp(v.toDouble(), -5000.0, 5000.0);
}

// The default replaces only an absent or non-string value. A present empty string stays empty, so
// a caption cleared on purpose does not turn back into its default.
QString str(const QJsonObject &o, const char *key, const QString &def = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : def;
}

// Takes only JSON true or false; the number 1 or the text "true" gives the default.
bool flag(const QJsonObject &o, const char *key, bool def)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : def;
}

QJsonObject fontToJson(const FontSpec &f)
{
    QJsonObject o;
    o.insert(QStringLiteral("family"), f.family);
    o.insert(QStringLiteral("size"), f.size);
    // Styles are written only when set, so fontFromJson has to read an absent style as false.
    if (f.bold) o.insert(QStringLiteral("bold"), true);
    if (f.italic) o.insert(QStringLiteral("italic"), true);
    if (f.underline) o.insert(QStringLiteral("underline"), true);
    return o;
}

FontSpec fontFromJson(const QJsonObject &o, const FontSpec &def)
{
    FontSpec f = def;
    f.family = str(o, "family", def.family);
    // Narrows the 0 to 5000 that len allows down to 1 to 200: a stored 0 becomes 1, and 500
    // becomes 200.
    f.size = std::clamp(len(o, "size", def.size), 1.0, 200.0);
    // Family and size fall back to def, but the styles do not. With a bold report font, a
    // control's own non-bold font is stored without "bold"; taking that from def would make it
    // bold after loading.
    f.bold = flag(o, "bold", false);
    f.italic = flag(o, "italic", false);
    f.underline = flag(o, "underline", false);
    return f;
}

// An absent font stays nullopt rather than becoming a copy of def, so a control or grid without
// its own font is also saved without one.
std::optional<FontSpec> optFont(const QJsonObject &o, const char *key, const FontSpec &def)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isObject())
        return std::nullopt;
    return fontFromJson(v.toObject(), def);
}

QJsonObject controlToJson(const ReportControl &c)
{
    // A default-made control to compare with. Whatever is skipped because it equals this default
    // must be read back as the same value by controlFromJson.
    const ReportControl d; // defaults
    QJsonObject o;
    o.insert(QStringLiteral("type"), ControlTypeName(c.type));
    if (!c.name.isEmpty()) o.insert(QStringLiteral("name"), c.name);
    o.insert(QStringLiteral("left"), c.left);
    o.insert(QStringLiteral("top"), c.top);
    o.insert(QStringLiteral("width"), c.width);
    o.insert(QStringLiteral("height"), c.height);
    if (!c.text.isEmpty()) o.insert(QStringLiteral("text"), c.text);
    if (!c.field.isEmpty()) o.insert(QStringLiteral("field"), c.field);
    if (!c.parameter.isEmpty()) o.insert(QStringLiteral("parameter"), c.parameter);
    if (!c.format.isEmpty()) o.insert(QStringLiteral("format"), c.format);
    if (!c.summary.isEmpty()) o.insert(QStringLiteral("summary"), c.summary);
    if (c.absolute) o.insert(QStringLiteral("absolute"), true);
    if (c.font) o.insert(QStringLiteral("font"), fontToJson(*c.font));
    if (c.color != d.color) o.insert(QStringLiteral("color"), c.color);
    if (c.align != d.align) o.insert(QStringLiteral("align"), alignName(c.align));
    if (c.valign != d.valign) o.insert(QStringLiteral("valign"), valignName(c.valign));
    if (c.wordWrap) o.insert(QStringLiteral("wordWrap"), true);
    // Autoshrink, keepAspect and visible default to true on reading, so these three are written
    // only when false, the reverse of the flags above such as wordWrap.
    if (!c.autoShrink) o.insert(QStringLiteral("autoShrink"), false);
    if (c.border > 0) o.insert(QStringLiteral("border"), c.border);
    if (c.lineWidth != d.lineWidth) o.insert(QStringLiteral("lineWidth"), c.lineWidth);
    if (!c.fill.isEmpty()) o.insert(QStringLiteral("fill"), c.fill);
    // JSON cannot hold raw bytes, so the picture is embedded as base64 text, which takes about a
    // third more space than the bytes.
    if (!c.image.isEmpty()) o.insert(QStringLiteral("image"), QString::fromLatin1(c.image.toBase64()));
    if (!c.keepAspect) o.insert(QStringLiteral("keepAspect"), false);
    if (!c.visible) o.insert(QStringLiteral("visible"), false);
    return o;
}

ReportControl controlFromJson(const QJsonObject &o, const FontSpec &reportFont)
{
    ReportControl c;
    // A control without a type counts as text, but a type that is present and unknown is an error.
    const QString type = str(o, "type", QStringLiteral("text"));
    bool known = false;
    for (const TypeName &t : kTypeNames)
        if (type == QLatin1String(t.name)) {
            c.type = t.type;
            known = true;
        }
    // Stops the whole load, since the exception passes through sectionFromJson and
    // TemplateFromJson. Skipping the control would lose it for good at the next save.
    if (!known)
        throw ReportError(QStringLiteral("打印模板含有不认识的控件类型：") + type);
    c.name = str(o, "name");
    c.left = pos(o, "left", 0);
    c.top = pos(o, "top", 0);
    // controlToJson always writes position and size, so 30 by 6 applies only to files that lack
    // these keys.
    c.width = len(o, "width", 30);
    c.height = len(o, "height", 6);
    c.text = str(o, "text");
    c.field = str(o, "field");
    c.parameter = str(o, "parameter");
    c.format = str(o, "format");
    c.summary = str(o, "summary");
    c.absolute = flag(o, "absolute", false);
    c.font = optFont(o, "font", reportFont);
    // The fallback is the colour the new control already has, which is the one controlToJson
    // leaves out.
    c.color = str(o, "color", c.color);
    c.align = alignFrom(str(o, "align"));
    c.valign = valignFrom(str(o, "valign"));
    c.wordWrap = flag(o, "wordWrap", false);
    c.autoShrink = flag(o, "autoShrink", true);
    c.border = len(o, "border", 0);
    // Must equal the default lineWidth of ReportControl, because a control with that default is
    // saved without the key.
    c.lineWidth = len(o, "lineWidth", 0.2);
    c.fill = str(o, "fill");
    c.image = QByteArray::fromBase64(str(o, "image").toLatin1());
    c.keepAspect = flag(o, "keepAspect", true);
    c.visible = flag(o, "visible", true);
    return c;
}

QJsonObject sectionToJson(const ReportSection &s)
{
    QJsonObject o;
    o.insert(QStringLiteral("height"), s.height);
    if (!s.visible) o.insert(QStringLiteral("visible"), false);
    QJsonArray a;
    for (const ReportControl &c : s.controls)
        a.append(controlToJson(c));
    o.insert(QStringLiteral("controls"), a);
    return o;
}

// A missing section, or one that is not an object, gives a default section. Entries of "controls"
// that are not objects are skipped, and the others keep their order.
ReportSection sectionFromJson(const QJsonValue &v, const FontSpec &reportFont)
{
    ReportSection s;
    if (!v.isObject())
        return s;
    const QJsonObject o = v.toObject();
    s.height = len(o, "height", 0);
    s.visible = flag(o, "visible", true);
    for (const QJsonValue &cv : o.value(QStringLiteral("controls")).toArray())
        if (cv.isObject())
            s.controls.push_back(controlFromJson(cv.toObject(), reportFont));
    return s;
}

QJsonObject gridToJson(const DetailGrid &g)
{
    QJsonObject o;
    if (!g.connectionString.isEmpty()) o.insert(QStringLiteral("connectionString"), g.connectionString);
    if (!g.queryText.isEmpty()) o.insert(QStringLiteral("queryText"), g.queryText);
    o.insert(QStringLiteral("left"), g.left);
    o.insert(QStringLiteral("titleHeight"), g.titleHeight);
    o.insert(QStringLiteral("rowHeight"), g.rowHeight);
    o.insert(QStringLiteral("fixedRows"), g.fixedRows);
    o.insert(QStringLiteral("fillBlankRows"), g.fillBlankRows);
    o.insert(QStringLiteral("showTitle"), g.showTitle);
    o.insert(QStringLiteral("pageTotal"), pageTotalName(g.pageTotal));
    // Written even when empty: without the key, gridFromJson would put the default text back. The
    // grand total text and the title fill follow the same rule.
    o.insert(QStringLiteral("pageTotalText"), g.pageTotalText);
    o.insert(QStringLiteral("grandTotal"), g.grandTotal);
    o.insert(QStringLiteral("grandTotalText"), g.grandTotalText);
    if (g.font) o.insert(QStringLiteral("font"), fontToJson(*g.font));
    if (g.titleFont) o.insert(QStringLiteral("titleFont"), fontToJson(*g.titleFont));
    o.insert(QStringLiteral("lineWidth"), g.lineWidth);
    o.insert(QStringLiteral("titleFill"), g.titleFill);
    QJsonArray cols;
    for (const GridColumn &c : g.columns) {
        QJsonObject co;
        co.insert(QStringLiteral("title"), c.title);
        co.insert(QStringLiteral("field"), c.field);
        co.insert(QStringLiteral("width"), c.width);
        if (c.align != HAlign::Left) co.insert(QStringLiteral("align"), alignName(c.align));
        if (!c.format.isEmpty()) co.insert(QStringLiteral("format"), c.format);
        if (c.total != TotalKind::None) co.insert(QStringLiteral("total"), totalName(c.total));
        if (c.wordWrap) co.insert(QStringLiteral("wordWrap"), true);
        if (c.absolute) co.insert(QStringLiteral("absolute"), true);
        cols.append(co);
    }
    o.insert(QStringLiteral("columns"), cols);
    return o;
}

DetailGrid gridFromJson(const QJsonObject &o, const FontSpec &reportFont)
{
    DetailGrid g;
    // The object being in the file is what marks the grid as present; TemplateToJson writes it
    // only when this flag is set.
    g.present = true;
    g.connectionString = str(o, "connectionString");
    g.queryText = str(o, "queryText");
    g.left = pos(o, "left", 0);
    g.titleHeight = len(o, "titleHeight", g.titleHeight);
    // Rows are never lower than 1, so a stored 0 or 0.3 becomes 1, unlike the title height, which
    // may be 0.
    g.rowHeight = std::max(1.0, len(o, "rowHeight", g.rowHeight));
    // toInt accepts whole numbers only, so 2.5 or a text gives 0. Then -4 becomes 0 and 5000
    // becomes 1000.
    g.fixedRows = std::clamp(o.value(QStringLiteral("fixedRows")).toInt(0), 0, 1000);
    g.fillBlankRows = flag(o, "fillBlankRows", false);
    g.showTitle = flag(o, "showTitle", true);
    g.pageTotal = pageTotalFrom(str(o, "pageTotal"));
    g.pageTotalText = str(o, "pageTotalText", g.pageTotalText);
    g.grandTotal = flag(o, "grandTotal", true);
    g.grandTotalText = str(o, "grandTotalText", g.grandTotalText);
    g.font = optFont(o, "font", reportFont);
    g.titleFont = optFont(o, "titleFont", reportFont);
    g.lineWidth = len(o, "lineWidth", g.lineWidth);
    g.titleFill = str(o, "titleFill", g.titleFill);
    for (const QJsonValue &cv : o.value(QStringLiteral("columns")).toArray()) {
        if (!cv.isObject())
            continue;
        const QJsonObject co = cv.toObject();
        GridColumn c;
        c.title = str(co, "title");
        c.field = str(co, "field");
        c.width = len(co, "width", 20);
        c.align = alignFrom(str(co, "align"));
        c.format = str(co, "format");
        c.total = totalFrom(str(co, "total"));
        c.wordWrap = flag(co, "wordWrap", false);
        c.absolute = flag(co, "absolute", false);
        g.columns.push_back(c);
    }
    return g;
}

} // namespace

// Adds up the column widths in their stored unit without the grid's left offset; 0 when there are
// no columns.
double DetailGrid::totalWidth() const
{
    double w = 0;
    for (const GridColumn &c : columns)
        w += c.width;
    return w;
}

// Returns a reference into this template, so changes through it change the template, and it must
// not outlive it. Kinds not named in the switch give the page footer.
ReportSection &ReportTemplate::section(SectionKind k)
{
    switch (k) {
    case SectionKind::PageHeader: return pageHeader;
    case SectionKind::ReportHeader: return reportHeader;
    case SectionKind::ReportFooter: return reportFooter;
    default: return pageFooter;
    }
}

const ReportSection &ReportTemplate::section(SectionKind k) const
{
    // Casting const away is sound only as long as the other overload just picks a member and
    // changes nothing.
    return const_cast<ReportTemplate *>(this)->section(k);
}

// Numbers start at 1 so that 0 can mean "not found": the first parameter gives 1, and a caller
// must subtract 1 to index the list. Letter case is ignored.
int ReportTemplate::parameterIndex(const QString &name) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

QString SectionCaption(SectionKind k)
{
    switch (k) {
    case SectionKind::PageHeader: return QStringLiteral("页眉");
    case SectionKind::ReportHeader: return QStringLiteral("报表头");
    case SectionKind::ReportFooter: return QStringLiteral("报表尾");
    default: return QStringLiteral("页脚");
    }
}

QString ControlTypeName(ControlType t)
{
    for (const TypeName &n : kTypeNames)
        if (n.type == t)
            return QLatin1String(n.name);
    return QStringLiteral("text");
}

// Gives an empty text for a type missing from the table, where ControlTypeName gives "text" so
// that the file still holds a readable type.
QString ControlTypeCaption(ControlType t)
{
    for (const TypeName &n : kTypeNames)
        if (n.type == t)
            return QString::fromUtf8(n.caption);
    return {};
}

// QJsonObject keeps its keys sorted, so the order of the inserts does not show in the file.
// Parameters, columns and controls are arrays and do keep their order.
QByteArray TemplateToJson(const ReportTemplate &t)
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), kFormat);
    o.insert(QStringLiteral("version"), kVersion);
    o.insert(QStringLiteral("title"), t.title);
    QJsonObject page;
    page.insert(QStringLiteral("width"), t.page.width);
    page.insert(QStringLiteral("height"), t.page.height);
    page.insert(QStringLiteral("marginLeft"), t.page.marginLeft);
    page.insert(QStringLiteral("marginTop"), t.page.marginTop);
    page.insert(QStringLiteral("marginRight"), t.page.marginRight);
    page.insert(QStringLiteral("marginBottom"), t.page.marginBottom);
    o.insert(QStringLiteral("page"), page);
    o.insert(QStringLiteral("font"), fontToJson(t.font));
    QJsonArray params;
    for (const ReportParameter &p : t.parameters) {
        QJsonObject po;
        po.insert(QStringLiteral("name"), p.name);
        po.insert(QStringLiteral("type"), p.type == ParamType::Number ? QStringLiteral("number") : QStringLiteral("text"));
        if (!p.format.isEmpty()) po.insert(QStringLiteral("format"), p.format);
        // Number parameters are saved as text too, and an invalid value as an empty text. After
        // loading, the value therefore holds a string whatever the parameter's type.
        po.insert(QStringLiteral("value"), p.value.isValid() ? p.value.toString() : QString());
        params.append(po);
    }
    o.insert(QStringLiteral("parameters"), params);
    o.insert(QStringLiteral("pageHeader"), sectionToJson(t.pageHeader));
    o.insert(QStringLiteral("reportHeader"), sectionToJson(t.reportHeader));
    // A template without a grid gets no key at all; an empty object here would load as a grid that
    // is present.
    if (t.grid.present)
        o.insert(QStringLiteral("detailGrid"), gridToJson(t.grid));
    o.insert(QStringLiteral("reportFooter"), sectionToJson(t.reportFooter));
    o.insert(QStringLiteral("pageFooter"), sectionToJson(t.pageFooter));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

ReportTemplate TemplateFromJson(const QByteArray &json)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // Valid JSON whose top level is an array is refused here as well, since the rest needs an
    // object.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw ReportError(QStringLiteral("不是有效的打印模板文件（") + err.errorString() + QStringLiteral("）"));
    const QJsonObject o = doc.object();
    // Checked before the version, because a version number means nothing in a file of another
    // kind.
    if (o.value(QStringLiteral("format")).toString() != kFormat)
        throw ReportError(QStringLiteral("不是有效的打印模板文件"));
    if (o.value(QStringLiteral("version")).toInt(0) > kVersion)
        throw ReportError(QStringLiteral("打印模板文件的版本太新，请升级程序"));
    ReportTemplate t;
    t.title = str(o, "title");
    const QJsonObject page = o.value(QStringLiteral("page")).toObject();
    // A missing page size gives 210 by 297, which is A4 in millimetres. A stored 5 is raised to
    // 20.
    t.page.width = std::clamp(len(page, "width", 210), 20.0, 5000.0);
    t.page.height = std::clamp(len(page, "height", 297), 20.0, 5000.0);
    t.page.marginLeft = len(page, "marginLeft", 10);
    t.page.marginTop = len(page, "marginTop", 10);
    t.page.marginRight = len(page, "marginRight", 10);
    t.page.marginBottom = len(page, "marginBottom", 10);
    // Each margin is limited only on its own and may be as large as 5000, so the clamps above do
    // not ensure room to print; this check does.
    if (t.page.printableWidth() < 5 || t.page.printableHeight() < 5)
        throw ReportError(QStringLiteral("打印模板的页边距超出了纸张"));
    // Must come before the sections and the grid, which use it to fill in the family or size
    // missing from their own fonts.
    t.font = fontFromJson(o.value(QStringLiteral("font")).toObject(), FontSpec());
    for (const QJsonValue &pv : o.value(QStringLiteral("parameters")).toArray()) {
        const QJsonObject po = pv.toObject();
        ReportParameter p;
        p.name = str(po, "name").trimmed();
        // Drops entries without a name, which includes entries that are not objects, and names
        // already taken in any letter case: after "FDate", a later "fdate" is skipped and the
        // first one stays. Dropped entries take no number, so those after them move up in
        // parameterIndex.
        if (p.name.isEmpty() || t.parameterIndex(p.name) > 0)
            continue;
        p.type = str(po, "type") == QLatin1String("number") ? ParamType::Number : ParamType::Text;
        p.format = str(po, "format");
        p.value = str(po, "value");
        t.parameters.push_back(p);
    }
    t.pageHeader = sectionFromJson(o.value(QStringLiteral("pageHeader")), t.font);
    t.reportHeader = sectionFromJson(o.value(QStringLiteral("reportHeader")), t.font);
    const QJsonValue g = o.value(QStringLiteral("detailGrid"));
    // Without this object the grid keeps its default state, and gridFromJson, which would mark it
    // present, is not called.
    if (g.isObject())
        t.grid = gridFromJson(g.toObject(), t.font);
    t.reportFooter = sectionFromJson(o.value(QStringLiteral("reportFooter")), t.font);
    t.pageFooter = sectionFromJson(o.value(QStringLiteral("pageFooter")), t.font);
    return t;
}

} // namespace norix::report
