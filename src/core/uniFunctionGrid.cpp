/*
 * Carries column layouts between the table picxGridsetting and a grid, and fills grids with
 * records. LoadGridLayout turns each visible layout row into a TCols record handed to the grid,
 * and SaveGridLayout uses the FItemID in those records to write order and widths back. The list
 * fills take a shorter way: they read the layout as texts into a GridListLayout, lay the grid out
 * by it, then pull records from a callback until it returns false. In both ways layout column n
 * lands in grid column n, since grid column 0 is no layout column. The settings routines read and
 * update the same table directly, without a grid.
 */
#include "core/uniFunctionGrid.h"
#include <charconv>
#include "core/RowReader.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include <QSqlRecord>
#include <optional>
#include <vector>

namespace norix {

namespace {

// Rows of a layout in grid order: by findex, rows with the same findex in stored order.
const QString kLayoutOrder = QStringLiteral(" order by findex asc, rowid asc");

// The columns of a layout row, found once per read by name (letter case ignored); -1 for a
// column the table lacks, which reads as its default.
struct LayoutFields {
    int itemId, colId, index, table, caption, field, width, type, align, isSave, readOnly, calc, hint, editor, null,
        str1, str2, str3, str4, str5;
    explicit LayoutFields(const RowReader &r)
    {
        QHash<QString, int> at;
        for (int i = r.FieldCount() - 1; i >= 0; --i) // the first of a repeated name wins
            at.insert(r.FieldName(i).toUpper(), i);
        // Both sides are put in upper case, so "findex" and "FIndex" find the same column.
        const auto of = [&at](const char *name) { return at.value(QString::fromLatin1(name).toUpper(), -1); };
        itemId = of("FItemID");
        colId = of("FCOLID");
        index = of("findex");
        table = of("ftablename");
        caption = of("fshowname");
        field = of("ffieldname");
        width = of("fwidth");
        type = of("ftype");
        align = of("falign");
        isSave = of("FIsSave");
        readOnly = of("FReadOnly");
        calc = of("FCalc");
        hint = of("FHint");
        editor = of("FEDITORTYPE");
        null = of("FNULL");
        str1 = of("FStr1");
        str2 = of("FStr2");
        str3 = of("FStr3");
        str4 = of("FStr4");
        str5 = of("FStr5");
    }
};

QString text(const RowReader &r, int i) { return i < 0 ? QString() : r.Text(i); }

QString text(const QSqlRecord &r, const char *name)
{
    const int i = r.indexOf(QLatin1String(name));
    return i < 0 ? QString() : VariantToText(r.value(i));
}

// A missing or NULL value reads as the column's default, and so does a text that is no number.
int number(const RowReader &r, int i, int defaultValue)
{
    if (i < 0 || r.IsNull(i))
        return defaultValue;
    bool ok = false;
    // Read as a double and then cut, so a width stored as "80.5" gives 80 here. The list fills are
    // stricter: layGridForRows throws for such a width.
    const double v = r.Value(i).toDouble(&ok);
    return ok ? int(v) : defaultValue;
}

std::unique_ptr<TCols> colsFromRow(const RowReader &r, const LayoutFields &f)
{
    auto c = std::make_unique<TCols>();
    c->FItemID = number(r, f.itemId, 0);
    c->FCOLID = number(r, f.colId, 0);
    c->findex = number(r, f.index, 0);
    c->ftablename = text(r, f.table);
    c->fshowname = text(r, f.caption);
    c->ffieldname = text(r, f.field);
    c->fwidth = number(r, f.width, 0);
    c->ftype = text(r, f.type);
    // Alignment and read-only default to -1, the other numbers to 0. A missing alignment therefore
    // never makes a number column, as columnType asks for exactly 1.
    c->falign = number(r, f.align, -1);
    c->FIsSave = number(r, f.isSave, 0);
    c->FReadOnly = number(r, f.readOnly, -1);
    c->FCalc = text(r, f.calc);
    c->FHint = text(r, f.hint);
    c->FEDITORTYPE = text(r, f.editor);
    c->FNULL = number(r, f.null, 0);
    c->FSTR1 = text(r, f.str1);
    c->FSTR2 = text(r, f.str2);
    c->FSTR3 = text(r, f.str3);
    c->FSTR4 = text(r, f.str4);
    c->FSTR5 = text(r, f.str5);
    return c;
}

// A layout column holds numbers when its type says so ("N"), when it has the number editor,
// or when it is right-aligned (the layouts show numbers on the right, texts on the left).
TColType columnType(const TCols &c)
{
    const bool number = c.ftype.trimmed().compare(QLatin1String("N"), Qt::CaseInsensitive) == 0 ||
                        c.FEDITORTYPE.compare(QLatin1String("edFloat"), Qt::CaseInsensitive) == 0 || c.falign == 1;
    return number ? TColType::Number : TColType::Text;
}

// Pairs BeginUpdate with EndUpdate on every way out, also when a fill throws halfway, for example
// over a bad width in layGridForRows.
struct UpdateBracket {
    TStringGridPlus &g;
    explicit UpdateBracket(TStringGridPlus &grid) : g(grid) { g.BeginUpdate(); }
    ~UpdateBracket() { g.EndUpdate(); }
};

// A stored flag as the layout editors read it: NULL (or a missing column) is the default.
int storedFlag(const QSqlRecord &r, const char *name, int defaultValue)
{
    const QVariant v = r.value(QLatin1String(name));
    // Only NULL takes the default. A text that is no number becomes 0 through toInt, unlike in
    // number(), which returns the default for it.
    return v.isNull() ? defaultValue : v.toInt();
}

// One pass of a settings save: the column of each row (by FItemID) := the value the row
// gives; a row that gives none is left as it is.
template <class Row, class ValueOf>
void setEach(const QList<Row> &rows, const char *column, ValueOf valueOf)
{
    // The column name goes into the SQL text as it is, so pass literals from the code only; value
    // and id are bound. An empty optional skips the row, while an optional that holds a null
    // QVariant does run the update.
    const QString sql = QStringLiteral("update picxGridsetting set %1=? where fitemid=?").arg(QLatin1String(column));
    for (const Row &r : rows)
        if (const std::optional<QVariant> v = valueOf(r))
            Data().Exec(sql, {*v, r.itemId});
}

// Layout adjustments some firms asked for: for the firm, the column of the layout's rows
// (every layout when none is named; every row of it when colId is 0) gets the value, or
// with copy the value of the column named by value.
struct CompanyGridFix {
    const char *company;
    const char *column;
    const char *value;
    bool copy;
    const char *layout;
    int colId;
};

const CompanyGridFix kCompanyGridFixes[] = {
    // Every column's default caption becomes its current caption.
    {"澄犀岚泰科技有限公司", "FStr1", "fshowname", true, nullptr, 0},
    // The second line note of the delivery note (column 30) holds a date.
    {"霁楠商贸有限公司", "FEDITORTYPE", "edDateEdit", false, "cqsalebill", 30},
};

// identityOrder(4) gives 0, 1, 2, 3: each column shown at its own index, which undoes moves left
// from an earlier layout.
QList<int> identityOrder(int count)
{
    QList<int> o;
    for (int i = 0; i < count; ++i)
        o << i;
    return o;
}

} // namespace

void LoadGridLayout(TStringGridPlus &grid, const QString &layoutName, int rowCount)
{
    // The whole layout is read before the grid is touched, so a failing query leaves the grid as
    // it was.
    RowReader q(QStringLiteral("select * from picxGridsetting where ftablename=? and fhide=0") + kLayoutOrder, {layoutName});
    const LayoutFields fields(q);
    std::vector<std::unique_ptr<TCols>> cols;
    while (q.Next())
        cols.push_back(colsFromRow(q, fields));

    UpdateBracket bracket(grid);
    // The rows of the last fill go before the rest is emptied: the rows kept are the same,
    // and only those are emptied.
    grid.SetRowCount(rowCount);
    grid.Clear();
    // One more than the layout has columns, for column 0 in front of them. The column order is set
    // after this because it is built from the new count.
    grid.SetColCount(int(cols.size()) + 1);
    grid.SetColumnOrder(identityOrder(grid.ColCount()));
    grid.SetRowCount(rowCount);
    for (int n = 1; n <= int(cols.size()); ++n) {
        std::unique_ptr<TCols> &c = cols[size_t(n - 1)];
        grid.SetCells(n, 0, c->fshowname);
        grid.SetColWidth(n, c->fwidth);
        grid.SetColType(n, columnType(*c));
        grid.SetCellAlignment(n, 0, TGridAlign::Center);
        // Must come last: the grid takes the record over and c is empty afterwards, so caption,
        // width and type are read from it above.
        grid.SetCols(n, std::move(c));
    }
}

void SaveGridLayout(TStringGridPlus &grid)
{
    // The list gives the column shown at each position. With the order 0, 3, 1, 2 the loop writes
    // FIndex 1 to column 3, 2 to column 1 and 3 to column 2, and the next load shows them in that
    // order. Position 0 is passed over.
    const QList<int> order = grid.ColumnOrder();
    DbTransaction t;
    for (int pos = 1; pos < order.size(); ++pos) {
        TCols *rec = grid.Cols(order.at(pos));
        // Without a record or an FItemID there is no layout row to update. The position still
        // counts, so the stored numbers may have gaps but keep the order.
        if (!rec || rec->FItemID == 0)
            continue;
        const int width = grid.ColWidth(order.at(pos));
        Data().Exec(QStringLiteral("update picxGridsetting set FIndex=?, FWidth=? where FItemID=?"),
                    {pos, width, rec->FItemID});
    }
    t.commit();
    // The records in the grid follow only after the commit; a save that throws leaves them as they
    // were, in step with the table.
    for (int pos = 1; pos < order.size(); ++pos) {
        if (TCols *rec = grid.Cols(order.at(pos)); rec && rec->FItemID != 0) {
            rec->findex = pos;
            rec->fwidth = grid.ColWidth(order.at(pos));
        }
    }
}

int GridColumnOf(const TStringGridPlus &grid, const QString &fieldName) { return grid.ColumnOfField(fieldName); }

QStringList SavedColumnFields(const TStringGridPlus &grid)
{
    QStringList out;
    const QList<int> order = grid.ColumnOrder();
    for (int pos = 1; pos < order.size(); ++pos) {
        const TCols *rec = grid.Cols(order.at(pos));
        // The flag works the other way round from its name: 0 takes the column in, any other value
        // leaves it out. As colsFromRow reads a missing flag as 0, columns are included unless the
        // layout says otherwise. The fields come in the order shown, not in index order.
        if (rec && rec->FIsSave == 0 && !rec->ffieldname.isEmpty())
            out << rec->ffieldname;
    }
    return out;
}

QStringList GridSettingValues(const QString &layoutName, const QString &settingsTable, const QString &columnName)
{
    // Table and column are spliced into the statement, so anything but a plain identifier is
    // refused; the layout name is bound.
    if (!IsPlainIdentifier(settingsTable) || !IsPlainIdentifier(columnName))
        throw DbError(QStringLiteral("not a plain identifier: ") + settingsTable + QStringLiteral(".") + columnName);
    // Same filter and order as LoadGridLayout, so for picxGridsetting entry i belongs to grid
    // column i + 1.
    QSqlQuery q = Data().Exec(QStringLiteral("select ") + columnName + QStringLiteral(" from ") + settingsTable +
                                  QStringLiteral(" where ftablename=? and fhide=0") + kLayoutOrder,
                              {layoutName});
    QStringList out;
    while (q.next())
        out << VariantToText(q.value(0));
    return out;
}

QString GridSettingList(const QString &layoutName, const QString &settingsTable, const QString &columnName)
{
    // A value that holds a comma itself cannot be told from two values in this text; take
    // GridSettingValues where that matters.
    return GridSettingValues(layoutName, settingsTable, columnName).join(QLatin1Char(','));
}

void FillGridFromQuery(TStringGridPlus &grid, RowReader &query, const QString &layoutName)
{
    const int fieldCount = query.FieldCount();
    FillGridFromRows(
        grid, fieldCount,
        [&](QStringList &texts) {
            if (!query.Next())
                return false;
            // Field j goes to column j + 1. Entry 0 is left alone, as FillGridFromRows writes the
            // row number there.
            for (int j = 0; j < fieldCount; ++j)
                texts[j + 1] = query.Text(j);
            return true;
        },
        layoutName);
}

GridListLayout ReadGridListLayout(const QString &layoutName)
{
    GridListLayout out;
    out.name = layoutName;
    // The four lists run in parallel, one entry for each visible column. Widths and alignments
    // stay texts and are checked only when a grid is laid out. A layout without visible rows gives
    // empty lists, and a fill with any field then throws.
    RowReader q(QStringLiteral("select ffieldname, fshowname, fwidth, falign from picxGridsetting"
                               " where ftablename=? and fhide=0") + kLayoutOrder,
                {layoutName});
    while (q.Next()) {
        out.fields << q.Text(0);
        out.captions << q.Text(1);
        out.widths << q.Text(2);
        out.aligns << q.Text(3);
    }
    return out;
}

void FillGridFromRows(TStringGridPlus &grid, int fieldCount, const std::function<bool(QStringList &texts)> &next,
                      const QString &layoutName)
{
    // Reads the layout anew on each call; a caller that already holds one uses the overload that
    // takes it.
    FillGridFromRows(grid, fieldCount, next, ReadGridListLayout(layoutName));
}

namespace {

// The grid emptied and laid out for a fill of fieldCount fields in the layout's columns.
void layGridForRows(TStringGridPlus &grid, int fieldCount, const GridListLayout &layout)
{
    const QString &layoutName = layout.name;
    const QStringList &captions = layout.captions;
    const QStringList &widthTexts = layout.widths;
    const QStringList &aligns = layout.aligns;
    // Fewer fields than columns are fine: with 3 fields and 5 columns the last two get caption and
    // width but no texts. More fields would have no column to go to. This check and the one on the
    // widths come before Clear, so a throw leaves the old content in place.
    if (fieldCount > captions.size())
        throw DbError(QStringLiteral("the query has %1 fields, the layout %2 has %3 columns")
                          .arg(fieldCount)
                          .arg(layoutName)
                          .arg(captions.size()));
    QList<int> widths;
    for (const QString &w : widthTexts) {
        bool ok = false;
        const int v = w.trimmed().toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("the width '%1' of layout %2 is not a whole number").arg(w, layoutName));
        widths << v;
    }

