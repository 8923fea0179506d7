#pragma once
// The 收入单 (income bills) form: the money-bill frame on its kind.
#include "finance/MoneyBillFrame.h"

namespace norix {

class TfrmShouRuDan : public TMoneyBillFrame {
    Q_OBJECT
public:
    explicit TfrmShouRuDan(QWidget *parent = nullptr);
};

} // namespace norix
