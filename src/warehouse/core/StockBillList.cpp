/*
 * Describes to the shared bill list loader how rows of cqstockbill are searched and shown, and
 * passes searches on to it. Four loader descriptions cover stock-in and stock-out, each per line
 * and per bill; a kind carries the pair that fits its sign, and the perBill flag picks one of the
 * two. The column lists, filters and grouping are tied together by name and by order, so a change
 * to one usually needs the others looked at.
 */
#include "warehouse/core/StockBillList.h"
#include "core/BillKind.h"
#include "core/uniFunctionQuery.h"

namespace norix {

namespace {

// Q and A stand for the quantity and amount expressions, the only columns in which stock-in and
// stock-out differ. An expression needs an alias such as "as fqty", because the shown fields refer
// to the column by that name.
#define STOCK_LINES(Q, A)                                                                                              \
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "FDate", "fdepartment", "fstock", "fuse", "fname", "fxinghao", \
     "fguige", "fcolor", "fpack", Q, "fprice", "funit", A, "FBatchNo", "FStockPlace", "fdescription", "fzhidan",      \
     "fjingshou", "fmemo", "FBIANMA", "FJIANQTY"}
// One row per bill: the product columns are absent because a bill's lines can differ in them, and
// Q and A must be sums.
#define STOCK_BILLS(Q, A)                                                                                              \
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "FDate", "fdepartment", "fstock", "fuse", Q, A, "fzhidan",     \
     "fjingshou", "fmemo"}

constexpr const char *kLineShown =
    "FInterID:T fbillno:T FBillStatus:T FDate:T fstock:T fdepartment:T fuse:T fname:T fxinghao:T fguige:T fcolor:T "
    "fpack:T funit:T FBatchNo:T FStockPlace:T fdescription:T fzhidan:T fjingshou:T fzbbillno:T fmemo:T FBIANMA:T "
    "FJIANQTY:T fqty:Q fprice:P famount:A";
constexpr const char *kBillShown =
    "FInterID:T fbillno:T FBillStatus:T FDate:T fstock:T fdepartment:T fuse:T fzhidan:T fjingshou:T fzbbillno:T "
    "fmemo:T fqty:Q famount:A";
// Holds the columns of STOCK_BILLS other than the sums. A column added there belongs here too, or
// SQLite takes its value from an arbitrary line of the bill.
constexpr const char *kGroupBy = "FInterID, FBillStatus, fbillno, fzbbillno, FDate, fdepartment, fstock, fuse, fzhidan, "
                                 "fjingshou, fmemo";
#define STOCK_EMPTIED                                                                                                  \
    {"fbillno", "FBillStatus", "FDate", "fstock", "fdepartment", "fuse", "fzhidan", "fjingshou", "fzbbillno", "fmemo"}
#define STOCK_FILTERS {"fstock", "fdepartment", "fuse"}

// Stock-in kinds: as stored, newest bill first in both views.
const BillListLoader kInLines{"cqstockbill", false, false, STOCK_LINES("fqty", "famount"), "",
                              "FInterID desc, FEntryID asc", {}, kLineShown, {"fqty", "famount", "FJIANQTY"},
                              "fqty:Q famount:A", STOCK_EMPTIED, false, "fstock", STOCK_FILTERS};
const BillListLoader kInBills{"cqstockbill", true, false, STOCK_BILLS("sum(fqty) as FQty", "sum(famount) as FAmount"),
                              kGroupBy, "FInterID desc", {}, kBillShown, {"fqty", "famount"}, "", {}, false, "fstock",
                              STOCK_FILTERS};
// Stock-out kinds: quantities and amounts shown positive; per bill the oldest bill first.
const BillListLoader kOutLines{"cqstockbill", false, false,
                               STOCK_LINES("ABS(fqty) as fqty", "ABS(famount) as famount"), "",
                               "FInterID desc, FEntryID asc", {}, kLineShown, {"fqty", "famount", "FJIANQTY"},
                               "fqty:Q famount:A", STOCK_EMPTIED, false, "fstock", STOCK_FILTERS};
// ABS is taken per line before summing: stored quantities -3 and -5 give 8.
const BillListLoader kOutBills{"cqstockbill", true, false,
                               STOCK_BILLS("sum(ABS(fqty)) as FQty", "sum(ABS(famount)) as FAmount"), kGroupBy,
                               "FInterID asc", {}, kBillShown, {"fqty", "famount"}, "", {}, false, "fstock",
                               STOCK_FILTERS};

#undef STOCK_LINES
#undef STOCK_BILLS
#undef STOCK_EMPTIED
#undef STOCK_FILTERS

} // namespace

// The list is built once, on the first call, and the same vector is returned from then on, so
// references to its entries stay valid.
const std::vector<BillListKind> &StockListKinds()
{
    // Every line bill kept in cqstockbill, in the order of the bill kinds; a kind stored
    // negated is a stock-out kind.
    static const std::vector<BillListKind> kinds = [] {
        std::vector<BillListKind> out;
        // Bill kinds without a line description, or whose lines are kept in another table, are
        // passed over.
        for (const BillKind &b : BillKinds())
            if (const LineBillKind *l = FindLineBillKind(b.id); l && l->Table() == QLatin1String("cqstockbill"))
                out.push_back(l->storedNegated ? BillListKind{b.id, kOutLines, kOutBills}
                                               : BillListKind{b.id, kInLines, kInBills});
        return out;
    }();
    return kinds;
}

BillListSearch StockListSearch::ToSearch() const
{
    BillListSearch s;
    s.from = from;
    s.to = to;
    // The loader gets these by position: the order must stay that of STOCK_FILTERS, fstock,
    // fdepartment, fuse, or a text would filter the wrong column.
    s.filters = {stock, department, use};
    s.subtotals = subtotals;
    return s;
}

BillListStatement BuildStockListStatement(const BillListKind &k, bool perBill, const StockListSearch &s,
                                          const QStringList &shownFields)
{
    return BuildBillListStatement(perBill ? k.bills : k.lines, k.Bill().ftype, s.ToSearch(), shownFields);
}

// The layout and the loader must be chosen by the same perBill flag, since the two views have
// different columns.
void FillStockBillList(TStringGridPlus &grid, const BillListKind &k, bool perBill, const StockListSearch &s)
{
    FillBillList(grid, perBill ? k.bills : k.lines, k.Layout(perBill), k.Bill().ftype, s.ToSearch());
}

} // namespace norix
