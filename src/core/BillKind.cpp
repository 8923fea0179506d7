/*
 * Holds the fixed table of bill kinds and answers questions about a kind from it. The table is
 * built on the first call of BillKinds and stays unchanged; FindBillKind searches it by id, and
 * BillKindPermission builds on that search. The text functions take a row and turn its UTF-8
 * literals into QString. Where a row leaves an optional text null, they fall back to a more
 * general one, in the end the caption, so a row states only what differs.
 */
#include "core/BillKind.h"

namespace norix {

namespace {

using T = TBillParas;
namespace K = BillKindId;

// Print views of the line bills: one view per data option.
constexpr BillKindViews kSaleBillViews{"pntSaleBill", "pntSaleBillNoPrice", "pntSaleBillNoPriceNoAmount",
                                      true, true, "cqsalebill", "FInterID"};
// The views of the delivery note again, but without the blank form of option 3.
constexpr BillKindViews kSaleReturnViews{"pntSaleBill", "pntSaleBillNoPrice", "pntSaleBillNoPriceNoAmount",
                                        false, true, "cqsalebill", "FInterID"};
constexpr BillKindViews kOrderViews{"pntOrderBill", "pntOrderBillNoPrice", "pntOrderBillNoPriceNoAmount",
                                    false, true, "cqorderbill", "FInterID"};
constexpr BillKindViews kStockViews{"pntStockBill", "pntStockBillNoPrice", "pntStockBillNoPriceNoAmount",
                                    false, true, "cqstockbill", "FInterID"};
// One-record bills: one view whatever the option.
constexpr BillKindViews kReceiptViews{"pntSaleShouKuan", nullptr, nullptr, false, false, "cqsaleshoukuan", "FInterID"};
// This table's key is its item id, not FInterID, so the amount is summed over that column; SQL
// ignores the difference in case to the FItemID of the rows below.
constexpr BillKindViews kFinanceViews{"pntPiperFinance", nullptr, nullptr, false, false, "piperfinance", "fitemid"};
// The payment prints the query its form hands over; its amount is summed as the receipt's.
constexpr BillKindViews kPaymentPrint{nullptr, nullptr, nullptr, false, false, "cqcgfukuan", "FInterID"};

// The values are matched to the fields of BillKind by position alone, so a new field needs its
// value at the same place in each row. Kinds that share a table are told apart by the filter:
// cqstockbill holds four kinds, with ftype 1, 2, 11 and 12. The index is written by hand and must
// follow the order of the rows, 1 to 14. An empty {} for the print views means no view and no
// amount table.
std::vector<BillKind> makeKinds()
{
    // clang-format off
    return {
        // id, caption, prefix, table, id field, filter, index,
        //   record fields, line layout, list layout, module,
        //   print views, default template title, name,
        //   form class, kind-box text, name in the delete question,
        //   permission module name, its action codes
        {K::SaleBill, "销售(送货)单", "XS-", "cqsalebill", "FInterID", "ftype=1", 1,
         &T::BillPrefix_ss, &T::BillName_ss, "cqsalebill", "销售查单-送货单", 1102,
         kSaleBillViews, "销售送货单", nullptr, "TfrmSaleBill", "销售送货单", "销售(送货)单",
         "销售送货", "10,11,12,13,14,15,16,17,18,20,30"},
        {K::SaleReturn, "销售退货单", "TH-", "cqsalebill", "FInterID", "ftype=2", 2,
         &T::BillPrefix_st, &T::BillName_st, "cqsalebill", "销售查单-退货单", 1103,
         kSaleReturnViews, nullptr, nullptr, "TfrmSaleBillTuihuo", nullptr, nullptr,
         "销售退货", "10,11,12,13,14,15,20,30"},
        {K::Order, "销售订单", "DD-", "cqorderbill", "FInterID", "1=1", 3,
         &T::BillPrefix_sd, &T::BillName_sd, "cqorderbill", "销售查单-订单", 1101,
         kOrderViews, nullptr, nullptr, "TfrmOrderBill", nullptr, nullptr,
         "销售订单", "10,11,12,13,14,15,20,30"},
        {K::Receipt, "销售回款单", "SK-", "cqsaleshoukuan", "FInterID", "ftype=1", 4,
         &T::BillPrefix_sk, &T::BillName_sk, nullptr, "cqsaleshoukuan", 1104,
         kReceiptViews, "收款收据", "标准销售回款单", "TfrmSaleShoukuan", "销售收款单", nullptr,
         "销售收款", "10,11,12,13,14,15,20,30"},
        {K::ProductIn, "产品进仓单", "JC-", "cqstockbill", "FInterID", "ftype=1", 5,
         &T::BillPrefix_pi, &T::BillName_pi, "cqstockbill", "仓存查单-产品进仓单", 1300,
         kStockViews, nullptr, nullptr, "TfrmInStockBill", nullptr, nullptr,
         "产品进仓", nullptr},
        {K::ProductOut, "产品出仓单", "CC-", "cqstockbill", "FInterID", "ftype=2", 6,
         &T::BillPrefix_po, &T::BillName_po, "cqstockbill", "仓存查单-产品出仓单", 1301,
         kStockViews, nullptr, nullptr, "TfrmOutStockBill", nullptr, nullptr,
         "产品出仓", nullptr},
        {K::MaterialIn, "材料进库单", "JK-", "cqstockbill", "FInterID", "ftype=11", 7,
         &T::BillPrefix_ci, &T::BillName_ci, "cqstockbillYCL", "仓存查单-材料进库单", 1302,
         {}, nullptr, nullptr, "TfrmMaterialInStockBill", nullptr, nullptr,
         "材料进库", nullptr},
        {K::MaterialOut, "材料出库单", "CK-", "cqstockbill", "FInterID", "ftype=12", 8,
         &T::BillPrefix_co, &T::BillName_co, "cqstockbillYCL", "仓存查单-材料出库单", 1303,
         {}, nullptr, nullptr, "TfrmMaterialOutStockBill", nullptr, nullptr,
         "材料出库", nullptr},
        {K::Purchase, "采购进库单", "CG-", "cqcgbill", "FInterID", "ftype=1", 9,
         &T::BillPrefix_cg, &T::BillName_cg, "cqcgbill", "采购查单-采购入库单", 1202,
         {}, nullptr, nullptr, "TfrmProcureBill", "采购入库单", nullptr,
         "采购入库", "10,11,12,13,14,15,17,30"},
        {K::PurchaseReturn, "采购退货单", "CT-", "cqcgbill", "FInterID", "ftype=2", 10,
         &T::BillPrefix_ct, &T::BillName_ct, "cqcgbill", "采购查单-采购退货单", 1203,
         {}, nullptr, nullptr, "TfrmProcureBillTuihuo", nullptr, nullptr,
         "采购退货", nullptr},
        {K::Payment, "采购付款单", "FK-", "cqcgfukuan", "FInterID", "ftype=1", 11,
         &T::BillPrefix_fk, &T::BillName_fk, nullptr, "cqcgfukuan", 1204,
         kPaymentPrint, nullptr, nullptr, "TfrmProcureFukuan", nullptr, nullptr,
         "采购付款", nullptr},
        {K::Income, "收入单", "SR-", "piperfinance", "FItemID", "ftype=1", 12,
         &T::BillPrefix_fs, &T::BillName_fs, nullptr, "piperfinance", 1600,
         kFinanceViews, nullptr, nullptr, "TfrmShouRuDan", nullptr, nullptr,
         "收入单", nullptr},
        {K::Expense, "支出单", "ZC-", "piperfinance", "FItemID", "ftype=2", 13,
         &T::BillPrefix_fz, &T::BillName_fz, nullptr, "piperfinance", 1601,
         kFinanceViews, nullptr, nullptr, "TfrmZhiChuDan", nullptr, nullptr,
         "支出单", nullptr},
        // The statement has no bills (its filter finds none); its row lets its templates be
        // registered, and its list is the statement's own grid.
        {K::Statement, "销售对账单", "DZ-", "cqsalebill", "FInterID", "1=0", 14,
         nullptr, nullptr, nullptr, "销售对账单", 1105,
         {}, "客户对账单", nullptr, nullptr, nullptr, nullptr,
         "对账单", "10,13"},
    };
    // clang-format on
}

} // namespace

const std::vector<BillKind> &BillKinds()
{
    // Built once, on the first call, and const from then on, so pointers to its rows hold until
    // the program ends.
    static const std::vector<BillKind> kinds = makeKinds();
    return kinds;
}

// Compares ids one by one, since an id is no position: SaleBill is 103 and stands first. The
// pointer leads into the static table; the caller must not delete it and must test it for null.
const BillKind *FindBillKind(int id)
{
    for (const BillKind &k : BillKinds())
        if (k.id == id)
            return &k;
    return nullptr;
}

int BillKindPermission(int id, int action)
{
    const BillKind *k = FindBillKind(id);
    // SaleBill has module 1102, so its action 11 gives 1102 x 100 + 11 = 110211. An action must
    // stay below 100, or the sum runs into the ids of the next module.
    return k ? k->module * 100 + action : 0;
}

QString BillKindCaption(const BillKind &k) { return QString::fromUtf8(k.caption); }

QStringList BillKindModuleActions(const BillKind &k)
{
    // Null stands for the usual seven codes, as for ProductIn; SaleBill lists eleven of its own.
    // The codes stay text, and Latin-1 is enough for digits and commas.
    return QString::fromLatin1(k.moduleActions ? k.moduleActions : "10,11,12,13,14,15,30").split(QLatin1Char(','));
}

QString BillKindListText(const BillKind &k)
{
    // SaleBill gives "销售送货单" here although its caption is "销售(送货)单"; SaleReturn has no text of its
    // own and gives its caption.
    return k.listText ? QString::fromUtf8(k.listText) : BillKindCaption(k);
}

// Tries the delete name, then the kind box's text, then the caption. Purchase has no delete name
// and asks with "采购入库单". SaleBill needs one although it equals the caption, because its kind box
// text would otherwise come first. The bracket is left open for what the caller puts after it.
QString BillKindDeleteHead(const BillKind &k)
{
    return QStringLiteral("确实要删除") + (k.deleteName ? QString::fromUtf8(k.deleteName) : BillKindListText(k)) +
           QStringLiteral("【");
}

QString BillKindListLayout(const BillKind &k, bool perBill)
{
    const QString layout = QString::fromUtf8(k.listLayout);
    // The layout with one row per bill has the same name with a 2 at the end: "销售查单-订单" becomes
    // "销售查单-订单2". Each row of the table names a list layout, so null is not tested; a new row must
    // name one too.
    return perBill ? layout + QLatin1Char('2') : layout;
}

QString DefaultTemplateTitle(const BillKind &k)
{
    // Also feeds DefaultTemplateName, so giving a row another title changes the template's name as
    // well, unless the row sets that name itself.
    return k.templateTitle ? QString::fromUtf8(k.templateTitle) : BillKindCaption(k);
}

QString DefaultTemplateName(const BillKind &k)
{
    // SaleBill gets "标准" + "销售送货单". Receipt sets its name itself: its title "收款收据" would give
    // "标准收款收据" instead of "标准销售回款单".
    return k.templateName ? QString::fromUtf8(k.templateName) : QStringLiteral("标准") + DefaultTemplateTitle(k);
}

} // namespace norix
