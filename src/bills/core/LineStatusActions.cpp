#include "bills/core/LineStatusActions.h"

namespace norix {

namespace {

namespace A = LineAction;

// The delivery note: every action, sign-back its own.
const std::vector<StatusAction> kSaleBillActions = {
    {A::Audit, "审核", "已审核", "单据还未有保存，不能审核！",
     {{"已审核", "本单已在【已审核】状态，不能重复审核！"},
      {"已签回", "本单已在【已签回】状态，不能审核！请先执行反审操作！"},
      {"已作废", "本单已经作废，不能审核！"}},
     nullptr, "本单已被成功审核！", true, false, nullptr},
    {A::SignBack, "签回", "已签回", "本单还未有保存，不能签回！",
     {{"已签回", "本单已经在【已签回】，无须再次签回！"}, {"已作废", "本单在【已作废】状态，不能签回！"}},
     nullptr, nullptr, false, false, nullptr},
    {A::UnAudit, "反审", "未审核", "单据还未有保存，不能反审！",
     {{"未审核", "本单还在【未审核】状态，不能反审！"}, {"已作废", "本单已经作废，不能反审！"}},
     "确实要要将本单反审到【未审核】状态吗？", nullptr, false, false, nullptr},
    {A::Void, "作废", "已作废", "单据还未有保存，不能作废！",
     {{"已审核", "本单已在【已审核】状态，不能作废！请先执行反审操作！"},
      {"已签回", "本单已在【已签回】状态，不能作废！请先执行反审操作！"},
      {"已作废", "本单已经作废，不能再次作废！"}},
     "确实要要将本单设置为【已作废】状态吗？", nullptr, false, true, nullptr},
};

// The four stock bills: no sign-back; a bill another bill's save generated is not
// un-audited on its own.
const std::vector<StatusAction> kStockBillActions = {
    {A::Audit, "审核", "已审核", "单据还未有保存，不能审核！",
     {{"已审核", "本单已在【已审核】状态，不能重复审核！"}, {"已作废", "本单已经作废，不能审核！"}},
     nullptr, "本单已被成功审核！", true, false, nullptr},
    {A::UnAudit, "反审", "未审核", "单据还未有保存，不能反审！",
     {{"未审核", "本单还在【未审核】状态，不能反审！"}, {"已作废", "本单已经作废，不能反审！"}},
     "确实要要将本单反审到【未审核】状态吗？", nullptr, false, false, "本单是系统自动生成的单据，不能反审！"},
    {A::Void, "作废", "已作废", "单据还未有保存，不能作废！",
     {{"已审核", "本单已在【已审核】状态，不能作废！请先执行反审操作！"}, {"已作废", "本单已经作废，不能再次作废！"}},
     "确实要要将本单设置为【已作废】状态吗？", nullptr, false, false, nullptr},
};

// The customer order: the delivery note's actions but sign-back (a signed-back order stays
// locked as a delivery note; it has no generated bill to void).
const std::vector<StatusAction> kOrderActions = {kSaleBillActions.at(0), kSaleBillActions.at(2),
                                                     kSaleBillActions.at(3)};

// The sales return, the purchase bill and the purchase return: never signed back; 审核 and
// 作废 refuse as on a stock bill, 反审 as on the delivery note, and a void also voids the
// stock rows the bill's saves generated, in the same transaction.
const std::vector<StatusAction> kGeneratingActions = [] {
    std::vector<StatusAction> a = {kStockBillActions.at(0), kSaleBillActions.at(2), kStockBillActions.at(2)};
    a.at(2).voidsGenerated = true;
    return a;
}();

} // namespace

const std::vector<StatusAction> &LineStatusActions(int kind)
{
    static const std::vector<StatusAction> none;
    const LineBillKind *k = FindLineBillKind(kind);
    if (!k)
        return none;
    switch (k->statusActions) {
    case LineActionSet::SaleBill: return kSaleBillActions;
    case LineActionSet::Order: return kOrderActions;
    case LineActionSet::Generating: return kGeneratingActions;
    case LineActionSet::Stock: return kStockBillActions;
    }
    return none;
}

const StatusAction *FindLineStatusAction(int kind, int action)
{
    for (const StatusAction &a : LineStatusActions(kind))
        if (a.action == action)
            return &a;
    return nullptr;
}

StatusBill LineStatusBill(const LineBillKind &kind)
{
    StatusBill bill;
    bill.table = kind.Table();
    bill.idField = QStringLiteral("FInterID");
    bill.caption = kind.Caption();
    bill.ftype = kind.ftype;
    return bill;
}

StatusActionResult RunLineStatusAction(const LineBillKind &kind, const StatusAction &a, const TActionBill &target,
                                       const QString &billNo)
{
    StatusBill bill = LineStatusBill(kind);
    if (a.voidsGenerated && kind.generatedKind) {
        bill.generatedTable = QString::fromUtf8(FindBillKind(kind.generatedKind)->table);
        bill.generatedBy = kind.kind;
    }
    return RunStatusAction(bill, a, target, billNo);
}

} // namespace norix
