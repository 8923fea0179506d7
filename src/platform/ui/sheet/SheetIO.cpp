#include "platform/ui/sheet/SheetIO.h"
#include "core/uniFunctionNumbers.h"
#include "platform/WholeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>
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
    const QByteArray name = CleanSheetName(sheetName).toUtf8();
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
    for (int r = 0; r < grid.RowCount() && err == LXW_NO_ERROR; ++r) {
        for (int i = 0; i < cols.size() && err == LXW_NO_ERROR; ++i) {
            const int c = cols[i];
            const QString text = grid.Cells(c, r);
            lxw_format *fmt = formatFor(c, r);
            if (text.isEmpty())
                err = worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(i), fmt);
            else
                err = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(i), text.toUtf8().constData(), fmt);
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
                                            lxw_col_t(at.last()), grid.Cells(c, r).toUtf8().constData(),
                                            formatFor(c, r));
            }
        }
    }
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(tmpName);
        return fail(lxwText(err));
    }
    QString why;
    if (!ReplaceFileWith(tmpName, file, &why))
        return fail(why);
    return true;
}

// ======================================================================================
// Reading

namespace {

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

// "B12" -> column 1, row 11 (zero based).
bool parseRef(const QString &ref, int *col, int *row)
{
    int c = 0;
    int i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (c == 0 || !ok || r < 1)
        return false;
    *col = c - 1;
    *row = r - 1;
    return true;
}

class ZipBook {
public:
    explicit ZipBook(const QString &file)
    {
        int err = 0;
        archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    }
    ~ZipBook()
    {
        if (archive)
            zip_discard(archive);
    }
    bool IsOpen() const { return archive != nullptr; }
    bool Has(const QString &name) const { return archive && zip_name_locate(archive, name.toUtf8().constData(), 0) >= 0; }
    QByteArray Read(const QString &name) const
    {
        if (!archive)
            return {};
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(archive, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return {};
        zip_file_t *f = zip_fopen(archive, n.constData(), 0);
        if (!f)
            return {};
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (got < 0)
            return {};
        data.truncate(qsizetype(got));
        return data;
    }

private:
    zip_t *archive = nullptr;
};

struct XlsxSheet {
    QString name;
    QString path; // inside the archive
};

QString attr(const QXmlStreamAttributes &a, QLatin1String localName, bool anyNamespace = false)
{
    for (const QXmlStreamAttribute &x : a)
        if (x.name() == localName && (anyNamespace || x.namespaceUri().isEmpty()))
            return x.value().toString();
    return {};
}

QList<XlsxSheet> xlsxSheets(const ZipBook &zip, QString *error)
{
    QHash<QString, QString> targets;
    {
        QXmlStreamReader x(zip.Read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship"))
                targets.insert(attr(x.attributes(), QLatin1String("Id")), attr(x.attributes(), QLatin1String("Target")));
        }
    }
    QList<XlsxSheet> out;
    const QByteArray book = zip.Read(QStringLiteral("xl/workbook.xml"));
    if (book.isEmpty()) {
        if (error)
            *error = QStringLiteral("not a workbook");
        return out;
    }
    QXmlStreamReader x(book);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("sheet")) {
            XlsxSheet s;
            s.name = attr(x.attributes(), QLatin1String("name"));
            QString target = targets.value(attr(x.attributes(), QLatin1String("id"), true));
            if (target.startsWith(QLatin1Char('/')))
                target = target.mid(1);
            else if (!target.isEmpty())
                target = QStringLiteral("xl/") + target;
            s.path = target;
            out << s;
        }
    }
    if (x.hasError() && error)
        *error = x.errorString();
    return out;
}

QStringList sharedStrings(const ZipBook &zip)
{
    QStringList out;
    const QByteArray data = zip.Read(QStringLiteral("xl/sharedStrings.xml"));
    if (data.isEmpty())
        return out;
    QXmlStreamReader x(data);
    QString current;
    bool inSi = false;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.name() == QLatin1String("rPh")) {
                ++phonetic;
            } else if (x.name() == QLatin1String("t") && inSi && phonetic == 0) {
                current += x.readElementText();
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("si")) {
                out << current;
                inSi = false;
            } else if (x.name() == QLatin1String("rPh")) {
                --phonetic;
            }
        }
    }
    return out;
}

