/*
 * Passes the MaterialIn kind and the form name to TStockBillForm, nothing more.
 */
#include "warehouse/uniMaterialInStockBill.h"
#include "core/BillKind.h"

namespace norix {

TfrmMaterialInStockBill::TfrmMaterialInStockBill(QWidget *parent) : TStockBillForm(BillKindId::MaterialIn, "frmMaterialInStockBill", parent) {}

} // namespace norix
