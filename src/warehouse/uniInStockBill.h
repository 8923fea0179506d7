#pragma once
// The 产品进仓单: the stock-bill form of its kind.
#include "warehouse/StockBillForm.h"

namespace norix {

class TfrmInStockBill : public TStockBillForm {
    Q_OBJECT
public:
    explicit TfrmInStockBill(QWidget *parent = nullptr);
};

} // namespace norix
