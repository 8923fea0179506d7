#pragma once
// The status changes and the delete of a sales bill from the sales bill list and its batch
// window: one function per action, each re-reading the stored status and writing the change
// and its log row in one transaction. Widget-free; messages are left to the caller.
#include "sales/core/SaleBillList.h"
#include <optional>

namespace norix {

enum class SaleListAction { Delete, Audit, UnAudit, Void, SignBack };

// The stored status of the bill's first row, trimmed ("" for none).
QString SaleBillStoredStatus(const SaleListKind &k, const QString &id);
// Why the action is refused for a stored status; none when it goes on.
std::optional<QString> SaleListRefusal(SaleListAction a, const QString &status);
// The Yes/No question before the action ("" for none: audit, sign back).
QString SaleListQuestion(SaleListAction a);
// The delete question: head + number + "-" + customer + "】吗？".
QString SaleListDeleteQuestion(const SaleListKind &k, const QString &id);

// The result of an action: the refusal when the status (read again inside the transaction)
// refuses it and nothing was written, else the bill number logged.
struct SaleListResult {
    std::optional<QString> refusal;
    QString billNo;
    bool Done() const { return !refusal; }
};

// 审核: "已审核". 反审: "未审核" (generated stock rows keep theirs). 作废: "已作废", also on the
// generated stock rows of a delivery note or return. 签回 (delivery notes): "已签回".
SaleListResult AuditSaleBill(const SaleListKind &k, const QString &id);
SaleListResult UnAuditSaleBill(const SaleListKind &k, const QString &id);
SaleListResult VoidSaleBill(const SaleListKind &k, const QString &id);
SaleListResult SignBackSaleBill(const SaleListKind &k, const QString &id);
// 删除: the bill's rows; for a delivery note or return its generated stock rows; for a
// delivery note the delivered and open quantities of the orders are recomputed.
SaleListResult DeleteSaleBill(const SaleListKind &k, const QString &id);
// The action by its name.
SaleListResult ApplySaleListAction(const SaleListKind &k, const QString &id, SaleListAction a);

// Batch sign-back of delivery notes: every listed bill whose stored status is "未审核" or
// "已审核" becomes "已签回", the others are skipped; one transaction with the log row
// (module, "签回", "批量签回"). Returns how many were signed back.
int BatchSignBackSaleBills(const QStringList &ids, const QString &logModule);

} // namespace norix
