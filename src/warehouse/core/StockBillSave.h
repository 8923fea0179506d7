#pragma once
// Saving a bill of the stock/purchase profile (finished-goods and material stock-in and
// stock-out, purchase bill and purchase return): the checks in their order, then one
// transaction that draws the id and the number of a new bill (a number another bill already
// carries advances to the next free one), replaces the bill's rows by one row per line of the
// kind's table (quantities, segment quantities, amount and weight negated on the kinds stored
// negated), writes the line prices back to the products and the generated stock bill where
// the kind's switches say so, and logs the save. Messages go through platform/Messages.h.
#include "bills/core/BillStore.h"

namespace norix {

// Saves the bill shown: interId "0" for a new bill; header holds the header columns of
// the insert (lower case) with the texts of their boxes. Lines that do not count as filled
// are removed from the grid first; the line numbers and ids are written into the grid only
// once the rows are stored. A refusal shows its message and returns saved false with the box
// to focus; a database failure rolls everything back and propagates as DbError.
LineSaveResult SaveStockBill(const LineBillKind &kind, const QString &interId, const BillHeader &header,
                             TStringGridPlus &grid);

} // namespace norix
