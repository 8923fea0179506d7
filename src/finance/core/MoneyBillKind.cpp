/*
 * Holds the table of the four money bill kinds and the lookups on it. Each descriptor maps stored
 * columns to TMoneyBill fields and carries the words, list settings and sign rule by which the
 * shared form and store tell the kinds apart. Caption, permissions and list layout are not kept
 * here but fetched through the kind id from the general bill kind.
 */
#include "finance/core/MoneyBillKind.h"
#include <stdexcept>

namespace norix {

namespace {

using B = TMoneyBill;
namespace K = BillKindId;

std::vector<TMoneyBillKind> makeKinds()
{
    // Income and expense share one table and therefore one column list; ftype 1 or 2 tells their
    // rows apart.
    const std::vector<TMoneyColumn> finance = {
        {"fdate", &B::date},     {"fbillno", &B::billNo},  {"fzbbillno", &B::zbBillNo}, {"faccount", &B::account},
        {"fzhidan", &B::maker},  {"fjingshou", &B::handler}, {"fmemo", &B::memo},
    };
    // clang-format off
    return {
        {K::Income, "piperfinance", "FItemID", 1, TMoneyPartner::None, TAmountSign::AsTyped, finance,
         nullptr, "收入单号", "收入金额", false,
         6, false, " 近期收入记录(双击某行进行编辑)", "双击修改某笔收入",
         "faccount", "收入", nullptr},
        {K::Expense, "piperfinance", "FItemID", 2, TMoneyPartner::None, TAmountSign::NegatedAbsolute, finance,
         nullptr, "支出单号", "支出金额", false,
         6, false, " 近期支出记录(双击某行进行编辑)", "双击修改某笔支出",
         "faccount", "支出", nullptr},
        {K::Receipt, "cqsaleshoukuan", "FInterID", 1, TMoneyPartner::Customer, TAmountSign::AsTyped,
         {{"fdate", &B::date}, {"fbillno", &B::billNo}, {"fzbbillno", &B::zbBillNo}, {"faccount", &B::account},
          {"foutstockno", &B::linkNo}, {"fcs", &B::partner}, {"fcsbianma", &B::partnerCode},
          {"FInvoiceNo", &B::invoiceNo}, {"fcontractno", &B::contractNo}, {"fzhidan", &B::maker},
          {"fjingshou", &B::handler}, {"fyewuyuan", &B::salesperson}, {"fmemo", &B::memo}},
         "客户名称", "收款单号", "收款金额", true,
         9, true, " 近期收款记录(双击某行进行编辑)", "双击修改某笔回款",
         "fcs", nullptr, nullptr},
        {K::Payment, "cqcgfukuan", "FInterID", 1, TMoneyPartner::Supplier, TAmountSign::AsTyped,
         {{"fdate", &B::date}, {"fbillno", &B::billNo}, {"fzbbillno", &B::zbBillNo}, {"faccount", &B::account},
          {"finstockno", &B::linkNo}, {"fcs", &B::partner}, {"fcsbianma", &B::partnerCode},
          {"FInvoiceNo", &B::invoiceNo}, {"fzhidan", &B::maker}, {"fjingshou", &B::handler},
          {"fyewuyuan", &B::salesperson}, {"fmemo", &B::memo}},
         "供方名称", "付款单号", "付款金额", true,
         8, true, " 近期付款记录(双击某行进行编辑)", "双击修改某笔付款",
         "fcs", nullptr, "select * from cqcgfukuan where FInterID="},
    };
    // clang-format on
}

} // namespace

const BillKind &TMoneyBillKind::Base() const
{
    // A money bill kind with no general bill kind is a mistake in the tables, not in user input,
    // hence a logic_error.
    const BillKind *k = FindBillKind(kindId);
    if (!k)
        throw std::logic_error("money bill kind without a bill kind");
    return *k;
}

QString TMoneyBillKind::Caption() const
{
    const BillKind &k = Base();
    // captionField points to a member of BillParas and may be null. It is read at each call, so a
    // changed record shows at once, and a blank one falls back to the table's caption.
    const QString stored = k.captionField ? BillParas.*(k.captionField) : QString();
    return stored.trimmed().isEmpty() ? BillKindCaption(k) : stored;
}

int TMoneyBillKind::Permission(int action) const { return BillKindPermission(kindId, action); }

QString TMoneyBillKind::ListLayout() const { return QString::fromUtf8(Base().listLayout); }

const std::vector<TMoneyBillKind> &MoneyBillKinds()
{
    // Built once at the first call and never changed, so references to its elements, such as the
    // form's kind member, stay valid while the program runs.
    static const std::vector<TMoneyBillKind> kinds = makeKinds();
    return kinds;
}

const TMoneyBillKind &MoneyBillKind(int kindId)
{
    // An unknown id ends in an exception instead of a default, so no bill is handled under another
    // kind's table or sign rule.
    for (const TMoneyBillKind &k : MoneyBillKinds())
        if (k.kindId == kindId)
            return k;
    throw std::invalid_argument("not a money bill kind: " + std::to_string(kindId));
}

} // namespace norix