    grid.Clear();
    grid.SetColCount(int(captions.size()) + 1);
    grid.SetColumnOrder(identityOrder(grid.ColCount()));
    // Header rows, one empty data row and the footer if shown: with one fixed row that makes 2
    // rows, or 3 with a footer. The empty data row receives the first record, or stays when there
    // is none.
    grid.SetRowCount(grid.FixedRows() + 1 + (grid.FooterVisible() ? 1 : 0));
    for (int i = 0; i < captions.size(); ++i) {
        const int c = i + 1;
        grid.SetColWidth(c, widths.value(i));
        grid.SetCells(c, 0, captions.at(i));
        grid.SetCellAlignment(c, 0, TGridAlign::Center);
        // A fresh record holding just the column number replaces whatever record an earlier layout
        // left on this column.
        auto col = std::make_unique<TCols>();
        col->FCOLID = c;
        grid.SetCols(c, std::move(col));
    }
    for (int j = 0; j < fieldCount; ++j) {
        const QString a = aligns.value(j).trimmed();
        // Other alignment texts leave the column's alignment unset here. Only "1" makes it a
        // number column; every other code, also an unreadable one, makes it text. Columns beyond
        // the fields get neither.
        if (a == QLatin1String("-1") || a == QLatin1String("0") || a == QLatin1String("1"))
            grid.SetColAlignment(j + 1, GridAlignFromCode(a.toInt()));
        grid.SetColType(j + 1, a == QLatin1String("1") ? TColType::Number : TColType::Text);
    }
}

} // namespace

