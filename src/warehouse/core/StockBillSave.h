#pragma once
// Saving a stock bill (finished-goods and material stock-in and stock-out): the checks in
// their order, then one transaction that draws the id and the number of a new bill (a number
// another bill already carries advances to the next free one), replaces the bill's rows by
// one cqstockbill row per line (quantities, segment quantities, amount and weight negated on
// the stock-out kinds) and logs the save. Messages go through platform/Messages.h.
#include "bills/core/BillStore.h"

namespace norix {

// Saves the stock bill shown: interId "0" for a new bill; header holds the header columns of
// the insert (lower case) with the texts of their boxes. Lines that do not count as filled
// are removed from the grid first; the line numbers and ids are written into the grid only
// once the rows are stored. A refusal shows its message and returns saved false with the box
// to focus; a database failure rolls everything back and propagates as DbError.
LineSaveResult SaveStockBill(const LineBillKind &kind, const QString &interId, const BillHeader &header,
                             TStringGridPlus &grid);

} // namespace norix
