/*
 * Pairs the header boxes of the purchase forms with their drop-down entries: handlers and
 * salespeople from texts stored in cqcgbill, suppliers from the shown partners.
 */
#include "procurement/core/PurchaseBillCore.h"
#include "bills/core/LineFormStore.h"
#include "procurement/core/PurchaseBillList.h"

namespace norix {

QList<QPair<QString, QStringList>> PurchaseBillBoxLists()
{
    // The lambda fixes the table, so a further box fed from earlier bills needs just its column
    // name.
    const auto earlier = [](const char *column) { return EarlierTexts(QStringLiteral("cqcgbill"), QString::fromLatin1(column)); };
    return {{QStringLiteral("edjingshou"), earlier("fjingshou")},
            {QStringLiteral("edyewuyuan"), earlier("fyewuyuan")},
            {QStringLiteral("edcs"), PurchaseSupplierNames()}};
}

} // namespace norix
