#include "platform/ui/sheet/SheetIO.h"
#include "core/uniFunctionNumbers.h"
#include "platform/WholeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QtEndian>
#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <cstring>
#include <memory>

namespace norix {

QString CleanSheetName(const QString &name)
{
    QString n = name;
    for (QChar &ch : n)
        if (QStringLiteral("[]:*?/\\").contains(ch) || ch.unicode() < 32)
            ch = QLatin1Char('_');
    n = n.trimmed();
    while (n.startsWith(QLatin1Char('\'')))
        n.remove(0, 1);
    while (n.endsWith(QLatin1Char('\'')))
        n.chop(1);
    const QList<uint> points = n.toUcs4();
    if (points.size() > 31)
        n = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), 31);
    if (n.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        n += QLatin1Char('_');
    return n.isEmpty() ? QStringLiteral("Sheet1") : n;
}

// ======================================================================================
// Cell texts and positions, for writing and reading

namespace {

bool isHex4(QStringView s)
{
    return s.size() == 4 && std::all_of(s.begin(), s.end(), [](QChar c) {
               const char16_t u = c.unicode();
               return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
           });
}

bool isEscapeAt(const QString &s, qsizetype i)
{
    return i + 6 < s.size() && s[i] == QLatin1Char('_') && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_') &&
           isHex4(QStringView(s).mid(i + 2, 4));
}

// A cell's text as stored in the file: "_xHHHH_" stands for the UTF-16 unit HHHH (how
// characters XML cannot carry are written), and "_x005F_" for the underscore that starts a
// text which would read as such an escape.
QString decodeSheetText(const QString &s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        if (isEscapeAt(s, i)) {
            out += QChar(char16_t(QStringView(s).mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// The inverse for the writer, as far as the library leaves it to us: it writes the control
// characters as escapes itself, but it takes C strings (a NUL would end the text) and leaves
// a text that looks like an escape as it is.
QString encodeSheetText(const QString &s)
{
    if (!s.contains(QLatin1String("_x")) && !s.contains(QChar(0)))
        return s;
    QString out;
    out.reserve(s.size() + 16);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isNull())
            out += QLatin1String("_x0000_");
        else if (isEscapeAt(s, i))
            out += QLatin1String("_x005F_"); // this underscore; the rest follows as it is
        else
            out += s[i];
    }
    return out;
}

// Zero-based position -> "B3".
QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(qint64(row) + 1);
}

QString sheetLabel(const QString &sheet) { return QStringLiteral("工作表“%1”").arg(sheet); }

// "工作表“单”第3行第2列（B3）"
QString cellLabel(const QString &sheet, int row, int col)
{
    return sheetLabel(sheet) + QStringLiteral("第%1行第%2列（%3）")
                                   .arg(QString::number(qint64(row) + 1), QString::number(qint64(col) + 1), cellName(row, col));
}

QString cellTooLong(const QString &sheet, int row, int col)
{
    return cellLabel(sheet, row, col) + QStringLiteral("的内容超过了单元格的上限%1个字符。").arg(kSheetMaxCellText);
}

} // namespace

// ======================================================================================
// Writing

namespace {

struct CellFormat {
    TGridColor background;
    TGridColor fontColor;
    TGridFont font;
    TGridAlign align = TGridAlign::Default;
    bool header = false;
    QString Key() const
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
            .arg(background.IsSet() ? qint64(background.Value()) : -1)
            .arg(fontColor.IsSet() ? qint64(fontColor.Value()) : -1)
            .arg(font.name)
            .arg(font.size)
            .arg(int(font.bold) | int(font.italic) << 1 | int(font.underline) << 2)
            .arg(int(align))
            .arg(int(header));
    }
};

TGridAlign exportAlign(const TStringGridPlus &g, int col, int row)
{
    TGridAlign a = TGridAlign::Default;
    if (row < g.FirstDataRow()) {
        a = TGridAlign::Center;
    } else {
        const TCols *c = g.Cols(col);
        if (col > 0 && c && c->FromLayout())
            a = GridAlignFromCode(c->falign);
        if (g.ColAlignment(col) != TGridAlign::Default)
            a = g.ColAlignment(col);
    }
    if (g.CellAlignment(col, row) != TGridAlign::Default)
        a = g.CellAlignment(col, row);
    return a;
}

CellFormat formatOf(const TStringGridPlus &g, int col, int row)
{
    CellFormat f;
    f.header = row < g.FirstDataRow();
    if (row == g.FooterRow() && g.FooterColor().IsSet())
        f.background = g.FooterColor();
    if (g.RowColor(row).IsSet())
        f.background = g.RowColor(row);
    if (g.CellColor(col, row).IsSet())
        f.background = g.CellColor(col, row);
    f.fontColor = g.CellFontColor(col, row);
    f.font = g.CellFont(col, row);
    f.align = exportAlign(g, col, row);
    return f;
}

lxw_format *makeFormat(lxw_workbook *wb, const CellFormat &f)
{
    lxw_format *x = workbook_add_format(wb);
    format_set_border(x, LXW_BORDER_THIN);
    format_set_text_wrap(x);
    format_set_align(x, LXW_ALIGN_VERTICAL_CENTER);
    switch (f.align) {
    case TGridAlign::Left: format_set_align(x, LXW_ALIGN_LEFT); break;
    case TGridAlign::Center: format_set_align(x, LXW_ALIGN_CENTER); break;
    case TGridAlign::Right: format_set_align(x, LXW_ALIGN_RIGHT); break;
    default: break;
    }
    if (f.header && !f.background.IsSet())
        format_set_bg_color(x, 0xF0F0F0);
    if (f.background.IsSet())
        format_set_bg_color(x, f.background.Value());
    if (f.fontColor.IsSet())
        format_set_font_color(x, f.fontColor.Value());
    if (!f.font.name.isEmpty())
        format_set_font_name(x, f.font.name.toUtf8().constData());
    if (f.font.size > 0)
        format_set_font_size(x, f.font.size);
    if (f.font.bold || f.header)
        format_set_bold(x);
    if (f.font.italic)
        format_set_italic(x);
    if (f.font.underline)
        format_set_underline(x, LXW_UNDERLINE_SINGLE);
    return x;
}

QString lxwText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

} // namespace

