/*
 * Builds ready-made report grids from specs that give tables, columns, filters and captions:
 * grouped, line, two-level, balance, ledger and bill statement reports. Init lays out captions and
 * one empty data row; Fill then checks for a refusal where the family has one, reads the database,
 * writes the rows and finishes the footer, so Init must come before Fill. The families built on a
 * source share one chain: where() makes the conditions and their bound values, selectList() the
 * fields, fillRows() the cells and footer() the sums. The balance and ledger grids collect their
 * rows in memory first, and the bill statement takes its columns from a stored layout. The number
 * patterns come from SysParas at each run, and the grids keep nothing but their spec between runs.
 */
#include "reports/core/ReportFamilies.h"
#include "core/Nocase.h"
#include "core/RowReader.h"
#include "core/uniData.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniFunctionBalance.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <charconv>
#include <vector>

namespace norix {

TGridColor ReportFooterColor() { return TGridColor::FromBgr(14206708); }
TGridColor ReportSubtotalColor() { return TGridColor::FromBgr(13883868); }

namespace {

const QString kTotal = QStringLiteral("合计");

// Decides three things for a column: that it is aligned right unless it says otherwise, that the
// grid types it as a number, and that its cells go through a number pattern instead of being shown
// as text.
bool numeric(TReportFormat f) { return f == TReportFormat::Qty || f == TReportFormat::Price || f == TReportFormat::Amount; }

QString pattern(TReportFormat f)
{
    // Read from SysParas on each call, so a changed rounding setting takes effect at the next
    // fill. Text and Date have no pattern and must not reach FormatFloat with this empty result.
    switch (f) {
    case TReportFormat::Qty: return SysParas.qtyround;
    case TReportFormat::Price: return SysParas.priceround;
    case TReportFormat::Amount: return SysParas.jineround;
    default: return {};
    }
}

// A value as its column shows it; an empty number shows as zero.
QString cellText(const QVariant &v, TReportFormat f)
{
    switch (f) {
    case TReportFormat::Text: return v.isNull() ? QString() : v.toString();
    // The first ten characters are the day of a stored date and time: "2024-03-05 14:20:00" shows
    // as "2024-03-05".
    case TReportFormat::Date: return v.isNull() ? QString() : v.toString().left(10);
    default: return FormatFloat(pattern(f), v.isNull() ? 0.0 : v.toDouble());
    }
}

// The same for a value of the row reader.
QString cellText(const RowReader &r, int i, TReportFormat f)
{
    switch (f) {
    case TReportFormat::Text: return r.Text(i);
    case TReportFormat::Date: return r.Text(i).left(10);
    default: return FormatFloat(pattern(f), r.Number(i));
    }
}

TGridAlign alignOf(const TReportColumn &c)
{
    // An alignment given by the column wins; Default means that none was given, so numbers go
    // right and the rest stays with the grid's own default.
    if (c.align != TGridAlign::Default)
        return c.align;
    return numeric(c.format) ? TGridAlign::Right : TGridAlign::Default;
}

// The conditions of a run: not void, in the date range, the filters.
struct Where {
    // Starts with " where " and can be appended straight after a table name. The question marks in
    // it and the entries of args must stay in the same order.
    QString sql;
    QVariantList args;
    // Set when a required filter is empty. The sql then lacks that filter and would read too many
    // rows, so Fill has to test this before it runs the statement.
    std::optional<TReportRefusal> refusal;
};

// Builds the conditions shared by the source-based reports. Date and filter values are bound,
// while field names and the extra condition are program text put into the statement as they stand.
Where where(const TReportSource &s, const TReportInput &in)
{
    Where w;
    // A null status counts as not void because of the ifnull; a plain comparison with null would
    // drop the row. The range ends before the day after `to`: for 1 to 31 March the upper bound is
    // 1 April, so a bill at 14:20 on the 31st is still counted.
    w.sql = QStringLiteral(" where ifnull(FBillStatus,'')<>'已作废' and %1>=? and %1<?").arg(s.dateField);
    w.args << DateText(in.from) << DateText(in.to.addDays(1));
    // The brackets keep an "or" inside the condition from widening the status and date tests
    // before it.
    if (!s.condition.isEmpty())
        w.sql += QStringLiteral(" and (%1)").arg(s.condition);
    for (const TReportFilter &f : s.filters) {
        const QString text = in.Box(f.box).trimmed();
        switch (f.match) {
        case TFilterMatch::ContainsWhenGiven:
            // Leaves the switch without adding a test, so rows with a null field stay in. A filled
            // box falls through to the Contains case.
            if (text.isEmpty())
                break;
            [[fallthrough]];
        case TFilterMatch::Contains:
            // With an empty box this test is still added, and a null field never satisfies a like,
            // so rows without a value drop out. That is the difference from ContainsWhenGiven.
            w.sql += QStringLiteral(" and %1 like ? escape '\\'").arg(f.field);
            w.args << ReportContainsPattern(text);
            break;
        case TFilterMatch::Equals:
            // The first empty required box gives the message and the focus; later ones do not
            // replace it.
            if (text.isEmpty()) {
                if (!w.refusal)
                    w.refusal = TReportRefusal{f.emptyMessage, f.box};
                break;
            }
            w.sql += QStringLiteral(" and %1=?").arg(f.field);
            w.args << text;
            break;
        }
    }
    return w;
}

// Field i of the result is column i of the list, and fillRows relies on that. In a grouped
// statement a summed column is wrapped in sum(), unless it is marked as aggregate because its
// expression already does the aggregation.
QString selectList(const QList<TReportColumn> &columns, bool grouped)
{
    QStringList out;
    for (const TReportColumn &c : columns)
        out << (grouped && c.sum && !c.aggregate ? QStringLiteral("sum(") + c.expr + QLatin1Char(')') : c.expr);
    return out.join(QStringLiteral(", "));
}

// The columns that are not summed form the group key, hidden ones included, so a hidden id splits
// two groups whose visible texts are equal. A column with an aggregate expression must therefore
// be marked as summed, or its aggregate would end up in the group by.
QStringList keyExprs(const QList<TReportColumn> &columns)
{
    QStringList out;
    for (const TReportColumn &c : columns)
        if (!c.sum)
            out << c.expr;
    return out;
}

// Captions, colours, column alignments and sorting of a report grid; one empty data row.
void initGrid(TStringGridPlus &g, const QStringList &captions, const QList<TReportColumn> &columns, int firstCol)
{
    g.BeginUpdate();
    g.SetFooterVisible(false);
    // Header, one empty data row and footer. The fill code counts on this single data row: the
    // first record goes into it and further records add rows.
    g.SetRowCount(3);
    g.Clear();
    g.SetHeaderRow(captions, {30});
    g.SetFooterVisible(true);
    g.SetFooterColor(ReportFooterColor());
    // Only the columns of the list are set here. Those before `firstCol` (line number, group
    // marker) and a button column after the list are left to the caller.
    for (int i = 0; i < columns.size(); ++i) {
        g.SetColAlignment(firstCol + i, alignOf(columns.at(i)));
        g.SetColType(firstCol + i, numeric(columns.at(i).format) ? TColType::Number : TColType::Text);
    }
    g.EndUpdate();
}

QStringList captionsOf(const QList<TReportColumn> &columns)
{
    QStringList out;
    for (const TReportColumn &c : columns)
        out << c.caption;
    return out;
}

// Runs a statement and writes each record into a row of the grid from column `firstCol`
// (the grid holds one empty data row and the footer; a row is added for every record after
// the first). `each` sees a record's row, the record and its texts before they are written,
// may change the texts and add rows, and returns the row that takes them. Returns the
// number of records. Rows are written straight into the grid, one list of texts reused.
// `sums` (without `each`) gets, per column, the sum of its summed column's cells over the
// rows, each as its text reads (what the footer's column sum reads back from the cells).
using TRowHook = std::function<int(int row, const RowReader &q, QStringList &texts)>;
int fillRows(TStringGridPlus &g, const TReportStatement &st, const QList<TReportColumn> &columns, int firstCol,
             const TRowHook &each = {}, std::vector<double> *sums = nullptr)
{
    // The statement has to select its fields in the order of `columns`, as selectList does,
    // because values are fetched by position.
    RowReader q(st.sql, st.args);
    QStringList texts(firstCol + columns.size());
    QStringList patterns; // each number column's pattern, taken once
    for (const TReportColumn &c : columns)
        patterns << pattern(c.format);
    if (sums)
        sums->assign(size_t(columns.size()), 0.0);
    int records = 0;
    int row = g.FirstDataRow();
    while (q.Next()) {
        // The first record takes the row that Init left, so three records add two rows and an
        // empty result leaves one blank data row.
        if (records > 0)
            row = g.AddRow();
        ++records;
        for (int i = 0; i < columns.size(); ++i) {
            const TReportColumn &c = columns.at(i);
            QString &text = texts[firstCol + i];
            // Receives the value that the formatted text reads as. Adding this up keeps the footer
            // in line with the cells: with a two-decimal pattern three values of 0.333 show as
            // 0.33 and sum to 0.99, not 0.999.
            double shown = 0;
            if (numeric(c.format))
                text = FormatFloat(patterns.at(i), q.Number(i), &shown);
            else
                text = cellText(q, i, c.format);
            // A summed column that is shown as text counts by the number its text holds, and as
            // zero when it holds none.
            if (sums && c.sum)
                (*sums)[size_t(i)] += numeric(c.format) ? shown : TryCellNumber(text).value_or(0);
        }
        // Set before the hook runs, so a hook may put its own number in column 0. Columns between
        // 0 and `firstCol` are not touched here and keep what the hook wrote.
        texts[0] = QString::number(records);
        // The hook may return another row than the one it was given; the texts go into the
        // returned row.
        g.SetRowTexts(each ? each(row, q, texts) : row, texts);
    }
    return records;
}

// Footer: precision from the quantity and price patterns, the sums of the summed columns.
// `totals` (one per column) replaces the column sums of rows that are not all lines.
void footer(TStringGridPlus &g, const QList<TReportColumn> &columns, int firstCol, int labelCol, const QString &label,
            const std::vector<double> *totals = nullptr)
{
    const QString format = TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.priceround);
    g.SetFooterFormat(format);
    // CalcFooterSum adds up the cells of the column, so it fits only grids whose rows are all
    // lines. Callers with subtotal rows, or with sums already added up during the fill, pass
    // `totals`.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).sum) {
            if (totals)
                g.ShowFooterSum(firstCol + i, (*totals)[size_t(i)]);
            else
                g.CalcFooterSum(firstCol + i);
            g.SetCellAlignment(firstCol + i, g.FooterRow(), TGridAlign::Right);
        }
    // Written after the sums, so the label replaces a sum if both fall into the same column.
    g.SetCells(labelCol, g.FooterRow(), label);
    g.SetCellAlignment(labelCol, g.FooterRow(), TGridAlign::Center);
}

