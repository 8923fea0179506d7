#pragma once
// What the purchase forms (purchase bill and purchase return) look up beside their lines:
// the entries of their header lists.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace norix {

// The entries of the purchase forms' header lists, by box name: the handlers and
// salespeople typed before on purchase bills and returns (in the order stored), the names of
// the shown suppliers.
QList<QPair<QString, QStringList>> PurchaseBillBoxLists();

} // namespace norix
