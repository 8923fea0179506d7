/*
 * Describes the sales lists as data and hands them to the shared bill list code, which builds the
 * statements and fills the grids. Each kind of bill has two loaders, one with a row per stored
 * line and one with a row per bill, and SaleListKinds ties the pair to its type id. The statement
 * and the grid choose the loader by the same flag, so they rest on one description. The customer
 * list and the batch selection do not use the loaders and read cqsalebill on their own.
 */
#include "sales/core/SaleBillList.h"
#include "core/BillKind.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include <QSqlRecord>
#include <QStringBuilder>

namespace norix {

namespace {

// The compiler joins adjacent literals, so MEMOS("fmemo") yields the eight entries "fmemo2" to
// "fmemo9". The plain "fmemo" is not among them and has to be listed separately. The macro only
// fits lists of strings; the grouping and format texts are single strings and spell the fields
// out.
#define MEMOS(p) p "2", p "3", p "4", p "5", p "6", p "7", p "8", p "9"
#define LINKS "FLinkProperty1", "FLinkProperty2", "FLinkProperty3", "FLinkProperty4", "FLinkProperty5"

// The entries are positional, so their order has to follow the fields of BillListLoader. Orders
// come with the highest id first, while the lines inside an order keep their entry order. The
// format text is split over several literals; the space at the end of each part keeps two fields
// from running together. Totals have a format text of their own, so a field may differ there:
// FJIANQTY is N in the rows and Q in the totals.
const BillListLoader kOrderLines{
    "cqorderbill", false, false,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "fjhdate", "FDate", "fcontractno", "fcs", "fname", "fxinghao",
     "fguige", "fcolor", "fpack", "fqty", "fprice", "FGRCB", "funit", "famount", "fdescription", "fdescription2",
     "fdescription3", "fdescription4", "fdescription5", "fzhidan", "fjingshou", "fyewuyuan", "faddress", "fmemo",
     "FJIANQTY", "FOUTQTY", "FNOOUTQTY", "FBIANMA"},
    "", "FInterID desc, FEntryID asc",
    {"FCS", "fmemo", "fdescription", "fdescription2", "fdescription3", "fdescription4", "fdescription5", "faddress",
     "fcontractno", "fzbbillno", "fyewuyuan", "fzhidan", "fjingshou", "FBillNo", "FName", "FBianma", "FXinghao", "FGuige"},
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fname:T fxinghao:T fguige:T fcolor:T fpack:T funit:T "
    "fdescription:T fdescription2:T fdescription3:T fdescription4:T fdescription5:T fzhidan:T fyewuyuan:T fzbbillno:T "
    "fmemo:T FBIANMA:T fqty:Q fprice:P famount:A FJIANQTY:N FOUTQTY:N FNOOUTQTY:N",
    {"fqty", "famount", "FJIANQTY", "FOUTQTY", "FNOOUTQTY"},
    "fqty:Q famount:A FJIANQTY:Q FOUTQTY:Q FNOOUTQTY:Q",
    {"fbillno", "FBillStatus", "FDate", "fcs", "fzhidan", "fyewuyuan", "fzbbillno", "fmemo"},
    false};

// The sums keep the plain field names as aliases, so the format text and the totals find them as
// they do in the line list. The keywords also name line fields, such as FXinghao, that a bill row
// does not show.
const BillListLoader kOrderBills{
    "cqorderbill", true, false,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "FDate", "fcs", "sum(fqty) as FQty", "sum(FJIANQTY) as FJIANQTY",
     "sum(FOUTQTY) as FOUTQTY", "sum(FNOOUTQTY) as FNOOUTQTY", "sum(famount) as FAmount", "fzhidan", "fyewuyuan", "fmemo"},
    "FInterID, FBillStatus, fbillno, fzbbillno, FDate, fcs, fzhidan, fyewuyuan, fmemo", "FInterID desc",
    {"FCS", "fmemo", "fdescription", "faddress", "fcontractno", "fzbbillno", "fyewuyuan", "fzhidan", "fjingshou",
     "FBillNo", "FName", "FBianma", "FXinghao", "FGuige"},
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fzhidan:T fyewuyuan:T fzbbillno:T fmemo:T fqty:Q famount:A "
    "FJIANQTY:N FOUTQTY:N FNOOUTQTY:N",
    {"fqty", "famount", "FJIANQTY", "FOUTQTY", "FNOOUTQTY"},
    "", {}, false};