QList<int> hiddenOf(const QList<TReportColumn> &columns, int firstCol)
{
    // Gives grid column numbers, not positions in the list: with `firstCol` 2 a hidden first
    // column is reported as 2.
    QList<int> out;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).hidden)
            out << firstCol + i;
    return out;
}

// ---- grouped summary ----------------------------------------------------------------------

class GroupedSummaryGrid : public TReportGrid {
public:
    // One row per distinct set of key values, with an optional button column at the end that leads
    // to the detail window. At least one column must be a key, as the group by would otherwise be
    // left without an expression.
    GroupedSummaryGrid(TReportSource s, QList<TReportColumn> c, bool b) : source(std::move(s)), columns(std::move(c)), button(b) {}

    void Init(TStringGridPlus &g) const override
    {
        // The empty caption is that of the line number in column 0, which is why the report
        // columns start at 1. With a button the last caption stands at columns.size() + 1, the
        // same column Fill puts the buttons in.
        QStringList captions = QStringList{QString()} + captionsOf(columns);
        if (button)
            captions << QStringLiteral("明细报表");
        initGrid(g, captions, columns, 1);
        if (button)
            g.SetColAlignment(captions.size() - 1, TGridAlign::Center);
    }

    TReportStatement Statement(const TReportInput &in) const override
    {
        const Where w = where(source, in);
        // The same keys group and order the rows, so the result comes sorted by the first key
        // column, then the next.
        const QString keys = keyExprs(columns).join(QStringLiteral(", "));
        return {QStringLiteral("select ") + selectList(columns, true) + QStringLiteral(" from ") + source.table + w.sql +
                    QStringLiteral(" group by ") + keys + QStringLiteral(" order by ") + keys,
                w.args};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        // Tested before the grid is touched, since a refusal must leave it as Init set it up.
        if (auto r = where(source, in).refusal)
            return r;
        g.BeginUpdate();
        std::vector<double> sums;
        const int records = fillRows(g, Statement(in), columns, 1, {}, &sums);
        // Counts records, not grid rows, so the blank row of an empty result gets no button.
        if (button)
            for (int i = 0; i < records; ++i)
                g.AddButton(int(columns.size()) + 1, g.FirstDataRow() + i, QStringLiteral("点击查看"));
        // Skips columns that are hidden or summed and stops at the last one at the latest. With a
        // hidden id, a name and a summed quantity `label` ends at 1, and the text goes into grid
        // column 2, under the name.
        int label = 0; // under the first key column shown
        while (label + 1 < columns.size() && (columns.at(label).hidden || columns.at(label).sum))
            ++label;
        footer(g, columns, 1, 1 + label, kTotal, &sums);
        g.EndUpdate();
        return std::nullopt;
    }

