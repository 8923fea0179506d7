// A class without a factory opens as a stand-in that says the function is not yet
// available; a built form gets its factory here (MakeForm<TfrmXxx>).
#include "warehouse/WarehouseForms.h"
#include "bills/LineStockView.h"
#include "platform/ui/FormRegistry.h"
#include "warehouse/uniInStockBill.h"
#include "warehouse/uniMaterialInStockBill.h"
#include "warehouse/uniMaterialOutStockBill.h"
#include "warehouse/uniOutStockBill.h"
#include "warehouse/uniCPCStock.h"
#include "warehouse/uniquerystock.h"
#include "warehouse/lists/unickcpbillmanagement.h"

namespace norix {

void RegisterWarehouseForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    RegisterFormClasses({
        {QStringLiteral("TfrmInStockBill"), QStringLiteral("产品进仓单"), Child, MakeForm<TfrmInStockBill>},
        {QStringLiteral("TfrmOutStockBill"), QStringLiteral("产品出仓单"), Child, MakeForm<TfrmOutStockBill>},
        {QStringLiteral("TfrmMaterialInStockBill"), QStringLiteral("材料进库单"), Child, MakeForm<TfrmMaterialInStockBill>},
        {QStringLiteral("TfrmMaterialOutStockBill"), QStringLiteral("材料出库单"), Child, MakeForm<TfrmMaterialOutStockBill>},
        {QStringLiteral("Tfrmquerystock"), QStringLiteral("仓库存货查询"), Child, MakeForm<Tfrmquerystock>},
        {QStringLiteral("Tfrmckcpbillmanagement"), QStringLiteral("查找历史单据"), Child, MakeForm<Tfrmckcpbillmanagement>},
    });
    SetLineStockView(ShowProductStock);
}

} // namespace norix
