#pragma once
// The sales bill list's search: delivery notes, sales returns and customer orders of a date
// range and keywords, one row per line (per-line view) or one row per bill (per-bill view),
// with the total row and, per line, optional subtotal rows. Each of the three kinds is a row
// of SaleListKinds(); each of the six loaders is a table of what it selects, shows, sums and
// empties. Widget-free: the list window and the benchmarks call it.
#include "lists/core/BillListKind.h"
#include <vector>

namespace norix {

// One kind of the kind box, in the box's order (index 0 delivery notes, 1 returns, 2 orders).
const std::vector<BillListKind> &SaleListKinds();

// The view the parameter BILLSHOWSTYLE chooses: 0 per line, 1 per bill, -1 none.
int SaleListView(const QString &billShowStyle);

using SaleListSearch = BillListSearch; // onlyMaker: delivery notes of this maker only
using SaleListStatement = BillListStatement;

// The loader's statement. Only the selected fields that the shown columns need are read
// (shownFields: the field names of the grid's columns, letter case ignored; empty: all of
// them), so every name in the statement is the program's own; typed words and dates are
// bound values.
SaleListStatement BuildSaleListStatement(const BillListKind &k, bool perBill, const SaleListSearch &s,
                                         const QStringList &shownFields = {});

// The search: rebuilds the grid from the kind's layout of the view (caption row, lines,
// total row as the footer), fills it and writes the total row and the subtotals. A layout
// without an FInterID column leaves the empty layout. Database errors propagate (DbError);
// the grid then shows the empty layout.
void FillSaleBillList(TStringGridPlus &grid, const BillListKind &k, bool perBill, const SaleListSearch &s);

// The batch window's list: the delivery notes of the range, void ones left out, for
// sign-back also signed-back ones; of one customer when given (exact name). One row per
// bill, by bill id ascending.
struct SaleBatchRow {
    QString id, date, billNo, status, customer, memo;
    double qty = 0, amount = 0;
};
// Every customer name of the sale bills (returns included), as the batch window lists them.
QStringList SaleBillCustomers();
QList<SaleBatchRow> SaleBatchBills(const QDate &from, const QDate &to, const QString &customer, bool forSignBack);

} // namespace norix
