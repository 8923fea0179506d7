/*
 * Passes the ProductIn kind and the form name to TStockBillForm.
 */
#include "warehouse/uniInStockBill.h"
#include "core/BillKind.h"

namespace norix {

TfrmInStockBill::TfrmInStockBill(QWidget *parent) : TStockBillForm(BillKindId::ProductIn, "frmInStockBill", parent) {}

} // namespace norix
