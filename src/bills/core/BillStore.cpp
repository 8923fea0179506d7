/*
 * Moves a line bill between its table and the form's grid, and judges whether it may be saved. A
 * bill is stored as one row per line with the header values repeated in each row, so loading takes
 * the header from the first row and writing puts the same header in front of every line. A save
 * runs the checks first, then prepares the values from the grid, writes them through one prepared
 * insert and finally brings the grid up to date. The column list settled by the checks must be
 * passed on unchanged, since the prepared values and the insert match it by position. Nothing here
 * opens a transaction: the caller holds one around the recheck, the removal of the old rows and
 * the writing.
 */
#include "bills/core/BillStore.h"
#include "core/RowReader.h"
#include "core/StatusActions.h"
#include "core/uniData.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>

namespace norix {

namespace {

// Turns a stored value into cell text. A negated column is turned back to the sign the user typed:
// a stored -5 shows as 5, and LineInsertValues makes it -5 again on saving.
QString loadText(const QVariant &stored, LoadFormat format, bool negate)
{
    if (format == LoadFormat::Text && !negate)
        return VariantToText(stored);
    bool ok = false;
    double v = stored.toDouble(&ok);
    // A value that is no number stays readable in a text column but leaves a number column blank.
    if (!ok || stored.isNull())
        return format == LoadFormat::Text ? VariantToText(stored) : QString();
    if (negate)
        v = -v;
    if (format == LoadFormat::Text)
        return FloatToText(v);
    // In every format but Text a zero shows as an empty cell; this also catches the negative zero
    // that the sign change above can give.
    if (v == 0)
        return QString();
    switch (format) {
    case LoadFormat::Qty: return FormatFloat(SysParas.qtyround, v);
    case LoadFormat::Price: return FormatFloat(SysParas.priceround, v);
    case LoadFormat::Amount: return FormatFloat(SysParas.jineround, v);
    case LoadFormat::Weight: return FormatFloat(SysParas.weighrround, v);
    default: return FloatToText(v);
    }
}

QString trimmedField(const TStringGridPlus &grid, const char *field, int row)
{
    return grid.CellByField(QString::fromLatin1(field), row).trimmed();
}

} // namespace

LoadedBill LoadLineBill(const QString &table, const QString &interId, TStringGridPlus &grid)
{
    // The table name is joined into the SQL text, where it cannot be bound as a value, so it must
    // be a plain identifier.
    if (!IsPlainIdentifier(table))
        throw DbError(QStringLiteral("表名无效：") + table);
    // The stamp is selected after the star and so is the last column of the record; the header
    // loop below relies on that place. The id is bound twice, as a number for the stamp table and
    // as text for the bill's own rows.
    QSqlQuery q = Data().Exec(QStringLiteral("select *, (select FStamp from cqBillIdStamp where FTableName=? and FID=?) from ") +
                                  table + QStringLiteral(" where FInterID=? order by FEntryID asc"),
                              {table, interId.trimmed().toLongLong(), interId.trimmed()});
    LoadedBill bill;
    grid.BeginUpdate();
    grid.ClearRows(grid.FirstDataRow(), grid.DataRowCount());
    // Leaves the fixed rows, one data row and the footer if shown: with one fixed row and a footer
    // that is 3 rows. The first stored line goes into that data row and the later ones add their
    // own.
    grid.SetRowCount(grid.FixedRows() + 1 + (grid.FooterVisible() ? 1 : 0));
    // Where each load field of the kind goes: (record index, column, format).
    struct Target {
        int index;
        int col;
        LoadFormat format;
        bool negate;
        bool right; // the cell is set right-aligned
    };
    QList<Target> targets;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        // Header, stamp, kind and targets are worked out once, on the first row, and serve for all
        // the others.
        if (bill.lines == 0) {
            const int stampAt = rec.count() - 1; // the last column: the id's stamp
            // An id without a stamp gives NULL here, which reads as 0.
            bill.stamp = q.value(stampAt).toLongLong();
            for (int i = 0; i < stampAt; ++i)
                bill.header.insert(rec.fieldName(i).toLower(), VariantToText(q.value(i)));
            // The kind follows from the stored ftype, as one table can hold several kinds. If none
            // matches, there are no targets and the lines get their numbers only.
            bill.kind = LineBillKindOfRows(table, bill.header.value(QStringLiteral("ftype")).toInt());
            if (bill.kind)
                for (const LineLoadField &lf : bill.kind->loadFields)
                    for (const QString &f : ExpandColumnNames(QString::fromUtf8(lf.field))) {
                        // A field is loaded only when both the grid and the record have it. Column
                        // 0 is left out because it carries the line number.
                        const int col = grid.ColumnOfField(f);
                        const int index = rec.indexOf(f);
                        const bool number = lf.format != LoadFormat::Text && lf.format != LoadFormat::NonZeroText;
                        if (col > 0 && index >= 0)
                            targets.append({index, col, lf.format, bill.kind->IsNegatedColumn(f),
                                            number && bill.kind->loadAlignsNumbersRight});
                    }
        }
        ++bill.lines;
        const int row = bill.lines == 1 ? grid.FirstDataRow() : grid.AddRow();
        grid.SetCells(0, row, QString::number(bill.lines));
        for (const Target &t : targets) {
            grid.SetCells(t.col, row, loadText(q.value(t.index), t.format, t.negate));
            if (t.right)
                grid.SetCellAlignment(t.col, row, TGridAlign::Right);
        }
    }
    if (bill.lines == 0)
        grid.SetCells(0, grid.FirstDataRow(), QStringLiteral("1"));
    grid.EndUpdate();
    return bill;
}

