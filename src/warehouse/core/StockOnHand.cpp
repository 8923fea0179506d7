#include "warehouse/core/StockOnHand.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "platform/Clock.h"
#include "core/uniType.h"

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
    // Only the filters given: an empty one matches every row, so it costs the scan nothing.
    QString where = QStringLiteral(" where FBillStatus<>'已作废'");
    SqlArgs args;
    const auto part = [&](const char *column, const QString &text) {
        if (text.trimmed().isEmpty())
            return;
        where += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral(" like ?");
        args << QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    };
    part("fstock", m.warehouse);
    if (m.modelWhole) {
        where += QStringLiteral(" and fxinghao=?");
        args << StoredText(m.model.trimmed());
    } else {
        part("fxinghao", m.model);
    }
    part("fguige", m.spec);
    if (m.before.isValid()) {
        where += QStringLiteral(" and FDate<?");
        args << DateText(m.before);
    }
    return Data().Exec(QStringLiteral("select ") + (group.isEmpty() ? QString() : group + QLatin1Char(',')) + sums +
                           QStringLiteral(" from cqstockbill") + where +
                           (group.isEmpty() ? QString() : QStringLiteral(" group by ") + group) +
                           QStringLiteral(" order by ") +
                           (groupBy.contains(QStringLiteral("fxinghao")) && groupBy.contains(QStringLiteral("fguige"))
                                ? QStringLiteral("fxinghao asc,fguige asc")
                                : QStringLiteral("1")),
                       args);
}

std::optional<double> StockCostPrice(const QString &model, const QString &spec)
{
    // The average leaves no value over a zero quantity instead of dividing by it.
    const QString average = QStringLiteral("case when sum(fqty)<>0 then sum(famount)/sum(fqty) end");
    const QString where = QStringLiteral("where ftype=1 and fxinghao=? and fguige=?");
    // An empty model or specification is the empty text, as the rows store it.
    const SqlArgs args = {StoredText(model), StoredText(spec)};
    QString text;
    if (SysParas.STOCKPRICEFROM == QLatin1String("0"))
        text = LookupField(QStringLiteral("cqproduct"), QStringLiteral("FStockPrice"),
                           QStringLiteral("where fxinghao=? and fguige=?"), args);
    else if (SysParas.STOCKPRICEFROM == QLatin1String("1"))
        text = LookupField(QStringLiteral("cqcgbill"), average, where, args);
    else if (SysParas.STOCKPRICEFROM == QLatin1String("2"))
        text = LookupField(QStringLiteral("cqstockbill"), average, where, args);
    if (text.isEmpty())
        return std::nullopt;
    return TryCellNumber(text);
}

} // namespace norix
