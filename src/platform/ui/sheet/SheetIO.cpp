/*
 * Exports a grid as an .xlsx workbook through libxlsxwriter, and reads sheets of .xlsx and .xls
 * files back as rows of text. An export is built in a temporary file beside the target and takes
 * its place only once the workbook has closed without error. A read picks its path by the file's
 * first bytes: .xlsx parts are unzipped with libzip and parsed as XML, while an .xls file has its
 * claimed sizes checked before freexl opens it. Both paths fill a SheetRows, which applies the
 * cell and memory limits, and the public functions turn that into lists or grid rows.
 */
#include "platform/ui/sheet/SheetIO.h"
#include "core/uniFunctionNumbers.h"
#include "platform/ProgramLog.h"
#include "platform/WholeFile.h"
#include "platform/ui/sheet/SheetLibraries.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QtEndian>
#include <cstring>
#include <memory>

namespace norix {

using namespace sheetlib;

// Turns a free text into a name Excel accepts for a sheet: forbidden and control characters become
// underscores, then blanks and apostrophes are taken off the ends. " 'a/b' " becomes "a_b".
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
    // The cut to 31 characters works on code points, so it cannot leave half of a surrogate pair
    // at the end.
    const QList<uint> points = n.toUcs4();
    if (points.size() > 31)
        n = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), 31);
    // Excel reserves "History" in any case, so "history" becomes "history_".
    if (n.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        n += QLatin1Char('_');
    // Nothing may be left at this point, for instance from a name made of apostrophes only, and a
    // sheet has to have a name.
    return n.isEmpty() ? QStringLiteral("Sheet1") : n;
}

// ======================================================================================
// Cell texts and positions, for writing and reading

