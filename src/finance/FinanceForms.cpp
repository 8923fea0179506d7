// A class without a factory opens as a stand-in that says the function is not yet
// available; a built form gets its factory here (MakeForm<TfrmXxx>).
#include "finance/FinanceForms.h"
#include "platform/ui/FormRegistry.h"

namespace norix {

void RegisterFinanceForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    RegisterFormClasses({
        {QStringLiteral("TfrmSaleShoukuan"), QStringLiteral("销售回款单"), Child, {}},
        {QStringLiteral("TfrmProcureFukuan"), QStringLiteral("采购付款单"), Child, {}},
        {QStringLiteral("TfrmShouRuDan"), QStringLiteral("收入单"), Child, {}},
        {QStringLiteral("TfrmZhiChuDan"), QStringLiteral("支出单"), Child, {}},
        {QStringLiteral("Tfrmcwset"), QStringLiteral("财务资料设置"), Child, {}},
        {QStringLiteral("TfrmINIyingshou"), QStringLiteral("应收应付余额初始化"), Child, {}},
        {QStringLiteral("Tfrmfinancebillmanagement"), QStringLiteral("查找历史单据(财务)"), Child, {}},
    });
}

} // namespace norix