    QList<int> HiddenColumns() const override { return hiddenOf(columns, 1); }
    bool SortOnClick() const override { return true; }

private:
    TReportSource source;
    QList<TReportColumn> columns;
    bool button;
};

// ---- line detail --------------------------------------------------------------------------

class LineDetailGrid : public TReportGrid {
public:
    // One row per record of the source, without grouping. The footer uses fixed positions, so the
    // column list needs at least five entries.
    LineDetailGrid(TReportSource s, QList<TReportColumn> c) : source(std::move(s)), columns(std::move(c)) {}

    void Init(TStringGridPlus &g) const override
    {
        initGrid(g, QStringList{QString()} + captionsOf(columns), columns, 1);
        for (int c : HiddenColumns())
            g.SetColWidth(c, 0);
    }

    // Summed columns are selected as they are; their sum mark only matters for the footer. Rows of
    // equal date have no fixed order among themselves.
    TReportStatement Statement(const TReportInput &in) const override
    {
        const Where w = where(source, in);
        return {QStringLiteral("select ") + selectList(columns, false) + QStringLiteral(" from ") + source.table + w.sql +
                    QStringLiteral(" order by ") + source.dateField,
                w.args};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        if (auto r = where(source, in).refusal)
            return r;
        g.BeginUpdate();
        std::vector<double> sums;
        fillRows(g, Statement(in), columns, 1, {}, &sums);
        // Has to follow fillRows, because the footer moves down with each added row. Grid columns
        // 3 and 4 are joined in the footer and the label goes into column 5.
        g.MergeCells(3, g.FooterRow(), 2, 1);
        footer(g, columns, 1, 5, kTotal, &sums);
        g.EndUpdate();
        return std::nullopt;
    }

    QList<int> HiddenColumns() const override { return hiddenOf(columns, 1); }

private:
    TReportSource source;
    QList<TReportColumn> columns;
};

// ---- two levels with subtotals ------------------------------------------------------------

class TwoLevelGrid : public TReportGrid {
public:
    // The first `groups` columns identify a group. `order` has to begin with their expressions,
    // because Fill sees a new group only where neighbouring records differ: a group whose records
    // were scattered would get several subtotal rows. It also serves as the group by, so columns
    // that are not summed belong in it.
    TwoLevelGrid(TReportSource s, QString marker, QList<TReportColumn> c, int groups, QStringList order, QString label)
        : source(std::move(s)), markerCaption(std::move(marker)), columns(std::move(c)), groupColumns(groups),
          orderBy(std::move(order)), subtotalLabel(std::move(label))
    {
    }

    void Init(TStringGridPlus &g) const override
    {
        // Column 1 holds the group marker and is hidden, so the report columns start at 2. The
        // same offset is used for the cells, the footer and the hidden columns.
        initGrid(g, QStringList{QString(), markerCaption} + captionsOf(columns), columns, 2);
    }

    TReportStatement Statement(const TReportInput &in) const override
    {
        const Where w = where(source, in);
        return {QStringLiteral("select ") + selectList(columns, true) + QStringLiteral(" from ") + source.table + w.sql +
                    // grouped in the order of the rows, so one sort serves both
                    QStringLiteral(" group by ") + orderBy.join(QStringLiteral(", ")) +
                    QStringLiteral(" order by ") + orderBy.join(QStringLiteral(", ")),
                w.args};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        if (auto r = where(source, in).refusal)
            return r;
        g.BeginUpdate();
        // Each group's lines, then its subtotal row. Groups are told apart field by field,
        // never by their fields joined into one text. Subtotals and the footer sum the line
        // values as shown; the footer leaves the subtotal rows out.
        const int n = int(columns.size());
        // `sums` starts again with each group, while `totals` runs over the whole result and feeds
        // the footer.
        std::vector<double> sums(size_t(n), 0.0), totals(size_t(n), 0.0);
        QStringList group(groupColumns);
        QString marker;
        int lineNo = 0;
        // Turns a row into the subtotal of the group read so far and clears the sums for the next.
        // A sum of zero leaves its cell empty. It must run before the values of the next group's
        // first line are added.
        auto subtotal = [&](int row) {
            g.SetRowColor(row, ReportSubtotalColor());
            g.SetCells(2, row, subtotalLabel);
            g.SetCellAlignment(2, row, TGridAlign::Center);
            for (int c = 0; c < n; ++c) {
                if (columns.at(c).sum && sums[size_t(c)] != 0)
                    g.SetCells(2 + c, row, FormatFloat(pattern(columns.at(c).format), sums[size_t(c)]));
                sums[size_t(c)] = 0;
            }
        };
        // For records of the groups A, A, B the grid gets five rows: two lines of A, its subtotal,
        // one line of B and its subtotal. The third record arrives with the fourth row, which
        // becomes A's subtotal, and a further row is added for the record itself.
        fillRows(g, Statement(in), columns, 2, [&](int row, const RowReader &q, QStringList &texts) {
            bool sameGroup = lineNo > 0;
            // Compares the values of the record, not the cell texts, since repeated group texts
            // are blanked below. The first record has nothing to compare with and starts a group.
            for (int c = 0; c < groupColumns && sameGroup; ++c)
                sameGroup = q.Text(c) == group.at(c);
            if (!sameGroup) {
                // The first group has no predecessor, so no subtotal row comes before it.
                if (lineNo > 0) {
                    subtotal(row); // this row becomes the previous group's subtotal row
                    row = g.AddRow();
                }
                for (int c = 0; c < groupColumns; ++c)
                    group[c] = q.Text(c);
                marker = group.join(QStringLiteral(" / ")); // hidden: the group, for the eye only
            }
            // Numbers run on over the groups, and subtotal rows take none.
            texts[0] = QString::number(++lineNo);
            texts[1] = marker;
            for (int c = 0; c < n; ++c) {
                // The group fields show on the first line of a group and stay blank on its other
                // lines; the hidden marker in column 1 still carries them on each line.
                if (sameGroup && c < groupColumns)
                    texts[2 + c].clear();
                if (columns.at(c).sum) {
                    // Reads the number back from the formatted text, so that subtotals and footer
                    // match what a reader adds up from the lines.
                    const double v = CellNumber(texts[2 + c]);
                    sums[size_t(c)] += v;
                    totals[size_t(c)] += v;
                }
            }
            return row;
        });
        // The last group's subtotal row (the only row of an empty result).
        subtotal(lineNo > 0 ? g.AddRow() : g.FirstDataRow());
        // Passes `totals`, because a sum over the cells would count each line twice: lines of 10
        // and 5 with their subtotal of 15 would give 30.
        footer(g, columns, 2, 2, QStringLiteral("所有合计"), &totals);
        g.EndUpdate();
        return std::nullopt;
    }

