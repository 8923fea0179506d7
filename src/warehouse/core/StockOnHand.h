#pragma once
// The stock on hand: never stored, always the sum of the signed quantities (fqty and the
// segment quantities FCQTY1..10) of the rows of cqstockbill that are not void, over the
// bills of all four stock kinds, grouped by the columns the caller keeps (product texts,
// batch, warehouse, place). Every window that shows stock reads it here.
#include <QDate>
#include <QHash>
#include <QList>
#include <utility>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>

namespace norix {

// What the rows must match, each as a part of its column ("" matches every row); the model
// may be asked for whole instead (then "" matches only an empty model).
struct TStockMatch {
    QString warehouse; // fstock
    QString model;     // fxinghao
    QString spec;      // fguige
    QDate before{};    // only the rows dated before this day (the stock on its morning); null: all
    bool modelWhole = false;
};

// A select and its bound values.
struct TStockStatement {
    QString sql;
    QVariantList args;
};

// One row per group: the groupBy columns, then fqty, FCQTY1..FCQTY10 and famount (sums), ordered by
// model and specification. The group columns must be plain column names of cqstockbill
// (DbError otherwise); database errors propagate.
QSqlQuery StockOnHandQuery(const QStringList &groupBy, const TStockMatch &match = {});
// The statement of StockOnHandQuery, for a grid that reads it through the row reader.
TStockStatement StockOnHandStatement(const QStringList &groupBy, const TStockMatch &match = {});

// The cost price of a model and specification (both matched whole) as the system parameter
// STOCKPRICEFROM says: "0" the stock price kept with the product, "1" the average price of
// the purchase bills (cqcgbill kind 1), "2" that of the finished-goods stock-in rows
// (cqstockbill kind 1), the averages over every bill, void ones included. No value for
// another parameter value, a product without a price, or an average over a quantity
// summing to 0. Database errors propagate.
std::optional<double> StockCostPrice(const QString &model, const QString &spec);

// The cost prices of many models and specifications at once, in one statement: the same
// values StockCostPrice gives each, as a lookup by model and specification (matched as
// StockCostPrice matches them, ASCII letter case aside).
class TStockCostPrices {
public:
    // Reads the prices of the pairs (model, specification) asked for.
    explicit TStockCostPrices(const QList<std::pair<QString, QString>> &wanted);
    std::optional<double> Price(const QString &model, const QString &spec) const;

private:
    QHash<QString, std::optional<double>> prices;
};

} // namespace norix