namespace {

// Compares against the ASCII ranges by hand, because QChar::isDigit would also accept digits of
// other scripts.
bool isHex4(QStringView s)
{
    return s.size() == 4 && std::all_of(s.begin(), s.end(), [](QChar c) {
               const char16_t u = c.unicode();
               return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
           });
}

// True when the seven units from i read "_xHHHH_". The bound i + 6 < size comes first, so the
// later indexes are valid: a text of exactly seven units passes only with i = 0.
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
    // Nearly all texts hold no escape and are returned without a copy being built.
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        if (isEscapeAt(s, i)) {
            // Each escape gives one UTF-16 unit. A character outside the basic plane is written as
            // two escapes, whose units join into a surrogate pair in out.
            out += QChar(char16_t(QStringView(s).mid(i + 2, 4).toUShort(nullptr, 16)));
            // All seven units are consumed, so the closing underscore cannot open the next escape:
            // "_x0041_x0042_" decodes to "Ax0042_".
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
    // The text "_x0041_" is written as "_x005F_x0041_". decodeSheetText reads the first seven
    // units as one underscore and copies "x0041_", which gives the original again. Advancing one
    // unit at a time lets an underscore that closes one escape and opens another be escaped as
    // well.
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
    // Column letters count from 1 with no zero digit, hence the c - 1 in both places. Column 27: c
    // = 28 gives 27 % 26 = 1, "B", then c = 27 / 26 = 1 gives "A", so "AB".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    // Widened before adding 1, so the largest int does not overflow.
    return letters + QString::number(qint64(row) + 1);
}

QString sheetLabel(const QString &sheet) { return QStringLiteral("工作表“%1”").arg(sheet); }

// "工作表“单”第3行第2列（B3）"
QString cellLabel(const QString &sheet, int row, int col)
{
    // The placeholders are filled before the sheet's label is joined on, so a sheet name that
    // contains "%1" stays as it is.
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

// How one exported cell looks, gathered by formatOf and turned into a library format by
// makeFormat. header is kept apart from the colours and font because it adds bold, and a grey
// ground when no other is set.
struct CellFormat {
    TGridColor background;
    TGridColor fontColor;
    TGridFont font;
    TGridAlign align = TGridAlign::Default;
    bool header = false;
    QString numFormat; // a number cell's format ("0.00", "#,##0"); empty for a text
    // The key under which WriteGridToXlsx shares library formats between cells. A field added to
    // the struct has to be added here too, or cells that differ only in it would get the same
    // format. -1 marks a colour that is not set, and the font styles are packed as bits: bold with
    // underline is 1 | 4 = 5.
    QString Key() const
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
            .arg(background.IsSet() ? qint64(background.Value()) : -1)
            .arg(fontColor.IsSet() ? qint64(fontColor.Value()) : -1)
            .arg(font.name)
            .arg(font.size)
            .arg(int(font.bold) | int(font.italic) << 1 | int(font.underline) << 2)
            .arg(int(align))
            .arg(int(header))
            .arg(numFormat);
    }
};

// A shown number: "-1,234.50", "80", "0.125"; not "0012", "1e5", "12%" or "1,23". The value,
// and the format that shows it as the cell did (its decimals, its thousands separators).
bool shownNumber(const QString &text, double *value, QString *format)
{
    // Group 2 takes part only when there are thousands separators, and group 4 holds the decimals.
    // Separators have to stand at every third digit, and a leading zero is allowed only as the
    // single digit before the decimal point.
    static const QRegularExpression pattern(QStringLiteral("^-?(0|[1-9][0-9]{0,2}(,[0-9]{3})+|[1-9][0-9]*)(\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    *value = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
    // The pattern has already settled the form, so this fails only for a value outside the range
    // of a double. The cell is then written as text.
    if (!ok)
        return false;
    // capturedLength is 0 for a group that took no part. "-1,234.50" has ",234" in group 2 and
    // "50" in group 4, which gives "#,##0.00"; "80" gives "0".
    const qsizetype decimals = m.capturedLength(4);
    *format = (m.capturedLength(2) > 0 ? QStringLiteral("#,##0") : QStringLiteral("0")) +
              (decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString());
    return true;
}

// Later rules win. A header row starts centred; a data row takes the layout's alignment (not for
// column 0), then the column's own. The cell's own alignment overrides both. Default means "no
// wish" and so never replaces an earlier choice.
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

// The background goes from general to particular: footer colour, then row colour, then cell
// colour, each replacing the one before only when it is set. numFormat stays empty here, and the
// caller fills it in for number cells.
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

// The workbook owns the returned format and frees it in workbook_close, so the pointer must not be
// used after that.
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
    // The grey header ground is only a fallback, and a colour set for the row or cell takes
    // precedence. Header cells are bold whatever their font says.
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
    // Without a number format the cell keeps the library's default, General.
    if (!f.numFormat.isEmpty())
        format_set_num_format(x, f.numFormat.toUtf8().constData());
    return x;
}

QString lxwText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

} // namespace

namespace {

// What a library said about a file goes to the program's log; the message says the cause.
void logSheetFault(const QString &file, const QString &text)
{
    LogProgramLine(QStringLiteral("Excel文件 %1：%2").arg(QDir::toNativeSeparators(file), text));
}

} // namespace

// The target is not touched before ReplaceFileWith at the very end, so each earlier failure leaves
// an existing file as it was. error may be null.
bool WriteGridToXlsx(const TStringGridPlus &grid, const QString &file, const QString &sheetName, QString *error)
{
    // Returns false so that a failing step can report and leave in one statement.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("文件写入失败：") + file + QStringLiteral("\n") + why;
        return false;
    };
    QString noLibrary;
    if (!LoadSheetLibraries(&noLibrary))
        return fail(noLibrary);
    // Columns as shown, hidden ones left out; their sheet positions.
    QList<int> cols;
    // Grid column to sheet column, needed for merged blocks because the shown order may differ
    // from the grid's. With the order 0, 2, 1 and column 2 hidden, cols is {0, 1} and the map is 0
    // -> 0, 1 -> 1.
    QHash<int, int> sheetCol;
    for (int c : grid.ColumnOrder()) {
        if (grid.ColWidth(c) <= 0)
            continue;
        sheetCol.insert(c, int(cols.size()));
        cols << c;
    }
    const QFileInfo target(file);
    // Checked on its own so that a missing folder gets its own message instead of the general one
    // about the temporary file.
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("文件夹不存在"));
    // Written next to the target first, so an existing file is replaced only by a whole one.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.norix-export-XXXXXX.xlsx"));
    if (!tmp.open()) {
        logSheetFault(file, tmp.errorString());
        return fail(QStringLiteral("无法在文件所在的文件夹中建立临时文件，请检查文件夹是否可写。"));
    }
    // Asked for while the file is open: where Qt creates temporary files without a name, this call
    // gives it one. The file is then closed so the library can write it by name, and tmp still
    // deletes it at the end of the scope.
    const QString tmpName = tmp.fileName();
    tmp.close();

    lxw_workbook_options opts;
    // Zeroed options leave the library's constant_memory mode off. That mode writes rows out as it
    // goes, while the merged blocks below return to rows that were written earlier.
    std::memset(&opts, 0, sizeof opts);
    const QByteArray tmpPath = QFile::encodeName(tmpName);
    lxw_workbook *wb = workbook_new_opt(tmpPath.constData(), &opts);
    if (!wb)
        return fail(QStringLiteral("无法建立Excel文件，请检查文件夹是否可写。"));
    const QString sheet = CleanSheetName(sheetName);
    const QByteArray name = sheet.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) {
        // workbook_close is also what frees wb, so it has to run on this path too.
        workbook_close(wb);
        return fail(QStringLiteral("工作表名称“%1”无效。").arg(sheet));
    }
    // One library format per distinct look rather than one per cell. The pointers stay valid until
    // workbook_close, which comes after their last use.
    QHash<QString, lxw_format *> formats;
    auto formatFor = [&](int col, int row, const QString &numFormat = QString()) {
        CellFormat f = formatOf(grid, col, row);
        f.numFormat = numFormat;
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
    // The first error stops both loops. cellError is set only when a cell's text is too long, and
    // then replaces the general message at the end.
    lxw_error err = LXW_NO_ERROR;
    QString cellError; // a cell the format cannot hold
    for (int r = 0; r < grid.RowCount() && err == LXW_NO_ERROR; ++r) {
        for (int i = 0; i < cols.size() && err == LXW_NO_ERROR; ++i) {
            const int c = cols[i];
            const QString text = grid.Cells(c, r);
            double value = 0;
            QString numFormat;
            // Only a data cell in a Number column whose text is a plain number becomes a number in
            // the sheet. Others, such as "12%" in such a column, fall through and are written as
            // text, so nothing shown is lost.
            if (r >= grid.FirstDataRow() && grid.ColType(c) == TColType::Number && shownNumber(text.trimmed(), &value, &numFormat)) {
                err = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(i), value, formatFor(c, r, numFormat));
                continue;
            }
            lxw_format *fmt = formatFor(c, r);
            if (text.isEmpty()) {
                // An empty cell is still written, because its format carries the border and
                // background.
                err = worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(i), fmt);
                continue;
            }
            // The length is checked on the text as shown. Escaping can make it longer, and the
            // library checks the escaped form again, so the same error code can come from either
            // test.
            err = text.size() > kSheetMaxCellText
                      ? LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED
                      : worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(i), encodeSheetText(text).toUtf8().constData(), fmt);
            if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                cellError = cellTooLong(sheet, r, i);
        }
    }
    // Merged blocks whose visible columns stand side by side.
    if (err == LXW_NO_ERROR && grid.HasMergedCells()) {
        // Runs after all cells are in place, since worksheet_merge_range writes the block's cells
        // anew: the text in the first and blanks in the others.
        for (int r = 0; r < grid.RowCount() && err == LXW_NO_ERROR; ++r) {
            for (int c : std::as_const(cols)) {
                int cs = 1;
                int rs = 1;
                grid.CellSpan(c, r, &cs, &rs);
                if (cs == 1 && rs == 1)
                    continue;
                // The sheet positions of the block's visible columns, sorted because the shown
                // order may differ. Positions 5, 3, 4 sort to 3, 4, 5 and 5 - 3 + 1 = 3 equals
                // their number, so they merge. For 3 and 5 the test is 3 against 2, and the cells
                // stay separate.
                QList<int> at;
                for (int k = c; k < c + cs; ++k)
                    if (sheetCol.contains(k))
                        at << sheetCol.value(k);
                std::sort(at.begin(), at.end());
                if (at.isEmpty() || at.last() - at.first() + 1 != at.size())
                    continue;
                // Hidden columns can shrink a block to one cell, and the library refuses to merge
                // a single cell.
                if (at.size() == 1 && rs == 1)
                    continue;
                err = worksheet_merge_range(ws, lxw_row_t(r), lxw_col_t(at.first()), lxw_row_t(r + rs - 1),
                                            lxw_col_t(at.last()), encodeSheetText(grid.Cells(c, r)).toUtf8().constData(),
                                            formatFor(c, r));
            }
        }
    }
    // Closing writes the file and frees the workbook, so it runs after an error as well. An
    // earlier error is kept, because it tells more than the result of closing.
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(tmpName);
        if (!cellError.isEmpty())
            return fail(cellError);
        logSheetFault(file, lxwText(err));
        return fail(QStringLiteral("写入Excel文件时出错，请检查磁盘空间和文件夹是否可写。"));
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

