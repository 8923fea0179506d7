#pragma once
// What the purchase bill and the purchase return show of their own on the form of the
// stock/purchase profile (warehouse/StockBillForm.h): their header boxes, lists and totals.
#include "warehouse/StockBillForm.h"

namespace norix {

const TStockFormSpec &ProcureFormSpec(int kind);

} // namespace norix
