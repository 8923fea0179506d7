#pragma once
// The stock bill a line bill's save generates (kind.generatedKind): audited stock rows that
// mirror the saved lines, tagged with the source kind and bill id (fautotypeid, fautoid), so
// that voiding or deleting the source reaches them. Both routines run in the caller's
// transaction.
#include "bills/core/LineBillKind.h"

namespace norix {

// Rewrites the generated stock bill of stored bill interId: a new id and number (drawn while
// the earlier generated rows still stand), today's date, "已审核", one row per stored line
// with its line number; quantities, amounts, weights and segment quantities as stored when
// the kind keeps the signs, else negated; prices and amounts only when the kind's price
// switch is not "0". FOutQty of the bill's rows becomes FQty.
void WriteGeneratedStockBill(const LineBillKind &kind, qint64 interId, const QString &billNo);

// Sets the generated stock rows of stored bill interId to "已作废".
void VoidGeneratedStockBill(const LineBillKind &kind, const QString &interId);

} // namespace norix