// In bytes, and shared by all reads. SheetRows and the shared strings check it at each text they
// add. The message shifts it right by 20 to show whole megabytes.
qint64 memoryLimit = kSheetMaxMemory;

QString tooMuchMemory(const QString &where)
{
    return QStringLiteral("%1的内容读入后需要的内存超过了可读取的上限%2 MB。").arg(where, QString::number(memoryLimit >> 20));
}

// What one text kept by the reader costs, as counted against the memory limit: its
// characters, its end marker and the row or list it belongs to share the rest.
qint64 textCost(qsizetype chars) { return qint64(chars) * 2 + 4; }
// Charged for each row SheetRows adds, including the rows skipped over to reach a cell further
// down.
constexpr qint64 kRowCost = 64;

// Texts one after another in one string, with the end of each.
class TextRun {
public:
    int size() const { return int(ends.size()); }
    QString at(int i) const
    {
        // Text i lies between the end of the one before and its own. "ab", "" and "c" are kept as
        // "abc" with the ends 2, 2, 3, so text 1 runs from 2 to 2 and is empty.
        const quint32 from = i == 0 ? 0 : ends[size_t(i - 1)];
        return chars.mid(from, ends[size_t(i)] - from);
    }
    void append(const QString &text)
    {
        chars += text;
        ends.push_back(quint32(chars.size()));
    }
    // Sets text i; texts between the last one and i are empty.
    void set(int i, const QString &text)
    {
        if (i >= size()) {
            // The gap is filled with the present length, which makes those texts empty. With one
            // text held, setting text 3 resizes ends to 3 entries and append adds the fourth.
            ends.resize(size_t(i), quint32(chars.size()));
            append(text);
            return;
        }
        // A text in the middle would shift the ends of those after it, so they are all copied out
        // before clear() and appended again.
        QStringList all = texts(size()); // out of order: rare, rebuilt
        all[i] = text;
        clear();
        for (const QString &t : std::as_const(all))
            append(t);
    }
    // The texts, padded with empty ones to at least `width`.
    QStringList texts(int width) const
    {
        QStringList out;
        out.reserve(std::max(width, size()));
        for (int i = 0; i < size(); ++i)
            out << at(i);
        // Pads only: a run with more texts than width is returned in full.
        while (out.size() < width)
            out << QString();
        return out;
    }
    void clear()
    {
        // Fresh objects are assigned because clearing the old ones could keep their memory
        // reserved. TakeRow relies on this to release rows one by one.
        chars = QString();
        ends = std::vector<quint32>();
    }

private:
    QString chars;
    std::vector<quint32> ends;
};

