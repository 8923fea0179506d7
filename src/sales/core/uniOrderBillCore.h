#pragma once
// What the customer-order form looks up and writes beside its lines: the customer's details
// for the header when the customer box is left.
#include <QHash>
#include <QString>

namespace norix {

// The header details of a customer by name: "fyewuyuan" (the customer's salesperson, empty
// for an unknown customer) and, from the source SysParas.CSINFOSOURCE, "fcsphone", "fcsfax"
// and "faddress": "客户资料" the customer record, "最近单据" the customer's latest order,
// anything else none. The form overwrites the salesperson and fills only empty boxes.
QHash<QString, QString> OrderCustomerDetails(const QString &name);

} // namespace norix