// Decides by the savepanduan setting whether a row counts as a line: "1" asks for model or
// specification, "2" for both, "3" for model, specification or name. Under any other value no row
// counts, so CheckLineBillSave refuses the bill as having no product.
bool LineIsFilled(const TStringGridPlus &grid, int row)
{
    const QString rule = SysParas.savepanduan;
    const bool model = !trimmedField(grid, "FXINGHAO", row).isEmpty();
    const bool spec = !trimmedField(grid, "FGUIGE", row).isEmpty();
    if (rule == QLatin1String("1"))
        return model || spec;
    if (rule == QLatin1String("2"))
        return model && spec;
    if (rule == QLatin1String("3"))
        return model || spec || !trimmedField(grid, "FNAME", row).isEmpty();
    return false;
}

int FilledLineCount(const TStringGridPlus &grid)
{
    int n = 0;
    for (int r = grid.FirstDataRow(); r <= grid.LastDataRow(); ++r)
        if (LineIsFilled(grid, r))
            ++n;
    return n;
}

void RemoveUnfilledLines(TStringGridPlus &grid)
{
    // Goes from the bottom up, so that removing a row does not shift the rows still to be
    // examined.
    for (int r = grid.LastDataRow(); r >= grid.FirstDataRow(); --r) {
        if (LineIsFilled(grid, r))
            continue;
        // Cleared before the removal because the last remaining data row is never removed, and
        // must then be left blank.
        grid.ClearRows(r, 1);
        if (grid.DataRowCount() > 1)
            grid.RemoveRows(r, 1);
    }
}

// Returns the caption of a required column with an empty cell, or a zero in a number column; empty
// text means no gap was found. The columns are walked in display order and a later gap replaces an
// earlier one, so with gaps in the second and fifth columns the fifth is named.
QString RequiredColumnGap(const TStringGridPlus &grid)
{
    QString caption;
    for (int col : grid.ColumnOrder()) {
        const TCols *c = grid.Cols(col);
        if (col == 0 || !c || c->FNULL == 0)
            continue;
        const bool number = c->FEDITORTYPE.trimmed().compare(QLatin1String("edFloat"), Qt::CaseInsensitive) == 0;
        for (int r = grid.FirstDataRow(); r <= grid.LastDataRow(); ++r) {
            const QString text = grid.Cells(col, r).trimmed();
            bool gap = text.isEmpty();
            if (number && !gap) {
                const auto v = TryCellNumber(text);
                if (!v)
                    return caption; // an unreadable number ends the examination
                gap = *v == 0;
            }
            if (gap) {
                // One gap settles the column, so the break leaves only the row loop and the next
                // column is still examined.
                caption = c->fshowname;
                break;
            }
        }
    }
    return caption;
}

