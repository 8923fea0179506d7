#include "warehouse/core/StockOnHand.h"
#include "core/RowReader.h"
#include "core/uniData.h"
#include <QSet>
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "platform/Clock.h"
#include "core/uniType.h"

namespace norix {

QSqlQuery StockOnHandQuery(const QStringList &groupBy, const TStockMatch &m)
{
    const TStockStatement st = StockOnHandStatement(groupBy, m);
    return Data().Exec(st.sql, st.args);
}

TStockStatement StockOnHandStatement(const QStringList &groupBy, const TStockMatch &m)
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
    return {QStringLiteral("select ") + (group.isEmpty() ? QString() : group + QLatin1Char(',')) + sums +
                QStringLiteral(" from cqstockbill") + where +
                (group.isEmpty() ? QString() : QStringLiteral(" group by ") + group) + QStringLiteral(" order by ") +
                (groupBy.contains(QStringLiteral("fxinghao")) && groupBy.contains(QStringLiteral("fguige"))
                     ? QStringLiteral("fxinghao asc,fguige asc")
                     : QStringLiteral("1")),
            args};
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

namespace norix {

namespace {

// SQLite's "nocase" folds the ASCII letters only: the text columns compare that way.
QString nocase(const QString &s)
{
    QString k = s;
    for (QChar &c : k)
        if (c.unicode() < 128)
            c = c.toLower();
    return k;
}

QString pairKey(const QString &model, const QString &spec) { return nocase(model) + QChar(0) + nocase(spec); }

} // namespace

TStockCostPrices::TStockCostPrices(const QList<std::pair<QString, QString>> &wanted)
{
    if (wanted.isEmpty())
        return;
    // Every price of the source in one pass, kept for the pairs asked for: the rows of a
    // pair are those its "=" would pick (a NULL model or specification matches nothing).
    QString sql;
    if (SysParas.STOCKPRICEFROM == QLatin1String("0"))
        // the first product of a pair, as the lookup of one pair takes it
        sql = QStringLiteral("select fxinghao, fguige, FStockPrice from cqproduct"
                             " where fxinghao is not null and fguige is not null order by rowid");
    else if (SysParas.STOCKPRICEFROM == QLatin1String("1") || SysParas.STOCKPRICEFROM == QLatin1String("2"))
        sql = QStringLiteral("select fxinghao, fguige, case when sum(fqty)<>0 then sum(famount)/sum(fqty) end from %1"
                             " where ftype=1 and fxinghao is not null and fguige is not null group by fxinghao, fguige")
                  .arg(SysParas.STOCKPRICEFROM == QLatin1String("1") ? QStringLiteral("cqcgbill")
                                                                     : QStringLiteral("cqstockbill"));
    else
        return;
    QSet<QString> asked;
    for (const auto &[model, spec] : wanted)
        asked.insert(pairKey(model, spec));
    RowReader r(sql);
    while (r.Next()) {
        const QString key = pairKey(r.Text(0), r.Text(1));
        if (!asked.contains(key) || prices.contains(key))
            continue;
        const QString text = r.Text(2);
        prices.insert(key, text.isEmpty() ? std::nullopt : TryCellNumber(text));
    }
}

std::optional<double> TStockCostPrices::Price(const QString &model, const QString &spec) const
{
    return prices.value(pairKey(model, spec), std::nullopt);
}

} // namespace norix