bool WriteGridToXlsx(const TStringGridPlus &grid, const QString &file, const QString &sheetName, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("文件写入失败：") + file + QStringLiteral("\n") + why;
        return false;
    };
    // Columns as shown, hidden ones left out; their sheet positions.
    QList<int> cols;
    QHash<int, int> sheetCol;
    for (int c : grid.ColumnOrder()) {
        if (grid.ColWidth(c) <= 0)
            continue;
        sheetCol.insert(c, int(cols.size()));
        cols << c;
    }
    const QFileInfo target(file);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("文件夹不存在"));
    // Written next to the target first, so an existing file is replaced only by a whole one.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.norix-export-XXXXXX.xlsx"));
    if (!tmp.open())
        return fail(tmp.errorString());
    const QString tmpName = tmp.fileName();
    tmp.close();

    lxw_workbook_options opts;
    std::memset(&opts, 0, sizeof opts);
    const QByteArray tmpPath = QFile::encodeName(tmpName);
    lxw_workbook *wb = workbook_new_opt(tmpPath.constData(), &opts);
    if (!wb)
        return fail(QStringLiteral("cannot create the workbook"));
    const QString sheet = CleanSheetName(sheetName);
    const QByteArray name = sheet.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) {
        workbook_close(wb);
        return fail(QStringLiteral("invalid sheet name"));
    }
    QHash<QString, lxw_format *> formats;
    auto formatFor = [&](int col, int row) {
        const CellFormat f = formatOf(grid, col, row);
        const QString key = f.Key();
        auto it = formats.constFind(key);
        if (it != formats.cend())
            return it.value();
        lxw_format *x = makeFormat(wb, f);
        formats.insert(key, x);
        return x;
    };
    for (int i = 0; i < cols.size(); ++i)
        worksheet_set_column_pixels(ws, lxw_col_t(i), lxw_col_t(i), double(grid.ColWidth(cols[i])), nullptr);
    lxw_error err = LXW_NO_ERROR;
    QString cellError; // a cell the format cannot hold
    for (int r = 0; r < grid.RowCount() && err == LXW_NO_ERROR; ++r) {
        for (int i = 0; i < cols.size() && err == LXW_NO_ERROR; ++i) {
            const int c = cols[i];
            const QString text = grid.Cells(c, r);
            lxw_format *fmt = formatFor(c, r);
            if (text.isEmpty()) {
                err = worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(i), fmt);
                continue;
            }
            err = text.size() > kSheetMaxCellText
                      ? LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED
                      : worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(i), encodeSheetText(text).toUtf8().constData(), fmt);
            if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                cellError = cellTooLong(sheet, r, i);
        }
    }
    // Merged blocks whose visible columns stand side by side.
    if (err == LXW_NO_ERROR && grid.HasMergedCells()) {
        for (int r = 0; r < grid.RowCount() && err == LXW_NO_ERROR; ++r) {
            for (int c : std::as_const(cols)) {
                int cs = 1;
                int rs = 1;
                grid.CellSpan(c, r, &cs, &rs);
                if (cs == 1 && rs == 1)
                    continue;
                QList<int> at;
                for (int k = c; k < c + cs; ++k)
                    if (sheetCol.contains(k))
                        at << sheetCol.value(k);
                std::sort(at.begin(), at.end());
                if (at.isEmpty() || at.last() - at.first() + 1 != at.size())
                    continue;
                if (at.size() == 1 && rs == 1)
                    continue;
                err = worksheet_merge_range(ws, lxw_row_t(r), lxw_col_t(at.first()), lxw_row_t(r + rs - 1),
                                            lxw_col_t(at.last()), encodeSheetText(grid.Cells(c, r)).toUtf8().constData(),
                                            formatFor(c, r));
            }
        }
    }
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(tmpName);
        return fail(cellError.isEmpty() ? lxwText(err) : cellError);
    }
    QString why;
    if (!ReplaceFileWith(tmpName, file, &why, PlacedMode::UserFile))
        return fail(why);
    return true;
}

