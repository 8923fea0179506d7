#pragma once
// What the four stock forms look up beside their lines: the entries of their header lists.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace norix {

// The entries of the stock forms' header lists (the warehouse aside), by box name: the
// departments, the handlers and uses typed before on stock bills (in the order stored).
QList<QPair<QString, QStringList>> StockBillBoxLists();

} // namespace norix
