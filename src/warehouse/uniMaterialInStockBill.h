#pragma once
// The 材料进库单: the stock-bill form of its kind.
#include "warehouse/StockBillForm.h"

namespace norix {

class TfrmMaterialInStockBill : public TStockBillForm {
    Q_OBJECT
public:
    explicit TfrmMaterialInStockBill(QWidget *parent = nullptr);
};

} // namespace norix