bool readXlsxSheet(const ZipBook &zip, const QString &path, QList<QStringList> *rows, QString *error)
{
    const QByteArray data = zip.Read(path);
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("the sheet cannot be read");
        return false;
    }
    const QStringList strings = sharedStrings(zip);
    QHash<quint64, QString> cells;
    int maxRow = -1;
    int maxCol = -1;
    int row = -1;
    int nextCol = 0;
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = attr(x.attributes(), QLatin1String("r")).toInt(&ok);
            row = ok && r > 0 ? r - 1 : row + 1;
            nextCol = 0;
        } else if (x.name() == QLatin1String("c")) {
            int col = nextCol;
            int r = row;
            const QString ref = attr(x.attributes(), QLatin1String("r"));
            if (!ref.isEmpty()) {
                int pc = 0;
                int pr = 0;
                if (parseRef(ref, &pc, &pr)) {
                    col = pc;
                    r = pr;
                }
            }
            nextCol = col + 1;
            const QString type = attr(x.attributes(), QLatin1String("t"));
            QString value;
            QString inlineText;
            bool hasValue = false;
            while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    value = x.readElementText();
                    hasValue = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("t")) {
                    inlineText += x.readElementText();
                }
            }
            QString text;
            if (type == QLatin1String("s")) {
                text = strings.value(value.trimmed().toInt());
            } else if (type == QLatin1String("inlineStr")) {
                text = inlineText;
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                text = value;
            } else if (hasValue) {
                bool ok = false;
                const double v = value.trimmed().toDouble(&ok);
                text = ok ? FloatToText(v) : value;
            }
            if (r < 0)
                r = 0;
            if (!text.isEmpty()) {
                cells.insert((quint64(quint32(r)) << 32) | quint32(col), text);
                maxRow = std::max(maxRow, r);
                maxCol = std::max(maxCol, col);
            }
        }
    }
    if (x.hasError()) {
        if (error)
            *error = x.errorString();
        return false;
    }
    rows->clear();
    for (int r = 0; r <= maxRow; ++r) {
        QStringList line;
        line.reserve(maxCol + 1);
        for (int c = 0; c <= maxCol; ++c)
            line << cells.value((quint64(quint32(r)) << 32) | quint32(c));
        rows->append(line);
    }
    return true;
}

class XlsBook {
public:
    explicit XlsBook(const QString &file) { status = freexl_open(QFile::encodeName(file).constData(), &handle); }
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

QString freexlError(int code) { return QStringLiteral("the .xls file cannot be read (code %1)").arg(code); }

QStringList xlsSheetNames(const XlsBook &book, QString *error)
{
    QStringList out;
    unsigned int count = 0;
    const int rc = freexl_get_info(book.Handle(), FREEXL_BIFF_SHEET_COUNT, &count);
    if (rc != FREEXL_OK) {
        if (error)
            *error = freexlError(rc);
        return out;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(book.Handle(), static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            out << QString::fromUtf8(name);
        else
            out << QString();
    }
    return out;
}

bool readXlsSheet(const XlsBook &book, int index, QList<QStringList> *rows, QString *error)
{
    int rc = freexl_select_active_worksheet(book.Handle(), static_cast<unsigned short>(index));
    unsigned int nRows = 0;
    unsigned short nCols = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(book.Handle(), &nRows, &nCols);
    if (rc != FREEXL_OK) {
        if (error)
            *error = freexlError(rc);
        return false;
    }
    rows->clear();
    for (unsigned int r = 0; r < nRows; ++r) {
        QStringList line;
        for (unsigned short c = 0; c < nCols; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(book.Handle(), r, c, &v);
            if (rc != FREEXL_OK) {
                if (error)
                    *error = freexlError(rc);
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
        }
        rows->append(line);
    }
    // Trailing empty rows are not part of the sheet's content.
    while (!rows->isEmpty() && std::all_of(rows->last().cbegin(), rows->last().cend(),
                                           [](const QString &s) { return s.isEmpty(); }))
        rows->removeLast();
    return true;
}

} // namespace

QStringList ReadSheetNames(const QString &file, QString *error)
{
    switch (bookKind(file)) {
    case BookKind::Xlsx: {
        ZipBook zip(file);
        if (!zip.IsOpen()) {
            if (error)
                *error = QStringLiteral("the file cannot be opened: ") + file;
            return {};
        }
        QStringList names;
        for (const XlsxSheet &s : xlsxSheets(zip, error))
            names << s.name;
        return names;
    }
    case BookKind::Xls: {
        XlsBook book(file);
        if (!book.IsOpen()) {
            if (error)
                *error = freexlError(book.Status());
            return {};
        }
        return xlsSheetNames(book, error);
    }
    default:
        if (error)
            *error = QStringLiteral("not a spreadsheet file: ") + file;
        return {};
    }
}

bool ReadSheet(const QString &file, const QString &sheetName, QList<QStringList> *rows, QString *error)
{
    auto noSheet = [&]() {
        if (error)
            *error = QStringLiteral("no sheet named ") + sheetName;
        return false;
    };
    switch (bookKind(file)) {
    case BookKind::Xlsx: {
        ZipBook zip(file);
        if (!zip.IsOpen()) {
            if (error)
                *error = QStringLiteral("the file cannot be opened: ") + file;
            return false;
        }
        for (const XlsxSheet &s : xlsxSheets(zip, error))
            if (s.name == sheetName)
                return readXlsxSheet(zip, s.path, rows, error);
        return noSheet();
    }
    case BookKind::Xls: {
        XlsBook book(file);
        if (!book.IsOpen()) {
            if (error)
                *error = freexlError(book.Status());
            return false;
        }
        const int i = int(xlsSheetNames(book, error).indexOf(sheetName));
        if (i < 0)
            return noSheet();
        return readXlsSheet(book, i, rows, error);
    }
    default:
        if (error)
            *error = QStringLiteral("not a spreadsheet file: ") + file;
        return false;
    }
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
