/*
 * Describes the forms of the purchase bill and the purchase return as two specs built from one
 * header layout. ProcureFormSpec picks the spec by bill kind; the two differ only in their kind
 * and in the totals, which the purchase leaves empty and the return fills with four captions.
 */
#include "procurement/ProcureBillForm.h"
#include "core/BillKind.h"
#include "procurement/core/PurchaseBillCore.h"
#include <stdexcept>

namespace norix {

namespace {

using B = TBoxKind;
// The header above the grid: number, date, warehouse and own number; supplier, invoice and
// inspection; salesperson, handler and maker; the remark.
const std::vector<THeaderBox> kHeader = {
    {"edBillNo", B::Edit, "lbillno", "系统单号:", "fbillno", 0, 0, 1, 1},
    {"eddate", B::Date, "ldate", "日期:", "fdate", 0, 2, 1, 1},
    {"edstock", B::List, "lstock", "仓库:", "fstock", 0, 4, 1, 1},
    {"edzbbillno", B::Edit, "lzbbillno", "自编单号:", "fzbbillno", 0, 6, 1, 1},
    {"edcs", B::Combo, "lcs", "供方名称:", "fcs", 1, 0, 3, 1},
    {"edInvoiceno", B::Edit, "linvoiceno", "发票号:", "finvoiceno", 1, 4, 1, 1},
    {"edcheck", B::Edit, "lcheck", "检验结果:", "fcheck", 1, 6, 1, 1},
    {"edyewuyuan", B::Combo, "lyewuyuan", "业务员:", "fyewuyuan", 2, 0, 1, 1},
    {"edjingshou", B::Combo, "ljingshou", "经手人:", "fjingshou", 2, 2, 1, 1},
    {"edzhidan", B::Combo, "lzhidan", "制单人:", "fzhidan", 2, 4, 1, 1},
    {"edmemo", B::Edit, "lmemo", "备注:", "fmemo", 3, 0, 7, 1},
};

// Whatever both forms share is set here, so a change to a box list reaches both. The box names
// must match those in kHeader.
TStockFormSpec procureSpec(int kind, QStringList totals)
{
    return {kind,
            kHeader,
            {"edcs", "edstock", "eddate", "edjingshou", "edyewuyuan"},
            {"edzbbillno", "edmemo", "edsearch", "edInvoiceno", "edcheck"},
            {"edzbbillno", "edInvoiceno", "edcheck", "edcs", "edmemo", "edjingshou", "edwei"},
            PurchaseBillBoxLists,
            nullptr,
            {},
            std::move(totals),
            nullptr,
            false};
}

} // namespace

const TStockFormSpec &ProcureFormSpec(int kind)
{
    // Both specs are built on the first call and live until the program ends, so callers may keep
    // the reference. That call must come after kHeader is initialised.
    static const TStockFormSpec purchase = procureSpec(BillKindId::Purchase, {});
    static const TStockFormSpec giveBack = procureSpec(
        BillKindId::PurchaseReturn,
        {QStringLiteral("数量:"), QStringLiteral("金额:"), QStringLiteral("重量:"), QStringLiteral("大写:")});
    if (kind == BillKindId::Purchase)
        return purchase;
    if (kind == BillKindId::PurchaseReturn)
        return giveBack;
    // Another kind is a programming error and throws instead of falling back to either form.
    throw std::logic_error("no purchase form of this kind");
}

} // namespace norix