// Names the first saved number cell whose text cannot be read, searching row by row. Lines are
// counted from 1 at the first data row, whatever the number of fixed rows above.
QString NumberGap(const LineBillKind &kind, const TStringGridPlus &grid, const QStringList &savedColumns)
{
    QList<int> numeric;
    for (const QString &f : savedColumns)
        if (kind.IsNumericLineField(f))
            numeric << grid.ColumnOfField(f);
    for (int r = grid.FirstDataRow(); r <= grid.LastDataRow(); ++r)
        for (int col : numeric)
            if (col > 0 && !TryCellNumber(grid.Cells(col, r)))
                return QStringLiteral("第%1行【%2】").arg(r - grid.FirstDataRow() + 1).arg(grid.Cols(col)->fshowname);
    return {};
}

namespace {

// The boxes of the header columns a refusal names.
QString headerCaption(const QString &column)
{
    // Keyed in lower case; a column without an entry is shown under its own name.
    static const QHash<QString, QString> captions = {{QStringLiteral("fdate"), QStringLiteral("日期")},
                                                     {QStringLiteral("fselfshoukuandate"), QStringLiteral("收款日期")},
                                                     {QStringLiteral("fselfshoukuanamount"), QStringLiteral("本次收款")}};
    return QStringLiteral("【") + captions.value(column.toLower(), column) + QStringLiteral("】");
}

} // namespace

// Returns the first refusal of a date or number, header before lines, or empty text when all pass.
// Unreadable line numbers are passed over here, so NumberGap has to run before it.
QString StoredValueRefusal(const LineBillKind &kind, const BillHeader &header, const TStringGridPlus &grid,
                           const QStringList &savedColumns)
{
    for (const QString &c : kind.HeaderColumns()) {
        const QString text = header.value(c.toLower());
        QString refusal;
        if (kind.IsDateHeaderField(c))
            refusal = StoredDateRefusal(headerCaption(c), text);
        else if (const auto v = kind.IsNumericHeaderField(c) ? TryCellNumber(text) : std::nullopt)
            refusal = StoredNumberRefusal(headerCaption(c), *v);
        if (!refusal.isEmpty())
            return refusal;
    }
    struct Column {
        int col;
        bool number;
        bool date;
    };
    QList<Column> cols;
    for (const QString &f : savedColumns) {
        const int col = grid.ColumnOfField(f);
        // The column's editor decides whether a line field is a date; the test of col comes first
        // because a field the grid lacks has no column to look at.
        const bool date = col > 0 && LayoutEditor(*grid.Cols(col)) == TGridEditor::DateEdit;
        if (col > 0 && (kind.IsNumericLineField(f) || date))
            cols.append({col, kind.IsNumericLineField(f), date});
    }
    for (int r = grid.FirstDataRow(); r <= grid.LastDataRow(); ++r)
        for (const Column &c : cols) {
            const QString field = QStringLiteral("第%1行【%2】").arg(r - grid.FirstDataRow() + 1).arg(grid.Cols(c.col)->fshowname);
            const QString text = grid.Cells(c.col, r);
            QString refusal;
            // A field that is both numeric and edited as a date is checked as a number, the way
            // LineInsertValues stores it.
            if (c.number) {
                if (const auto v = TryCellNumber(text))
                    refusal = StoredNumberRefusal(field, *v);
            } else if (c.date) {
                refusal = StoredDateRefusal(field, text);
            }
            if (!refusal.isEmpty())
                return refusal;
        }
    return {};
}

// Lists the grid fields to insert beside the header columns. A field that is already a header
// column, or that repeats in another letter case, is dropped, since the insert must not name a
// column twice.
QStringList LineInsertColumns(const LineBillKind &kind, const TStringGridPlus &grid)
{
    QStringList header;
    for (const QString &h : kind.HeaderColumns())
        header << h.toUpper();
    QStringList columns;
    for (const QString &f : SavedColumnFields(grid)) {
        const QString name = f.trimmed();
        // These names go into the text of the insert statement, so anything but a plain identifier
        // stops the save with an error.
        if (!IsPlainIdentifier(name))
            throw DbError(QStringLiteral("表格列名无效：") + name);
        if (!header.contains(name.toUpper()) && !columns.contains(name, Qt::CaseInsensitive))
            columns << name;
    }
    return columns;
}