// The cells of a sheet as read: rows of texts kept compactly, their memory counted against
// the limit (SheetMemoryLimit), the cells (rows x columns up to the last non-empty cell)
// against kSheetMaxCells.
class SheetRows {
public:
    // `used`: memory the reader holds already (the shared strings).
    explicit SheetRows(qint64 used = 0) : memory(used) {}
    // Declaring the moves removes the implicit copies, so a large sheet cannot be duplicated by
    // accident.
    SheetRows(SheetRows &&) = default;
    SheetRows &operator=(SheetRows &&) = default;
    int RowCount() const { return int(rows.size()); }
    int Width() const { return width; }
    qint64 Memory() const { return memory; }

    // Puts a non-empty text at (r, c); false with *why past a limit.
    bool Set(int r, int c, const QString &text, const QString &sheet, QString *why)
    {
        // The size the sheet would have with this cell. Both limits are tested on these values
        // before anything is changed, so a refused cell leaves the rows as they were. A single
        // text at row 9, column 2 of an empty sheet already counts as 10 x 3 = 30 cells.
        const qint64 height = std::max<qint64>(RowCount(), qint64(r) + 1);
        const int wide = std::max(width, c + 1);
        if (height * wide > kSheetMaxCells) {
            *why = tooManyCells(sheetLabel(sheet) + QStringLiteral("到第%1行第%2列").arg(QString::number(height), QString::number(wide)),
                                height * wide);
            return false;
        }
        // Entries the row has to gain: a row holding 2 texts gains 3 when column 4 is set, and a
        // column it already has costs no new entry.
        const qint64 cells = r < RowCount() ? std::max(0, c + 1 - rows[size_t(r)].size()) : c + 1;
        // New rows, new entries and the characters. "abc" at row 1, column 2 of an empty sheet
        // costs 2 x 64 + 3 x 4 + 3 x 2 = 146 bytes. The count only grows: replacing a text charges
        // the new one in full.
        const qint64 cost = (height - RowCount()) * kRowCost + cells * 4 + qint64(text.size()) * 2;
        if (memory + cost > memoryLimit) {
            *why = tooMuchMemory(sheetLabel(sheet));
            return false;
        }
        memory += cost;
        width = wide;
        if (r >= RowCount())
            rows.resize(size_t(r) + 1);
        // The resize above has made sure that row r exists, with empty rows for any that were
        // skipped.
        rows[size_t(r)].set(c, text);
        return true;
    }
    // Drops trailing rows without any text.
    void TrimEmptyRows()
    {
        while (!rows.empty() && rows.back().size() == 0)
            rows.pop_back();
    }
    // Row r padded to the width; the row's memory is given back.
    QStringList TakeRow(int r)
    {
        // Can be used once per row: a second call would give only empty texts.
        QStringList out = rows[size_t(r)].texts(width);
        rows[size_t(r)].clear();
        return out;
    }
    // Empties the object of its rows, while Width() and Memory() keep their values.
    QList<QStringList> TakeAll()
    {
        QList<QStringList> out;
        out.reserve(RowCount());
        for (int r = 0; r < RowCount(); ++r)
            out << TakeRow(r);
        rows.clear();
        return out;
    }

private:
    std::vector<TextRun> rows;
    int width = 0;
    qint64 memory = 0;
};

enum class BookKind { Unknown, Xlsx, Xls };

