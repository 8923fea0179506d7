// A class without a factory opens as a stand-in that says the function is not yet
// available; a built form gets its factory here (MakeForm<TfrmXxx>).
#include "admin/AdminForms.h"
#include "platform/ui/FormRegistry.h"

namespace norix {

void RegisterAdminForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    constexpr TFormKind Dialog = TFormKind::Dialog;
    RegisterFormClasses({
        {QStringLiteral("TFRMSYSSETTING"), QStringLiteral("系统设置"), Dialog, {}},
        {QStringLiteral("TfrmUser"), QStringLiteral("用户权限管理"), Dialog, {}},
        {QStringLiteral("TfrmModPWD"), QStringLiteral("更改密码"), Dialog, {}},
        {QStringLiteral("TfrmClearData"), QStringLiteral("清空账套数据(账套初始化)"), Dialog, {}},
        {QStringLiteral("TFRMABOUT"), QStringLiteral("关于我们"), Dialog, {}},
        {QStringLiteral("TfrmOperationRecord"), QStringLiteral("系统操作日志"), Child, {}},
    });
}

} // namespace norix
