#pragma once
// The four money bills (receipt, payment, income, expense): one bill form and one store,
// and per kind a descriptor with everything in which the four differ. Each is one row of
// its table (cqsaleshoukuan, cqcgfukuan, piperfinance), keyed by its bill kind
// (core/BillKind.h).
#include "core/BillKind.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace norix {

// The values of a money bill as its boxes hold them (texts, trimmed when read).
struct TMoneyBill {
    QString date;        // fdate, yyyy-MM-dd
    QString billNo;      // fbillno
    QString zbBillNo;    // fzbbillno
    QString account;     // faccount
    QString linkNo;      // foutstockno (receipt) / finstockno (payment)
    QString partner;     // fcs
    QString partnerCode; // fcsbianma
    QString invoiceNo;   // FInvoiceNo
    QString contractNo;  // fcontractno
    QString maker;       // fzhidan
    QString handler;     // fjingshou
    QString salesperson; // fyewuyuan
    QString memo;        // fmemo
    QString style;       // fstyle: payment style, or the income / expense item
    QString amount;      // famount as typed (or as shown after loading)
};

// A stored column of a money bill and the field that holds it.
struct TMoneyColumn {
    const char *column;
    QString TMoneyBill::*field;
};

// Who a money bill is with.
enum class TMoneyPartner {
    None,     // income and expense bills
    Customer, // receipts: picuslink FTYPE 客户, receivables
    Supplier, // payments: picuslink FTYPE 供应商, payables
};

// How the typed amount is stored.
enum class TAmountSign {
    AsTyped,         // the number as typed (a minus sign stays)
    NegatedAbsolute, // minus its absolute value (expense bills)
};

struct TMoneyBillKind {
    int kindId;          // BillKindId
    const char *table;   // cqsaleshoukuan, cqcgfukuan, piperfinance
    const char *idField; // FInterID, FItemID
    int ftype;           // ftype written and listed
    TMoneyPartner partner;
    TAmountSign sign;
    // The stored text columns in the order of the insert, between the id and ftype.
    std::vector<TMoneyColumn> columns;
    // Words of the messages: "必须输入【" + word + "】！".
    const char *partnerWord; // 客户名称 / 供方名称; null for none
    const char *numberWord;  // 收款单号 / 付款单号 / 收入单号 / 支出单号
    const char *amountWord;  // 收款金额 / 付款金额 / 收入金额 / 支出金额
    // A bill "已签回" is refused like an audited one (receipts and payments; the income and
    // expense bills know no such status).
    bool signedBackLocks;
    // The form's own list: the layout's amount column (grid column) and its order.
    int listAmountColumn;
    bool listByPartner;     // ordered by date, then partner name
    const char *listTitle;  // the bar over the list
    const char *listHint;   // hint over the list's header row
    // The finance list: the column named after the number in the delete question (its kind
    // box text and the question's head are the bill kind's).
    const char *deleteSecond;
    // Item type of cqcwszitem offered (收入 / 支出); null for none.
    const char *itemType;
    // The print data the form hands the template dialog ("" + id): null to print the
    // kind's view.
    const char *printDataSql;

    const BillKind &Base() const;
    // The kind's caption of the bill-kind record (BillParas): the form's title and the
    // module of its log rows; the table's caption while the record is empty.
    QString Caption() const;
    // The permission id of an action (uniFunctionPerm.h codes) of the kind.
    int Permission(int action) const;
    QString Table() const { return QString::fromLatin1(table); }
    QString IdField() const { return QString::fromLatin1(idField); }
    // The list layout of picxGridsetting (the bill form's list and the finance list).
    QString ListLayout() const;
};

// Permission actions of the money bills (uniFunctionPerm.h).
namespace MoneyAction {
constexpr int Open = 10;
constexpr int Edit = 11; // new and save
constexpr int Delete = 12;
constexpr int Print = 13; // print, preview and export
constexpr int UnAudit = 14;
constexpr int Void = 15;
constexpr int Salesperson = 20; // change the salesperson of a receipt
constexpr int Audit = 30;
} // namespace MoneyAction

// The money bills in the finance list's order: income, expense, receipt, payment.
const std::vector<TMoneyBillKind> &MoneyBillKinds();
// The descriptor of a money bill kind; throws std::invalid_argument for another kind.
const TMoneyBillKind &MoneyBillKind(int kindId);

} // namespace norix
