// A class without a factory opens as a stand-in that says the function is not yet
// available; a built form gets its factory here (MakeForm<TfrmXxx>).
#include "sales/SalesForms.h"
#include "platform/ui/FormRegistry.h"
#include "sales/lists/unisalebillmanagement.h"
#include "sales/returns/uniSaleBillTuihuo.h"
#include "sales/orders/uniOrderBill.h"
#include "sales/salebill/uniSaleBill.h"

namespace norix {

void RegisterSalesForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    RegisterFormClasses({
        // sale bill
        {QStringLiteral("TfrmSaleBill"), QStringLiteral("销售(送货)单"), Child, MakeForm<TfrmSaleBill>},
        // sales returns and orders
        {QStringLiteral("TfrmSaleBillTuihuo"), QStringLiteral("销售退货单"), Child, MakeForm<TfrmSaleBillTuihuo>},
        {QStringLiteral("TfrmOrderBill"), QStringLiteral("销售订单"), Child, MakeForm<TfrmOrderBill>},
        // sales lists
        {QStringLiteral("Tfrmsalebillmanagement"), QStringLiteral("查找历史单据(销售)"), Child, MakeForm<Tfrmsalebillmanagement>},
    });
}

} // namespace norix