// Deliveries and returns are both read from cqsalebill, so this loader alone does not tell them
// apart; the type id passed along with it does.
const BillListLoader kDeliveryLines{
    "cqsalebill", false, true,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "finvoiceno", "FDate", "fcontractno", "fcs", "fname", "fxinghao",
     "fguige", "fcolor", "fpack", "fqty", "fweight", "fzhidantime", "FTDQty1", "FTDQty2", "FTDQty3", "FTDQty4",
     "FOrderQty", "FOrderOutQty", "fprice", "FGRCB", "funit", "famount", "fzhidan", "fjingshou", "fyewuyuan", "faddress",
     "fsiji", "fchepai", "forderno", "fmemo", MEMOS("fmemo"), "fdayin", "fdayintime", "FStock", "fcsbianma",
     "fcsaddress", "fcsphone", "fcsfax", "fcslinker", "FJIANQTY", "FZhekou", "FZhekouAmount", "FAmountBefore",
     "fdescription", MEMOS("fdescription"), LINKS, "FBIANMA"},
    "", "FInterID desc, FEntryID asc",
    {"FCS", "fcsbianma", "fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fmemo", MEMOS("fmemo"), "fdescription",
     MEMOS("fdescription"), LINKS, "faddress", "fchepai", "fsiji", "fdayin", "forderno", "fcontractno", "finvoiceno",
     "fzbbillno", "fyewuyuan", "fzhidan", "FStock", "FBillNo", "FName", "FBianma", "FXinghao", "FBillStatus", "FGuige"},
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fname:T fxinghao:T fguige:T funit:T fdescription:T faddress:T "
    "fsiji:T fchepai:T forderno:T fcontractno:T finvoiceno:T fzbbillno:T fzhidan:T fyewuyuan:T fmemo:T fmemo2:T "
    "fmemo3:T fmemo4:T fmemo5:T fmemo6:T fmemo7:T fmemo8:T fmemo9:T fdescription2:T fdescription3:T fdescription4:T "
    "fdescription5:T fdescription6:T fdescription7:T fdescription8:T fdescription9:T FLinkProperty1:T "
    "FLinkProperty2:T FLinkProperty3:T FLinkProperty4:T FLinkProperty5:T fcsbianma:T fcsaddress:T fcsphone:T "
    "fcsfax:T fcslinker:T fzhidantime:T FBIANMA:T fdayin:T fdayintime:T FSTOCK:T fqty:Q FOrderQty:Q FOrderOutQty:Q "
    "FTDQty1:Q FTDQty2:Q FTDQty3:Q FTDQty4:Q fprice:P famount:A FZhekouAmount:A FAmountBefore:A fweight:W "
    "FJIANQTY:N FZhekou:N",
    {"fqty", "famount", "fweight", "flirun", "FTDQty1", "FTDQty2", "FTDQty3", "FTDQty4", "FJIANQTY", "FZhekouAmount",
     "FAmountBefore"},
    "fqty:Q famount:A fweight:W flirun:A FTDQty1:Q FTDQty2:Q FTDQty3:Q FTDQty4:Q FJIANQTY:Q",
    {"fbillno", "FBillStatus", "FDate", "fcs", "faddress", "fsiji", "fchepai", "forderno", "fcontractno", "finvoiceno",
     "fzbbillno", "fzhidan", "fyewuyuan", "fmemo", MEMOS("fmemo"), "fcsbianma", "fcsaddress", "fcsphone", "fcsfax",
     "fcslinker", "fzhidantime", "fdayin", "fdayintime", "FSTOCK"},
    true};

