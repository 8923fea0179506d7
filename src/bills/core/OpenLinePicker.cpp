/*
 * Lists the open lines of a table in a grid, checks which ones were ticked and copies those into
 * another grid. FillOpenLines runs the statement of OpenLinesQuery and writes its rows;
 * PickedLines and PickedLinesRefusal later read the ticks and the two hidden key columns back from
 * the same grid. TakePickedLines gets only those keys and reads each line again from the database.
 * Between the steps the grid is the only state: an empty id cell marks a row that is no line, and
 * the subtotals, the blanking and the choice go by it.
 */
#include "bills/core/OpenLinePicker.h"
#include "bills/core/LineEngine.h"
#include "core/RowReader.h"
#include <vector>
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "platform/Clock.h"
#include <QSet>
#include <QSqlQuery>

namespace norix {

namespace {

// The value of result column `field` as the column shows it.
QString shown(const TOpenLineColumn &c, const RowReader &q, int field)
{
    // Quantities and prices come out already rounded by their patterns. FillOpenLines tests and
    // sums these texts, so its figures agree with what the grid shows.
    switch (c.format) {
    case PickedCell::Qty: return FormatFloat(SysParas.qtyround, q.Number(field));
    case PickedCell::Price: return FormatFloat(SysParas.priceround, q.Number(field));
    case PickedCell::Text: break;
    }
    return q.Text(field);
}

// A cell that holds no number counts as 0, so an empty quantity leaves the subtotal as it was.
double cellValue(const TStringGridPlus &g, int col, int row)
{
    return TryCellNumber(g.Cells(col, row)).value_or(0);
}

} // namespace

TGridColor PickerSubtotalColor() { return TGridColor::FromBgr(0xFF80FF); }

// Builds the text and the bound values side by side: each "?" must get its value in the same
// order, which is dates, then the spec's condition, then the filter.
QString OpenLinesQuery(const TOpenLinePickerSpec &spec, const QDate &from, const QDate &to, const QString &filter,
                       SqlArgs &args)
{
    QString sql = QStringLiteral("select ") + spec.select + QStringLiteral(" from ") + spec.table +
                  QStringLiteral(" where FDate>=? and FDate<? and ") + spec.open;
    // Replaces whatever args held. The upper bound is the start of the day after `to`, so a bill
    // stored with a time of day on the last day is still found.
    args = {DateText(from), DateText(to.addDays(1))};
    if (!spec.condition.isEmpty()) {
        sql += QStringLiteral(" and ") + spec.condition;
        args += spec.conditionArgs;
    }
    const QString text = filter.trimmed();
    if (!text.isEmpty() && spec.searchColumns.isEmpty()) {
        sql += QStringLiteral(" and fcs=?");
        args << text;
    } else if (!text.isEmpty()) {
        // The words are joined by "and", the columns within a word by "or". Two words over three
        // columns give two bracketed groups and six bound values.
        for (const QString &word : SplitBySpace(text)) {
            QStringList any;
            for (const QString &c : spec.searchColumns) {
                any << c + QStringLiteral(" like ?");
                args << QStringLiteral("%") + word + QStringLiteral("%");
            }
            sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
        }
    }
    // FillOpenLines sees a new bill when the id changes from one row to the next, so the lines of
    // a bill must arrive together.
    return sql + QStringLiteral(" order by FInterID asc, FEntryID asc");
}

// Works in passes whose order matters: the lines are written first, then the footer is summed,
// then the subtotals go into the rows left empty, and last the repeated bill columns are blanked.
void FillOpenLines(const TOpenLinePickerSpec &spec, TStringGridPlus &g, const QDate &from, const QDate &to,
                   const QString &filter)
{
    QStringList titles{QString(), QStringLiteral("INTERID"), QStringLiteral("ENTRYID"), QStringLiteral("选择")};
    for (const TOpenLineColumn &c : spec.columns)
        titles << c.title;
    g.BeginUpdate();
    g.Clear();
    g.SetHeaderRow(titles, {});
    g.SetFooterVisible(true);
    // Title row, one line row and footer; more line rows are added as the lines are read.
    g.SetRowCount(3);
    g.SetFooterFormat(TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.priceround));
    for (int i = 0; i < int(spec.columns.size()); ++i) {
        g.SetColAlignment(4 + i, spec.columns.at(size_t(i)).align);
        if (spec.columns.at(size_t(i)).format != PickedCell::Text)
            g.SetColType(4 + i, TColType::Number);
    }
    g.SetColAlignment(kPickCheckColumn, TGridAlign::Center);