// Goes by the first bytes and not by the extension, so a renamed file is read as what it is. Any
// zip archive counts as Xlsx here; whether it holds a workbook shows when its parts are opened. A
// file that cannot be opened is Unknown.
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
    // The letters are read as a base 26 number with A = 1. "AB12" gives 1, then 1 x 26 + 2 = 28,
    // so column 27, and row 11. Stopping after four letters keeps c far from overflowing.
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
    // toLongLong would also accept a sign or a blank, as in "B+12", hence the test for a digit. It
    // stands last on purpose: once ok is true there is a character at i to look at.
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
        // run, state and the rest are kept between calls, so a piece that spans several buffers is
        // measured as one.
        for (qint64 i = 0; i < n; ++i) {
            const char ch = p[i];
            if (++run > kMaxXmlPiece)
                return false;
            switch (state) {
            case Text:
                if (ch == '<') {
                    state = Tag;
                    // Counting starts again with the "<" itself, so text and the tag after it are
                    // measured separately.
                    run = 1;
                    head = "<";
                    quote = 0;
                }
                break;
            case Tag:
                // Nine characters suffice, the length of "<![CDATA[", the longest opening looked
                // for. Once head is that long, the tag is an ordinary one and is no longer
                // compared.
                if (head.size() < 9) {
                    head += ch;
                    const char *close = head == "<!--" ? "-->" : head == "<![CDATA[" ? "]]>" : head == "<?" ? "?>" : nullptr;
                    if (close) {
                        state = Special;
                        end = close;
                        tail.clear();
                        // Leaves the switch, so the character that completes the opening is not
                        // also taken for a quote or the end of a tag.
                        break;
                    }
                }
                // Within quotes a ">" is part of the attribute's value and does not close the tag.
                // Only the quote character that opened the value ends it.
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
                // tail holds the last characters seen, as many as the closing mark has. It starts
                // empty after the opening, so in "<!-->" the two dashes of the opening do not
                // count towards "-->".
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
    // Borrows both pointers. parsePart closes the zip file once parsing is over, and the budget
    // belongs to the XlsxBook and is shared by the parts it reads.
    ZipMemberDevice(zip_file_t *f, qint64 *budget) : file(f), left(budget) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    Failure failure = None;

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // After a failure the parser gets no more data and sees what looks like an early end of
        // the file. parsePart therefore looks at failure before the parser's own error.
        if (failure != None)
            return 0;
        // Each block is tested before it is passed on: a read error first, then the budget, then
        // the length of the XML piece. The budget is reduced only for accepted blocks, so it
        // cannot fall below zero.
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

// Matches attributes without a namespace unless told otherwise. The sheet's "r:id" carries one, so
// its reader asks for any. A missing attribute gives an empty string.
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
    // Expects the reader on the item's start tag and leaves it on the matching end tag, so the
    // caller's loop continues behind the item.
    QString out;
    *tooLong = false;
    auto add = [&] {
        const QString t = decodeSheetText(x.readElementText());
        // Tested before appending, so out never grows past the limit however many runs the item
        // has.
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
    // An over-long text is returned empty, and the flag alone tells it from a truly empty one.
    return *tooLong ? QString() : out;
}

struct XlsxSheet {
    QString name;
    QString path; // inside the archive
};

// Over-long strings are remembered by index instead of failing the whole table, so the read fails
// only if a cell of the sheet refers to one. present tells a missing table from an empty one.
struct SharedStrings {
    bool present = false;
    TextRun items;
    QSet<qsizetype> tooLong;
    qint64 memory = 0; // counted against the limit with the cells
};

// An .xlsx workbook; every part is read through one budget of unpacked XML.
class XlsxBook {
public:
    explicit XlsxBook(const QString &file) : file(file)
    {
        // A failed open leaves archive null, so callers ask IsOpen() before using the book.
        int err = 0;
        archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    }
    ~XlsxBook()
    {
        // Closes the archive without writing anything back.
        if (archive)
            zip_discard(archive);
    }
    bool IsOpen() const { return archive != nullptr; }

    // The sheets in workbook order; false with *why when the workbook's parts cannot be read.
    bool Sheets(QList<XlsxSheet> *out, QString *why)
    {
        // Relationship id to part path. The first part parsed fills this and sharedStringsPath,
        // the second lists the sheets and looks up their ids here. ReadSheet depends on both
        // results, so Sheets has to run first.
        QHash<QString, QString> targets;
        const QString structure = QStringLiteral("工作簿结构");
        // Targets are relative to the folder "xl" unless they start with a slash:
        // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both give
        // "xl/worksheets/sheet1.xml", the form the archive uses.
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
                    // Only the end of the type is compared, because the part before it differs
                    // between the transitional and the strict form of the format.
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
                // A sheet whose id has no relationship gets an empty path. It is still listed, and
                // fails only when it is read.
                if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                    *out << XlsxSheet{attr(x.attributes(), QLatin1String("name")),
                                      targets.value(attr(x.attributes(), QLatin1String("id"), true))};
            }
            return true;
        });
    }

    // The shared strings are loaded first because cells refer to them by number, and the memory
    // they take is where the sheet's count begins. *rows is assigned only after the whole sheet
    // has been read.
    bool ReadSheet(const XlsxSheet &sheet, SheetRows *rows, QString *why)
    {
        SharedStrings strings;
        if (!readSharedStrings(&strings, why))
            return false;
        SheetRows read(strings.memory);
        if (!parsePart(sheet.path, sheetLabel(sheet.name), why,
                       [&](QXmlStreamReader &x) { return parseSheet(x, sheet.name, strings, &read, why); }))
            return false;
        *rows = std::move(read);
        return true;
    }