    QList<int> HiddenColumns() const override { return QList<int>{1} + hiddenOf(columns, 2); }

private:
    TReportSource source;
    QString markerCaption;
    QList<TReportColumn> columns;
    int groupColumns;
    QStringList orderBy;
    QString subtotalLabel;
};

// ---- balances and ledgers ----------------------------------------------------------------

// Writes rows read beforehand into a grid that holds one empty data row and the footer.
void putRows(TStringGridPlus &g, const std::vector<QStringList> &rows)
{
    // Fixed rows, data rows and one footer row. At least one data row is kept: with one fixed row,
    // no rows give 3 and four rows give 6. FooterRow must be asked for after this call.
    g.SetRowCount(g.FixedRows() + int(std::max<size_t>(1, rows.size())) + 1);
    for (size_t i = 0; i < rows.size(); ++i)
        g.SetRowTexts(g.FirstDataRow() + int(i), rows[i]);
}

const QString kNotVoid = QStringLiteral("ifnull(FBillStatus,'')<>'已作废'");

QString amount(double v) { return FormatFloat(SysParas.jineround, v); }

class PartnerBalancesGrid : public TReportGrid {
public:
    // Lists partners with their balance up to the end date of the range; the start date is not
    // used. The rows come from the names, so a partner without any balance is listed with zero.
    explicit PartnerBalancesGrid(TPartnerBalanceSpec s) : spec(std::move(s)) {}

    void Init(TStringGridPlus &g) const override
    {
        initGrid(g, {QString(), spec.nameCaption, spec.balanceCaption, QStringLiteral("明细报表")},
                 {{spec.nameCaption, {}}, {spec.balanceCaption, {}, TReportFormat::Amount}}, 1);
        g.SetColAlignment(3, TGridAlign::Center);
    }

    // The names of the master list (the names of the two tables follow in Fill).
    TReportStatement Statement(const TReportInput &in) const override
    {
        // An empty box lists all names of the partner type. The test on FParentID leaves out
        // entries that have no parent.
        const QString text = in.Box(spec.box).trimmed();
        if (text.isEmpty())
            return {QStringLiteral("select fname from picuslink where FTYPE=? and ifnull(FParentID,0)<>0"), {spec.partnerType}};
        return {QStringLiteral("select fname from picuslink where FTYPE=? and ifnull(FParentID,0)<>0 and fname like ? escape '\\'"),
                {spec.partnerType, ReportContainsPattern(text)}};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        // The balances are summed (over a large bill table on threads of their own) while
        // the names are read here.
        TPartnerBalancesRun balances(spec.receivable, BalanceByPartnerToDate, DateText(in.to));
        const QString zero = amount(0);

        // Every partner once: the master list, then each name of the two tables (void bills
        // and bills after the range too), read as distinct values along the partner index.
        QHash<QString, QString> names;
        // Names are keyed by their case-folded form, and a later insert replaces the spelling of
        // an earlier one: "Abc" in the master list and "ABC" on a bill give one row, shown as
        // "ABC".
        const TReportStatement st = Statement(in);
        RowReader q(st.sql, st.args);
        while (q.Next())
            names.insert(NocaseFolded(q.Text(0)), q.Text(0));
        const QString text = in.Box(spec.box).trimmed();
        const QString filter = text.isEmpty() ? QString() : QStringLiteral(" and fcs like ? escape '\\'");
        for (const QString &table : {spec.billTable, spec.moneyTable}) {
            // One step from a name to the next along the index, inside one statement.
            const QString step = QStringLiteral("select min(fcs) from ") + table + QStringLiteral(" where fcs>%1") + filter;
            // The step stands twice in the statement, as the start and as the recursive part, so
            // its pattern is bound twice.
            QVariantList args;
            if (!text.isEmpty())
                args << ReportContainsPattern(text) << ReportContainsPattern(text);
            // Starts with the smallest name above the empty text and asks for the next larger one
            // until min() finds none and returns null. For bills of A, A and B the steps are A, B,
            // null; the outer where drops the null.
            RowReader n(QStringLiteral("with recursive n(v) as (") + step.arg(QStringLiteral("''")) +
                            QStringLiteral(" union all select (") + step.arg(QStringLiteral("n.v")) +
                            QStringLiteral(") from n where n.v is not null) select v from n where v is not null"),
                        args);
            while (n.Next())
                names.insert(NocaseFolded(n.Text(0)), n.Text(0));
            // The steps above begin after the empty text, so bills with an empty name need a test
            // of their own. The filter occurs once here and takes just the first bound value. A
            // null name is found by neither statement.
            QSqlQuery empty = Data().Exec(QStringLiteral("select 1 from ") + table + QStringLiteral(" where fcs=''") + filter +
                                              QStringLiteral(" limit 1"),
                                          args.mid(0, 1));
            if (empty.next())
                names.insert(QString(), QString());
        }
        // Sorted by the folded names in plain character order, since a hash has no order of its
        // own. An empty name comes first.
        QStringList keys = names.keys();
        std::sort(keys.begin(), keys.end());
        // Collected after the names have been read, so that both pieces of work can overlap.
        const QList<PartnerBalance> all = balances.Take();
        QHash<QString, QString> byName;
        byName.reserve(all.size());
        // Folded like the names, so that a balance finds its row even when the spellings differ in
        // case.
        for (const PartnerBalance &b : all)
            byName.insert(NocaseFolded(b.partner), b.balance);

        std::vector<QStringList> rows;
        for (const QString &k : keys)
            rows.push_back({QString::number(rows.size() + 1), names.value(k), byName.value(k, zero), QString()});
        g.BeginUpdate();
        putRows(g, rows);
        for (size_t i = 0; i < rows.size(); ++i)
            g.AddButton(3, g.FirstDataRow() + int(i), QStringLiteral("点击查看"));
        // The first entry only fills the place of the name column; the second marks grid column 2
        // for summing. The sum is taken from the cells, so putRows has to come first.
        footer(g, {{}, {QString(), QString(), TReportFormat::Amount, true}}, 1, 1, QStringLiteral("所有合计"));
        g.EndUpdate();
        return std::nullopt;
    }

private:
    TPartnerBalanceSpec spec;
};