// Gives one list of values per data row, each in the order of columns. The sign is turned only for
// number fields; a negated quantity typed as 5 is stored as -5.
QList<QVariantList> LineInsertValues(const LineBillKind &kind, const TStringGridPlus &grid, const QStringList &columns)
{
    struct Column {
        int col;
        bool number;
        bool negate;
    };
    QList<Column> cols;
    for (const QString &f : columns)
        cols.append({grid.ColumnOfField(f), kind.IsNumericLineField(f), kind.IsNegatedColumn(f)});
    QList<QVariantList> lines;
    for (int row = grid.FirstDataRow(); row <= grid.LastDataRow(); ++row) {
        QVariantList values;
        values.reserve(cols.size());
        for (const Column &c : cols) {
            // A field without a usable grid column still yields a value, so the later values keep
            // their places.
            const QString text = c.col > 0 ? grid.Cells(c.col, row) : QString();
            if (!c.number) {
                values << StoredText(text);
                continue;
            }
            const double v = CellNumber(text);
            values << (c.negate ? -v : v);
        }
        lines << values;
    }
    return lines;
}

// Judges by the status in the database, not by what the form shows, because another window may
// have changed or deleted the bill since it was loaded. A new bill has no rows yet and is not
// refused.
QString StoredSaveRefusal(const LineBillKind &kind, const QString &interId)
{
    if (interId.trimmed().isEmpty() || interId.trimmed() == QLatin1String("0"))
        return {};
    const QString where = QStringLiteral("where FInterID=?");
    if (CountRows(kind.Table(), QStringLiteral("FInterID"), where, {interId.trimmed()}) == 0)
        return BillDeletedRefusal("保存");
    return kind.SaveRefusal(LookupField(kind.Table(), QStringLiteral("FBillStatus"), where, {interId.trimmed()}).trimmed());
}

// Looks through the whole table without regard to ftype, so kinds that share a table also share
// their numbers. A saved bill leaves out its own rows, which all carry the number being tested.
bool BillNumberTaken(const LineBillKind &kind, const QString &billNo, const QString &interId)
{
    if (interId.trimmed() == QLatin1String("0"))
        return CountRows(kind.Table(), QStringLiteral("FInterID"), QStringLiteral("where FBillNo=?"), {billNo}) > 0;
    return CountRows(kind.Table(), QStringLiteral("FInterID"), QStringLiteral("where FBillNo=? and FInterID<>?"),
                     {billNo, interId.trimmed()}) > 0;
}

// Returns the number itself if it is free, otherwise counts up its trailing digits until one is.
// With XS-0099 taken, the stem is "XS-", the width 4 and the next try XS-0100. A number without
// trailing digits gets a counter from 1: ABC becomes ABC1.
QString FreeBillNumber(const LineBillKind &kind, const QString &billNo)
{
    int digits = 0;
    while (digits < billNo.size() && billNo.at(billNo.size() - 1 - digits).isDigit())
        ++digits;
    const QString stem = billNo.left(billNo.size() - digits);
    QString number = billNo;
    // A counter too long for 64 bits counts on in its last 18 digits.
    qint64 counter = digits ? billNo.right(std::min(digits, 18)).toLongLong() : 0;
    // Of 20 trailing digits the first two are kept here as fixed text and only the last 18 count
    // up.
    const QString head = digits > 18 ? billNo.mid(stem.size(), digits - 18) : QString();
    const int width = std::min(digits, 18);
    while (BillNumberTaken(kind, number, QStringLiteral("0"))) {
        ++counter;
        // The width pads with zeros but does not cut, so A99 goes on to A100.
        number = stem + head + QStringLiteral("%1").arg(counter, width, 10, QLatin1Char('0'));
    }
    return number;
}