private:
    QString file;
    zip_t *archive = nullptr;
    // Bytes of unpacked XML still allowed. It runs down over all parts read through this object
    // and is not reset between them.
    qint64 budget = kSheetMaxBytes;
    QString sharedStringsPath;

    // Runs parse over one part. False with *why when the part is missing, damaged, over the
    // budget, not XML, or when parse says so (having set *why).
    template <typename Parse>
    bool parsePart(const QString &path, const QString &label, QString *why, Parse parse)
    {
        // An empty path, from a sheet without a relationship, is reported like a part that is not
        // in the archive.
        zip_file_t *f = path.isEmpty() ? nullptr : zip_fopen(archive, path.toUtf8().constData(), 0);
        if (!f) {
            *why = QStringLiteral("文件缺少%1的内容（%2），不是完整的Excel文件。").arg(label, path);
            return false;
        }
        ZipMemberDevice device(f, &budget);
        QXmlStreamReader x(&device);
        const bool parsed = parse(x);
        // The device's failure comes before anything parse reported, because input that was cut
        // off can make parse complain about something that is not the cause.
        switch (device.failure) {
        case ZipMemberDevice::Damaged:
            logSheetFault(file, path + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(f)));
            *why = QStringLiteral("文件已损坏，%1无法解压。").arg(label);
            break;
        case ZipMemberDevice::OverBudget:
            *why = QStringLiteral("读到%1时，解压后的内容超过了可读取的上限%2 MB。").arg(label, QString::number(kSheetMaxBytes >> 20));
            break;
        case ZipMemberDevice::PieceTooLong:
            *why = QStringLiteral("%1中有一段内容超过了%2 MB，不是有效的内容（单元格最多%3个字符）。")
                       .arg(label, QString::number(kMaxXmlPiece >> 20), QString::number(kSheetMaxCellText));
            break;
        case ZipMemberDevice::None:
            // When parse returned false it has set *why itself, and that message is kept. An XML
            // error merely ends its loop, so parse returns true and the error is picked up here.
            if (parsed && x.hasError()) {
                logSheetFault(file, QStringLiteral("%1 line %2: %3").arg(path, QString::number(x.lineNumber()), x.errorString()));
                *why = QStringLiteral("%1的内容无法解析（第%2行），文件可能已损坏。").arg(label, QString::number(x.lineNumber()));
            }
            break;
        }
        // Closed only now, since zip_file_strerror above still needs the open file.
        zip_fclose(f);
        return parsed && device.failure == ZipMemberDevice::None && !x.hasError();
    }

    bool readSharedStrings(SharedStrings *s, QString *why)
    {
        if (sharedStringsPath.isEmpty() && zip_name_locate(archive, "xl/sharedStrings.xml", 0) >= 0)
            sharedStringsPath = QStringLiteral("xl/sharedStrings.xml"); // a package without the relationship
        // A workbook without shared strings is valid. A cell that refers to one all the same is
        // refused in parseSheet.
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
                const QString text = readStringItem(x, &tooLong);
                // An empty string is charged too, for its end marker. "abc" costs 3 x 2 + 4 = 10
                // bytes.
                s->memory += textCost(text.size());
                if (s->memory > memoryLimit) {
                    *why = tooMuchMemory(label);
                    return false;
                }
                // Over-long strings are added as well, as empty texts: cells refer by position,
                // and leaving one out would shift those after it.
                s->items.append(text);
                if (tooLong)
                    s->tooLong.insert(s->items.size() - 1);
            }
            return true;
        });
    }

    // Walks the start tags once: a row tag sets the position, and a cell tag is read through to
    // its end and stored if it has a text. Rows and cells may leave out their position and then
    // follow the one before.
    static bool parseSheet(QXmlStreamReader &x, const QString &sheet, const SharedStrings &strings, SheetRows *rows,
                           QString *why)
    {
        int row = -1;
        int nextCol = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("row")) {
                const QString r = attr(x.attributes(), QLatin1String("r"));
                bool ok = true;
                // A row without a number comes after the last one. row is zero based and n one
                // based, hence + 2: at the start row = -1 gives n = 1.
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
                // A cell's own reference replaces both the expected column and the row of the
                // enclosing row tag. Without one the cell takes the next column, which only has to
                // be tested against the sheet's width.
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
                    // Needed before the lookup below, because TextRun::at does not check its
                    // index.
                    if (!ok || i < 0 || i >= strings.items.size()) {
                        *why = cellLabel(sheet, r, col) +
                               QStringLiteral("引用的共享字符串“%1”不存在（共有%2项）。").arg(value, QString::number(strings.items.size()));
                        return false;
                    }
                    tooLong = strings.tooLong.contains(i);
                    text = strings.items.at(int(i));
                } else if (type == QLatin1String("inlineStr")) {
                    text = inlineText;
                } else if (type == QLatin1String("b")) {
                    if (hasValue)
                        text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                    // The result of a text formula, an error such as #N/A and an ISO date are kept
                    // as the file has them.
                    text = value;
                } else if (hasValue) {
                    // The number is parsed and written anew by FloatToText, as readXlsSheet does,
                    // so a value reads alike from both kinds of file. A value that is not a number
                    // is kept as it stands.
                    bool ok = false;
                    const double v = value.trimmed().toDouble(&ok);
                    text = ok ? FloatToText(v) : value;
                }
                if (tooLong || text.size() > kSheetMaxCellText) {
                    *why = cellTooLong(sheet, r, col);
                    return false;
                }
                // Empty cells are not stored, so cells that carry only a format do not widen the
                // sheet or use up its limits.
                if (!text.isEmpty() && !rows->Set(r, col, text, sheet, why))
                    return false;
            }
        }
        // Also reached when an XML error ended the loop, which parsePart finds afterwards.
        return true;
    }
};

// An .xls workbook lives in a compound file; this reads it just far enough to find the
// workbook stream. freexl, opening the file, allocates every sheet's cells at the size the
// sheet's DIMENSIONS record claims (info mode too), so those claims are added up first.
class CompoundFile {
public:
    // Borrows the bytes, which have to stay mapped until WorkbookStream returns.
    CompoundFile(const uchar *d, qint64 n) : data(d), size(n) {}

