#pragma once
// The stock-out bills' lines drawn from delivery notes: the picker of the delivery-note lines
// not yet out of stock, and the taking over of the chosen lines into a stock-out bill's grid,
// each linked to its delivery-note line.
#include "bills/core/OpenLinePicker.h"

namespace norix {

// The picker "将送货单(或退货单)内容引入到出仓单，快捷生成出仓单" over the lines of cqsalebill of
// the given ftype (1 delivery notes, 2 sales returns) whose absolute quantity exceeds the
// quantity already out (FOutQty: what the finished-goods stock-outs issue of it, counted by
// their saves and deletes, bills/core/DrawnLines.h), whatever the note's status; the box
// names a customer.
TOpenLinePickerSpec SaleLinePickerSpec(int type);

// The chosen delivery-note lines (ids and line numbers, parallel) as the stock-out bill's
// lines: the grid cleared, one line per chosen line in the order given, with the product
// texts and note of the line, the open quantity FQty-FOutQty (with its stored sign), the
// price, amount = open quantity x price, the note line's weight for the open quantity
// (TakenLineWeight: the stored weight's share) and the link
// FSaleInterID/FSaleEntryID. Returns the bill's memo naming the delivery note of the last
// line taken ("" when none was).
QString TakeSaleLines(TStringGridPlus &grid, const QStringList &interIds, const QStringList &entryIds);

} // namespace norix
