#include "bills/core/LineStatusActions.h"
#include "core/uniData.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "platform/Messages.h"
#include <QHash>

namespace norix {

namespace {

namespace A = LineAction;

// The delivery note: every action, sign-back its own.
const std::vector<LineStatusAction> kSaleBillActions = {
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
const std::vector<LineStatusAction> kStockBillActions = {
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
const std::vector<LineStatusAction> kOrderActions = {kSaleBillActions.at(0), kSaleBillActions.at(2),
                                                     kSaleBillActions.at(3)};

// The sales return, the purchase bill and the purchase return: never signed back; 审核 and
// 作废 refuse as on a stock bill, 反审 as on the delivery note, and a void also voids the
// stock rows the bill's saves generated, in the same transaction.
const std::vector<LineStatusAction> kGeneratingActions = [] {
    std::vector<LineStatusAction> a = {kStockBillActions.at(0), kSaleBillActions.at(2), kStockBillActions.at(2)};
    a.at(2).voidsGenerated = true;
    return a;
}();

const QHash<int, const std::vector<LineStatusAction> *> &kindActions()
{
    static const QHash<int, const std::vector<LineStatusAction> *> t = {
        {BillKindId::SaleBill, &kSaleBillActions},   {BillKindId::SaleReturn, &kGeneratingActions},
        {BillKindId::Purchase, &kGeneratingActions}, {BillKindId::PurchaseReturn, &kGeneratingActions},
        {BillKindId::Order, &kOrderActions},
        {BillKindId::ProductIn, &kStockBillActions},
        {BillKindId::ProductOut, &kStockBillActions}, {BillKindId::MaterialIn, &kStockBillActions},
        {BillKindId::MaterialOut, &kStockBillActions},
    };
    return t;
}

QString storedStatus(const LineBillKind &kind, const QString &id)
{
    return LookupField(kind.Table(), QStringLiteral("FBillStatus"), QStringLiteral("where FInterID=?"), {id}).trimmed();
}

bool exists(const LineBillKind &kind, const QString &id)
{
    return CountRows(kind.Table(), QStringLiteral("FInterID"), QStringLiteral("where FInterID=?"), {id}) > 0;
}

// The message that refuses the action on the bill as stored now; empty when it may run.
QString refusal(const LineBillKind &kind, const LineStatusAction &a, const QString &id)
{
    if (!exists(kind, id))
        return QStringLiteral("本单已被删除，不能") + QString::fromUtf8(a.verb) + QStringLiteral("！");
    const QString status = storedStatus(kind, id);
    for (const StatusRefusal &r : a.refusals)
        if (status == QString::fromUtf8(r.status))
            return QString::fromUtf8(r.text);
    if (a.generatedRefusal &&
        CountRows(kind.Table(), QStringLiteral("FInterID"), QStringLiteral("where FInterID=? and ifnull(fautotypeid,0)<>0"),
                  {id}) > 0)
        return QString::fromUtf8(a.generatedRefusal);
    return {};
}

} // namespace

const std::vector<LineStatusAction> &LineStatusActions(int kind)
{
    static const std::vector<LineStatusAction> none;
    const auto *list = kindActions().value(kind);
    return list ? *list : none;
}

const LineStatusAction *FindLineStatusAction(int kind, int action)
{
    for (const LineStatusAction &a : LineStatusActions(kind))
        if (a.action == action)
            return &a;
    return nullptr;
}

LineStatusResult RunLineStatusAction(const LineBillKind &kind, const LineStatusAction &a, const QString &interIdIn,
                                     const QString &billNo)
{
    LineStatusResult r;
    const QString id = interIdIn.trimmed();
    if (id.isEmpty() || id == QLatin1String("0")) {
        MessageInfo(QString::fromUtf8(a.neverSaved));
        return r;
    }
    QString refused = refusal(kind, a, id);
    if (!refused.isEmpty()) {
        MessageInfo(refused);
        return r;
    }
    if (a.question && !AskYesNo(QString::fromUtf8(a.question)))
        return r;
    DbTransaction tx;
    // Another window may have changed or deleted the bill while the question was open.
    refused = refusal(kind, a, id);
    if (!refused.isEmpty()) {
        MessageInfo(refused);
        return r;
    }
    r.status = QString::fromUtf8(a.newStatus);
    Data().Exec(QStringLiteral("update ") + kind.Table() + QStringLiteral(" set FBillStatus=? where FInterID=?"),
                {r.status, id});
    if (a.voidsGenerated && kind.generatedKind) {
        const BillKind *generated = FindBillKind(kind.generatedKind);
        Data().Exec(QStringLiteral("update ") + QString::fromUtf8(generated->table) +
                        QStringLiteral(" set FBillStatus=? where fautotypeid=? and fautoid=?"),
                    {QString::fromUtf8(a.newStatus), kind.kind, id});
    }
    LogOperation(kind.Caption(), QString::fromUtf8(a.verb), billNo);
    tx.commit();
    r.done = true;
    return r;
}

} // namespace norix