// ======================================================================================
// Reading

namespace {

QString readFailure(const QString &file, const QString &why)
{
    return QStringLiteral("文件读取失败：") + QDir::toNativeSeparators(file) + QLatin1Char('\n') + why;
}

QString outOfSheet(const QString &sheet, const QString &what)
{
    return sheetLabel(sheet) + QStringLiteral("的%1超出了表格的范围（最多%2行、%3列）。")
                                   .arg(what, QString::number(kSheetMaxRows), QString::number(kSheetMaxCols));
}

QString tooManyCells(const QString &where, qint64 cells)
{
    return QStringLiteral("%1共有%2个单元格（行数×列数），超过了可读取的上限%3个单元格。")
        .arg(where, QString::number(cells), QString::number(kSheetMaxCells));
}

enum class BookKind { Unknown, Xlsx, Xls };

BookKind bookKind(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return BookKind::Unknown;
    const QByteArray head = f.read(8);
    if (head.startsWith("PK\x03\x04"))
        return BookKind::Xlsx;
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return BookKind::Xls;
    return BookKind::Unknown;
}

// "B12" -> column 1, row 11 (zero based); false for anything outside the sheet's bounds.
bool parseRef(const QString &ref, int *col, int *row)
{
    int c = 0;
    int i = 0;
    for (; i < ref.size() && i < 4; ++i) {
        const char16_t ch = QChar::toUpper(ref[i].unicode());
        if (ch < u'A' || ch > u'Z')
            break;
        c = c * 26 + (ch - u'A' + 1);
    }
    bool ok = false;
    const qint64 r = QStringView(ref).mid(i).toLongLong(&ok);
    if (c == 0 || c > kSheetMaxCols || !ok || r < 1 || r > kSheetMaxRows || !ref[i].isDigit())
        return false;
    *col = c - 1;
    *row = int(r - 1);
    return true;
}

// The longest piece of XML (a text, a tag, a comment) let through to the parser, which holds
// each piece whole: a cell's 32,767 characters written as character references fit in it.
constexpr qint64 kMaxXmlPiece = qint64(1) << 20;

// Follows the XML on its way to the parser and tells when one piece grows past kMaxXmlPiece.
class XmlPieceGuard {
public:
    bool Feed(const char *p, qint64 n)
    {
        for (qint64 i = 0; i < n; ++i) {
            const char ch = p[i];
            if (++run > kMaxXmlPiece)
                return false;
            switch (state) {
            case Text:
                if (ch == '<') {
                    state = Tag;
                    run = 1;
                    head = "<";
                    quote = 0;
                }
                break;
            case Tag:
                if (head.size() < 9) {
                    head += ch;
                    const char *close = head == "<!--" ? "-->" : head == "<![CDATA[" ? "]]>" : head == "<?" ? "?>" : nullptr;
                    if (close) {
                        state = Special;
                        end = close;
                        tail.clear();
                        break;
                    }
                }
                if (quote) {
                    if (ch == quote)
                        quote = 0;
                } else if (ch == '"' || ch == '\'') {
                    quote = ch;
                } else if (ch == '>') {
                    state = Text;
                    run = 0;
                }
                break;
            case Special:
                tail += ch;
                if (tail.size() > end.size())
                    tail.remove(0, 1);
                if (tail == end) {
                    state = Text;
                    run = 0;
                }
                break;
            }
        }
        return true;
    }

private:
    enum State { Text, Tag, Special }; // Special: a comment, CDATA or processing instruction
    State state = Text;
    qint64 run = 0;
    QByteArray head; // the start of the current tag
    QByteArray end;  // what closes the Special piece
    QByteArray tail;
    char quote = 0;
};

// One member of the package, unpacked as it is read. What it unpacks to counts against the
// workbook's budget whatever its header claims.
class ZipMemberDevice : public QIODevice {
public:
    enum Failure { None, Damaged, OverBudget, PieceTooLong };
    ZipMemberDevice(zip_file_t *f, qint64 *budget) : file(f), left(budget) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    Failure failure = None;

protected:
    qint64 readData(char *data, qint64 max) override
    {
        if (failure != None)
            return 0;
        const zip_int64_t n = zip_fread(file, data, zip_uint64_t(max));
        if (n < 0)
            failure = Damaged;
        else if (n > *left)
            failure = OverBudget;
        else if (!guard.Feed(data, n))
            failure = PieceTooLong;
        if (failure != None)
            return 0;
        *left -= n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *file;
    qint64 *left;
    XmlPieceGuard guard;
};

QString attr(const QXmlStreamAttributes &a, QLatin1String localName, bool anyNamespace = false)
{
    for (const QXmlStreamAttribute &x : a)
        if (x.name() == localName && (anyNamespace || x.namespaceUri().isEmpty()))
            return x.value().toString();
    return {};
}

// The text of a string item (<si> of the shared strings, <is> of a cell): its <t>, or the <t>
// of its runs; phonetic runs are left out. *tooLong past kSheetMaxCellText (then the text
// stops growing).
QString readStringItem(QXmlStreamReader &x, bool *tooLong)
{
    QString out;
    *tooLong = false;
    auto add = [&] {
        const QString t = decodeSheetText(x.readElementText());
        if (out.size() + t.size() > kSheetMaxCellText)
            *tooLong = true;
        else
            out += t;
    };
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("t")) {
            add();
        } else if (x.name() == QLatin1String("r")) {
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("t"))
                    add();
                else
                    x.skipCurrentElement();
            }
        } else {
            x.skipCurrentElement(); // phonetic runs and properties
        }
    }
    return *tooLong ? QString() : out;
}

