#pragma once
// The purchase bill list's search and actions: purchase bills or purchase returns of a date
// range and search words, one row per line or one row per bill, on the bill lists' loader
// (lists/core/BillListLoader.h); returns are listed as stored (negative). Audit, un-audit,
// void and delete of a purchase bill from the list, each in one transaction with its log row;
// void and delete reach the bill's generated material stock bill too. Widget-free.
#include "bills/core/LineBillKind.h"
#include "finance/core/MoneyBillStore.h"
#include "lists/core/BillListLoader.h"
#include <optional>
#include <vector>

namespace norix {

// One kind of the kind box (采购入库单, 采购退货单).
struct PurchaseListKind {
    int kind;               // BillKindId
    const char *listText;   // the kind box's text
    const char *lineLayout; // per-line layout
    const char *billLayout; // per-bill layout
    const char *deleteHead; // head of the delete question
    const char *formClass;  // the bill form the list opens (form registry name)
    const BillListLoader &lines;
    const BillListLoader &bills;

    const LineBillKind &Bill() const;
    QString Layout(bool perBill) const { return QString::fromUtf8(perBill ? billLayout : lineLayout); }
};

const std::vector<PurchaseListKind> &PurchaseListKinds();

// The search: the range, the search text (words split at blanks, each found in one of the
// searched columns of a line), subtotals.
BillListStatement BuildPurchaseListStatement(const PurchaseListKind &k, bool perBill, const BillListSearch &s,
                                             const QStringList &shownFields = {});
void FillPurchaseBillList(TStringGridPlus &grid, const PurchaseListKind &k, bool perBill, const BillListSearch &s);

// Every supplier name, each once (the search box's list).
QStringList PurchaseSupplierNames();

// The delete question: head + number + "-" + supplier + "】吗？".
QString PurchaseListDeleteQuestion(const PurchaseListKind &k, const QString &id);

// Why the action cannot run on the stored bill (none: it can): the status rules of the bills
// (MoneyBillStore.h); a bill without rows (deleted meanwhile) is refused.
std::optional<QString> PurchaseActionRefusal(const PurchaseListKind &k, const QString &id, TBillAction a);
// Runs the action in one transaction, testing the stored bill again (refused: nothing
// written): audit, un-audit (the generated stock bill keeps its status), void (its generated
// stock bill is voided too), delete (its generated stock bill is deleted too; a payment made
// from the bill stays); the log row (caption, action word, bill number).
std::optional<QString> ApplyPurchaseAction(const PurchaseListKind &k, const QString &id, TBillAction a);

} // namespace norix
