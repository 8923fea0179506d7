/*
 * Describes the two views of the purchase list over cqcgbill, one row per line and one row per
 * bill, and hands the chosen description to the shared bill-list functions. A caller takes a kind
 * from PurchaseListKinds and passes it on with perBill. The statement builder and the grid fill
 * choose the loader by that flag and add the kind's ftype in the same way, so both work on the
 * same rows for the same search.
 */
#include "procurement/core/PurchaseBillList.h"
#include "core/BillKind.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "masterdata/core/CustomerStore.h"

namespace norix {

namespace {

const std::vector<const char *> kKeywords = {
    "FCS", "fmemo", "fdescription", "FLinkProperty1", "FLinkProperty2", "FLinkProperty3", "FLinkProperty4",
    "FLinkProperty5", "finvoiceno", "fzbbillno", "fyewuyuan", "fzhidan", "fjingshou", "FBillNo", "FName", "FBianma",
    "FXinghao", "FBillStatus", "FGuige"};

// Both kinds, both views: newest bill first; quantities, amounts and weights as stored.
const BillListLoader kLines{
    "cqcgbill", false, false,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "finvoiceno", "FDate", "fcs", "fname", "fxinghao", "fguige",
     "fcolor", "fpack", "fqty", "fweight", "fprice", "funit", "famount", "fdescription", "fzhidan", "fjingshou",
     "fyewuyuan", "fmemo", "fbianma", "FJIANQTY"},
    "", "FInterID desc, FEntryID asc", kKeywords,
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fname:T fxinghao:T fguige:T funit:T fdescription:T finvoiceno:T "
    "fzbbillno:T fzhidan:T fyewuyuan:T fmemo:T FBIANMA:T FJIANQTY:T fqty:Q fprice:P famount:A fweight:W",
    {"fqty", "famount", "fweight", "FJIANQTY"},
    "fqty:Q famount:A fweight:W",
    {"fbillno", "FBillStatus", "FDate", "fcs", "finvoiceno", "fzbbillno", "fzhidan", "fyewuyuan", "fmemo"},
    false};

// The long string after the columns repeats the plain columns of the list above it, because the
// sums are grouped by them; a column added to one must go into the other. A bill with two lines of
// FQty 3 and 5 shows one row with 8. Lines whose header texts differed would fall into separate
// rows.
const BillListLoader kBills{
    "cqcgbill", true, false,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "finvoiceno", "FDate", "fcs", "sum(fqty) as FQty",
     "sum(fweight) as FWeight", "sum(famount) as FAmount", "fzhidan", "fjingshou", "fyewuyuan", "fmemo"},
    "FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcs, fzhidan, fjingshou, fyewuyuan, fmemo",
    "FInterID desc", kKeywords,
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T finvoiceno:T fzbbillno:T fzhidan:T fyewuyuan:T fmemo:T fqty:Q "
    "famount:A fweight:W",
    {"fqty", "famount", "fweight"},
    "", {}, false};

} // namespace

const std::vector<BillListKind> &PurchaseListKinds()
{
    static const std::vector<BillListKind> kinds = {
        {BillKindId::Purchase, kLines, kBills},
        {BillKindId::PurchaseReturn, kLines, kBills},
    };
    return kinds;
}

BillListStatement BuildPurchaseListStatement(const BillListKind &k, bool perBill, const BillListSearch &s,
                                             const QStringList &shownFields)
{
    return BuildBillListStatement(perBill ? k.bills : k.lines, k.Bill().ftype, s, shownFields);
}

void FillPurchaseBillList(TStringGridPlus &grid, const BillListKind &k, bool perBill, const BillListSearch &s)
{
    // Loader and layout must follow the same flag, since the layout describes the columns of the
    // view being filled.
    FillBillList(grid, perBill ? k.bills : k.lines, k.Layout(perBill), k.Bill().ftype, s);
}

QStringList PurchaseSupplierNames() { return ShownPartnerTexts(kSupplierKind, QStringLiteral("fname")); }

} // namespace norix
