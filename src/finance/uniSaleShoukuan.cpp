/*
 * Hands BillKindId::Receipt to TMoneyBillFrame and adds nothing else to it.
 */
#include "finance/uniSaleShoukuan.h"

namespace norix {

TfrmSaleShoukuan::TfrmSaleShoukuan(QWidget *parent) : TMoneyBillFrame(BillKindId::Receipt, parent) {}

} // namespace norix
