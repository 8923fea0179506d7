#pragma once
// Opening balances of receivables and payables: what a customer owed or what was owed to a
// supplier when the firm began its books. One row of cqsaleshoukuan (customers) or
// cqcgfukuan (suppliers) with ftype 2 and the amount stored negated, so the balances add it
// to the partner's debt; stored with an empty status, so every balance counts it.
#include "finance/core/MoneyBillStore.h"
#include <QList>
#include <optional>

namespace norix {

enum class TOpeningSide {
    Receivable, // customers: cqsaleshoukuan
    Payable,    // suppliers: cqcgfukuan
};
QString OpeningTable(TOpeningSide side);

// Permissions of the window (module 1702).
namespace OpeningPermission {
constexpr int Open = 170210;
constexpr int Edit = 170211; // new and edit
constexpr int Delete = 170212;
constexpr int Export = 170213;
} // namespace OpeningPermission

// The values of the dialog, as typed.
struct TOpeningEntry {
    QString partner;     // fcs
    QString salesperson; // fyewuyuan
    QString amount;      // the opening amount as entered (stored negated)
    QString date;        // fdate, yyyy-MM-dd
    QString memo;        // fmemo
};

// One row of the window's list.
struct TOpeningListRow {
    QString id;
    QString partner;
    QString salesperson;
    double amount = 0; // as entered: minus the stored amount
    QString date;
    QString memo;
};

// The dialog's checks: a partner name, an amount that is a plain number, then the amount's
// size and the date (core/uniFunctionQuery.h: StoredNumberRefusal, StoredDateRefusal).
std::optional<TRefusal> CheckOpening(TOpeningSide side, const TOpeningEntry &e);

struct TOpeningSave {
    std::optional<TRefusal> refusal; // set when nothing was written
    QString id;
    qint64 stamp = 0; // the stamp of id
    TBillRef Ref() const { return {id, stamp}; }
};
// Checks, then writes in one transaction: a new row (id "0" or empty) takes the next id of
// the whole table, an edited one (the row as the dialog loaded it: its id and the id's stamp)
// keeps its id and has its columns replaced. The edited row is replaced only while it stands
// under its id: another bill there (a receipt or payment, or another partner's opening row,
// that drew the id after a restore of an older backup) is refused with OtherBillRefusal
// (core/StatusActions.h) and left as it is. A row deleted elsewhere is written again.
TOpeningSave SaveOpening(TOpeningSide side, const TBillRef &row, const TOpeningEntry &e);

// The stored row for the edit dialog (amount: minus the stored amount with two decimals),
// with the stamp of its id in *stamp when given; none when there is no opening row with
// that id.
std::optional<TOpeningEntry> LoadOpening(TOpeningSide side, const QString &id, qint64 *stamp = nullptr);

// The salespersons the side's rows name (not the empty one), each once, in the order the
// rows give them.
QStringList OpeningSalespersons(TOpeningSide side);

// Every opening row of the side, in id order.
QList<TOpeningListRow> OpeningRows(TOpeningSide side);

// The delete question: "确实要删除客户初始应收款【" + name + "-" + salesperson + "】吗？".
QString OpeningDeleteQuestion(TOpeningSide side, const QString &id);
// Deletes an opening row (never a receipt or payment).
void DeleteOpening(TOpeningSide side, const QString &id);

} // namespace norix
