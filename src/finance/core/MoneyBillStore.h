#pragma once
// Loading, checking and saving a money bill, its status actions, its list, and the
// suggestion lists and open bills its form offers. Widget-free: the bill form and the
// finance bill list call these.
#include "core/StatusActions.h"
#include "core/grid/TStringGridPlus.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "finance/core/MoneyBillKind.h"
#include <QDate>
#include <optional>

namespace norix {

// The stored status texts of a bill.
namespace BillStatusText {
inline const QString Open = QStringLiteral("未审核");
inline const QString Audited = QStringLiteral("已审核");
inline const QString SignedBack = QStringLiteral("已签回");
inline const QString Void = QStringLiteral("已作废");
} // namespace BillStatusText

// A refused input: the message (information box) and the object name of the box that
// gets the focus ("" for none).
struct TRefusal {
    QString text;
    QString box;
    bool operator==(const TRefusal &) const = default;
};

// A plain decimal number (no thousands separators, no blanks inside); none for anything
// else, the empty text included.
std::optional<double> TryPlainNumber(const QString &text);

// The stored status of a bill, trimmed ("" when the bill has none or no row).
QString StoredBillStatus(const TMoneyBillKind &k, const QString &id);
// The stored number of a bill ("" when there is no row).
QString MoneyBillNo(const TMoneyBillKind &k, const QString &id);

// Why a stored bill may not be saved again: its row is gone (deleted by another workstation
// or taken away by a restore), or its stored status locks it; none for a new bill ("0") and
// for an open one.
std::optional<QString> LockedBillRefusal(const TMoneyBillKind &k, const QString &id);

// The checks of a save, in the form's order (partner, number, amount given, amount a
// number), then the amount's size and the date (core/uniFunctionQuery.h: StoredNumberRefusal,
// StoredDateRefusal); none when the bill can be stored.
std::optional<TRefusal> CheckMoneyBill(const TMoneyBillKind &k, const TMoneyBill &bill);

// The amount stored for an amount text that passed the checks ("," removed): as typed, or
// minus its absolute value for an expense bill.
double StoredAmount(const TMoneyBillKind &k, const QString &amountText);
// The text the amount box shows for a stored amount: its plain text, or its absolute
// value for an expense bill.
QString ShownAmount(const TMoneyBillKind &k, double stored);

struct TMoneySave {
    std::optional<TRefusal> refusal; // set when nothing was written
    QString id;                      // the bill's id (a new bill: the id drawn)
    QString billNo;                  // its number (a new bill: the number drawn)
    qint64 stamp = 0;                // the stamp of its id (a new bill: the one drawn)
    bool otherBill = false;          // another bill stands under the id (refusal: OtherBillRefusal)
    bool Saved() const { return !refusal; }
    TBillRef Ref() const { return {id, stamp}; }
};

// Inserts the row of bill id (its texts as given, the kind's ftype, "未审核", the amount as
// stored) in the caller's transaction. Throws DbError.
void WriteMoneyBillRow(const TMoneyBillKind &k, const QString &id, const TMoneyBill &row, double amount);

// Saves a bill: refuses another bill under the id (below), a locked stored bill and a bill
// that fails the checks (nothing is written), then in one transaction replaces the bill's
// row (a new bill, id "0", draws its number and id there), with status "未审核", and logs
// "保存". A database error rolls it all back and propagates (DbError): the previous row
// stays as it was.
// The save replaces the bill its form loaded, or nothing: `ref` is the bill as the form holds
// it (its id and the id's stamp, read by LoadMoneyBill or given by the last save); when the
// row under the id is another bill (core/StatusActions.h: StoredBillUnder; another kind, or
// another id stamp after a restore of an older backup), read again inside the transaction,
// nothing is written and the refusal is OtherBillRefusal naming the bill, with otherBill set.
TMoneySave SaveMoneyBill(const TMoneyBillKind &k, const TBillRef &ref, const TMoneyBill &bill);

// The stored bill of the kind (its table and ftype: never a bill of another kind), its
// amount as ShownAmount; none when there is no such row. `stamp` (when given) gets the
// stamp of its id, read in the same statement.
std::optional<TMoneyBill> LoadMoneyBill(const TMoneyBillKind &k, const QString &id, qint64 *stamp = nullptr);
// The bill the status actions and the save's check run on: the kind's table, id field,
// caption and ftype.
StatusBill MoneyStatusBill(const TMoneyBillKind &k);

// ---- status actions -----------------------------------------------------------------------

// The status actions of the money bills, rows of the status-action table (core/StatusActions.h):
// MoneyAction::Audit (the bill forms), UnAudit, Void and Delete (the finance bill list). With
// signedBackLocks a stored "已签回" refuses as the receipts and payments (and the list) do;
// null for another action.
const StatusAction *MoneyStatusAction(int action, bool signedBackLocks);
// Runs an action on a bill of the kind through RunStatusAction (the caller has checked the
// permission): a form passes the bill it holds (TBillRef: refused when another bill stands
// under its id) and the number it shows, a list the id of its row (its number read here);
// question, when given, is asked in place of the action's own.
StatusActionResult RunMoneyStatusAction(const TMoneyBillKind &k, const StatusAction &action, const TActionBill &bill,
                                        const QString &question = {}, const QString &shownNo = {});
// The finance list's question before deleting: head + number + "-" + account or partner + "】吗？".
QString DeleteBillQuestion(const TMoneyBillKind &k, const QString &id);

// ---- lists ----------------------------------------------------------------------------------

// Fills a grid with the kind's bills dated from `from` to `to` (both included, every
// status): the columns of the kind's list layout (checked as names first), the amount
// column shown as absolute values in the amount pattern with their total in the footer.
// newestFirst: the finance list's order (date descending), else date ascending; receipts
// and payments then by partner name.
void FillMoneyBillList(TStringGridPlus &grid, const TMoneyBillKind &k, const QDate &from, const QDate &to,
                       bool newestFirst);

// ---- what the form offers --------------------------------------------------------------------

// Distinct non-empty handlers (fjingshou) and salespersons (fyewuyuan) of the kind's table.
QStringList MoneyBillHandlers(const TMoneyBillKind &k);
QStringList MoneyBillSalespersons(const TMoneyBillKind &k);
// Names and codes of the visible customers or suppliers (not their classes).
QStringList PartnerNames(TMoneyPartner side);
QStringList PartnerCodes(TMoneyPartner side);
// The account numbers of cqcwaccount and the income or expense items, in FItemID order.
QStringList FinanceAccountNumbers();
QStringList FinanceItemNames(const QString &itemType);

// The first picuslink row (of any type) by name or by code; empty texts when none.
struct TPartnerInfo {
    QString name;
    QString code;
    QString salesperson;
};
TPartnerInfo PartnerByName(const QString &name);
TPartnerInfo PartnerByCode(const QString &code);

// What is still owed on a key (ReceivableBalance or PayableBalance of today).
QString MoneyPartnerBalance(TMoneyPartner side, const QString &key, int mode);

// The distinct values of a column of the partner's bills (cqsalebill or cqcgbill) over the
// rows whose columns equal the values (column names are program text), empty values
// left out when nonEmptyOnly; then every non-empty value whose balance in the mode is not
// above 0 is dropped. What remains are the open contracts, invoices or bills.
QStringList OpenBillKeys(TMoneyPartner side, const QString &column, int mode, const QStringList &whereColumns,
                         const QStringList &values, bool nonEmptyOnly);

} // namespace norix