    SqlArgs args;
    RowReader q(OpenLinesQuery(spec, from, to, filter, args), args);
    std::vector<int> fields; // each column's field in the result
    for (const TOpenLineColumn &c : spec.columns)
        fields.push_back(q.FieldIndex(c.field));
    // The spec counts in grid columns and the vector from 0, so grid column 9 is entry 5.
    // leftColumn must name one of the listed columns.
    const size_t leftAt = size_t(spec.leftColumn - 4);
    int row = g.FirstDataRow();
    bool first = true;
    while (q.Next()) {
        // A line whose open quantity shows as 0 (or less) is delivered in full.
        const QString left = shown(spec.columns.at(leftAt), q, fields[leftAt]);
        // The text is tested, not the stored number. A text that is no number keeps its line in
        // the list.
        if (const std::optional<double> n = TryCellNumber(left); n && *n <= 0)
            continue;
        const QString id = q.Text(0);
        // `row` is the next free row, so row - 1 holds the line before. With lines of one bill in
        // rows 1 and 2, the next bill starts in row 4 and row 3 stays empty. Before the first
        // line, row - 1 is no line, hence `first`.
        if (!first && id != g.Cells(kPickIdColumn, row - 1))
            ++row; // the subtotal row of the bill above
        first = false;
        // The spare row at the end takes the last bill's subtotal; without it those sums would
        // never be written.
        while (g.LastDataRow() < row + 1)
            g.AddRow(); // always one empty row after the last line
        g.SetCells(kPickIdColumn, row, id);
        g.SetCells(kPickEntryColumn, row, q.Text(1));
        g.AddCheckBox(kPickCheckColumn, row, false);
        for (int i = 0; i < int(spec.columns.size()); ++i)
            g.SetCells(4 + i, row, size_t(i) == leftAt ? left : shown(spec.columns.at(size_t(i)), q, fields[size_t(i)]));
        ++row;
    }
    g.Renumber();

    // Footer: the totals of the lines.
    g.SetCells(4, g.FooterRow(), QStringLiteral("所有合计"));
    g.SetCellAlignment(4, g.FooterRow(), TGridAlign::Center);
    // Summed while the columns hold lines only; once the subtotals are written, each quantity
    // would stand in its column twice.
    for (int col : {spec.qtyColumn, spec.leftColumn})
        g.CalcFooterSum(col);

    // Subtotals: the empty row under each bill's lines.
    double qty = 0, left = 0;
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r) {
        if (g.Cells(kPickIdColumn, r).isEmpty()) {
            // An empty row gets a subtotal only directly under a line. An empty first row means
            // that nothing was listed, and there the spec decides.
            if (r == g.FirstDataRow() ? spec.emptyListSubtotal : !g.Cells(kPickIdColumn, r - 1).isEmpty()) {
                g.SetRowColor(r, PickerSubtotalColor());
                g.SetCells(4, r, QStringLiteral("本单小计"));
                g.SetCellAlignment(4, r, TGridAlign::Center);
                // A sum of 0 leaves its cell empty, as in the subtotal row of an empty list.
                if (qty != 0)
                    g.SetCells(spec.qtyColumn, r, FormatFloat(SysParas.qtyround, qty));
                if (left != 0)
                    g.SetCells(spec.leftColumn, r, FormatFloat(SysParas.*spec.leftSubtotalPattern, left));
                qty = left = 0;
            }
            continue;
        }
        // Adds the figures as shown: two lines stored as 1.334 and shown as 1.33 give 2.66 at the
        // pattern "#0.00", not 2.67.
        qty += cellValue(g, spec.qtyColumn, r);
        left += cellValue(g, spec.leftColumn, r);
    }
    // A bill's own columns only on its first line.
    for (int r = g.FirstDataRow() + 1; r <= g.LastDataRow(); ++r)
        if (!g.Cells(kPickIdColumn, r).isEmpty() && g.Cells(kPickIdColumn, r) == g.Cells(kPickIdColumn, r - 1))
            for (int c = 4; c <= spec.billColumnsTo; ++c)
                g.SetCells(c, r, QString());
    // Width 0 hides the keys from the user, but their cells stay filled for PickedLines.
    g.SetColWidth(kPickIdColumn, 0);
    g.SetColWidth(kPickEntryColumn, 0);
    g.EndUpdate();
}