void FillGridFromRows(TStringGridPlus &grid, int fieldCount, const std::function<bool(QStringList &texts)> &next,
                      const GridListLayout &layout)
{
    UpdateBracket bracket(grid);
    layGridForRows(grid, fieldCount, layout);
    // Records go straight into the rows, a whole row at a time; the one empty data row
    // takes the first.
    QStringList texts(fieldCount + 1);
    int n = 0;
    // The same list serves all records, so the callback has to set every entry from 1 to
    // fieldCount: one it skips keeps the text of the record before. Entry 0 is overwritten after
    // the call.
    while (next(texts)) {
        // The first record takes the empty row from layGridForRows, each later one adds a row.
        // Adding from the start would leave a blank row on top.
        const int row = n == 0 ? grid.FirstDataRow() : grid.AddRow();
        ++n;
        texts[0] = QString::number(n);
        grid.SetRowTexts(row, texts);
    }
}

void FillGridFromRowTexts(TStringGridPlus &grid, int fieldCount, const std::function<bool(TGridRowTexts &row)> &next,
                          const GridListLayout &layout)
{
    UpdateBracket bracket(grid);
    layGridForRows(grid, fieldCount, layout);
    TGridRowTexts row;
    int n = 0;
    for (;;) {
        // Unlike FillGridFromRows, this resets the row before each record and puts the number in
        // before the callback runs. It is n + 1 because n counts the rows already stored; when the
        // callback returns false, the prepared row is dropped.
        row.Reset(fieldCount + 1);
        // Room for any int. The buffer lives to the end of this turn of the loop, past the point
        // where the row is stored.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, n + 1).ptr;
        row.Set(0, QLatin1StringView(digits, end - digits));
        if (!next(row))
            break;
        grid.SetRowTexts(n == 0 ? grid.FirstDataRow() : grid.AddRow(), row);
        ++n;
    }
}