// Runs the checks in a fixed order and stops at the first refusal; an empty refusal means the bill
// may be written. On success the columns are handed back for PrepareLines and WriteBillLines. The
// grid may already have lost its unfilled lines when a later check refuses.
LineSaveCheck CheckLineBillSave(const LineBillKind &kind, const QString &interId, const BillHeader &header,
                                TStringGridPlus &grid)
{
    LineSaveCheck c;
    const auto refuse = [&c](const QString &text, LineSaveFocus focus = LineSaveFocus::None, int icon = 64) {
        c.refusal = text;
        c.focus = focus;
        c.icon = icon;
        return c;
    };
    const bool isNew = interId.trimmed() == QLatin1String("0");
    const QString locked = StoredSaveRefusal(kind, interId);
    if (!locked.isEmpty())
        return refuse(locked);
    for (const LineRequiredBox &b : kind.requiredBoxes)
        if (header.value(QString::fromLatin1(b.column).toLower()).trimmed().isEmpty())
            return refuse(QString::fromUtf8(b.refusal), b.focus);
    const QString billNo = header.value(QStringLiteral("fbillno")).trimmed();
    if (billNo.isEmpty())
        return refuse(QStringLiteral("必须输入【单号】！"), LineSaveFocus::BillNo);
    // Only a saved bill is tested here; the number of a new one is drawn and made free by
    // SaveLineBill inside its transaction.
    if (!isNew && BillNumberTaken(kind, billNo, interId))
        return refuse(kBillNumberTaken, LineSaveFocus::OwnNo);
    c.columns = LineInsertColumns(kind, grid);
    if (c.columns.isEmpty())
        return refuse(QStringLiteral("表格没有保存的列，请检查表格设置！"), LineSaveFocus::None, 48);
    // Counted before the removal below, so a grid without any filled line is refused with its
    // contents untouched.
    if (FilledLineCount(grid) == 0)
        return refuse(QStringLiteral("必须在表格至少录入一个产品！"));
    // Must come before the cell checks: an unfilled row would otherwise count as a gap, and the
    // line numbers in the messages would not match the lines that get saved.
    RemoveUnfilledLines(grid);
    const QString gap = RequiredColumnGap(grid);
    if (!gap.isEmpty())
        return refuse(QStringLiteral("【") + gap + QStringLiteral("】列数据录入不完整，请检查！"), LineSaveFocus::None, 48);
    const QString badNumber = NumberGap(kind, grid, c.columns);
    if (!badNumber.isEmpty())
        return refuse(badNumber + QStringLiteral("不是有效的数字，请检查！"), LineSaveFocus::None, 48);
    const QString badValue = StoredValueRefusal(kind, header, grid, c.columns);
    if (!badValue.isEmpty())
        return refuse(badValue, LineSaveFocus::None, 48);
    return c;
}

// Repeats inside the transaction the two checks whose answer depends on other bills or windows:
// the stored status and the number. The checks of header and grid need no second run.
LineSaveCheck RecheckSavedBill(const LineBillKind &kind, const QString &interId, const QString &billNo)
{
    LineSaveCheck c;
    c.refusal = StoredSaveRefusal(kind, interId);
    if (c.refusal.isEmpty() && BillNumberTaken(kind, billNo, interId)) {
        c.refusal = kBillNumberTaken;
        c.focus = LineSaveFocus::OwnNo;
    }
    return c;
}

// Builds the values to insert and the cost text of each line without touching the grid, so a
// failed save leaves the cells as typed. Entry n of values and costs belongs to grid row first +
// n.
PreparedLines PrepareLines(const LineBillKind &kind, const TStringGridPlus &grid, const QStringList &columns)
{
    // A number field is prepared as trimmed text, "0" when empty, "," removed.
    const auto prepared = [&](const char *f, int row) {
        QString t = grid.CellByField(QString::fromLatin1(f), row).trimmed();
        t.remove(QLatin1Char(','));
        return t.isEmpty() ? QStringLiteral("0") : t;
    };
    int costIndex = -1;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(QLatin1String("FGRCB"), Qt::CaseInsensitive) == 0)
            costIndex = i;
    PreparedLines p;
    p.values = LineInsertValues(kind, grid, columns);
    const int first = grid.FirstDataRow();
    for (int n = 0; n < int(p.values.size()); ++n) {
        QString cost = prepared("FGRCB", first + n);
        // The comparison is on text: an empty cost becomes "0" and takes the price, while "0.00"
        // stays. With an empty cost and a price of 1,250.5 the cost text is 1250.5.
        if (SysParas.GRCBZERO == QLatin1String("1") && cost == QLatin1String("0")) {
            cost = prepared("FPRICE", first + n);
            // Without FGRCB among the saved columns only the cost text takes the price; no stored
            // value changes and ShowSavedLines has no cell to fill.
            if (costIndex >= 0) {
                p.values[n][costIndex] = CellNumber(cost);
                p.costFromPrice << n;
            }
        }
        p.costs << cost;
    }
    return p;
}

