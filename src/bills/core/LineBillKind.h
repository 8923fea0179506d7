#pragma once
// The line bills: the nine bill kinds whose bills are header plus product lines kept in one
// table, one row per line (delivery note, sales return, customer order, the four stock
// bills, purchase bill and purchase return). Each is one row of the table below, built on
// its row of the table of bill kinds (core/BillKind.h): what differs between the nine is
// written here as data, and the line engine, the bill store and the form frame read it.
#include "core/BillKind.h"
#include "core/uniType.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace norix {

// The line computation a kind runs on an edited cell (bills/core/LineEngine.h):
//   Full          delivery note and sales return: discount, second unit, derived quantities,
//                 cost sources, customer rates;
//   Reduced       customer order: quantity x price, no discount, no second unit, no tax;
//   StockPurchase stock and purchase bills: quantity x price, the price from one product
//                 column.
enum class LineProfile { Full, Reduced, StockPurchase };

// A stored status that locks the bill, with the refusal texts of the edit command and of
// the save.
struct LineBillLock {
    const char *status;
    const char *editRefusal;
    const char *saveRefusal;
};

// The status actions a kind has (bills/core/LineStatusActions.h): the delivery note's
// (sign-back its own), the order's (the delivery note's but sign-back), a bill whose saves
// generate a stock bill (its void voids that bill too) and a stock bill's.
enum class LineActionSet { SaleBill, Order, Generating, Stock };

// The box a refused save puts the focus on.
enum class LineSaveFocus { None, Customer, Stock, BillNo, OwnNo, ReceiptAmount };

// A header box a save requires: the column it holds, the refusal and the box focused.
struct LineRequiredBox {
    const char *column;
    const char *refusal;
    LineSaveFocus focus;
};

// How a line field is shown when a bill is loaded into the grid.
enum class LoadFormat {
    Text,        // the stored text
    NonZeroText, // the stored text, empty when the stored number is 0
    Qty,         // formatted with the quantity pattern, empty when 0
    Price,       // price pattern, empty when 0
    Amount,      // amount pattern, empty when 0
    Weight,      // weight pattern, empty when 0
};

struct LineLoadField {
    const char *field;
    LoadFormat format;
};

// Permission actions on a kind's module (uniFunctionPerm.h): the id is module x 100 + action.
namespace LineAction {
constexpr int Open = 10;       // opening the window from the main window
constexpr int Edit = 11;       // new, edit, save, copy, row commands, pickers, barcode
constexpr int Delete = 12;     // deleting from the lists
constexpr int Print = 13;      // preview, print, export
constexpr int UnAudit = 14;    // 反审本单
constexpr int Void = 15;       // 作废本单
constexpr int SignBack = 16;   // 签回
constexpr int MoneyPanel = 17; // the money panel of the bill
constexpr int Salesperson = 20; // changing the salesperson
constexpr int Audit = 30;      // 审核
} // namespace LineAction

