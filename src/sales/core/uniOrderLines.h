#pragma once
// The delivery note's lines drawn from customer orders: the open-order picker's spec (the
// order lines not delivered in full) and the taking over of the chosen order lines into
// the note's grid, each linked to its order line.
#include "bills/core/OpenLinePicker.h"
#include <QHash>

namespace norix {

// The picker "将订单内容引入到送货单，快捷生成送货单".
const TOpenLinePickerSpec &OpenOrderPickerSpec();

// The chosen order lines (ids and line numbers, parallel) as the note's lines: the grid
// cleared, one line per order line in the order given, the open quantity as the quantity,
// amount = open quantity x price, the order line's weight for the open quantity
// (TakenLineWeight: the stored weight's share), the order link FQuoteInterID/FQuoteEntryID.
// Returns the
// header values the note takes from the first line (fcs, faddress, fmemo, fyewuyuan and,
// by GENERALORDERNO "0"/"1", forderno from the order's number or own number).
QHash<QString, QString> TakeOrderLines(TStringGridPlus &grid, const QStringList &interIds, const QStringList &entryIds);

} // namespace norix
