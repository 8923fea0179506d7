#pragma once
// The warehouse bill list's search: the stock bills of one of the four kinds in a date range,
// by warehouse, department and use, one row per line or one row per bill, on the bill lists'
// loader (lists/core/BillListLoader.h). Stock-out kinds show their quantities and amounts
// positive. Widget-free: the list window and the benchmarks call it.
#include "bills/core/LineBillKind.h"
#include "lists/core/BillListLoader.h"
#include <vector>

namespace norix {

// One kind of the kind box, in the box's order (产品进仓单, 产品出仓单, 材料进库单, 材料出库单).
struct StockListKind {
    int kind;               // BillKindId
    const char *listText;   // the kind box's text
    const char *lineLayout; // per-line layout
    const char *billLayout; // per-bill layout
    const char *deleteHead; // head of the delete question
    const char *formClass;  // the bill form the list opens (form registry name)
    const BillListLoader &lines;
    const BillListLoader &bills;

    const LineBillKind &Bill() const;
    QString Caption() const; // the log module
    int Permission(int action) const;
    QString Layout(bool perBill) const { return QString::fromUtf8(perBill ? billLayout : lineLayout); }
};

const std::vector<StockListKind> &StockListKinds();

// What the warehouse list searches for: the range, the filters (each "": any) and subtotals.
struct StockListSearch {
    QDate from, to;
    QString stock, department, use;
    bool subtotals = false;
    BillListSearch ToSearch() const;
};

BillListStatement BuildStockListStatement(const StockListKind &k, bool perBill, const StockListSearch &s,
                                          const QStringList &shownFields = {});
// Rebuilds and fills the grid (BillListLoader.h, FillBillList).
void FillStockBillList(TStringGridPlus &grid, const StockListKind &k, bool perBill, const StockListSearch &s);

} // namespace norix
