#pragma once
// The grids the sales, order and purchase reports share, made from data: which table, which
// columns (captions, expressions, formats, sums, hidden), which filters. Every run leaves out
// void bills (status "已作废"; an empty status counts) and takes the lines dated in the range
// (a range on the stored date column, both ends included).
//
// - GroupedSummary: one row per group of key columns with their sums, a "明细报表" button
//   per row when the window drills down, footer "合计" with the sums.
// - LineDetail: the lines behind a summary row, ordered by date, footer cells 3 and 4
//   merged, "合计" in column 5, sums.
// - TwoLevelSummary: the lines of each group (customer, product) followed by the group's
//   subtotal row, footer of grand totals.
// - PartnerBalances, AccountBalances, Ledger: the balances of customers, suppliers and
//   finance accounts with a "明细报表" button per row, and the ledger behind a row (an
//   opening row, the bills of the range, a running balance).
// - Statement: the bill lines of a range in the columns of a stored grid layout, narrowed
//   word by word; its statement is a complete text that a print template can run.
#include "reports/core/ReportDef.h"

namespace norix {

enum class TReportFormat {
    Text,   // the stored text
    Date,   // the stored date, yyyy-MM-dd
    Qty,    // SysParas.qtyround
    Price,  // SysParas.priceround
    Amount, // SysParas.jineround
};

// A column of a report grid. In the summaries a column with a sum is the sum of its
// expression over the group; the others are the group's keys.
struct TReportColumn {
    QString caption;
    QString expr; // a column of the table or an expression over its columns
    TReportFormat format = TReportFormat::Text;
    bool sum = false;    // a footer sum (and in summaries the group's sum)
    bool hidden = false; // width 0: the cells hold their texts, nobody sees them
    TGridAlign align = TGridAlign::Default; // numbers default to the right
};

enum class TFilterMatch {
    ContainsWhenGiven, // the column contains the text; no condition for an empty text
    Contains,          // the column contains the text, also an empty one (a null column never does)
    Equals,            // the column equals the text; an empty text refuses the run
};

// A filter: the text of a box applied to a column. "Contains" takes the text as typed
// (a "%" or "_" in it is no wildcard).
struct TReportFilter {
    QString box;
    QString field;
    TFilterMatch match = TFilterMatch::ContainsWhenGiven;
    QString emptyMessage; // Equals: the refusal for an empty box
};

struct TReportSource {
    QString table;
    QList<TReportFilter> filters;
    QString dateField = QStringLiteral("FDate");
};

std::shared_ptr<const TReportGrid> GroupedSummary(const TReportSource &source, const QList<TReportColumn> &columns,
                                                  bool detailButton);

std::shared_ptr<const TReportGrid> LineDetail(const TReportSource &source, const QList<TReportColumn> &columns);

// `columns` start at column 2 (column 1 is the hidden group marker); the first
// `groupColumns` of them are the group, shown on its first line only. `orderBy` lists every
// key expression (the columns without a sum) in the order of the rows.
std::shared_ptr<const TReportGrid> TwoLevelSummary(const TReportSource &source, const QString &markerCaption,
                                                   const QList<TReportColumn> &columns, int groupColumns,
                                                   const QStringList &orderBy, const QString &subtotalLabel);

// ---- balances and ledgers ----------------------------------------------------------------

// Every partner of a kind with its balance at the end of the range: the partners of the
// master list (class rows left out, hidden ones kept) and every name of the bill and money
// tables (void bills too), each once; the balances come from one grouped routine
// (ReceivableBalances / PayableBalances in mode BalanceByPartnerToDate). `box` narrows the
// names to those containing its text.
struct TPartnerBalanceSpec {
    QString nameCaption;    // "客户名称"
    QString balanceCaption; // "应收款总额"
    QString partnerType;    // FTYPE of picuslink: "客户", "供应商"
    QString billTable;      // cqsalebill, cqcgbill
    QString moneyTable;     // cqsaleshoukuan, cqcgfukuan
    QString box;            // "edcs"
    bool receivable = true; // ReceivableBalances, else PayableBalances
};
std::shared_ptr<const TReportGrid> PartnerBalances(const TPartnerBalanceSpec &spec);

// Every finance account with its balance now (AccountBalance): the registered accounts,
// then the accounts that receipts or payments name but no account row registers, each once.
// `box` (exact match) narrows them to one account.
std::shared_ptr<const TReportGrid> AccountBalances(const QString &box);

// One kind of row of a ledger: the bills of a table dated in the range whose key column
// equals the key box, one row per bill (grouped when `groupBy` is given), by date.
struct TLedgerPart {
    QString type;       // the hidden kind column ("1", "2" ...)
    QString table;
    QString idField;    // FInterID, FItemID
    QString itemExpr;   // the fifth column: invoice number, item, or a fixed text
    QString amountExpr; // the amount shown (in the in or the out column)
    QString condition;  // further condition (" and ftype=1"), program text
    QString groupBy;    // empty: one row per table row
    bool in = true;     // adds to the balance (column 6), else subtracts (column 7)
    bool grey = false;  // painted grey (rows that subtract)
};

// A ledger: the opening row (the balance before the from date, from `opening`), the rows of
// each part in turn, each part by date; the running balance after every row in the order
// shown; footer "合计" with the sums of the two amount columns (the opening included) and
// the final balance. An empty key box refuses the run with `emptyMessage`.
struct TLedgerSpec {
    QString keyBox;
    QString keyField; // fcs, faccount
    QString emptyMessage;
    QString itemCaption; // "发票号", "项目"
    QString inCaption;
    QString outCaption;
    std::function<QString(const QString &key, const QDate &from)> opening;
    QList<TLedgerPart> parts;
};
std::shared_ptr<const TReportGrid> Ledger(const TLedgerSpec &spec);

// The row colours of the ledgers: the opening row and the rows that subtract.
TGridColor LedgerOpeningColor();
TGridColor LedgerOutColor();

// ---- the statement ------------------------------------------------------------------------

// The lines of cqsalebill dated in the range and not void, in the columns of the layout,
// each word of the search box found in one of the searched columns; by customer, kind,
// date. Returns lines are painted in the button-shadow colour; footer "合计" in the
// customer column with the sums of the quantity and amount columns.
struct TStatementSpec {
    QString layoutKey;   // "销售对账单"
    QString searchBox;   // "edsearchcontent"
};
std::shared_ptr<const TReportGrid> Statement(const TStatementSpec &spec);
// The colour of a return line in the statement.
TGridColor StatementReturnColor();

// The footer of the sales and order reports: colour 14206708 (as stored, blue-green-red).
TGridColor ReportFooterColor();
// The subtotal rows of the two-level reports: 13883868.
TGridColor ReportSubtotalColor();

} // namespace norix
