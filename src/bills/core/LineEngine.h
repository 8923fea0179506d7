#pragma once
// The line engine of the line bills: what runs when the editing of a grid cell ends with a
// text other than the cell held (the grid's cell-validate step), and what puts a picked
// product into the next free line. It works on the core cell model only, addresses every
// cell by field name (a field the layout lacks reads empty and takes no write), reads the
// system parameters at each run and keeps no state between runs.
//
// Numbers in cells: a text is trimmed, an empty text stands for a default (0, or 10 for the
// discount), every "," is removed; results are written with the patterns of SysParas
// (qtyround, priceround, jineround, weighrround). Nothing ever writes "inf" or "nan": a
// division by zero is a failure, and an average over a zero quantity gives no value.
#include "bills/core/LineBillKind.h"
#include "core/grid/TStringGridPlus.h"
#include "masterdata/core/MasterRecord.h"
#include <functional>
#include <optional>

namespace norix {

// The totals under a bill's grid: quantity, amount and weight with their patterns, and the
// amount in Chinese capital figures.
struct BillTotals {
    QString qty;
    QString amount;
    QString weight;
    QString inWords;
};
BillTotals ComputeBillTotals(const TStringGridPlus &grid);

// The weight of a line of `qty` of the product (model, specification; compared trimmed):
// qty x the product's weight per unit, in the weight pattern. Empty when the product has no
// weight per unit (or is not stored); std::nullopt when its weight is no number. What a
// quantity typed or worked out writes into the line's weight, and what a line taken over
// weighs where the line it was taken from stores no weight (TakenLineWeight).
std::optional<QString> ProductLineWeight(const QString &model, const QString &spec, double qty);

// The hint of the recent-prices label.
inline const QString kRecentPriceHint = QStringLiteral("价格比率：(即时价格-最近价格)/最近价格");

// The last five (date, price) pairs of the product's lines in a line table (cqsalebill,
// cqorderbill), latest first, each as date + "【" + price + "】" + CR, by
// SysParas.SHOW5CUSPRICE ("0" every customer, "1" this customer, anything else none); then,
// when the line's price and the latest price are both given and not "0", CR + "价格比率【" +
// (price - latest) / latest x 100 in the price pattern + "%】". Model, specification and
// customer compare without letter case.
QString RecentPricesText(const QString &table, const QString &model, const QString &spec, const QString &price,
                         const QString &customer);

// What a run needs of the bill form.
struct LineEditContext {
    QString customer; // the customer box, trimmed
    // A product code that names no product or several: the product picker opens with the
    // code as its search text (it may add lines before it returns). Empty: nothing opens.
    std::function<void(const QString &code)> openProductPicker;
    // After the totals, when IFSHOW5PRICE is "1" and the line has a model or a
    // specification: the recent prices of the product (model, specification, line price).
    std::function<void(const QString &model, const QString &spec, const QString &price)> showRecentPrices;
};

struct LineRunResult {
    bool totals = false; // the run reached its end and refreshed the totals
    BillTotals values;   // the totals, when refreshed
};

class TLineEngine {
public:
    // The engine of a kind's profile: full (delivery note, sales return), reduced (customer
    // order) or stock/purchase.
    explicit TLineEngine(const LineBillKind &kind);

    // The cell-validate step for an edit of (col, row); value is the edit text (in and out:
    // the engine may reformat it). The edited field is read from value, every other field
    // from its cell. A run that reaches its end stores value in the edited cell and then
    // sums the totals, so they count the final text. A run ends early without totals where
    // the computation says so (an empty code, a customer rate without a customer, a
    // specification that is no list of numbers). A failure (a text that is no number, a
    // failed lookup) ends the run without totals: silently for a kind whose failures are not
    // reported (the edit keeps the text as typed), else it is rethrown to the grid.
    LineRunResult Run(TStringGridPlus &grid, int col, int row, QString &value, const LineEditContext &ctx) const;

    // Puts a picked product into the line after the last line with a model or a
    // specification (appending a line when that is the last one), with its default prices,
    // cost and quantity when automatic prices are on (stock/purchase profile: the price
    // column of the kind as stored, the quantity TIAOMAINPUTQTY and its amount). Returns the line. No line computation
    // and no totals.
    // The product is its cqproduct row as the pickers hand it over.
    int AddProductLine(TStringGridPlus &grid, const TFieldTexts &product, const LineEditContext &ctx) const;

    const LineBillKind &Kind() const { return kind; }

private:
    const LineBillKind &kind;
};

} // namespace norix
