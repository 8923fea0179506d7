#pragma once
// Delivered quantities, price lookups and automatic master records.
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace norix {

// The delivered and open quantities below (and the delivery note's FOrderOutQty,
// sales/core/uniSaleBillSave.h) are stored rounded to kCountedQtyDecimals, two
// decimals finer than the finest quantity pattern offered ("#0.0000"): a sum or difference of
// quantities carries the binary noise of its additions (0.7 + 0.1 is 0.7999999999999999), and
// rounded it is the figure the clerk typed (0.8), so an order line delivered in full by
// decimal quantities has exactly 0 open. Whole quantities are stored as they sum.
constexpr int kCountedQtyDecimals = 6;
// The SQL expression of a counted quantity: `expr` rounded so.
QString CountedQty(const QString &expr);

// Recomputes the delivered quantity of every order line (cqorderbill.FOutQty: the sum of
// FQty of the delivery lines of any status that quote the line through FQuoteInterID and
// FQuoteEntryID; 0 when no delivery line names the line's (order id, line number) pair)
// and the open quantity FNoOutQty = FQty - FOutQty, both counted quantities. One
// transaction (a part of the caller's when one is open); the delivery lines are read in
// one pass, whatever indexes the database
// has, and only the lines whose figures change are written. The schema upgrade runs it over
// the whole table (uniUpgrade.h). With an order id, only the lines of that order (what its
// own save changes).
void RecalcOrderOutQty(qint64 orderId = 0);
// The same for the given order lines only (order id, line number), in the caller's
// transaction: what a save of a delivery note changes, without going over every order.
void RecalcOrderOutQtyOf(const QList<QPair<qint64, qint64>> &orderLines);

// Recomputes the quantity gone out of every delivery-note line (cqsalebill.FOutQty of the
// lines of ftype 1: the sum of the absolute FQty of the finished-goods stock-out rows, of any
// status, that serve it through FSaleInterID and FSaleEntryID, a counted quantity; 0 when
// none names the line's pair). The stock-out rows are read in one pass and only the lines
// whose figure changes are written. One transaction (a part of the caller's when one is
// open). The schema upgrade runs it once (uniUpgrade.h).
void RecalcSaleOutQty();
// The same for the given delivery-note lines only (note id, line number), in the caller's
// transaction: what a save or the delete of a finished-goods stock-out bill changes (the
// lines it drew on and draws on, bills/core/DrawnLines.h), and a delivery note's save writing
// its lines anew.
void RecalcSaleOutQtyOf(const QList<QPair<qint64, qint64>> &saleLines);

// The delivered quantities of the order and delivery-note lines as stored (a count of an
// earlier build stored them unrounded) rounded as the counts round them, and the open
// quantities of the order lines counted again from them (in the tables that have the
// columns); only the figures that change are written. One transaction: the schema
// upgrade's step for databases counted before.
void RoundCountedQuantities();

// The automatic unit price of a product for a new sales line, by SysParas.PriceSource:
// "出厂价", "销售价1" to "销售价5" (the product's price), "最近该产品售价" (the latest positive
// sale price of the product), "最近该客户售价" (the same, sold to the customer). Model,
// specification and customer are compared ignoring letter case. The stored value as text;
// empty when nothing is found or the source is none of these.
QString LookupAutoFillPrice(const QString &model, const QString &specification, const QString &customer);

// The latest positive second-unit price (fprice2) of the product on a sales line; empty
// when none.
QString LookupLastPrice2(const QString &model, const QString &specification);

// Records a bill's customer in picuslink: a known customer or supplier of that name gets
// the address, phone, fax and contact (code, name and class stay); otherwise a customer
// ("客户") is added under the lowest class. False when nothing could be written (no class,
// an empty name, a failed write).
bool SaveCustomerInfo(const QString &name, const QString &code, const QString &address, const QString &phone,
                      const QString &fax, const QString &contact);

// Adds a product to cqproduct under the lowest class when neither its model plus
// specification (ignoring case) nor its code is known yet. True when a row was added.
bool AddProductIfNew(const QString &code, const QString &name, const QString &model, const QString &specification,
                     const QString &unit);

// The positions of the (model, specification) pairs, taken trimmed, that a product already
// has (compared as the first look-up of AddProductIfNew compares them, through the product
// index): what a bill's lines need not look up one by one. One statement for the list.
QSet<int> KnownProductPairs(const QList<QPair<QString, QString>> &pairs);

} // namespace norix
