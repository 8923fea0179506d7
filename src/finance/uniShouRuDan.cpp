/*
 * Hands BillKindId::Income to TMoneyBillFrame and adds nothing else to it.
 */
#include "finance/uniShouRuDan.h"

namespace norix {

TfrmShouRuDan::TfrmShouRuDan(QWidget *parent) : TMoneyBillFrame(BillKindId::Income, parent) {}

} // namespace norix
