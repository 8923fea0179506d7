/*
 * Registers the seven finance windows with the form table and maps each money bill kind to its
 * window. MoneyBillFormClass and CreateMoneyBillForm both go through the one lookup in moneyForm,
 * so a kind's class name and its constructor come from the same row.
 */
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

namespace {
// The form of each money bill kind.
struct MoneyForm {
    // A new money bill kind needs a row here and an entry in RegisterFinanceForms, with the same
    // class name in both.
    int kind;
    const char *formClass;
    TMoneyBillFrame *(*create)(QWidget *owner);
};
// Gives each window class a plain function with one common signature, so that it fits the table's
// pointer. F must derive from TMoneyBillFrame and take its owner in the constructor.
template <class F>
TMoneyBillFrame *make(QWidget *owner) { return new F(owner); }
const MoneyForm kMoneyForms[] = {{BillKindId::Receipt, "TfrmSaleShoukuan", make<TfrmSaleShoukuan>},
                                 {BillKindId::Payment, "TfrmProcureFukuan", make<TfrmProcureFukuan>},
                                 {BillKindId::Income, "TfrmShouRuDan", make<TfrmShouRuDan>},
                                 {BillKindId::Expense, "TfrmZhiChuDan", make<TfrmZhiChuDan>}};

const MoneyForm &moneyForm(int kindId)
{
    for (const MoneyForm &f : kMoneyForms)
        if (f.kind == kindId)
            return f;
    // An unknown kind throws, so callers never receive a null window or an empty class name.
    throw std::invalid_argument("not a money bill kind: " + std::to_string(kindId));
}
} // namespace

QString MoneyBillFormClass(int kindId) { return QString::fromLatin1(moneyForm(kindId).formClass); }

TMoneyBillFrame *CreateMoneyBillForm(int kindId, QWidget *owner) { return moneyForm(kindId).create(owner); }

} // namespace norix
