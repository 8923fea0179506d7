#include "warehouse/core/StockOnHand.h"
#include "core/uniData.h"
#include "core/uniSchemaTable.h"
#include "platform/Clock.h"

namespace norix {

QSqlQuery StockOnHandQuery(const QStringList &groupBy, const TStockMatch &m)
{
    for (const QString &c : groupBy)
        if (!IsPlainIdentifier(c))
            throw DbError(QStringLiteral("列名无效：") + c);
    QString sums = QStringLiteral("sum(fqty) as fqty");
    for (int i = 1; i <= 10; ++i)
        sums += QStringLiteral(",sum(FCQTY%1) as FCQTY%1").arg(i);
    sums += QStringLiteral(",sum(famount) as famount");
    const QString group = groupBy.join(QLatin1Char(','));
    const auto part = [](const QString &t) { return QLatin1Char('%') + t.trimmed() + QLatin1Char('%'); };
    QVariantList args{part(m.warehouse), part(m.model), part(m.spec)};
    QString dated;
    if (m.before.isValid()) {
        dated = QStringLiteral(" and FDate<?");
        args << DateText(m.before);
    }
    return Data().Exec(QStringLiteral("select ") + (group.isEmpty() ? QString() : group + QLatin1Char(',')) + sums +
                           QStringLiteral(" from cqstockbill where FBillStatus<>'已作废' and fstock like ? and fxinghao like ?"
                                          " and fguige like ?") + dated +
                           (group.isEmpty() ? QString() : QStringLiteral(" group by ") + group) +
                           QStringLiteral(" order by ") +
                           (groupBy.contains(QStringLiteral("fxinghao")) && groupBy.contains(QStringLiteral("fguige"))
                                ? QStringLiteral("fxinghao asc,fguige asc")
                                : QStringLiteral("1")),
                       args);
}

} // namespace norix
