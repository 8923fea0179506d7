#pragma once
// The purchase bill list's search and actions: purchase bills or purchase returns of a date
// range and search words, one row per line or one row per bill, on the bill lists' loader
// (lists/core/BillListLoader.h); returns are listed as stored (negative). Widget-free. Its
// status actions are the purchase kinds' rows of bills/core/LineStatusActions.cpp, its delete
// bills/core/LineBillDelete.h.
#include "lists/core/BillListKind.h"
#include <vector>

namespace norix {

// One kind of the kind box (采购入库单, 采购退货单).
const std::vector<BillListKind> &PurchaseListKinds();

// The search: the range, the search text (words split at blanks, each found in one of the
// searched columns of a line), subtotals.
BillListStatement BuildPurchaseListStatement(const BillListKind &k, bool perBill, const BillListSearch &s,
                                             const QStringList &shownFields = {});
void FillPurchaseBillList(TStringGridPlus &grid, const BillListKind &k, bool perBill, const BillListSearch &s);

// The names of the shown suppliers, each once: the search box's list and the purchase forms'
// supplier box.
QStringList PurchaseSupplierNames();

} // namespace norix
