/*
 * Passes the ProductOut kind and the form name to TStockBillForm.
 */
#include "warehouse/uniOutStockBill.h"
#include "core/BillKind.h"

namespace norix {

TfrmOutStockBill::TfrmOutStockBill(QWidget *parent) : TStockBillForm(BillKindId::ProductOut, "frmOutStockBill", parent) {}

} // namespace norix