// Every column that is not a sum stands in the grouping text as well, and a new one has to be
// added in both places. A bill gives one row as long as its lines agree in all the grouped fields;
// two lines with different fmemo3, for instance, would give two rows, each with its own sums.
const BillListLoader kDeliveryBills{
    "cqsalebill", true, true,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "finvoiceno", "FDate", "fcontractno", "fcs", "sum(fqty) as FQty",
     "sum(fweight) as FWeight", "fzhidantime", "sum(FGRCB) as FGRCB", "sum(famount) as FAmount",
     "sum(FOrderQty) as FOrderQty", "sum(FOrderOutQty) as FOrderOutQty", "sum(FTDQty1) as FTDQty1",
     "sum(FTDQty2) as FTDQty2", "sum(FTDQty3) as FTDQty3", "sum(FTDQty4) as FTDQty4", "sum(FJIANQTY) as FJIANQTY",
     "fcsbianma", "fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fzhidan", "fjingshou", "fyewuyuan", "faddress",
     "fsiji", "fchepai", "forderno", "fmemo", MEMOS("fmemo")},
    "FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcontractno, fcs, fzhidan, fjingshou, fyewuyuan, "
    "faddress, fcsbianma, fcsaddress, fcsphone, fcsfax, fcslinker, fsiji, fchepai, forderno, fzhidantime, fmemo, "
    "fmemo2, fmemo3, fmemo4, fmemo5, fmemo6, fmemo7, fmemo8, fmemo9",
    "FInterID desc",
    {"FCS", "fcsbianma", "fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fmemo", MEMOS("fmemo"), "fdescription",
     MEMOS("fdescription"), LINKS, "faddress", "fchepai", "fsiji", "forderno", "fcontractno", "finvoiceno",
     "fzbbillno", "fyewuyuan", "fzhidan", "FBillNo", "FName", "FBianma", "FXinghao", "FBillStatus", "FGuige"},
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T faddress:T fsiji:T fchepai:T forderno:T fcontractno:T "
    "finvoiceno:T fzbbillno:T fzhidan:T fyewuyuan:T fmemo:T fmemo2:T fmemo3:T fmemo4:T fmemo5:T fmemo6:T fmemo7:T "
    "fmemo8:T fmemo9:T fcsbianma:T fcsaddress:T fcsphone:T fcsfax:T fcslinker:T fzhidantime:T fqty:Q FOrderQty:Q "
    "FOrderOutQty:Q FTDQty1:Q FTDQty2:Q FTDQty3:Q FTDQty4:Q famount:A fweight:W FJIANQTY:N",
    {"fqty", "famount", "fweight", "FOrderQty", "FOrderOutQty", "FTDQty1", "FTDQty2", "FTDQty3", "FTDQty4", "FJIANQTY"},
    "", {}, false};

// Both return loaders take the same keywords from here, so a change reaches the line list and the
// bill list together.
#define RETURN_KEYWORDS                                                                                                \
    {"FCS", "fmemo", "fdescription", "faddress", "fchepai", "fsiji", "forderno", "fcontractno", "finvoiceno",          \
     "fzbbillno", "fyewuyuan", "fzhidan", "FBillNo", "FName", "FBianma", "FXinghao", "FGuige"}

// Quantity and amount are shown without their sign: a stored -3 appears as 3. The aliases repeat
// the field names, so formats and totals apply to the positive figures.
const BillListLoader kReturnLines{
    "cqsalebill", false, false,
    {"FInterID", "fbillno", "FBillStatus", "fzbbillno", "finvoiceno", "FDate", "fcontractno", "fcs", "fname", "fxinghao",
     "fguige", "fcolor", "fpack", "ABS(fqty) as fqty", "fprice", "FGRCB", "funit", "ABS(famount) as famount",
     "fdescription", "fzhidan", "fjingshou", "fyewuyuan", "faddress", "fmemo", "FBIANMA", "FCSBIANMA"},
    "", "FInterID desc, FEntryID asc", RETURN_KEYWORDS,
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fname:T fxinghao:T fguige:T fcolor:T fpack:T funit:T "
    "fdescription:T fzhidan:T fyewuyuan:T fzbbillno:T fmemo:T FBIANMA:T FCSBIANMA:T fqty:Q fprice:P famount:A",
    {"fqty", "famount"},
    "fqty:Q famount:A",
    {"fbillno", "FBillStatus", "FDate", "fcs", "fzhidan", "fyewuyuan", "fzbbillno", "fmemo", "FCSBIANMA"},
    false};

