#pragma once
// What the sales bill list and its batch window do beyond the frame of the layout lists
// (whose status actions and delete run through bills/core/LineStatusActions.h and
// bills/core/LineBillDelete.h): the stored status for the status cell after a print, and the
// batch sign-back. Widget-free; messages are left to the caller.
#include "sales/core/SaleBillList.h"

namespace norix {

// The stored status of the bill's first row, trimmed ("" for none).
QString SaleBillStoredStatus(const BillListKind &k, const QString &id);

// What a batch sign-back did: the bills signed back, and each one left as it was with its
// number and the reason (the refusal of the single sign-back).
struct BatchSignBack {
    QStringList signedBack; // bill ids
    QStringList refused;    // "bill number：reason"
};

// Batch sign-back of delivery notes by the rules of the single sign-back (the delivery
// note's sign-back row of bills/core/LineStatusActions): each listed bill's stored status
// is read inside one transaction; a bill whose status that row refuses, or that no longer
// exists, is left as it was with its reason; the others become "已签回". The log row
// (module, "签回", "批量签回") in the same transaction.
BatchSignBack BatchSignBackSaleBills(const QStringList &ids, const QString &logModule);

} // namespace norix
