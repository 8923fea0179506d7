// The administration windows of the main window's function table.
#include "admin/AdminForms.h"
#include "admin/uniAbout.h"
#include "admin/uniClearData.h"
#include "admin/uniModPWD.h"
#include "admin/uniOperationRecord.h"
#include "admin/uniSysSetting.h"
#include "admin/uniUser.h"
#include "platform/ui/FormRegistry.h"

namespace norix {

// Hands one table of entries to RegisterFormClasses: class name, window title, kind and maker.
// MakeForm<T> is passed as a function and not called, so no window is built here. The class names
// are plain strings that the compiler does not check against the types beside them.
void RegisterAdminForms()
{
    // Local short names keep each table entry on one line.
    constexpr TFormKind Child = TFormKind::Child;
    constexpr TFormKind Dialog = TFormKind::Dialog;
    RegisterFormClasses({
        {QStringLiteral("TFRMSYSSETTING"), QStringLiteral("系统设置"), Dialog, MakeForm<TFRMSYSSETTING>},
        {QStringLiteral("TfrmUser"), QStringLiteral("用户权限管理"), Dialog, MakeForm<TfrmUser>},
        {QStringLiteral("TfrmModPWD"), QStringLiteral("更改密码"), Dialog, MakeForm<TfrmModPWD>},
        {QStringLiteral("TfrmClearData"), QStringLiteral("清空账套数据(账套初始化)"), Dialog, MakeForm<TfrmClearData>},
        {QStringLiteral("TFRMABOUT"), QStringLiteral("关于 - 澄犀科技"), Dialog, MakeForm<TFRMABOUT>},
        {QStringLiteral("TfrmOperationRecord"), QStringLiteral("系统操作日志"), Child, MakeForm<TfrmOperationRecord>},
    });
}

} // namespace norix
