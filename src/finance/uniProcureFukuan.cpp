/*
 * Hands BillKindId::Payment to TMoneyBillFrame and adds nothing else to it.
 */
#include "finance/uniProcureFukuan.h"

namespace norix {

TfrmProcureFukuan::TfrmProcureFukuan(QWidget *parent) : TMoneyBillFrame(BillKindId::Payment, parent) {}

} // namespace norix