class AccountBalancesGrid : public TReportGrid {
public:
    // Lists registered accounts first and then account numbers that appear only on receipts or
    // payments. The date range of the input plays no part.
    explicit AccountBalancesGrid(QString b) : box(std::move(b)) {}

    void Init(TStringGridPlus &g) const override
    {
        initGrid(g,
                 {QString(), QStringLiteral("户名"), QStringLiteral("开户银行"), QStringLiteral("银行账号"),
                  QStringLiteral("账户余额"), QStringLiteral("明细报表")},
                 {{}, {}, {}, {QString(), QString(), TReportFormat::Amount}}, 1);
        g.SetColAlignment(5, TGridAlign::Center);
    }

    // The registered accounts.
    TReportStatement Statement(const TReportInput &in) const override
    {
        // The account number must match as a whole, unlike the partner filter, which finds parts
        // of a name.
        const QString account = in.Box(box).trimmed();
        if (account.isEmpty())
            return {QStringLiteral("select FNAME, FBANK, FACCOUNT from cqcwaccount order by FItemID"), {}};
        return {QStringLiteral("select FNAME, FBANK, FACCOUNT from cqcwaccount where faccount=? order by FItemID"), {account}};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        const QString account = in.Box(box).trimmed();
        std::vector<QStringList> rows;
        const TReportStatement st = Statement(in);
        for (RowReader q(st.sql, st.args); q.Next();)
            rows.push_back({QString::number(rows.size() + 1), q.Text(0), q.Text(1), q.Text(2), QString(), QString()});
        // Accounts that receipts or payments name and no account row registers, each once.
        QString sql;
        QVariantList args;
        // The union drops numbers that occur in both tables. The inner select leaves out null
        // numbers, because a single null in the list of a "not in" would make the test null and no
        // unregistered account would be found.
        for (const char *table : {"cqsaleshoukuan", "cqcgfukuan"}) {
            if (!sql.isEmpty())
                sql += QStringLiteral(" union ");
            // The registered numbers are read once (not once a bill), and the bills' numbers
            // along the account index from its start.
            sql += QStringLiteral("select faccount from %1 b where %2 and faccount>''"
                                  " and faccount not in (select faccount from cqcwaccount where faccount is not null)")
                       .arg(QString::fromLatin1(table), kNotVoid);
            if (!account.isEmpty()) {
                // Added to each half of the union, with one bound value per half in the same
                // order.
                sql += QStringLiteral(" and faccount=?");
                args << account;
            }
        }
        // These accounts have no name or bank to show, so both cells stay empty and only the
        // number in column 3 is filled.
        for (RowReader q(sql + QStringLiteral(" order by 1"), args); q.Next();)
            rows.push_back({QString::number(rows.size() + 1), QString(), QString(), q.Text(0), QString(), QString()});
        // Balances are looked up once both lists are complete. An account without a number keeps
        // an empty balance cell instead of a zero.
        for (QStringList &r : rows)
            if (!r[3].trimmed().isEmpty())
                r[4] = AccountBalance(r[3]);

        g.BeginUpdate();
        putRows(g, rows);
        for (size_t i = 0; i < rows.size(); ++i)
            g.AddButton(5, g.FirstDataRow() + int(i), QStringLiteral("点击查看"));
        // Grid column 4, the balance, is summed; the label stands under the account number in
        // column 3.
        footer(g, {{}, {}, {}, {QString(), QString(), TReportFormat::Amount, true}}, 1, 3, kTotal);
        g.EndUpdate();
        return std::nullopt;
    }

    bool SortOnClick() const override { return true; }

private:
    QString box;
};

class LedgerGrid : public TReportGrid {
public:
    // Shows the movements of one key, such as a partner or an account, as an opening row followed
    // by the lines of each part, with a running balance. Columns 1 and 2 are hidden and hold the
    // type and the id of the bill behind a line.
    explicit LedgerGrid(TLedgerSpec s) : spec(std::move(s)) {}

    void Init(TStringGridPlus &g) const override
    {
        const TReportColumn money{QString(), QString(), TReportFormat::Amount};
        initGrid(g,
                 {QString(), QStringLiteral("TYPE"), QStringLiteral("ID"), QStringLiteral("日期"), QStringLiteral("单号"),
                  spec.itemCaption, spec.inCaption, spec.outCaption, QStringLiteral("余额(滚动)"), QStringLiteral("备注")},
                 {{}, {}, {}, {}, {}, money, money, money, {}}, 1);
        for (int c : HiddenColumns())
            g.SetColWidth(c, 0);
    }