void PickedLines(const TStringGridPlus &g, QStringList &interIds, QStringList &entryIds)
{
    interIds.clear();
    entryIds.clear();
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r) {
        // Only line rows were given a check box, so subtotal rows drop out here.
        if (!g.HasCheckBox(kPickCheckColumn, r) || !g.CheckBoxState(kPickCheckColumn, r))
            continue;
        const QString id = g.Cells(kPickIdColumn, r).trimmed();
        const QString entry = g.Cells(kPickEntryColumn, r).trimmed();
        if (!id.isEmpty() && !entry.isEmpty()) {
            interIds << id;
            entryIds << entry;
        }
    }
}

void TakePickedLines(TStringGridPlus &g, const QString &select, const QStringList &interIds,
                     const QStringList &entryIds, const std::function<void(int row, const QSqlQuery &line)> &write)
{
    g.BeginUpdate();
    g.ClearRows(g.FirstDataRow(), g.DataRowCount());
    // Keeps the fixed rows, one line row and the footer where it is shown. The first line taken
    // fills that row, so three lines add two rows, and no line leaves one empty row.
    g.SetRowCount(g.FixedRows() + 1 + (g.FooterVisible() ? 1 : 0));
    int row = g.FirstDataRow();
    for (int i = 0; i < interIds.size(); ++i) {
        QSqlQuery q = Data().Exec(select, {interIds.at(i), entryIds.value(i)});
        // `row` does not move on, so a line no longer stored leaves no gap.
        if (!q.next())
            continue;
        if (row > g.LastDataRow())
            row = g.AddRow();
        // The query lives for this turn of the loop only; `write` must read what it needs now and
        // not keep the reference.
        write(row, q);
        ++row;
    }
    g.Renumber();
    g.EndUpdate();
}

QString TakenLineWeight(const QSqlQuery &line, double qty)
{
    const double storedQty = line.value(QStringLiteral("FQty")).toDouble();
    const double storedWeight = line.value(QStringLiteral("FWeight")).toDouble();
    // FQty 10 with FWeight 25 and a taken quantity of 4 gives 25 x 4 / 10 = 10. A stored quantity
    // of 0 takes the first branch, which avoids the division.
    if (storedWeight != 0)
        return FormatFloat(SysParas.weighrround,
                           storedQty == 0 || qty == storedQty ? storedWeight : storedWeight * qty / storedQty);
    // No weight stored (an empty weight cell is stored as 0): what the quantity typed weighs.
    const std::optional<QString> own = ProductLineWeight(line.value(QStringLiteral("fxinghao")).toString(),
                                                         line.value(QStringLiteral("fguige")).toString(), qty);
    return own && !own->isEmpty() ? *own : FormatFloat(SysParas.weighrround, 0);
}

void SetLineCell(TStringGridPlus &g, const QString &field, int row, const QString &text, TGridAlign align)
{
    const int col = GridColumnOf(g, field);
    if (col <= 0)
        return;
    g.SetCells(col, row, text);
    // Default leaves the cell's alignment untouched.
    if (align != TGridAlign::Default)
        g.SetCellAlignment(col, row, align);
}

QString PickedLinesRefusal(const TOpenLinePickerSpec &spec, const TStringGridPlus &g)
{
    QStringList ids, entries;
    PickedLines(g, ids, entries);
    if (ids.isEmpty())
        return QStringLiteral("选择一个或几个产品，才可以进行引入！");
    QStringList marks;
    SqlArgs args;
    // The set binds each bill once, however many of its lines are ticked.
    for (const QString &id : QSet<QString>(ids.begin(), ids.end())) {
        marks << QStringLiteral("?");
        args << id;
    }
    // Asks the table by bill id, not the grid, where bill columns are blanked below a bill's first
    // line.
    const int customers = QueryFirstValue(QStringLiteral("select count(distinct fcs) from ") + spec.table +
                                              QStringLiteral(" where FInterID in (") + marks.join(QLatin1Char(',')) +
                                              QStringLiteral(")"),
                                          args)
                              .toInt();
    if (customers >= 2)
        return QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！");
    return {};
}

} // namespace norix
