#pragma once
// Saving a customer order through the line-bill save (SaveLineBill): the checks, then one
// transaction that draws the id and the number (a number already taken advances to the next
// free one), rewrites the order's rows, lets the delivery lines that quote the order follow its renumbered lines and
// recomputes the delivered and open quantities of the order lines (RecalcOrderOutQty).
// Messages go through platform/Messages.h.
#include "bills/core/BillSave.h"
#include "core/grid/TStringGridPlus.h"
#include <QHash>

namespace norix {

using OrderBillSaveResult = LineBillSaveResult;

// Saves the order shown: bill.id "0" for a new bill (the form's bill, bills/core/BillSave.h);
// header holds the header columns of the insert (lower case) with the texts of their boxes.
// Lines that do not count as filled are removed from the grid first; the line numbers, bill id
// and costs taken from the price are shown in the grid once the rows are stored. A refusal shows its message and returns saved
// false; a database failure rolls everything back and propagates as DbError.
OrderBillSaveResult SaveOrderBill(const TBillRef &bill, const BillHeader &header, TStringGridPlus &grid);

// The delivery lines that quote order orderId follow its lines when a save renumbers them:
// `renumbered` maps a stored line number to the line's new number; a stored line number
// without an entry was removed from the order, and the delivery lines quoting it keep the
// order id but lose the line (FQuoteEntryID 0), so they count for no other line. Runs in the
// caller's transaction.
void FollowOrderLines(qint64 orderId, const QList<int> &storedLines, const QHash<int, int> &renumbered);

} // namespace norix
