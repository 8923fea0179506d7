/*
 * Sets up the shared stock bill form with the purchase-return profile and adds nothing to it.
 */
#include "procurement/uniProcureBillTuihuo.h"
#include "core/BillKind.h"
#include "procurement/ProcureBillForm.h"

namespace norix {

TfrmProcureBillTuihuo::TfrmProcureBillTuihuo(QWidget *parent)
    : TStockBillForm(ProcureFormSpec(BillKindId::PurchaseReturn), "frmProcureBillTuihuo", parent)
{
}

} // namespace norix
