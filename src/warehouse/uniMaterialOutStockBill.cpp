/*
 * Passes the MaterialOut kind and the form name to TStockBillForm, nothing more.
 */
#include "warehouse/uniMaterialOutStockBill.h"
#include "core/BillKind.h"

namespace norix {

TfrmMaterialOutStockBill::TfrmMaterialOutStockBill(QWidget *parent) : TStockBillForm(BillKindId::MaterialOut, "frmMaterialOutStockBill", parent) {}

} // namespace norix