    // The bytes of the workbook stream; false when the structure cannot be followed.
    bool WorkbookStream(QByteArray *out)
    {
        // With 512 bytes present, the fixed header offsets read below all lie within the data.
        if (size < 512 || std::memcmp(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return false;
        // The sector size as a power of two: 9 for 512 bytes, 12 for 4096. Other values are
        // refused, since each size below is derived from it.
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
            // Each of these sectors lists further table sectors, and its last four bytes name the
            // next such sector. With 512 bytes that is 512 / 4 - 1 = 127 entries.
            const int per = (1 << shift) / 4 - 1;
            for (int i = 0; i < per; ++i)
                fatSectors << le32(s + 4 * i);
            next = le32(s + 4 * per);
        }
        // Cuts the list to the number of table sectors the header gives. The unused entries after
        // them hold a free marker, which sector() would reject as out of range and so fail the
        // file.
        fatSectors.resize(std::min<qsizetype>(fatSectors.size(), le32(data + 0x2C)));
        for (quint32 f : std::as_const(fatSectors)) {
            const uchar *s = sector(f);
            if (!s)
                return false;
            // Joined in order, the table gives for each sector n the number of the one that
            // follows it.
            for (int i = 0; i < (1 << shift) / 4; ++i)
                fat << le32(s + 4 * i);
        }
        QByteArray dir;
        // The directory's length is not known here, so its chain is followed to the end. Its
        // entries are 128 bytes each, and the first is the root entry.
        if (!readChain(fat, le32(data + 0x30), -1, &dir) || dir.size() < 128)
            return false;
        const uchar *d = reinterpret_cast<const uchar *>(dir.constData());
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            const uchar *e = d + at;
            // The stored length is in bytes and includes the closing null: "Workbook" has 18, and
            // 18 / 2 - 1 = 8 characters. The cap of 64 is the size of the name field.
            const int nameBytes = std::min<int>(le16(e + 0x40), 64);
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(e), std::max(0, nameBytes / 2 - 1));
            // Type 2 is a stream. BIFF8 files name it "Workbook" and BIFF5 files "Book".
            if (e[0x42] != 2 || (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0 &&
                                 name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0))
                continue;
            // With 512-byte sectors only the lower half of the length counts, because the upper
            // half may hold leftover bytes.
            const qint64 length = shift == 9 ? qint64(le32(e + 0x78)) : qint64(qFromLittleEndian<quint64>(e + 0x78));
            if (length >= le32(data + 0x38)) // a stream of its own sectors
                return readChain(fat, le32(e + 0x74), length, out);
            // A small stream: 64-byte sectors inside the root entry's stream.
            QByteArray mini;
            QByteArray miniFatBytes;
            // The root entry's start and size describe the stream that holds the small sectors,
            // and the header points to the table that chains them.
            if (!readChain(fat, le32(d + 0x74), qint64(le32(d + 0x78)), &mini) ||
                !readChain(fat, le32(data + 0x3C), -1, &miniFatBytes))
                return false;
            QList<quint32> miniFat;
            for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                miniFat << le32(reinterpret_cast<const uchar *>(miniFatBytes.constData()) + i);
            out->clear();
            // The number has to lie in the table and the sector inside the small stream. The step
            // count ends a chain that runs in a circle.
            for (quint32 n = le32(e + 0x74), steps = 0; out->size() < length; n = miniFat.value(n, kEnd), ++steps) {
                if (n >= miniFat.size() || steps > quint32(miniFat.size()) || (qint64(n) + 1) * 64 > mini.size())
                    return false;
                out->append(mini.constData() + qint64(n) * 64, 64);
            }
            // Whole sectors were appended: a stream of 100 bytes takes two, 128 bytes, and is cut
            // back to 100.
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
        // The header fills the place of one sector, hence n + 1: with 512-byte sectors, sector 0
        // starts at byte 512. Only a sector that lies wholly within the data is returned,
        // otherwise null.
        const qint64 at = (qint64(n) + 1) << shift;
        return at + (qint64(1) << shift) <= size ? data + at : nullptr;
    }
    // The chain of sectors from start, `length` bytes of it (-1: all of it).
    bool readChain(const QList<quint32> &table, quint32 start, qint64 length, QByteArray *out) const
    {
        out->clear();
        qint64 steps = 0;
        // A number past the end of the table looks up as kEnd and finishes the chain. With a
        // length given, the loop stops once enough bytes are there.
        for (quint32 n = start; n < kEnd && (length < 0 || out->size() < length); n = table.value(n, kEnd)) {
            const uchar *s = sector(n);
            // More steps than the table has entries means a sector was visited twice, so the chain
            // is circular.
            if (!s || ++steps > table.size())
                return false;
            out->append(reinterpret_cast<const char *>(s), qsizetype(1) << shift);
        }
        if (length >= 0) {
            // The chain ended before the promised length. With -1 there is nothing to compare, and
            // whole sectors are returned.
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
        logSheetFault(file, f.errorString());
        *why = QStringLiteral("文件无法打开，请检查文件是否存在、是否可读。");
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
    // stream holds its own copy of the bytes, so the mapping is no longer needed.
    f.close();
    const uchar *p = reinterpret_cast<const uchar *>(stream.constData());
    qint64 cells = 0;
    // The stream is a run of records, each with a two-byte type, a two-byte length and its data.
    // The position moves on before the type is tested, so that continue goes to the next record,
    // and a record reaching past the end is not read.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(p + at);
        const quint16 len = qFromLittleEndian<quint16>(p + at + 2);
        const uchar *d = p + at + 4;
        at += 4 + len;
        if (type != 0x0200 || at > stream.size())
            continue;
        // The row and column read here are each one past the last used, so their product is the
        // claimed size: 100 rows and 20 columns add 2000. BIFF5 has 16-bit rows, which moves the
        // later fields forward.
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
    // With cells false only the structure is read, enough for the sheet names. The status is kept,
    // so callers test IsOpen() and can report the code.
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

// The code goes to the log only, and the user gets one message for all of freexl's errors.
QString freexlError(int code)
{
    LogProgramLine(QStringLiteral("freexl error %1").arg(code));
    return QStringLiteral("无法读取这个.xls文件，文件可能已损坏或受密码保护。");
}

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
        // A sheet whose name cannot be read still gets an empty entry, because readSheet uses the
        // position in this list as freexl's sheet index.
        if (freexl_get_worksheet_name(book.Handle(), static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            *out << QString::fromUtf8(name);
        else
            *out << QString();
    }
    return true;
}

bool readXlsSheet(const XlsBook &book, int index, const QString &sheet, SheetRows *rows, QString *why)
{
    // The size and cell calls below work on the active sheet, so it has to be chosen first.
    int rc = freexl_select_active_worksheet(book.Handle(), static_cast<unsigned short>(index));
    unsigned int nRows = 0;
    unsigned short nCols = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(book.Handle(), &nRows, &nCols);
    if (rc != FREEXL_OK) {
        *why = freexlError(rc);
        return false;
    }
    SheetRows read;
    for (unsigned int r = 0; r < nRows; ++r) {
        for (unsigned short c = 0; c < nCols; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(book.Handle(), r, c, &v);
            if (rc != FREEXL_OK) {
                *why = freexlError(rc);
                return false;
            }
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = FloatToText(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            // Dates and times share the branch for texts because freexl hands them over as text.
            // Other types, such as an empty cell, leave text empty and are not stored.
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
            default: break;
            }
            if (text.size() > kSheetMaxCellText) {
                *why = cellTooLong(sheet, int(r), c);
                return false;
            }
            if (!text.isEmpty() && !read.Set(int(r), c, text, sheet, why))
                return false;
        }
    }
    *rows = std::move(read);
    return true;
}

bool readSheetNames(const QString &file, QStringList *names, QString *why)
{
    if (!LoadSheetLibraries(why))
        return false;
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
        // Runs for the names alone as well, since the claimed cells are allocated in that mode
        // too.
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

bool readSheet(const QString &file, const QString &sheetName, SheetRows *rows, QString *why)
{
    if (!LoadSheetLibraries(why))
        return false;
    const QString noSheet = QStringLiteral("文件中没有名为“%1”的工作表。").arg(sheetName);
    switch (bookKind(file)) {
    case BookKind::Xlsx: {
        XlsxBook book(file);
        QList<XlsxSheet> sheets;
        if (!book.IsOpen()) {
            *why = QStringLiteral("文件无法打开，或不是完整的Excel文件。");
            return false;
        }
        // This also finds the shared strings' path, which ReadSheet on the same book needs.
        if (!book.Sheets(&sheets, why))
            return false;
        // The name has to match exactly, including case, and the first match is read.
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

// An empty list means failure only together with *error, which may be null if the caller does not
// want the reason.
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

qint64 SheetMemoryLimit() { return memoryLimit; }
void SetSheetMemoryLimit(qint64 bytes) { memoryLimit = bytes; }

namespace {

// The step shared by both public readers: adds the file's name to the reason and drops empty rows
// at the end.
bool readRows(const QString &file, const QString &sheetName, SheetRows *rows, QString *error)
{
    QString why;
    if (!readSheet(file, sheetName, rows, &why)) {
        if (error)
            *error = readFailure(file, why);
        return false;
    }
    rows->TrimEmptyRows();
    return true;
}

} // namespace

// On success each row is padded to the sheet's width. On failure *rows is left unchanged.
bool ReadSheet(const QString &file, const QString &sheetName, QList<QStringList> *rows, QString *error)
{
    SheetRows read;
    if (!readRows(file, sheetName, &read, error))
        return false;
    *rows = read.TakeAll();
    return true;
}

bool LoadSheetIntoGrid(const QString &file, const QString &sheetName, TStringGridPlus &grid, QString *error)
{
    // The sheet is read completely before the grid is cleared, so a failed read leaves the grid as
    // it was.
    SheetRows read;
    if (!readRows(file, sheetName, &read, error))
        return false;
    // Row by row, each row's memory given back as the grid takes it.
    grid.BeginUpdate();
    grid.Clear();
    // The grid gets at least two columns and two rows, even for an empty sheet.
    grid.SetColCount(std::max(2, read.Width()));
    grid.SetRowCount(std::max(2, read.RowCount()));
    for (int r = 0; r < read.RowCount(); ++r)
        grid.SetRowTexts(r, read.TakeRow(r));
    // Pairs with BeginUpdate above. Nothing between them returns early, and a return added there
    // would have to end the update first.
    grid.EndUpdate();
    return true;
}

} // namespace norix