QString SumGridColumn(const TStringGridPlus &grid, int col, int kind)
{
    double sum = 0;
    // Column 0 and indexes outside the grid are not summed and give 0 in the pattern of the kind.
    // When ColumnSum reports failure the result is the fixed text "0.00", whatever the kind.
    if (col > 0 && col < grid.ColCount()) {
        bool ok = true;
        sum = grid.ColumnSum(col, &ok);
        if (!ok)
            return QStringLiteral("0.00");
    }
    QString pattern;
    switch (kind) {
    case 1: pattern = SysParas.qtyround; break;
    case 2: pattern = SysParas.priceround; break;
    case 3: pattern = SysParas.jineround; break;
    case 4: pattern = SysParas.weighrround; break;
    default: break;
    }
    return FormatFloat(pattern, sum);
}

QList<GridSettingRow> LayoutSettingRows(const QString &layoutName)
{
    // Filters by fsethide, not by fhide as the loads do, so a column hidden in the grid can still
    // be listed for editing.
    QSqlQuery q = Data().Exec(QStringLiteral("select * from picxGridsetting where ftablename=? and fsethide=0") + kLayoutOrder,
                              {layoutName});
    QList<GridSettingRow> rows;
    while (q.next()) {
        const QSqlRecord r = q.record();
        GridSettingRow row;
        row.itemId = text(r, "fitemid");
        row.colId = text(r, "FCOLID");
        row.caption = text(r, "fshowname");
        row.defaultCaption = text(r, "FStr1");
        row.width = text(r, "fwidth");
        row.readOnly = storedFlag(r, "FReadOnly", -1);
        row.align = storedFlag(r, "falign", -1);
        row.required = storedFlag(r, "FNULL", 0);
        row.editorType = text(r, "FEDITORTYPE");
        row.fontSize = text(r, "FFONTSIZE");
        row.fontName = text(r, "FFONTNAME");
        row.fontColor = text(r, "FFONTCOLOR");
        row.fontStyle = text(r, "FFONTSTYLE");
        rows << row;
    }
    return rows;
}