// Gives the header values in the order of kind.HeaderColumns(), which the insert uses too. Id,
// type, number, status and make time come from the kind and the arguments, so the texts of their
// boxes are not what gets stored.
QVariantList HeaderInsertValues(const LineBillKind &kind, const BillHeader &header, qint64 id, const QString &billNo,
                                const QString &status, const QString &makeTime)
{
    QVariantList head;
    for (const QString &c : kind.HeaderColumns()) {
        const QString lc = c.toLower();
        if (lc == QLatin1String("finterid"))
            head << id;
        else if (lc == QLatin1String("fentryid"))
            head << 0;
        else if (lc == QLatin1String("ftype"))
            head << kind.ftype;
        else if (lc == QLatin1String("fbillno"))
            head << billNo;
        else if (lc == QLatin1String("fbillstatus"))
            head << status;
        else if (lc == QLatin1String("fzhidantime"))
            head << StoredText(makeTime);
        else if (kind.IsNumericHeaderField(c))
            head << CellNumber(header.value(lc));
        else
            head << StoredText(header.value(lc).trimmed());
    }
    return head;
}

// Inserts the lines numbered from 1 in grid order, calling each with the index from 0 after its
// row is written. The header is taken by value because its line number changes with every row, and
// it must contain FEntryID.
void WriteBillLines(const LineBillKind &kind, const QStringList &columns, QVariantList header,
                    const PreparedLines &lines, const std::function<void(int)> &each)
{
    const int entryAt = int(kind.HeaderColumns().indexOf(QStringLiteral("FEntryID")));
    TBillRowWriter writer(kind, columns);
    for (int n = 0; n < int(lines.values.size()); ++n) {
        header[entryAt] = n + 1;
        writer.Write(header, lines.values.at(n));
        if (each)
            each(n);
    }
}

// Called after the commit, so the grid shows ids, line numbers and costs only once they are
// stored. The numbers n + 1 are those WriteBillLines gave.
void ShowSavedLines(const LineBillKind &kind, TStringGridPlus &grid, const QString &interId, const PreparedLines &lines)
{
    const int first = grid.FirstDataRow();
    grid.BeginUpdate();
    grid.Renumber();
    for (int n = 0; n < int(lines.values.size()); ++n) {
        grid.SetCellByField(QStringLiteral("finterid"), first + n, interId);
        grid.SetCellByField(QStringLiteral("fentryid"), first + n, QString::number(n + 1));
    }
    for (int n : lines.costFromPrice)
        grid.SetCellByField(QStringLiteral("FGRCB"), first + n, lines.costs.at(n));
    grid.EndUpdate();
    if (SysParas.savehint == QLatin1String("1"))
        MessageInfo(kind.Caption() + QStringLiteral("保存成功。"));
}

// Keeps the prepared insert and the header of the row before, against which Write compares.
struct TBillRowWriter::Impl {
    std::unique_ptr<RowWriter> writer;
    QVariantList header; // the header values bound
};

TBillRowWriter::TBillRowWriter(const LineBillKind &kind, const QStringList &lineColumns) : d(std::make_unique<Impl>())
{
    // Header columns first, then line columns: Write binds by position in this same order. For
    // three columns the repeated "?,?,?," loses its last comma.
    const QStringList all = kind.HeaderColumns() + lineColumns;
    d->writer = std::make_unique<RowWriter>(QStringLiteral("insert into ") + kind.Table() + QStringLiteral(" (") +
                                            all.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                            QStringLiteral("?,").repeated(int(all.size())).chopped(1) + QLatin1Char(')'));
}

// Defined here because destroying the unique_ptr needs the complete Impl.
TBillRowWriter::~TBillRowWriter() = default;

void TBillRowWriter::Write(const QVariantList &headerValues, const QVariantList &lineValues)
{
    // The header values every line shares stay bound from the line before; only those that
    // changed (the line number) are bound again.
    const bool same = d->header.size() == headerValues.size();
    int i = 0;
    for (const QVariant &v : headerValues) {
        // Null state and type are compared besides the value, since QVariant finds a null and an
        // empty string equal, and likewise an integer 1 and a double 1.0, though they would be
        // stored differently. On the first row the sizes differ and everything is bound.
        if (!same || !v.isNull() != !d->header.at(i).isNull() || v.typeId() != d->header.at(i).typeId() ||
            v != d->header.at(i))
            d->writer->Bind(i, v);
        ++i;
    }
    d->header = headerValues;
    // The index runs on from the header, so the line values fill the remaining places; they are
    // bound anew for every row.
    for (const QVariant &v : lineValues)
        d->writer->Bind(i++, v);
    d->writer->Run();
}

} // namespace norix
