#pragma once
// The grids the sales, order and purchase reports share, made from data: which table, which
// columns (captions, expressions, formats, sums, hidden), which filters. Every run leaves out
// void bills (status "已作废"; an empty status counts) and takes the lines dated in the range
// (a range on the stored date column, both ends included).
//
// - GroupedSummary: one row per group of key columns with their sums, a "明细报表" button
//   per row when the window drills down, footer "合计" (under the first shown key) with the sums.
// - LineDetail: the lines behind a summary row, ordered by date, footer cells 3 and 4
//   merged, "合计" in column 5, sums.
// - TwoLevelSummary: the lines of each group (customer, product) followed by the group's
//   subtotal row, footer of grand totals.
// - PartnerBalances, AccountBalances, Ledger: the balances of customers, suppliers and
//   finance accounts with a "明细报表" button per row, and the ledger behind a row (an
//   opening row, the bills of the range, a running balance).
// - Statement: the bill lines of a range in the columns of a stored grid layout, narrowed
//   word by word; its statement is a complete text that a print template can run.
// - AfterWrites: any grid that first writes (a work table filled, a column refreshed) in one
//   write transaction: all of it or nothing.
// - WorkTableRows: the rows of a work table as they stand, with footer sums.
// - AbcAnalysis: a work table of delivered, returned and net figures per key, ranked, with
//   cumulative sums, their shares of the total and the classes A, B and C.
#include "core/RowReader.h"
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
    bool emptyWhenZero = false;             // a number of 0 shows as an empty cell
    bool aggregate = false; // a summed column whose expression already sums the group ("abs(sum(x))")
};

// A text column, the common case of the column lists.
inline TReportColumn TextColumn(const QString &caption, const char *expr, bool hidden = false)
{
    return {caption, QString::fromLatin1(expr), TReportFormat::Text, false, hidden};
}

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
    QString condition{}; // a fixed condition of every run ("ftype=1"); none when empty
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
// ---- writes before a run, work tables -------------------------------------------------------

// What a grid writes before it reads: `statements` in order, in one write transaction that
// also holds the read, so a failure (or a refusal of `check`, asked first inside the
// transaction) leaves every table as it was.
struct TReportWrites {
    std::function<QList<TReportStatement>(const TReportInput &in)> statements;
    std::function<std::optional<TReportRefusal>(const TReportInput &in)> check;
};
std::shared_ptr<const TReportGrid> AfterWrites(const TReportWrites &writes, std::shared_ptr<const TReportGrid> grid);

// Every row of a table (a work table filled before the run) in the order given: the row
// number, the columns, footer "合计" in column 1 with the sums.
std::shared_ptr<const TReportGrid> WorkTableRows(const QString &table, const QList<TReportColumn> &columns,
                                                 const QString &orderBy);

// The ABC analysis of the sale lines of a range by a key (a customer; a model and a
// specification). The work table gets one row per key of the lines in the range (void
// ones too) with the delivered (ftype 1), returned (ftype 2, as positive figures) and net
// quantity and amount of the lines that are not void; keys are grouped field by field.
// The grid ranks the rows by net amount (or net quantity), keeps running sums of both nets
// (empty when 0), their shares of the totals ("0.00%", empty for a total of 0), shows
// only the pair of the direction and classes each row by that share against the limits
// SysParas.ABC_A/B/C (each inclusive at its top; a share above C has no class); the first
// row is class A when its `firstRowTestColumn` is not empty. Two header rows.
struct TAbcSpec {
    QString workTable;                  // _tmpCSABC, _tmpCPABC
    QList<TReportColumn> keys;          // the key columns (captions span both header rows)
    bool byAmount = true;               // rank by the net amount, else by the net quantity
    int firstRowTestColumn = 2;
};
std::shared_ptr<const TReportGrid> AbcAnalysis(const TAbcSpec &spec);
// The class of a share (in per cent) against the limits: "A", "B", "C" or "".
QString AbcClass(double share, double a, double b, double c);

// ---- stock ----------------------------------------------------------------------------------
// The stock grids read cqstockbill (void bills left out, "产品名称"/"规格"/"仓库" boxes
// edxinghao/edguige/edstock as parts of their columns). The stock on hand comes from the
// warehouse's stock routine (warehouse/core/StockOnHand.h).

// Receipt, issue and balance per product line (name, model, specification, unit): opening
// stock before the range, receipts (kinds 1, 11) and issues (kinds 2, 12) inside it,
// closing stock; two header rows. Check box `hideZero` removes the lines closing at zero
// quantity and zero amount.
std::shared_ptr<const TReportGrid> StockBalanceSummary(const QString &hideZero);

// The rows of the stock kinds picked in the check list `kinds` in the range summed per
// product line, split by colour unless `ignoreColor` is checked and by warehouse and place
// unless `ignoreStock` is checked (the columns not told apart get width 0). `issues` sums
// absolute values (stock-out kinds, stored negated).
std::shared_ptr<const TReportGrid> StockKindStatistics(const TReportCheckList &kinds, bool issues,
                                                       const QString &nameCaption, const QString &ignoreColor,
                                                       const QString &ignoreStock);

// The products of cqproduct with a minimum (belowMin) or maximum stock level of 0 or more,
// beside their stock on hand; the ones below their minimum (above their maximum) marked
// bold italic blue.
std::shared_ptr<const TReportGrid> StockAlarm(bool belowMin);

// ---- pieces the families share -------------------------------------------------------------

// The conditions of a run over a bill table: not void, dated in the range, the filters
// (" where ..." and its values); a filter that refuses an empty box gives the refusal.
struct TReportWhere {
    QString sql;
    QVariantList args;
    std::optional<TReportRefusal> refusal;
};
TReportWhere ReportWhere(const TReportSource &source, const TReportInput &in);
// A value as a column of that format shows it (an empty number as zero).
QString ReportCellText(const QVariant &value, TReportFormat format);
// The same for a value of the current row of a row reader.
QString ReportCellText(const RowReader &row, int field, TReportFormat format);
// The footer: its precision, the sums of the summed columns (from `firstCol`), the label.
void ReportFooter(TStringGridPlus &g, const QList<TReportColumn> &columns, int firstCol, int labelCol,
                  const QString &label);

// The footer of the sales and order reports: colour 14206708 (as stored, blue-green-red).
TGridColor ReportFooterColor();
// The subtotal rows of the two-level reports: 13883868.
TGridColor ReportSubtotalColor();

} // namespace norix