    TReportStatement Statement(const TReportInput &in) const override
    {
        QStringList parts;
        QVariantList args;
        // Each part is wrapped in a select of its own, because an order by may not stand inside a
        // member of a union. Fill does not use this joined text: it runs the parts one by one, as
        // it must know which part a line came from.
        for (const TLedgerPart &p : spec.parts) {
            const TReportStatement st = partStatement(p, in);
            parts << QStringLiteral("select * from (") + st.sql + QLatin1Char(')');
            args << st.args;
        }
        return {parts.join(QStringLiteral(" union all ")), args};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        const QString key = in.Box(spec.keyBox).trimmed();
        if (key.isEmpty())
            return TReportRefusal{spec.emptyMessage, spec.keyBox};

        std::vector<QStringList> rows;
        // Runs parallel to `rows`: entry i is the part that row i came from, and null stands for
        // the opening row. The pointers refer to the spec held by this object, so they stay valid
        // during the fill.
        std::vector<const TLedgerPart *> kinds;
        // The opening balance is put into the incoming column, so the running balance and the
        // footer sum of that column both include it.
        rows.push_back({QStringLiteral("1"), QStringLiteral("1"), QString(),
                        QStringLiteral(" 期初(截至") + DateText(in.from) + QLatin1Char(')'), QString(), QString(),
                        spec.opening(key, in.from), QString(), QString(), QString()});
        kinds.push_back(nullptr);
        // Lines stay together by part and are sorted by date only within their part; they are not
        // merged into one date order.
        for (const TLedgerPart &p : spec.parts) {
            const TReportStatement st = partStatement(p, in);
            RowReader q(st.sql, st.args);
            while (q.Next()) {
                const QString money = amount(q.Number(4));
                // The amount goes into the incoming or the outgoing column depending on the part,
                // and the other cell stays empty. Column 8 is filled in below, when the order of
                // the rows is settled.
                rows.push_back({QString::number(rows.size() + 1), p.type, q.Text(0), q.Text(1).left(10), q.Text(2),
                                q.Text(3), p.in ? money : QString(), p.in ? QString() : money, QString(), q.Text(5)});
                kinds.push_back(&p);
            }
        }
        // The running balance, in the order shown.
        double balance = 0;
        // Works on the amounts as shown. An opening of 100, an incoming 50 and an outgoing 30 give
        // balances of 100, 150 and 120.
        for (size_t i = 0; i < rows.size(); ++i) {
            const bool adds = !kinds[i] || kinds[i]->in;
            balance += adds ? CellNumber(rows[i][6]) : -CellNumber(rows[i][7]);
            rows[i][8] = amount(balance);
        }

        g.BeginUpdate();
        putRows(g, rows);
        const int first = g.FirstDataRow();
        // The text of the opening row takes the date, number and item columns together.
        g.MergeCells(3, first, 3, 1);
        g.SetCellAlignment(3, first, TGridAlign::Center);
        g.SetRowColor(first, LedgerOpeningColor());
        // Starts at 1 because the opening row has no part, and its null entry must not be
        // dereferenced.
        for (size_t i = 1; i < rows.size(); ++i)
            if (kinds[i]->grey)
                g.SetRowColor(first + int(i), LedgerOutColor());
        const int foot = g.FooterRow();
        g.MergeCells(3, foot, 2, 1);
        const TReportColumn sum{QString(), QString(), TReportFormat::Amount, true};
        // The sums land in columns 6 and 7. As the first includes the opening amount, incoming
        // minus outgoing equals the balance beside them: 150 less 30 is 120 in the example above.
        footer(g, {{}, {}, {}, {}, {}, sum, sum}, 1, 3, kTotal);
        // The last running balance, not a sum of the column, which would have no meaning here.
        g.SetCells(8, foot, amount(balance));
        g.SetCellAlignment(8, foot, TGridAlign::Right);
        g.EndUpdate();
        return std::nullopt;
    }

    QList<int> HiddenColumns() const override { return {1, 2}; }

private:
    TReportStatement partStatement(const TLedgerPart &p, const TReportInput &in) const
    {
        // All six names go in by one call of arg, so a percent sign inside an inserted expression
        // is not taken for a place marker. The bound values are the key, the start date and the
        // day after the end date, in that order.
        QString sql = QStringLiteral("select %1, FDate, fbillno, %2, %3, fmemo from %4 where %5 and %6=? and FDate>=? and FDate<?")
                          .arg(p.idField, p.itemExpr, p.amountExpr, p.table, kNotVoid, spec.keyField) +
                      p.condition;
        if (!p.groupBy.isEmpty())
            sql += QStringLiteral(" group by ") + p.groupBy;
        return {sql + QStringLiteral(" order by FDate"),
                {in.Box(spec.keyBox).trimmed(), DateText(in.from), DateText(in.to.addDays(1))}};
    }

    TLedgerSpec spec;
};

// ---- the statement --------------------------------------------------------------------------

