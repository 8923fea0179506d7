#pragma once
// The status actions of the line bills (审核, 签回, 反审本单, 作废本单) as data: for each kind
// the rows of the status-action table (core/StatusActions.h) it has. The one routine of that
// table runs them: it re-reads the stored status, refuses or asks, and changes the bill in one
// transaction (a void also voids the stock bill its saves generated).
#include "bills/core/LineBillKind.h"
#include "core/StatusActions.h"
#include <QString>
#include <vector>

namespace norix {

// The actions of a kind (empty when the kind has none yet), and one of them (null when the
// kind does not have it).
const std::vector<StatusAction> &LineStatusActions(int kind);
const StatusAction *FindLineStatusAction(int kind, int action);

// The bill the actions of a kind run on: the kind's table, FInterID, its caption and its
// ftype (the delete tests it as the actions do: OtherKindRefusal).
StatusBill LineStatusBill(const LineBillKind &kind);

// Runs an action on a bill of the kind (the caller has checked the permission) through
// RunStatusAction, on the kind's table and, for a void, its generated stock bill. A form
// passes the bill it holds (TBillRef: refused when another bill stands under its id), a
// list the id of its row.
StatusActionResult RunLineStatusAction(const LineBillKind &kind, const StatusAction &action, const TActionBill &bill,
                                       const QString &billNo);

} // namespace norix
