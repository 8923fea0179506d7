#pragma once
// The warehouse bill list's search: the stock bills of one of the four kinds in a date range,
// by warehouse, department and use, one row per line or one row per bill, on the bill lists'
// loader (lists/core/BillListLoader.h). Stock-out kinds show their quantities and amounts
// positive. Widget-free: the list window and the benchmarks call it.
#include "lists/core/BillListKind.h"
#include <vector>

namespace norix {

// The kinds of the kind box: the line bills kept in cqstockbill, in the order of the bill
// kinds (core/BillKind.h).
const std::vector<BillListKind> &StockListKinds();

// What the warehouse list searches for: the range, the filters (each "": any) and subtotals.
struct StockListSearch {
    QDate from, to;
    QString stock, department, use;
    bool subtotals = false;
    BillListSearch ToSearch() const;
};

BillListStatement BuildStockListStatement(const BillListKind &k, bool perBill, const StockListSearch &s,
                                          const QStringList &shownFields = {});
// Rebuilds and fills the grid (BillListLoader.h, FillBillList).
void FillStockBillList(TStringGridPlus &grid, const BillListKind &k, bool perBill, const StockListSearch &s);

} // namespace norix
