#pragma once
// What the sales bill list and its batch window do beyond the frame of the layout lists
// (whose status actions and delete run through bills/core/LineStatusActions.h and
// bills/core/LineBillDelete.h): the stored status for the status cell after a print, and the
// batch sign-back. Widget-free; messages are left to the caller.
#include "sales/core/SaleBillList.h"

namespace norix {

// The stored status of the bill's first row, trimmed ("" for none).
QString SaleBillStoredStatus(const BillListKind &k, const QString &id);

// Batch sign-back of delivery notes: every listed bill whose stored status is "未审核" or
// "已审核" becomes "已签回", the others are skipped; one transaction with the log row
// (module, "签回", "批量签回"). Returns how many were signed back.
int BatchSignBackSaleBills(const QStringList &ids, const QString &logModule);

} // namespace norix
