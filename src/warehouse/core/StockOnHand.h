#pragma once
// The stock on hand: never stored, always the sum of the signed quantities (fqty and the
// segment quantities FCQTY1..10) of the rows of cqstockbill that are not void, over the
// bills of all four stock kinds, grouped by the columns the caller keeps (product texts,
// batch, warehouse, place). Every window that shows stock reads it here.
#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace norix {

// What the rows must match, each as a part of its column ("" matches every row).
struct TStockMatch {
    QString warehouse; // fstock
    QString model;     // fxinghao
    QString spec;      // fguige
    QDate before{};    // only the rows dated before this day (the stock on its morning); null: all
};

// One row per group: the groupBy columns, then fqty, FCQTY1..FCQTY10 and famount (sums), ordered by
// model and specification. The group columns must be plain column names of cqstockbill
// (DbError otherwise); database errors propagate.
QSqlQuery StockOnHandQuery(const QStringList &groupBy, const TStockMatch &match = {});

} // namespace norix
