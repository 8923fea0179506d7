/*
 * Gathers the choices for the header boxes of the stock forms, keyed by box name: departments from
 * cqdepartment, handlers and uses from texts already stored in cqstockbill.
 */
#include "warehouse/core/StockBillCore.h"
#include "bills/core/LineFormStore.h"
#include "masterdata/core/AssistantStore.h"

namespace norix {

QList<QPair<QString, QStringList>> StockBillBoxLists()
{
    const auto earlier = [](const char *column) { return EarlierTexts(QStringLiteral("cqstockbill"), QString::fromLatin1(column)); };
    return {{QStringLiteral("eddepartment"), AssistantNames(QStringLiteral("cqdepartment"))},
            {QStringLiteral("edjingshou"), earlier("fjingshou")},
            {QStringLiteral("eduse"), earlier("fuse")}};
}

} // namespace norix