// A text constant of a statement.
QString literal(const QString &s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The columns a search word is looked for in.
const QStringList &searchedColumns()
{
    // Built once, at the first call. Memo, description and link fields are numbered in the table;
    // the first memo and description have no number, so their loops begin at 2. Quantities and
    // prices are not searched.
    static const QStringList cols = [] {
        QStringList c{"FCS", "fcsbianma", "fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fmemo"};
        for (int i = 2; i <= 9; ++i)
            c << QStringLiteral("fmemo%1").arg(i);
        c << QStringLiteral("fdescription");
        for (int i = 2; i <= 9; ++i)
            c << QStringLiteral("fdescription%1").arg(i);
        for (int i = 1; i <= 5; ++i)
            c << QStringLiteral("FLinkProperty%1").arg(i);
        c << QStringList{"faddress", "fchepai", "fsiji", "fdayin", "forderno", "fcontractno", "finvoiceno", "fzbbillno",
                         "fyewuyuan", "fzhidan", "FBillNo", "FName", "FBianma", "FXinghao", "FBillStatus", "FGuige"};
        return c;
    }();
    return cols;
}

QString statementColumns()
{
    // The order does not matter to the grid, which finds its fields by name. A field that a stored
    // layout is to show must be listed here, under its alias if it has one; a column with an
    // unknown field stays empty.
    QStringList c{"FInterID", "FBillNo", "FBillStatus", "fdate", "fcs", "fbianma", "FName", "fxinghao", "fguige",
                  "ifnull(fxinghao,'') || '/' || ifnull(fguige,'') as FXinghaoguige",
                  "FQty", "FUnit", "fprice", "famount", "forderno", "finvoiceno", "fcontractno", "fdescription", "ftype",
                  "fyewuyuan", "fzbbillno", "fzhidantime", "fcsbianma", "fcsphone", "fcsfax", "fcslinker", "FOrderQty",
                  "FOrderOutQty", "fdayin", "fdayintime", "fweight", "fpaystyle", "fzhidan", "fmemo", "fcsaddress",
                  "faddress", "fsiji", "fchepai"};
    for (int i = 2; i <= 9; ++i)
        c << QStringLiteral("fmemo%1").arg(i);
    for (int i = 2; i <= 9; ++i)
        c << QStringLiteral("fdescription%1").arg(i);
    c << QStringList{"FQty2", "FPrice2", "FUnit2", "FTDQty1", "FTDQty2", "FTDQty3", "FTDQty4", "fcompany", "FGRCB",
                     "FZhekou", "FZhekouAmount", "FAmountBefore", "FShuilv", "fcolor", "FPack"};
    for (int i = 1; i <= 5; ++i)
        c << QStringLiteral("FLinkProperty%1").arg(i);
    // Any type other than 1, null included, reads as 退货 here, whereas Fill colours only rows whose
    // type is 2.
    c << QStringLiteral("FJIANQTY") << QStringLiteral("case when ftype=1 then '送货' else '退货' end as fsalesyle");
    return c.join(QStringLiteral(", "));
}

// How a field of the statement shows: its number pattern (empty for a text), shown empty
// when zero.
QString statementPattern(const QString &field)
{
    // Keys are in lower case and looked up that way, so the spelling in a layout does not matter.
    // A field not listed yields 0 and thus an empty pattern: FQty2 and FPrice2 are shown as stored
    // text.
    static const QHash<QString, int> kinds = [] {
        QHash<QString, int> k;
        for (const char *f : {"fqty", "forderqty", "forderoutqty", "ftdqty1", "ftdqty2", "ftdqty3", "ftdqty4"})
            k.insert(QString::fromLatin1(f), 1);
        k.insert(QStringLiteral("fprice"), 2);
        for (const char *f : {"famount", "fzhekouamount", "famountbefore"})
            k.insert(QString::fromLatin1(f), 3);
        k.insert(QStringLiteral("fweight"), 4);
        k.insert(QStringLiteral("fzhekou"), 5);
        return k;
    }();
    switch (kinds.value(field.toLower())) {
    case 1: return SysParas.qtyround;
    case 2: return SysParas.priceround;
    case 3: return SysParas.jineround;
    case 4: return SysParas.weighrround;
    // A marker, not a number pattern: Fill tests for it and shows the stored text, but leaves the
    // cell empty when the value is zero.
    case 5: return QStringLiteral("*"); // the stored text
    default: return {};
    }
}

class StatementGrid : public TReportGrid {
public:
    // Lists sale bills in the columns of a stored layout, so which fields appear, and where, is
    // known only after Init has loaded it.
    explicit StatementGrid(TStatementSpec s) : spec(std::move(s)) {}

    void Init(TStringGridPlus &g) const override
    {
        g.BeginUpdate();
        g.SetFooterVisible(false);
        LoadGridLayout(g, spec.layoutKey, 3);
        g.SetFooterVisible(true);
        g.SetFooterColor(ReportFooterColor());
        // Column 0 is the line number and has no field of the layout. An alignment value other
        // than -1, 0 or 1 leaves the column as it was loaded.
        for (int c = 1; c < g.ColCount(); ++c)
            if (const TCols *cols = g.Cols(c)) {
                switch (cols->falign) {
                case -1: g.SetColAlignment(c, TGridAlign::Left); break;
                case 0: g.SetColAlignment(c, TGridAlign::Center); break;
                case 1: g.SetColAlignment(c, TGridAlign::Right); break;
                default: break;
                }
            }
        g.EndUpdate();
    }

    // A complete text (no bound values): the print template runs it as it stands.
    TReportStatement Statement(const TReportInput &in) const override
    {
        // Values are written in as quoted constants with inner quotes doubled: O'Neil becomes
        // 'O''Neil'. The text of PrintParamColumns is followed directly by a constant, so it has
        // to be ready for another column. The end date is shown as entered, while the test uses
        // the day after it.
        QString sql = QStringLiteral("select ") + PrintParamColumns() + literal(DateText(in.from)) +
                      QStringLiteral(" as FBegDate,") + literal(DateText(in.to)) + QStringLiteral(" as FEndDate,") +
                      literal(SysParas.UserName) + QStringLiteral(" as FUserName, ") + statementColumns() +
                      QStringLiteral(" from cqsalebill where ") + kNotVoid + QStringLiteral(" and fdate>=") +
                      literal(DateText(in.from)) + QStringLiteral(" and fdate<") + literal(DateText(in.to.addDays(1)));
        const QString search = in.Box(spec.searchBox).trimmed();
        // Each word must occur somewhere in the row, but not in the same column: for "red 42" one
        // column may hold "red" and another "42". An empty word is skipped, as it would only add a
        // needless test.
        if (!search.isEmpty())
            for (const QString &word : SplitBySpace(search)) {
                if (word.isEmpty())
                    continue;
                const QString pattern = literal(ReportContainsPattern(word));
                QStringList tests;
                for (const QString &col : searchedColumns())
                    tests << col + QStringLiteral(" like ") + pattern + QStringLiteral(" escape '\\'");
                sql += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
            }
        return {sql + QStringLiteral(" order by fcs, ftype, fdate"), {}};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        // The columns the footer sums.
        static const char *const summedFields[] = {"fqty",    "famount", "fweight",       "FTDQty1",      "FTDQty2",
                                                   "FTDQty3", "FTDQty4", "FZhekouAmount", "FAmountBefore"};
        // Flags by grid column whether the footer sums it. A summed field that the layout does not
        // show has no column and is passed over.
        std::vector<char> summed(size_t(g.ColCount()), 0);
        for (const char *f : summedFields)
            if (const int c = GridColumnOf(g, QString::fromLatin1(f)); c > 0)
                summed[size_t(c)] = 1;
        // Each column of the layout with the field of the result it shows (-1: none); a
        // number's texts made in a kept string, and a summed column's sum added up from the
        // numbers its texts read as, in the order the column's own sum reads them.
        struct Shown {
            int col;
            int field;
            QString pattern;
            bool date;
            std::unique_ptr<TNumberFormat> format; // a number shown by its pattern
            bool sum = false;                      // added up here
            double total = 0;
        };
        const TReportStatement st = Statement(in);
        RowReader q(st.sql, st.args);
        std::vector<Shown> shown;
        for (int c = 1; c < g.ColCount(); ++c)
            if (const TCols *cols = g.Cols(c)) {
                // Looked up once per column before the rows are read, not once per record. A
                // layout column whose field the result lacks is left out and its cells stay empty.
                const int f = q.FieldIndex(cols->ffieldname);
                if (f < 0)
                    continue;
                Shown s{c, f, statementPattern(cols->ffieldname),
                        cols->ffieldname.compare(QStringLiteral("FDate"), Qt::CaseInsensitive) == 0, nullptr};
                // Only numbers with a real pattern are added up during the fill. Summed columns
                // shown as text go to CalcFooterSum at the end, for example when the quantity
                // pattern in SysParas is empty.
                if (!s.pattern.isEmpty() && s.pattern != QLatin1String("*")) {
                    s.format = std::make_unique<TNumberFormat>(s.pattern);
                    s.sum = summed[size_t(c)] != 0;
                }
                // Must be moved, because the number format it owns cannot be copied.
                shown.push_back(std::move(s));
            }
        const int typeField = q.FieldIndex(QStringLiteral("ftype"));

        // Each record goes straight into its row, put together cell by cell from left to right.
        g.BeginUpdate();
        TGridRowTexts texts;
        int n = 0;
        while (q.Next()) {
            // Has to look at `n` before the line number below raises it, so that the first record
            // takes the row left by Init.
            const int row = n == 0 ? g.FirstDataRow() : g.AddRow();
            texts.Reset(g.ColCount());
            // Large enough for any 32-bit int, which needs at most 11 characters. to_chars adds no
            // terminating zero, so the text is bounded by the returned pointer.
            char number[16];
            texts.Set(0, QLatin1StringView(number, std::to_chars(number, number + sizeof number, ++n).ptr));
            for (Shown &s : shown) {
                if (s.pattern.isEmpty()) {
                    if (s.date)
                        texts.Set(s.col, q.TextView(s.field).left(10));
                    else
                        q.PutText(s.field, texts, s.col);
                } else if (const double v = q.Number(s.field); v != 0) {
                    // Reached only for a value other than zero, so zero and empty numbers leave
                    // their cells blank, unlike the other report grids, which show a formatted
                    // zero.
                    if (!s.format) {
                        texts.Set(s.col, q.TextView(s.field)); // the stored text
                    } else {
                        // The number that the formatted text reads as, asked for only when the
                        // column is summed here. A text that reads as no number adds nothing.
                        std::optional<double> reads;
                        texts.Set(s.col, s.format->Text(v, s.sum ? &reads : nullptr));
                        s.total += reads.value_or(0);
                    }
                }
            }
            g.SetRowTexts(row, texts);
            if (q.Integer(typeField) == 2)
                g.SetRowColor(row, StatementReturnColor());
        }
        g.SetFooterFormat(TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.priceround));
        for (const char *f : summedFields)
            if (const int c = GridColumnOf(g, QString::fromLatin1(f)); c > 0) {
                // Uses the total added up during the fill if the column has one. Otherwise the
                // grid sums the cells, which gives the same kind of result because the rows are
                // all lines.
                const auto s = std::find_if(shown.begin(), shown.end(), [c](const Shown &x) { return x.col == c && x.sum; });
                if (s != shown.end())
                    g.ShowFooterSum(c, s->total);
                else
                    g.CalcFooterSum(c);
            }
        // The position of the customer column depends on the layout; without that column the
        // footer has no label.
        if (const int c = GridColumnOf(g, QStringLiteral("fcs")); c > 0)
            g.SetCells(c, g.FooterRow(), kTotal);
        g.EndUpdate();
        return std::nullopt;
    }

    Sizing ColumnSizing() const override { return Sizing::Widen; }

private:
    TStatementSpec spec;
};

} // namespace