struct XlsxSheet {
    QString name;
    QString path; // inside the archive
};

struct SharedStrings {
    bool present = false;
    QStringList items;
    QSet<qsizetype> tooLong;
};

// An .xlsx workbook; every part is read through one budget of unpacked XML.
class XlsxBook {
public:
    explicit XlsxBook(const QString &file)
    {
        int err = 0;
        archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    }
    ~XlsxBook()
    {
        if (archive)
            zip_discard(archive);
    }
    bool IsOpen() const { return archive != nullptr; }

    // The sheets in workbook order; false with *why when the workbook's parts cannot be read.
    bool Sheets(QList<XlsxSheet> *out, QString *why)
    {
        QHash<QString, QString> targets;
        const QString structure = QStringLiteral("工作簿结构");
        auto resolve = [](QString target) {
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return target.isEmpty() ? target : QStringLiteral("xl/") + target;
        };
        if (!parsePart(QStringLiteral("xl/_rels/workbook.xml.rels"), structure, why, [&](QXmlStreamReader &x) {
                while (!x.atEnd()) {
                x.readNext();
                    if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
                        continue;
                    const QString target = resolve(attr(x.attributes(), QLatin1String("Target")));
                    targets.insert(attr(x.attributes(), QLatin1String("Id")), target);
                    if (attr(x.attributes(), QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings")))
                        sharedStringsPath = target;
                }
                return true;
            }))
            return false;
        out->clear();
        return parsePart(QStringLiteral("xl/workbook.xml"), structure, why, [&](QXmlStreamReader &x) {
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                    *out << XlsxSheet{attr(x.attributes(), QLatin1String("name")),
                                      targets.value(attr(x.attributes(), QLatin1String("id"), true))};
            }
            return true;
        });
    }

    bool ReadSheet(const XlsxSheet &sheet, QList<QStringList> *rows, QString *why)
    {
        SharedStrings strings;
        if (!readSharedStrings(&strings, why))
            return false;
        QList<QStringList> read;
        if (!parsePart(sheet.path, sheetLabel(sheet.name), why,
                       [&](QXmlStreamReader &x) { return parseSheet(x, sheet.name, strings, &read, why); }))
            return false;
        *rows = std::move(read);
        return true;
    }

private:
    zip_t *archive = nullptr;
    qint64 budget = kSheetMaxBytes;
    QString sharedStringsPath;

    // Runs parse over one part. False with *why when the part is missing, damaged, over the
    // budget, not XML, or when parse says so (having set *why).
    template <typename Parse>
    bool parsePart(const QString &path, const QString &label, QString *why, Parse parse)
    {
        zip_file_t *f = path.isEmpty() ? nullptr : zip_fopen(archive, path.toUtf8().constData(), 0);
        if (!f) {
            *why = QStringLiteral("文件缺少%1的内容（%2），不是完整的Excel文件。").arg(label, path);
            return false;
        }
        ZipMemberDevice device(f, &budget);
        QXmlStreamReader x(&device);
        const bool parsed = parse(x);
        switch (device.failure) {
        case ZipMemberDevice::Damaged:
            *why = QStringLiteral("文件已损坏，%1无法解压：%2").arg(label, QString::fromUtf8(zip_file_strerror(f)));
            break;
        case ZipMemberDevice::OverBudget:
            *why = QStringLiteral("读到%1时，解压后的内容超过了可读取的上限%2 MB。").arg(label, QString::number(kSheetMaxBytes >> 20));
            break;
        case ZipMemberDevice::PieceTooLong:
            *why = QStringLiteral("%1中有一段内容超过了%2 MB，不是有效的内容（单元格最多%3个字符）。")
                       .arg(label, QString::number(kMaxXmlPiece >> 20), QString::number(kSheetMaxCellText));
            break;
        case ZipMemberDevice::None:
            if (parsed && x.hasError())
                *why = QStringLiteral("%1的内容无法解析（第%2行）：%3").arg(label, QString::number(x.lineNumber()), x.errorString());
            break;
        }
        zip_fclose(f);
        return parsed && device.failure == ZipMemberDevice::None && !x.hasError();
    }

    bool readSharedStrings(SharedStrings *s, QString *why)
    {
        if (sharedStringsPath.isEmpty() && zip_name_locate(archive, "xl/sharedStrings.xml", 0) >= 0)
            sharedStringsPath = QStringLiteral("xl/sharedStrings.xml"); // a package without the relationship
        if (sharedStringsPath.isEmpty())
            return true;
        s->present = true;
        const QString label = QStringLiteral("共享字符串表");
        return parsePart(sharedStringsPath, label, why, [&](QXmlStreamReader &x) {
            while (!x.atEnd()) {
                x.readNext();
                if (!x.isStartElement() || x.name() != QLatin1String("si"))
                    continue;
                if (s->items.size() >= kSheetMaxCells) {
                    *why = QStringLiteral("%1超过了可读取的上限%2项。").arg(label, QString::number(kSheetMaxCells));
                    return false;
                }
                bool tooLong = false;
                s->items << readStringItem(x, &tooLong);
                if (tooLong)
                    s->tooLong.insert(s->items.size() - 1);
            }
            return true;
        });
    }

    static bool parseSheet(QXmlStreamReader &x, const QString &sheet, const SharedStrings &strings,
                           QList<QStringList> *rows, QString *why)
    {
        int row = -1;
        int nextCol = 0;
        int width = 0; // columns up to the last non-empty cell
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("row")) {
                const QString r = attr(x.attributes(), QLatin1String("r"));
                bool ok = true;
                const qint64 n = r.isEmpty() ? row + 2 : r.toLongLong(&ok);
                if (!ok || n < 1 || n > kSheetMaxRows) {
                    *why = outOfSheet(sheet, QStringLiteral("第%1行").arg(r.isEmpty() ? QString::number(n) : r));
                    return false;
                }
                row = int(n - 1);
                nextCol = 0;
            } else if (x.name() == QLatin1String("c")) {
                int col = nextCol;
                int r = std::max(row, 0);
                const QString ref = attr(x.attributes(), QLatin1String("r"));
                if (ref.isEmpty() ? col >= kSheetMaxCols : !parseRef(ref, &col, &r)) {
                    *why = outOfSheet(sheet, QStringLiteral("单元格“%1”").arg(ref.isEmpty() ? cellName(r, col) : ref));
                    return false;
                }
                nextCol = col + 1;
                const QString type = attr(x.attributes(), QLatin1String("t"));
                QString value;
                bool hasValue = false;
                QString inlineText;
                bool tooLong = false;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("v")) {
                        value = decodeSheetText(x.readElementText());
                        hasValue = true;
                    } else if (x.name() == QLatin1String("is")) {
                        inlineText = readStringItem(x, &tooLong);
                    } else {
                        x.skipCurrentElement(); // the formula, extensions
                    }
                }
                QString text;
                if (type == QLatin1String("s") && hasValue) {
                    bool ok = false;
                    const qint64 i = value.trimmed().toLongLong(&ok);
                    if (!strings.present) {
                        *why = cellLabel(sheet, r, col) + QStringLiteral("引用了共享字符串，但文件中没有共享字符串表。");
                        return false;
                    }
                    if (!ok || i < 0 || i >= strings.items.size()) {
                        *why = cellLabel(sheet, r, col) +
                               QStringLiteral("引用的共享字符串“%1”不存在（共有%2项）。").arg(value, QString::number(strings.items.size()));
                        return false;
                    }
                    tooLong = strings.tooLong.contains(i);
                    text = strings.items.at(i);
                } else if (type == QLatin1String("inlineStr")) {
                    text = inlineText;
                } else if (type == QLatin1String("b")) {
                    if (hasValue)
                        text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                    text = value;
                } else if (hasValue) {
                    bool ok = false;
                    const double v = value.trimmed().toDouble(&ok);
                    text = ok ? FloatToText(v) : value;
                }
                if (tooLong || text.size() > kSheetMaxCellText) {
                    *why = cellTooLong(sheet, r, col);
                    return false;
                }
                if (text.isEmpty())
                    continue;
                const qint64 height = std::max<qint64>(rows->size(), r + 1);
                const int wide = std::max(width, col + 1);
                if (height * wide > kSheetMaxCells) {
                    *why = tooManyCells(sheetLabel(sheet) + QStringLiteral("到第%1行第%2列").arg(QString::number(height), QString::number(wide)), height * wide);
                    return false;
                }
                width = wide;
                while (rows->size() <= r)
                    rows->append(QStringList());
                QStringList &line = (*rows)[r];
                while (line.size() <= col)
                    line.append(QString());
                line[col] = text;
            }
        }
        for (QStringList &line : *rows)
            while (line.size() < width)
                line.append(QString());
        return true;
    }
};

