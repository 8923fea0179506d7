// A class without a factory opens as a stand-in that says the function is not yet
// available; a built form gets its factory here (MakeForm<TfrmXxx>).
#include "masterdata/MasterdataForms.h"
#include "masterdata/uniCustomer.h"
#include "masterdata/uniProduct.h"
#include "platform/ui/FormRegistry.h"

namespace norix {

void RegisterMasterdataForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    RegisterFormClasses({
        {QStringLiteral("TfrmProduct"), QStringLiteral("物料库"), Child, MakeForm<TfrmProduct>},
        {QStringLiteral("TfrmCustomer"), QStringLiteral("商户资料"), Child, MakeForm<TfrmCustomer>},
        {QStringLiteral("TfrmLinker"), QStringLiteral("职员资料"), Child, {}},
        {QStringLiteral("TfrmAssistant"), QStringLiteral("辅助资料"), Child, {}},
    });
}

} // namespace norix
