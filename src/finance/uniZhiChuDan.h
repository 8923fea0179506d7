#pragma once
// The 支出单 (expense bills) form: the money-bill frame on its kind.
#include "finance/MoneyBillFrame.h"

namespace norix {

class TfrmZhiChuDan : public TMoneyBillFrame {
    Q_OBJECT
public:
    explicit TfrmZhiChuDan(QWidget *parent = nullptr);
};

} // namespace norix