// Makes the conditions available to report grids built elsewhere. They have to check the refusal
// before running the statement, as the sql leaves out a required filter that is empty.
TReportWhere ReportWhere(const TReportSource &source, const TReportInput &in)
{
    Where w = where(source, in);
    return {w.sql, w.args, w.refusal};
}

QString ReportCellText(const QVariant &value, TReportFormat format) { return cellText(value, format); }
QString ReportCellText(const RowReader &row, int field, TReportFormat format) { return cellText(row, field, format); }

// Sums the cells of the column, so the grid must already hold its rows and must not contain
// subtotal rows, which would be counted as well.
void ReportFooter(TStringGridPlus &g, const QList<TReportColumn> &columns, int firstCol, int labelCol,
                  const QString &label)
{
    footer(g, columns, firstCol, labelCol, label);
}

// The grid keeps its own copy of the source and columns, so the arguments may go away after the
// call. Being const and without state between runs, one grid can be shared by several report
// modes.
std::shared_ptr<const TReportGrid> GroupedSummary(const TReportSource &source, const QList<TReportColumn> &columns,
                                                  bool detailButton)
{
    return std::make_shared<GroupedSummaryGrid>(source, columns, detailButton);
}

std::shared_ptr<const TReportGrid> LineDetail(const TReportSource &source, const QList<TReportColumn> &columns)
{
    return std::make_shared<LineDetailGrid>(source, columns);
}

std::shared_ptr<const TReportGrid> TwoLevelSummary(const TReportSource &source, const QString &markerCaption,
                                                   const QList<TReportColumn> &columns, int groupColumns,
                                                   const QStringList &orderBy, const QString &subtotalLabel)
{
    return std::make_shared<TwoLevelGrid>(source, markerCaption, columns, groupColumns, orderBy, subtotalLabel);
}

std::shared_ptr<const TReportGrid> PartnerBalances(const TPartnerBalanceSpec &spec)
{
    return std::make_shared<PartnerBalancesGrid>(spec);
}

std::shared_ptr<const TReportGrid> AccountBalances(const QString &box) { return std::make_shared<AccountBalancesGrid>(box); }

std::shared_ptr<const TReportGrid> Ledger(const TLedgerSpec &spec) { return std::make_shared<LedgerGrid>(spec); }

TGridColor LedgerOpeningColor() { return TGridColor::FromBgr(11205017); }
TGridColor LedgerOutColor() { return TGridColor::FromBgr(14211288); }

std::shared_ptr<const TReportGrid> Statement(const TStatementSpec &spec) { return std::make_shared<StatementGrid>(spec); }

TGridColor StatementReturnColor() { return TGridColor::Rgb(160, 160, 160); }

} // namespace norix