void SaveGridColumnSettings(const QList<GridColumnSetting> &rows)
{
    using Value = std::optional<QVariant>;
    // One transaction around all passes: a failure in a later column also takes back the earlier
    // ones.
    DbTransaction t;
    setEach(rows, "fwidth", [](const GridColumnSetting &r) { return Value(r.width); });
    // An empty caption means no change here, so a column cannot lose its caption this way.
    // SaveGridTitleSettings writes an empty one as given.
    setEach(rows, "fshowname",
            [](const GridColumnSetting &r) { return r.caption.isEmpty() ? Value() : Value(r.caption); });
    setEach(rows, "FReadOnly", [](const GridColumnSetting &r) { return Value(r.readOnly); });
    // A row without an alignment keeps the stored one; width, read-only and required are always
    // written.
    setEach(rows, "falign", [](const GridColumnSetting &r) { return r.align ? Value(*r.align) : Value(); });
    setEach(rows, "FNULL", [](const GridColumnSetting &r) { return Value(r.required); });
    t.commit();
}

void SaveGridTitleSettings(const QList<GridTitleSetting> &rows)
{
    using Value = std::optional<QVariant>;
    DbTransaction t;
    setEach(rows, "fshowname", [](const GridTitleSetting &r) { return Value(r.caption); });
    setEach(rows, "FFONTSIZE", [](const GridTitleSetting &r) { return Value(r.fontSize); });
    setEach(rows, "FFONTNAME", [](const GridTitleSetting &r) { return Value(r.fontName); });
    setEach(rows, "FFONTCOLOR", [](const GridTitleSetting &r) { return Value(r.fontColor); });
    setEach(rows, "FFONTSTYLE", [](const GridTitleSetting &r) { return Value(r.fontStyle); });
    t.commit();
}

void ApplyCompanyGridFixes()
{
    for (const CompanyGridFix &fix : kCompanyGridFixes) {
        // The name must match exactly. An installation whose name is not in the table runs no
        // statement.
        if (SysParas.COMPANYNAME != QString::fromUtf8(fix.company))
            continue;
        const QString value = QString::fromUtf8(fix.value);
        // With copy the value is a column name and becomes part of the SQL, as in "set
        // FStr1=fshowname"; otherwise it is data and is bound.
        QString sql = QStringLiteral("update picxGridsetting set %1=%2")
                          .arg(QLatin1String(fix.column), fix.copy ? value : QStringLiteral("?"));
        // Filled in the order of the placeholders: the value if bound, then the layout, then the
        // column number. A colId counts only when a layout is named; without a layout the update
        // covers every row of the table.
        QVariantList params;
        if (!fix.copy)
            params << value;
        if (fix.layout) {
            sql += QStringLiteral(" where ftablename=?");
            params << QString::fromUtf8(fix.layout);
            if (fix.colId != 0) {
                sql += QStringLiteral(" and FCOLID=?");
                params << fix.colId;
            }
        }
        Data().Exec(sql, params);
    }
}

} // namespace norix
