#pragma once
// Saving a delivery note through the line-bill save (SaveLineBill): the shared checks and the
// receipt amount, then one transaction that draws the id and the number (by the customer's
// code), writes one cqsalebill row per line, records new products, cost prices and the
// customer's details, keeps a saved note's make time and printing stamp and counts the order
// quantities. A saved note's rows are written anew with nothing out: unless its generated
// stock-out bill sets every line out, the quantity the stock-out bills issued of its lines
// (FOutQty) is counted again from their rows (RecalcSaleOutQtyOf). Messages go through
// platform/Messages.h.
#include "bills/core/BillSave.h"
#include "core/grid/TStringGridPlus.h"

namespace norix {

// The delivery note's save is the line-bill save (SaveLineBill) with its own steps as hooks.
// A refusal of the receipt amount focuses ReceiptAmount; the make time is set by the save.
using SaleSaveFocus = LineSaveFocus;
using SaleBillSaveResult = LineBillSaveResult;

// Saves the delivery note shown: bill.id "0" for a new bill (the form's bill,
// bills/core/BillSave.h); header holds the header columns of the insert (lower case) with the
// texts of their boxes. Lines that do not count
// as filled are removed from the grid first; every other change to the grid (line numbers,
// bill id, the cost filled from the price) is made only once the rows are stored.
// A refusal shows its message and returns saved false; a database failure rolls everything
// back and propagates as DbError.
SaleBillSaveResult SaveSaleBill(const TBillRef &bill, const BillHeader &header, TStringGridPlus &grid);

// The order figures of a delivery note's lines, inside the save's transaction: FOrderQty
// the ordered quantity of the same product (name, model, specification) on the order whose
// number (GENERALORDERNO "0" fbillno, "1" fzbbillno) the note quotes; FOrderOutQty the sum
// of FQty of the sale rows of any kind and status quoting that order up to this bill's id, a
// counted quantity (CountedQty: 0.7 + 0.1 is stored 0.8).
// Nothing for an empty order number.
void UpdateOrderQuantities(const QString &orderNo, qint64 id);

} // namespace norix