// An .xls workbook lives in a compound file; this reads it just far enough to find the
// workbook stream. freexl, opening the file, allocates every sheet's cells at the size the
// sheet's DIMENSIONS record claims (info mode too), so those claims are added up first.
class CompoundFile {
public:
    CompoundFile(const uchar *d, qint64 n) : data(d), size(n) {}

    // The bytes of the workbook stream; false when the structure cannot be followed.
    bool WorkbookStream(QByteArray *out)
    {
        if (size < 512 || std::memcmp(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return false;
        shift = le16(data + 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        // The allocation table: its sectors are listed in the header, then in a chain.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors << le32(data + 0x4C + 4 * i);
        quint32 next = le32(data + 0x44);
        for (quint32 n = le32(data + 0x48); n > 0 && next < kEnd; --n) {
            const uchar *s = sector(next);
            if (!s)
                return false;
            const int per = (1 << shift) / 4 - 1;
            for (int i = 0; i < per; ++i)
                fatSectors << le32(s + 4 * i);
            next = le32(s + 4 * per);
        }
        fatSectors.resize(std::min<qsizetype>(fatSectors.size(), le32(data + 0x2C)));
        for (quint32 f : std::as_const(fatSectors)) {
            const uchar *s = sector(f);
            if (!s)
                return false;
            for (int i = 0; i < (1 << shift) / 4; ++i)
                fat << le32(s + 4 * i);
        }
        QByteArray dir;
        if (!readChain(fat, le32(data + 0x30), -1, &dir) || dir.size() < 128)
            return false;
        const uchar *d = reinterpret_cast<const uchar *>(dir.constData());
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            const uchar *e = d + at;
            const int nameBytes = std::min<int>(le16(e + 0x40), 64);
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(e), std::max(0, nameBytes / 2 - 1));
            if (e[0x42] != 2 || (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0 &&
                                 name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0))
                continue;
            const qint64 length = shift == 9 ? qint64(le32(e + 0x78)) : qint64(qFromLittleEndian<quint64>(e + 0x78));
            if (length >= le32(data + 0x38)) // a stream of its own sectors
                return readChain(fat, le32(e + 0x74), length, out);
            // A small stream: 64-byte sectors inside the root entry's stream.
            QByteArray mini;
            QByteArray miniFatBytes;
            if (!readChain(fat, le32(d + 0x74), qint64(le32(d + 0x78)), &mini) ||
                !readChain(fat, le32(data + 0x3C), -1, &miniFatBytes))
                return false;
            QList<quint32> miniFat;
            for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                miniFat << le32(reinterpret_cast<const uchar *>(miniFatBytes.constData()) + i);
            out->clear();
            for (quint32 n = le32(e + 0x74), steps = 0; out->size() < length; n = miniFat.value(n, kEnd), ++steps) {
                if (n >= miniFat.size() || steps > quint32(miniFat.size()) || (qint64(n) + 1) * 64 > mini.size())
                    return false;
                out->append(mini.constData() + qint64(n) * 64, 64);
            }
            out->truncate(length);
            return true;
        }
        return false;
    }

private:
    static constexpr quint32 kEnd = 0xFFFFFFFA; // this and above: no further sector
    const uchar *data;
    qint64 size;
    int shift = 9;
    QList<quint32> fat;

    static quint16 le16(const uchar *p) { return qFromLittleEndian<quint16>(p); }
    static quint32 le32(const uchar *p) { return qFromLittleEndian<quint32>(p); }
    const uchar *sector(quint32 n) const
    {
        const qint64 at = (qint64(n) + 1) << shift;
        return at + (qint64(1) << shift) <= size ? data + at : nullptr;
    }
    // The chain of sectors from start, `length` bytes of it (-1: all of it).
    bool readChain(const QList<quint32> &table, quint32 start, qint64 length, QByteArray *out) const
    {
        out->clear();
        qint64 steps = 0;
        for (quint32 n = start; n < kEnd && (length < 0 || out->size() < length); n = table.value(n, kEnd)) {
            const uchar *s = sector(n);
            if (!s || ++steps > table.size())
                return false;
            out->append(reinterpret_cast<const char *>(s), qsizetype(1) << shift);
        }
        if (length >= 0) {
            if (out->size() < length)
                return false;
            out->truncate(length);
        }
        return true;
    }
};

// The cells the sheets of an .xls file claim together; false with *why when the file is
// larger than kSheetMaxBytes, cannot be followed, or claims more than kSheetMaxCells.
bool xlsWithinBounds(const QString &file, QString *why)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("文件无法打开：") + f.errorString();
        return false;
    }
    if (f.size() > kSheetMaxBytes) {
        *why = QStringLiteral("文件超过了可读取的上限%1 MB。").arg(kSheetMaxBytes >> 20);
        return false;
    }
    const uchar *data = f.map(0, f.size());
    QByteArray stream;
    if (!data || !CompoundFile(data, f.size()).WorkbookStream(&stream)) {
        *why = QStringLiteral("文件的结构无法识别，不是有效的.xls文件。");
        return false;
    }
    f.close();
    const uchar *p = reinterpret_cast<const uchar *>(stream.constData());
    qint64 cells = 0;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(p + at);
        const quint16 len = qFromLittleEndian<quint16>(p + at + 2);
        const uchar *d = p + at + 4;
        at += 4 + len;
        if (type != 0x0200 || at > stream.size())
            continue;
        if (len >= 14) // BIFF8: 32-bit rows
            cells += qint64(qFromLittleEndian<quint32>(d + 4)) * qFromLittleEndian<quint16>(d + 10);
        else if (len >= 10) // BIFF5
            cells += qint64(qFromLittleEndian<quint16>(d + 2)) * qFromLittleEndian<quint16>(d + 6);
    }
    if (cells > kSheetMaxCells) {
        *why = tooManyCells(QStringLiteral("工作簿的各工作表"), cells);
        return false;
    }
    return true;
}

