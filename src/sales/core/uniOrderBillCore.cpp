/*
 * Supplies the customer-order form with the choices of its header boxes and with the details that
 * follow from a chosen customer. Choices come from earlier orders and the customer records.
 * Details start with the salesperson from the customer record; a system setting then decides
 * whether phone, fax and address come from that record, from an earlier order, or not at all.
 */
#include "sales/core/uniOrderBillCore.h"
#include "bills/core/LineBillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "masterdata/core/CustomerStore.h"
#include <QSqlQuery>

namespace norix {

QList<QPair<QString, QStringList>> OrderBoxLists()
{
    const auto earlier = [](const char *column) {
        return DistinctTexts(QStringLiteral("cqorderbill"), QString::fromLatin1(column), true);
    };
    return {{QStringLiteral("edyewuyuan"), earlier("fyewuyuan")},
            {QStringLiteral("edcs"), ShownPartnerTexts(kCustomerKind, QStringLiteral("fname"))},
            {QStringLiteral("edcontractno"), earlier("fcontractno")}};
}

QHash<QString, QString> OrderCustomerDetails(const QString &nameIn)
{
    const QString name = nameIn.trimmed();
    QHash<QString, QString> d;
    const QString partner = QStringLiteral("picuslink");
    const QString byName = QStringLiteral("where FName=?");
    // This key is inserted whatever the source setting is, whereas the contact keys below may be
    // missing from the result.
    d.insert(QStringLiteral("fyewuyuan"), LookupField(partner, QStringLiteral("FYEWUYUAN"), byName, {name}));
    const QString source = SysParas.CSINFOSOURCE;
    if (source == QStringLiteral("客户资料")) {
        d.insert(QStringLiteral("fcsphone"), LookupField(partner, QStringLiteral("fphone"), byName, {name}));
        d.insert(QStringLiteral("fcsfax"), LookupField(partner, QStringLiteral("ffax"), byName, {name}));
        d.insert(QStringLiteral("faddress"), LookupField(partner, QStringLiteral("faddress"), byName, {name}));
    } else if (source == QStringLiteral("最近单据")) {
        // Latest means the highest bill id, not the latest date: of orders 12 and 15, order 15 is
        // read even if 12 bears a later date. An order has one row per line, so a single row is
        // enough.
        QSqlQuery q = Data().Exec(QStringLiteral("select faddress, fcsphone, fcsfax from cqorderbill where FInterID="
                                                 "(select max(FInterID) from cqorderbill where fcs=?) limit 1"),
                                  {name});
        // A customer without orders leaves the three contact keys out, rather than inserting empty
        // texts.
        if (q.next()) {
            d.insert(QStringLiteral("faddress"), VariantToText(q.value(0)));
            d.insert(QStringLiteral("fcsphone"), VariantToText(q.value(1)));
            d.insert(QStringLiteral("fcsfax"), VariantToText(q.value(2)));
        }
    }
    return d;
}

} // namespace norix
