#pragma once
// What the delivery-note form looks up beside its lines and header: the recent sale prices
// of a product, the customer's details for the header, and a receipt taken on the note.
#include <QHash>
#include <QString>
#include <QStringList>

namespace norix {

// The hint of the recent-prices label.
inline const QString kRecentPriceHint = QStringLiteral("价格比率：(即时价格-最近价格)/最近价格");

// The last five (date, price) pairs of the product's sale lines, latest first, each as
// date + "【" + price + "】" + CR, by SysParas.SHOW5CUSPRICE ("0" every customer, "1" this
// customer, anything else none); then, when the line's price and the latest price are both
// given and not "0", CR + "价格比率【" + (price - latest) / latest x 100 in the price pattern
// + "%】". Model, specification and customer compare without letter case.
QString RecentPricesText(const QString &model, const QString &spec, const QString &price, const QString &customer);

// The header details of a customer, by name (leaving the customer box) or by code (leaving
// the code box), from the source SysParas.CSINFOSOURCE: "客户资料" the customer record and
// the latest non-empty values of the customer's lines, "最近单据" the customer's latest
// delivery note, anything else only the salesperson and the delivery addresses.
struct CustomerDetails {
    QHash<QString, QString> values; // header column (lower case) -> text to show
    QStringList addresses;          // the delivery addresses of the customer's notes
};
CustomerDetails CustomerDetailsByName(const QString &name);
CustomerDetails CustomerDetailsByCode(const QString &code);

// The header details of a sales return's customer (header column in lower case -> text):
// the salesperson of the customer record, and by CSINFOSOURCE phone, fax and address from
// the customer record ("客户资料") or from the customer's latest delivery note or return
// ("最近单据", empty when there is none).
QHash<QString, QString> ReturnCustomerDetails(const QString &name);

// Takes a receipt on a saved delivery note: checks the amount (messages as the form shows
// them), asks before taking more than the unpaid amount, and writes one unaudited receipt
// (kind 104) linked by the note's number, in one transaction. The note's customer,
// contract, invoice and salesperson are those stored. True when a receipt was written;
// *focusAmount tells the caller to focus the amount box.
bool ReceiveOnSaleBill(const QString &interId, const QString &billNo, const QString &amountText, const QString &style,
                       bool *focusAmount = nullptr);

} // namespace norix
