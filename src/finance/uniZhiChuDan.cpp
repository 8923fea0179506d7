/*
 * Hands BillKindId::Expense to TMoneyBillFrame and adds nothing else to it.
 */
#include "finance/uniZhiChuDan.h"

namespace norix {

TfrmZhiChuDan::TfrmZhiChuDan(QWidget *parent) : TMoneyBillFrame(BillKindId::Expense, parent) {}

} // namespace norix
