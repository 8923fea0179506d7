#pragma once
// The purchase bill list's search and actions: purchase bills or purchase returns of a date
// range and search words, one row per line or one row per bill, on the bill lists' loader
// (lists/core/BillListLoader.h); returns are listed as stored (negative). Widget-free. Its
// status actions are the purchase kinds' rows of bills/core/LineStatusActions.cpp, its delete
// bills/core/LineBillDelete.h.
#include "bills/core/LineBillKind.h"
#include "lists/core/BillListLoader.h"
#include <vector>

namespace norix {

// One kind of the kind box (采购入库单, 采购退货单).
struct PurchaseListKind {
    int kind;               // BillKindId
    const char *listText;   // the kind box's text
    const char *lineLayout; // per-line layout
    const char *billLayout; // per-bill layout
    const char *deleteHead; // head of the delete question
    const char *formClass;  // the bill form the list opens (form registry name)
    const BillListLoader &lines;
    const BillListLoader &bills;

    const LineBillKind &Bill() const;
    QString Layout(bool perBill) const { return QString::fromUtf8(perBill ? billLayout : lineLayout); }
};

const std::vector<PurchaseListKind> &PurchaseListKinds();

// The search: the range, the search text (words split at blanks, each found in one of the
// searched columns of a line), subtotals.
BillListStatement BuildPurchaseListStatement(const PurchaseListKind &k, bool perBill, const BillListSearch &s,
                                             const QStringList &shownFields = {});
void FillPurchaseBillList(TStringGridPlus &grid, const PurchaseListKind &k, bool perBill, const BillListSearch &s);

// Every supplier name, each once (the search box's list).
QStringList PurchaseSupplierNames();

} // namespace norix
