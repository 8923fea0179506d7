#pragma once
// What the customer-order form looks up and writes beside its lines: the entries of its
// header lists and the customer's details for the header when the customer box is left.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace norix {

// The entries of the order's header lists, by box name: the salespeople of earlier orders,
// the names of the shown customers, the contract numbers of earlier orders.
QList<QPair<QString, QStringList>> OrderBoxLists();

// The header details of a customer by name: "fyewuyuan" (the customer's salesperson, empty
// for an unknown customer) and, from the source SysParas.CSINFOSOURCE, "fcsphone", "fcsfax"
// and "faddress": "客户资料" the customer record, "最近单据" the customer's latest order,
// anything else none. The form overwrites the salesperson and fills only empty boxes.
QHash<QString, QString> OrderCustomerDetails(const QString &name);

} // namespace norix
