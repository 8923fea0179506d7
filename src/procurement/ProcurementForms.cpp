// A class without a factory opens as a stand-in that says the function is not yet
// available; a built form gets its factory here (MakeForm<TfrmXxx>).
#include "procurement/ProcurementForms.h"
#include "platform/ui/FormRegistry.h"
#include "procurement/lists/uniProcureManagement.h"
#include "procurement/uniProcureBill.h"
#include "procurement/uniProcureBillTuihuo.h"

namespace norix {

void RegisterProcurementForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    RegisterFormClasses({
        {QStringLiteral("TfrmProcureBill"), QStringLiteral("采购进库单"), Child, MakeForm<TfrmProcureBill>},
        {QStringLiteral("TfrmProcureBillTuihuo"), QStringLiteral("采购退货单"), Child, MakeForm<TfrmProcureBillTuihuo>},
        {QStringLiteral("TfrmProcureManagement"), QStringLiteral("查找历史单据(采购)"), Child, MakeForm<TfrmProcureManagement>},
    });
}

} // namespace norix