// The sign is removed from each line before the sum, not from the result. Lines of -2 and -3 give
// 5, and lines of 3 and -3 would give 6 rather than 0.
const BillListLoader kReturnBills{
    "cqsalebill", true, false,
    {"FInterID", "fbillno", "FBillStatus", "fzbbillno", "FDate", "fcs", "SUM(ABS(fqty)) as fqty",
     "SUM(ABS(famount)) as famount", "fzhidan", "fyewuyuan", "fmemo"},
    "FInterID, fbillno, FBillStatus, fzbbillno, FDate, fcs, fzhidan, fyewuyuan, fmemo", "FInterID desc", RETURN_KEYWORDS,
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fzhidan:T fyewuyuan:T fzbbillno:T fmemo:T fqty:Q famount:A",
    {"fqty", "famount"},
    "", {}, false};

#undef MEMOS
#undef LINKS
#undef RETURN_KEYWORDS

} // namespace

// The list is built at the first call and shared by reference afterwards. It holds copies of the
// loaders.
const std::vector<BillListKind> &SaleListKinds()
{
    static const std::vector<BillListKind> kinds = {
        {BillKindId::SaleBill, kDeliveryLines, kDeliveryBills, "表格设置 - 查询送货单", "表格设置 - 查询送货单2"},
        {BillKindId::SaleReturn, kReturnLines, kReturnBills, "表格设置 - 查询退货单", "表格设置 - 查询退货单2"},
        {BillKindId::Order, kOrderLines, kOrderBills, "表格设置 - 查询订单", "表格设置 - 查询订单2"},
    };
    return kinds;
}

int SaleListView(const QString &billShowStyle) { return BillListView(billShowStyle); }

// The type id comes from the kind, not from the loader, because two kinds share one table.
SaleListStatement BuildSaleListStatement(const BillListKind &k, bool perBill, const SaleListSearch &s,
                                         const QStringList &shownFields)
{
    return BuildBillListStatement(perBill ? k.bills : k.lines, k.Bill().ftype, s, shownFields);
}

// The layout is asked for with the same flag as the loader, so the saved column settings of the
// line list and the bill list stay apart.
void FillSaleBillList(TStringGridPlus &grid, const BillListKind &k, bool perBill, const SaleListSearch &s)
{
    FillBillList(grid, perBill ? k.bills : k.lines, k.Layout(perBill), k.Bill().ftype, s);
}

// No type is given, so customers who appear only on returns are listed too.
QStringList SaleBillCustomers()
{
    return DistinctTexts(QStringLiteral("cqsalebill"), QStringLiteral("fcs"));
}

// Returns one row per bill with its summed quantity and amount, void bills left out. For signing
// back, bills already signed back are left out as well. An empty customer means no restriction;
// otherwise the name has to match exactly.
QList<SaleBatchRow> SaleBatchBills(const QDate &from, const QDate &to, const QString &customer, bool forSignBack)
{
    // A row whose status is null fails the <> comparison and is not selected.
    QString sql = QStringLiteral("select FInterID, FDate, FBillNo, FBillStatus, FCS, FMemo, sum(FQty), sum(FAmount)"
                                 " from cqsalebill where FType=1 and FBillStatus<>?");
    // The placeholders are filled by position, so each condition added to the text has to add its
    // values at the same point. With every option in use the order is void status, signed-back
    // status, dates, customer.
    SqlArgs args{kStatusVoid};
    if (forSignBack) {
        sql += QStringLiteral(" and FBillStatus<>?");
        args.push_back(kStatusSignedBack);
    }
    sql += QStringLiteral(" and ") + DateRangeCondition(QStringLiteral("FDate"));
    args += DateRangeArgs(from, to);
    if (!customer.isEmpty()) {
        sql += QStringLiteral(" and fcs=?");
        args.push_back(customer);
    }
    // The grouping repeats the six plain columns of the select. Bills come in ascending id order,
    // the reverse of the lists above.
    sql += QStringLiteral(" group by FInterID, FDate, FBillNo, FBillStatus, FCS, FMemo order by FInterID asc");
    QSqlQuery q = Data().Exec(sql, args);
    QList<SaleBatchRow> rows;
    // The values are read by column number into the fields of SaleBatchRow in order, so the select
    // list and this row have to change together: 0 to 5 are texts, 6 and 7 the two sums.
    while (q.next())
        rows.push_back({VariantToText(q.value(0)), VariantToText(q.value(1)), VariantToText(q.value(2)),
                        VariantToText(q.value(3)), VariantToText(q.value(4)), VariantToText(q.value(5)),
                        q.value(6).toDouble(), q.value(7).toDouble()});
    return rows;
}

} // namespace norix
