#pragma once
// The 采购付款单 (payments to suppliers) form: the money-bill frame on its kind.
#include "finance/MoneyBillFrame.h"

namespace norix {

class TfrmProcureFukuan : public TMoneyBillFrame {
    Q_OBJECT
public:
    explicit TfrmProcureFukuan(QWidget *parent = nullptr);
};

} // namespace norix
