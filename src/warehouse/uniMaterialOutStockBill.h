#pragma once
// The 材料出库单: the stock-bill form of its kind.
#include "warehouse/StockBillForm.h"

namespace norix {

class TfrmMaterialOutStockBill : public TStockBillForm {
    Q_OBJECT
public:
    explicit TfrmMaterialOutStockBill(QWidget *parent = nullptr);
};

} // namespace norix
