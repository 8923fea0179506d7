#pragma once
// The 产品出仓单: the stock-bill form of its kind.
#include "warehouse/StockBillForm.h"

namespace norix {

class TfrmOutStockBill : public TStockBillForm {
    Q_OBJECT
public:
    explicit TfrmOutStockBill(QWidget *parent = nullptr);
};

} // namespace norix
