#pragma once
// Audit, un-audit and void of a bill of the stock/purchase profile: the refusals by the stored
// status (the same rules and texts as the other bills, finance/core/MoneyBillStore.h), the
// refusal of un-audit for a bill another bill generated, and the change itself: one
// transaction that tests the stored bill again under the write lock, sets the status of every
// row (a void also voids the stock bill the bill's saves generated) and logs the action.
#include "bills/core/LineBillKind.h"
#include "finance/core/MoneyBillStore.h"
#include <optional>

namespace norix {

// Why the action cannot run on the stored bill; none when it can. A bill without rows (deleted
// meanwhile) is refused too.
std::optional<QString> StockActionRefusal(const LineBillKind &kind, const QString &interId, TBillAction a);

// Runs the action: refused (with the reason, nothing changed) when the stored bill no longer
// allows it; else every row takes the new status and the log row (caption, action word, bill
// number) is written, in one transaction.
std::optional<QString> ApplyStockAction(const LineBillKind &kind, const QString &interId, TBillAction a);

} // namespace norix