struct LineBillKind {
    int kind;            // BillKindId
    int ftype;           // the kind's value of ftype in its table; 0: the table has no ftype
    bool storedNegated;  // quantities, segment quantities, amount and weight stored negated
    LineProfile profile;
    // Engine failures (a text that is no number, a failed lookup): false ends the run
    // silently and keeps the edit; true reports it in the error box and refuses the edit.
    bool failureReported;
    QString TSysParas::*priceSwitch; // "1": a product's prices are filled in
    const char *priceColumn;         // StockPurchase: the cqproduct column of the price
    const char *defaultStock;        // the warehouse a first bill starts with
    bool signBack;                   // the status "已签回" exists for the kind
    bool importButton;               // 引入 (lines drawn from another bill)
    int generatedKind;               // the stock bill a save writes (0: none)
    QString TSysParas::*generateSwitch; // "1": the save writes it
    std::vector<LineBillLock> locks;    // in the order they are tested
    // Saving: the header columns of the insert, in order (the bill id, the line number and
    // ftype first), and the numeric fields of a line and of the header.
    const char *headerColumns;
    const char *numericLineFields;
    const char *numericHeaderFields;
    // The header columns whose boxes are date boxes (a line's dates are the columns its
    // layout gives the date editor).
    const char *dateHeaderFields = "FDate";
    // Loading: the line fields and how each is shown.
    std::vector<LineLoadField> loadFields;
    // The source of the name, model and specification lists of the grid: "1" the product
    // master, "2" the kind's own table.
    QString TSysParas::*listSwitch = nullptr;
    // Loading sets the quantity, price, amount and weight cells right-aligned.
    bool loadAlignsNumbersRight = false;
    // The columns stored negated when storedNegated; null: FQty, FCQty1..10, FAmount, FWeight.
    const char *negatedColumns = nullptr;
    // Line entry: a picked product brings its factory price into FPRICE and leaves the
    // discount and second-price cells as they are (else they are emptied); a model edit looks
    // prices up only when the line also has a specification (PRICEZHEKOU "0").
    bool pickFactoryPrice = false;
    bool modelPriceNeedsSpec = false;
    // The generated stock bill: its FStyle, its fmemo ("%1" the source bill's number), the
    // switch that puts prices and amounts into it ("0": none), and whether its quantities,
    // amounts and weights keep the stored signs (else they are negated once more).
    const char *generatedStyle = nullptr;
    const char *generatedMemo = nullptr;
    QString TSysParas::*generatePriceSwitch = nullptr;
    bool generatedKeepsSign = false;
    // The header boxes a save requires, tested in this order before the number.
    std::vector<LineRequiredBox> requiredBoxes = {};
    // "1": a save writes each line's price (not 0) back to priceColumn of the products of
    // the line's model and specification.
    QString TSysParas::*priceWriteBack = nullptr;
    // A reported engine failure still leaves the typed text in the edited cell (the other
    // kinds keep the cell as it was).
    bool failureKeepsTyped = false;
    LineActionSet statusActions = LineActionSet::Stock;

    const BillKind &Base() const;   // its row of the table of bill kinds
    QString Table() const;          // cqsalebill ...
    QString Layout() const;         // the grid layout of its lines
    QString Caption() const;        // its caption in the bill-kind record (BillParas)
    int Permission(int action) const;
    // The key of the warehouse remembered in setting.ini [STOCKSELECTED].
    QString StockKey() const { return QString::number(kind); }
    // The rows of this kind in its table: "ftype=?" with Ftype() bound, or "1=1".
    QString KindCondition() const;
    QStringList HeaderColumns() const;
    // Its bills name a customer or supplier (the header column fcs).
    bool HasPartner() const;
    bool IsNumericLineField(const QString &field) const;
    // A line column that holds numbers: a numeric line field, or one loaded in a number
    // pattern (the grid's column type, so that an export writes numbers).
    bool IsNumberColumn(const QString &field) const;
    bool IsNumericHeaderField(const QString &field) const;
    bool IsDateHeaderField(const QString &field) const;
    // The columns stored negated (none when not negated).
    bool IsNegatedColumn(const QString &field) const;
    // The refusal of the edit command or of the save for a stored status; empty when the
    // status does not lock the bill.
    QString EditRefusal(const QString &status) const;
    QString SaveRefusal(const QString &status) const;
};

const std::vector<LineBillKind> &LineBillKinds();
// The line-bill kind with this id; null for a kind that is no line bill.
const LineBillKind *FindLineBillKind(int kind);
// The line-bill kind of the rows of a table with a given ftype; null when none.
const LineBillKind *LineBillKindOfRows(const QString &table, int ftype);
// The kind of the stored rows of bill interId in the table of `kind`; null when the bill has
// no rows.
const LineBillKind *StoredLineBillKind(const LineBillKind &kind, const QString &interId);
// The line-bill kind whose bills a registered form class shows; null when none.
const LineBillKind *LineBillKindOfForm(const QString &formClass);
// Whether the save of another line bill generates bills of this kind (fautoid tags them).
bool IsGeneratedLineKind(int kind);

// The status words of the bills.
inline const QString kStatusNew = QStringLiteral("未审核");
inline const QString kStatusAudited = QStringLiteral("已审核");
inline const QString kStatusSignedBack = QStringLiteral("已签回");
inline const QString kStatusVoid = QStringLiteral("已作废");

} // namespace norix
