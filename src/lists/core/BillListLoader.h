#pragma once
// The search of the bill lists (sales, warehouse, purchase): one loader per kind and view is
// a table of what it selects, filters, shows, sums and empties; FillBillList rebuilds the
// grid from the view's layout (caption row, rows, total row as the footer) and writes the
// total row and, per line, the optional subtotal rows. Widget-free: the list windows and the
// benchmarks call it.
#include "core/grid/TStringGridPlus.h"
#include "core/uniData.h"
#include <QDate>
#include <vector>

namespace norix {

// How a field is written into its cell (`shown`, `subtotals`: "field:mark ..."): T text (also
// when empty), Q P A W number in the quantity, price, amount or weight pattern and N plain
// number text (these only when not 0).
struct BillListLoader {
    const char *table;
    bool perBill;
    bool makerCondition; // the maker's own bills only, when the search names one
    std::vector<const char *> select; // "field" or "expression as field"
    const char *groupBy;              // "" for none
    const char *orderBy;
    std::vector<const char *> keywords; // the columns each typed word is looked for in
    const char *shown;
    std::vector<const char *> sums;
    const char *subtotals;
    std::vector<const char *> emptied; // header cells shown on a bill's first line only
    bool profit;                       // flirun = famount - FGRCB x fqty
    const char *totalField = "fcs";    // the column of "所有合计" and "本单小计"
    std::vector<const char *> filters = {}; // "field like %text%", one per BillListSearch::filters
};

// The view the parameter BILLSHOWSTYLE chooses: 0 per line, 1 per bill, -1 none.
int BillListView(const QString &billShowStyle);

// What a search asks for.
struct BillListSearch {
    QDate from, to;        // both included
    QString text;          // the keyword box's text (words split at blanks)
    QString onlyMaker;     // bills of this maker only, for a loader with makerCondition
    QStringList filters;   // the texts of the loader's filters, in order ("": no condition)
    bool subtotals = false; // per-line view: subtotal rows per bill
};

// A statement with its bound values.
struct BillListStatement {
    QString sql;
    SqlArgs args;
};

// The loader's statement for the rows of ftype (0: no condition). Only the selected fields
// that the shown columns need are read (shownFields: the field names of the grid's columns,
// letter case ignored; empty: all of them), so every name in the statement is the program's
// own; typed words, filters and dates are bound values.
BillListStatement BuildBillListStatement(const BillListLoader &l, int ftype, const BillListSearch &s,
                                         const QStringList &shownFields = {});

// The search: rebuilds the grid from the layout, fills it and writes the total row and the
// subtotals. A layout without an FInterID column leaves the empty layout. Database errors
// propagate (DbError); the grid's painting is resumed.
void FillBillList(TStringGridPlus &grid, const BillListLoader &l, const QString &layout, int ftype,
                  const BillListSearch &s);

} // namespace norix
