// A class without a factory opens as a stand-in that says the function is not yet
// available; a built form gets its factory here (MakeForm<TfrmXxx>).
#include "documents/DocumentsForms.h"
#include "platform/ui/FormRegistry.h"

namespace norix {

void RegisterDocumentsForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    RegisterFormClasses({
        {QStringLiteral("Tfrmdoc"), QStringLiteral("公司文档管理"), Child, {}},
        {QStringLiteral("Tfrmgg"), QStringLiteral("公告管理"), Child, {}},
    });
}

} // namespace norix
