#pragma once
// The pickers of open lines: a modal list of the lines of one table that still have an open
// quantity (order lines not yet delivered, delivery-note lines not yet out of stock),
// grouped by bill with a subtotal row under each bill and a footer of totals; the user ticks
// lines of one customer and the bill form takes them over. What differs between the pickers
// is written as data (TOpenLinePickerSpec); the listing, the subtotals and the checks of a
// choice are here, the dialog is bills/OpenLinePickerDialog.h.
#include "core/grid/TStringGridPlus.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QSqlQuery;

namespace norix {

// How a listed value is shown.
enum class PickedCell { Text, Qty, Price };

// A column of the picker's grid after the hidden bill id, the hidden line number and the
// check box (columns 1 to 3): its title, the field of the query and its format.
struct TOpenLineColumn {
    QString title;
    QString field;
    PickedCell format = PickedCell::Text;
    TGridAlign align = TGridAlign::Default;
};

struct TOpenLinePickerSpec {
    QString caption;    // window caption
    QString title;      // the title panel
    QString table;      // the table listed
    QString select;     // its select list; FInterID and FEntryID first, the open quantity as "leftqty"
    QString open;       // the condition of an open line, e.g. "(fqty-foutqty)>0" (see FillOpenLines)
    QString condition;  // a further condition ("" none), with its bound values
    SqlArgs conditionArgs;
    // The filter box: with search columns, every blank-separated word must occur in one of
    // them (like, any case); without, the box names a customer compared whole.
    QStringList searchColumns;
    QString filterLabel;
    QString filterHint;
    QString filterBox = QStringLiteral("edsearchcontent"); // the box's object name
    bool refreshOnFilterLeft = false; // Enter goes on to the dates, leaving the box lists anew
    std::vector<TOpenLineColumn> columns; // from grid column 4 on
    int billColumnsTo = 0;                // columns 4..this are shown on a bill's first line only
    int qtyColumn = 0;                    // summed in the subtotals and the footer
    int leftColumn = 0;                   // the open quantity, summed too
    QString TSysParas::*leftSubtotalPattern = &TSysParas::qtyround; // pattern of its subtotal
    bool emptyListSubtotal = true;        // a list without lines still shows one subtotal row
    QString exportSheet;                  // sheet name of the export
};

// The first columns of every picker grid.
constexpr int kPickIdColumn = 1;
constexpr int kPickEntryColumn = 2;
constexpr int kPickCheckColumn = 3;

// The listing statement for the date range (both days included) and the filter text.
QString OpenLinesQuery(const TOpenLinePickerSpec &spec, const QDate &from, const QDate &to, const QString &filter,
                       SqlArgs &args);

// Sets the grid up (columns, titles, one line row, footer) and fills it with the listing:
// one row per open line (a line whose open quantity shows as 0 in its column's pattern, say
// 0.00 at the quantity pattern "#0.00", is delivered in full and not listed), an empty row
// before each further bill, then the subtotal rows
// ("本单小计", pink), the bill columns emptied on the following lines of a bill, and the
// footer "所有合计" with the totals of the lines.
void FillOpenLines(const TOpenLinePickerSpec &spec, TStringGridPlus &grid, const QDate &from, const QDate &to,
                   const QString &filter);

// The ticked lines, top to bottom: bill ids and line numbers, parallel (rows whose id or
// line number is empty are left out).
void PickedLines(const TStringGridPlus &grid, QStringList &interIds, QStringList &entryIds);

// Checks a choice: the refusal text (shown in an error box) or empty when it may be taken:
// no line ticked, or lines of several customers.
QString PickedLinesRefusal(const TOpenLinePickerSpec &spec, const TStringGridPlus &grid);

// Takes the chosen lines over into a bill's grid: the grid's lines removed but one, then one
// line per chosen (bill id, line number) in the order given, read with `select` (a statement
// ending in "where FInterID=? and FEntryID=?") and written by `write` into its grid row, the
// lines numbered. A chosen line no longer stored is left out.
void TakePickedLines(TStringGridPlus &grid, const QString &select, const QStringList &interIds,
                     const QStringList &entryIds, const std::function<void(int row, const QSqlQuery &line)> &write);
// The weight of a line taken over with `qty` (as written) of a stored line (an order line, a
// delivery-note line: its fxinghao, fguige, FQty and FWeight): the stored weight's share of
// it, the weight as stored for the line taken whole (qty = FQty, or FQty 0), FWeight x qty /
// FQty for a part. Where the line stores no weight (0: an empty weight cell is stored so),
// what the quantity typed would weigh (ProductLineWeight), or 0 where the product has no
// weight per unit. In the weight pattern.
QString TakenLineWeight(const QSqlQuery &line, double qty);
// One cell of a taken line: the column of the grid's layout with that field name (nothing
// when the layout has none), its text and alignment.
void SetLineCell(TStringGridPlus &grid, const QString &field, int row, const QString &text,
                 TGridAlign align = TGridAlign::Default);

// The subtotal colour of the pickers ($FF80FF).
TGridColor PickerSubtotalColor();

} // namespace norix
