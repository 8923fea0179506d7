#pragma once
// The 销售回款单 (receipts from customers) form: the money-bill frame on its kind.
#include "finance/MoneyBillFrame.h"

namespace norix {

class TfrmSaleShoukuan : public TMoneyBillFrame {
    Q_OBJECT
public:
    explicit TfrmSaleShoukuan(QWidget *parent = nullptr);
};

} // namespace norix
