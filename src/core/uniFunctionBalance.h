#pragma once
// Balances of customers, contracts, invoices, bills, suppliers and accounts, computed from
// the bill tables on every call. Results are texts formatted with the amount pattern
// SysParas.jineround (so they may hold thousands separators: remove "," before reading).
//
// Signed sums: returns, opening receivables and payables are stored with the sign that
// makes a plain sum the net figure. Void bills (status "已作废") are left out; rows with an
// empty or missing status count. Keys are compared as the bills store them.
//
// Dates are "yyyy-MM-dd" texts; a date that does not read as one throws DateTextError
// (also in the modes that do not use it).
#include "core/NorixError.h"
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace norix {

// Modes of the keyed routines: which column the key is compared with.
enum BalanceMode {
    BalanceByPartner = 1,       // customer or supplier name (fcs)
    BalanceByContract = 2,      // contract number (receivables only)
    BalanceByInvoice = 3,       // invoice number
    BalanceByBill = 4,          // bill number (receipts and payments by the bill they were recorded for)
    BalanceByPartnerToDate = 11 // customer or supplier, bills dated up to and including the date
};

// Sales minus receipts of the key. "0" for an empty key (nothing read) or another mode.
QString ReceivableBalance(const QString &key, int mode, const QString &date);
// The balance of many partners in one query, for lists and reports over all of them.
struct PartnerBalance {
    QString partner; // the name as stored (names that differ in letter case only are one partner)
    QString balance; // as ReceivableBalance / PayableBalance give it for that name
};
// ReceivableBalance of every customer in mode BalanceByPartner or BalanceByPartnerToDate:
// the customers with a bill or receipt that counts (an empty name left out), by name. An
// empty list for another mode.
QList<PartnerBalance> ReceivableBalances(int mode, const QString &date);
// The same for PayableBalance of every supplier.
QList<PartnerBalance> PayableBalances(int mode, const QString &date);
// The same balances (of the customers, or of the suppliers) begun at once and taken when the
// caller has done other work: over a large bill table the parts below are summed on their
// threads meanwhile. DateTextError from the constructor for a date that is none.
class TPartnerBalancesRun {
public:
    TPartnerBalancesRun(bool receivable, int mode, const QString &date);
    ~TPartnerBalancesRun();
    TPartnerBalancesRun(const TPartnerBalancesRun &) = delete;
    TPartnerBalancesRun &operator=(const TPartnerBalancesRun &) = delete;
    // The balances, as ReceivableBalances / PayableBalances give them; once.
    QList<PartnerBalance> Take();

private:
    struct Parts;
    QString bills, money;
    int mode;
    QDate day;
    std::unique_ptr<Parts> parts;
};
// When the two routines above sum in parts, each on a thread and a connection of its own:
// only over a bill table of at least `fromLines` lines (the parts' connections each read the
// schema and fill an empty page cache, which over fewer lines takes longer than one
// statement: the suppliers of the generated firm 55-63 ms in parts against 13-18 ms), on as
// many threads as the machine has cores, at most `maxThreads` (the customers of the firm
// 131 ms in parts against 300-325 ms, also with the machine's load at 11-25 on 8 cores).
// Tests set it; the program keeps the defaults.
struct BalancePartsRule {
    qint64 fromLines = 200000;
    int maxThreads = 8;
};
void SetBalancePartsRule(const BalancePartsRule &rule);
// Receipts of the key (modes 1 to 4). "0" for an empty key or another mode.
QString ReceivedAmount(const QString &key, int mode);
// Sales of the key (modes 1 to 4). "0" for an empty key or another mode.
QString SalesAmount(const QString &key, int mode);
// Receivable of a customer before the date: sales and receipts dated before it plus the
// opening receivables of whatever date.
QString CustomerOpeningBalance(const QString &customer, const QString &date);
// Balance of a finance account before the date: its opening balance plus receipts and
// income, minus payments and expenses.
QString AccountOpeningBalance(const QString &account, const QString &date);
// Balance of a finance account now: the same over all its bills, whatever their date.
QString AccountBalance(const QString &account);
// The receivable of a sale bill's customer as of that bill, the figures a printed note
// shows: what the bills before it left owing, its own total and the receipts booked for it.
// "Before" is by date, then by id (ids are drawn in the order the bills are first saved):
// the customer's sale bills before it, the receipts dated before its day or on its day
// booked for a bill before it, and the opening receivables; a later bill or receipt, or a receipt typed
// on the note but never booked, changes none of them. All zero for an unknown id.
struct SaleBillBalance {
    double before = 0;   // owed before the bill
    double total = 0;    // the bill's own total (signed: a return is negative)
    double received = 0; // receipts booked for the bill (by its number)
    double after() const { return before + total - received; }
};
SaleBillBalance SaleBillBalanceAsOf(const QString &interId);
// Receivable of a contract before the date.
QString ContractOpeningBalance(const QString &contractNo, const QString &date);
// Purchases minus payments of the key (modes 1, 3, 4, 11). "0" for an empty key or another mode.
QString PayableBalance(const QString &key, int mode, const QString &date);
// Purchases of the key (modes 1, 3, 4). "0" for an empty key or another mode.
QString PurchaseAmount(const QString &key, int mode);
// Payable to a supplier before the date: purchases and payments dated before it plus the
// opening payables of whatever date.
QString SupplierOpeningBalance(const QString &supplier, const QString &date);

} // namespace norix
