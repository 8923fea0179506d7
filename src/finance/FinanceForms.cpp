#include "finance/FinanceForms.h"
#include "finance/unicwset.h"
#include "finance/unifinancebillmanagement.h"
#include "finance/uniINIyingshou.h"
#include "finance/uniProcureFukuan.h"
#include "finance/uniSaleShoukuan.h"
#include "finance/uniShouRuDan.h"
#include "finance/uniZhiChuDan.h"
#include "platform/ui/FormRegistry.h"
#include <stdexcept>

namespace norix {

void RegisterFinanceForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    RegisterFormClasses({
        {QStringLiteral("TfrmSaleShoukuan"), QStringLiteral("销售回款单"), Child, MakeForm<TfrmSaleShoukuan>},
        {QStringLiteral("TfrmProcureFukuan"), QStringLiteral("采购付款单"), Child, MakeForm<TfrmProcureFukuan>},
        {QStringLiteral("TfrmShouRuDan"), QStringLiteral("收入单"), Child, MakeForm<TfrmShouRuDan>},
        {QStringLiteral("TfrmZhiChuDan"), QStringLiteral("支出单"), Child, MakeForm<TfrmZhiChuDan>},
        {QStringLiteral("Tfrmcwset"), QStringLiteral("财务资料设置"), Child, MakeForm<Tfrmcwset>},
        {QStringLiteral("TfrmINIyingshou"), QStringLiteral("应收应付余额初始化"), Child, MakeForm<TfrmINIyingshou>},
        {QStringLiteral("Tfrmfinancebillmanagement"), QStringLiteral("查找历史单据(财务)"), Child,
         MakeForm<Tfrmfinancebillmanagement>},
    });
}

TMoneyBillFrame *CreateMoneyBillForm(int kindId, QWidget *owner)
{
    switch (kindId) {
    case BillKindId::Receipt: return new TfrmSaleShoukuan(owner);
    case BillKindId::Payment: return new TfrmProcureFukuan(owner);
    case BillKindId::Income: return new TfrmShouRuDan(owner);
    case BillKindId::Expense: return new TfrmZhiChuDan(owner);
    default: throw std::invalid_argument("not a money bill kind: " + std::to_string(kindId));
    }
}

} // namespace norix
