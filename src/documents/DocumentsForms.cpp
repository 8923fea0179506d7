// The windows of documents and notices, registered with the main window's form table.
#include "documents/DocumentsForms.h"
#include "documents/uniDoc.h"
#include "documents/unigg.h"
#include "platform/ui/FormRegistry.h"

namespace norix {

void RegisterDocumentsForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    RegisterFormClasses({
        {QStringLiteral("Tfrmdoc"), QStringLiteral("公司文档管理"), Child, MakeForm<Tfrmdoc>},
        {QStringLiteral("Tfrmgg"), QStringLiteral("公告管理"), Child, MakeForm<Tfrmgg>},
    });
}

} // namespace norix