// An .xls workbook opened by freexl: for its cells, or for its structure only.
class XlsBook {
public:
    XlsBook(const QString &file, bool cells)
    {
        const QByteArray name = QFile::encodeName(file);
        status = cells ? freexl_open(name.constData(), &handle) : freexl_open_info(name.constData(), &handle);
    }
    ~XlsBook()
    {
        if (handle)
            freexl_close(handle);
    }
    bool IsOpen() const { return status == FREEXL_OK && handle; }
    int Status() const { return status; }
    const void *Handle() const { return handle; }

private:
    const void *handle = nullptr;
    int status = 0;
};

QString freexlError(int code) { return QStringLiteral("无法读取这个.xls文件（错误代码%1）。").arg(code); }

bool xlsSheetNames(const XlsBook &book, QStringList *out, QString *why)
{
    out->clear();
    unsigned int count = 0;
    const int rc = freexl_get_info(book.Handle(), FREEXL_BIFF_SHEET_COUNT, &count);
    if (rc != FREEXL_OK) {
        *why = freexlError(rc);
        return false;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(book.Handle(), static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            *out << QString::fromUtf8(name);
        else
            *out << QString();
    }
    return true;
}

bool readXlsSheet(const XlsBook &book, int index, const QString &sheet, QList<QStringList> *rows, QString *why)
{
    int rc = freexl_select_active_worksheet(book.Handle(), static_cast<unsigned short>(index));
    unsigned int nRows = 0;
    unsigned short nCols = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(book.Handle(), &nRows, &nCols);
    if (rc != FREEXL_OK) {
        *why = freexlError(rc);
        return false;
    }
    QList<QStringList> read;
    for (unsigned int r = 0; r < nRows; ++r) {
        QStringList line;
        for (unsigned short c = 0; c < nCols; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(book.Handle(), r, c, &v);
            if (rc != FREEXL_OK) {
                *why = freexlError(rc);
                return false;
            }
            switch (v.type) {
            case FREEXL_CELL_INT: line << QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: line << FloatToText(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: line << QString::fromUtf8(v.value.text_value); break;
            default: line << QString(); break;
            }
            if (line.last().size() > kSheetMaxCellText) {
                *why = cellTooLong(sheet, int(r), c);
                return false;
            }
        }
        read.append(line);
    }
    // Trailing empty rows are not part of the sheet's content.
    while (!read.isEmpty() && std::all_of(read.last().cbegin(), read.last().cend(), [](const QString &s) { return s.isEmpty(); }))
        read.removeLast();
    *rows = std::move(read);
    return true;
}

bool readSheetNames(const QString &file, QStringList *names, QString *why)
{
    switch (bookKind(file)) {
    case BookKind::Xlsx: {
        XlsxBook book(file);
        if (!book.IsOpen()) {
            *why = QStringLiteral("文件无法打开，或不是完整的Excel文件。");
            return false;
        }
        QList<XlsxSheet> sheets;
        if (!book.Sheets(&sheets, why))
            return false;
        names->clear();
        for (const XlsxSheet &s : std::as_const(sheets))
            *names << s.name;
        return true;
    }
    case BookKind::Xls: {
        if (!xlsWithinBounds(file, why))
            return false;
        XlsBook book(file, false);
        if (!book.IsOpen()) {
            *why = freexlError(book.Status());
            return false;
        }
        return xlsSheetNames(book, names, why);
    }
    default:
        *why = QFileInfo::exists(file) ? QStringLiteral("不是Excel文件。") : QStringLiteral("文件不存在。");
        return false;
    }
}

bool readSheet(const QString &file, const QString &sheetName, QList<QStringList> *rows, QString *why)
{
    const QString noSheet = QStringLiteral("文件中没有名为“%1”的工作表。").arg(sheetName);
    switch (bookKind(file)) {
    case BookKind::Xlsx: {
        XlsxBook book(file);
        QList<XlsxSheet> sheets;
        if (!book.IsOpen()) {
            *why = QStringLiteral("文件无法打开，或不是完整的Excel文件。");
            return false;
        }
        if (!book.Sheets(&sheets, why))
            return false;
        for (const XlsxSheet &s : std::as_const(sheets))
            if (s.name == sheetName)
                return book.ReadSheet(s, rows, why);
        *why = noSheet;
        return false;
    }
    case BookKind::Xls: {
        if (!xlsWithinBounds(file, why))
            return false;
        XlsBook book(file, true);
        QStringList names;
        if (!book.IsOpen()) {
            *why = freexlError(book.Status());
            return false;
        }
        if (!xlsSheetNames(book, &names, why))
            return false;
        const int i = int(names.indexOf(sheetName));
        if (i < 0) {
            *why = noSheet;
            return false;
        }
        return readXlsSheet(book, i, sheetName, rows, why);
    }
    default:
        *why = QFileInfo::exists(file) ? QStringLiteral("不是Excel文件。") : QStringLiteral("文件不存在。");
        return false;
    }
}

} // namespace

QStringList ReadSheetNames(const QString &file, QString *error)
{
    QStringList names;
    QString why;
    if (!readSheetNames(file, &names, &why)) {
        if (error)
            *error = readFailure(file, why);
        return {};
    }
    return names;
}

bool ReadSheet(const QString &file, const QString &sheetName, QList<QStringList> *rows, QString *error)
{
    QString why;
    if (!readSheet(file, sheetName, rows, &why)) {
        if (error)
            *error = readFailure(file, why);
        return false;
    }
    return true;
}

bool LoadSheetIntoGrid(const QString &file, const QString &sheetName, TStringGridPlus &grid, QString *error)
{
    QList<QStringList> rows;
    if (!ReadSheet(file, sheetName, &rows, error))
        return false;
    int cols = 0;
    for (const QStringList &r : rows)
        cols = std::max(cols, int(r.size()));
    grid.BeginUpdate();
    grid.Clear();
    grid.SetColCount(std::max(2, cols));
    grid.SetRowCount(std::max<int>(2, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.SetCells(c, r, rows[r][c]);
    grid.EndUpdate();
    return true;
}

} // namespace norix
