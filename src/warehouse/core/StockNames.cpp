#include "warehouse/core/StockNames.h"
#include "core/Nocase.h"
#include "core/RowReader.h"
#include "core/uniFunctionQuery.h"
#include "warehouse/core/StockOnHand.h"
#include <algorithm>
#include <memory>

namespace norix {

namespace {

// Whether a text names something: not NULL, and not blank after trimming as QString
// trims (the saves store a name left empty as one blank).
bool named(QByteArrayView name)
{
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) // another blank than ASCII's is possible: decided as QString trims
            return !QString::fromUtf8(name).trimmed().isEmpty();
        if (u != ' ' && (u < '\t' || u > '\r'))
            return true;
    }
    return false;
}

// The conditions on model and specification of a match, as the stock rows are matched.
void matchModelSpec(const TStockMatch &match, QString &sql, SqlArgs &args)
{
    if (match.modelWhole) {
        sql += QStringLiteral(" and FXinghao=?");
        args << StoredText(match.model.trimmed());
    } else if (!match.model.trimmed().isEmpty()) {
        sql += QStringLiteral(" and FXinghao like ?");
        args << QLatin1Char('%') + match.model.trimmed() + QLatin1Char('%');
    }
    if (!match.spec.trimmed().isEmpty()) {
        sql += QStringLiteral(" and FGuige like ?");
        args << QLatin1Char('%') + match.spec.trimmed() + QLatin1Char('%');
    }
}

std::unique_ptr<RowReader> reader(const QString &sql, const SqlArgs &args, sqlite3 *connection)
{
    return connection ? std::make_unique<RowReader>(sql, args, connection) : std::make_unique<RowReader>(sql, args);
}

} // namespace

TStockNames::TStockNames(const TStockMatch &match, sqlite3 *connection)
{
    QString sql = QStringLiteral("select FXinghao, FGuige, FUnit, FName from cqproduct where 1");
    SqlArgs args;
    matchModelSpec(match, sql, args);
    const std::unique_ptr<RowReader> read = reader(sql, args, connection);
    const RowReader &r = *read;
    QByteArray spare[4];
    while (read->Next()) {
        // A product without a name names nothing (a delivery note's save records the product
        // of a line typed without one so).
        const QByteArrayView name = ValueUtf8(r, 3, spare[3]);
        if (!named(name))
            continue;
        Names &n = products[keyOf(ValueUtf8(r, 0, spare[0]), ValueUtf8(r, 1, spare[1]), ValueUtf8(r, 2, spare[2]))];
        if (++n.count == 1)
            n.name = name.toByteArray();
        n.count = std::min(n.count, 2);
    }
}

const QByteArray &TStockNames::keyOf(QByteArrayView model, QByteArrayView spec, QByteArrayView unit) const
{
    // Letters folded as the text columns compare them, a 0 byte between; NULL as "".
    key.resize(model.size() + spec.size() + unit.size() + 2);
    char *out = key.data();
    const auto put = [&out](QByteArrayView text) {
        for (const char c : text)
            *out++ = NocaseFold(c);
    };
    put(model);
    *out++ = '\0';
    put(spec);
    *out++ = '\0';
    put(unit);
    return key;
}

void TStockNames::Note(QByteArrayView name, QByteArrayView model, QByteArrayView spec, QByteArrayView unit)
{
    if (!named(name))
        return;
    Names &n = rowNames[keyOf(model, spec, unit)];
    if (n.count == 0) {
        n.count = 1;
        n.name = name.toByteArray();
    } else if (n.count == 1 && !NocaseEqual(name, n.name)) {
        n.count = 2;
    }
}

void TStockNames::Note(const QString &name, const QString &model, const QString &spec, const QString &unit)
{
    Note(QByteArrayView(name.toUtf8()), model.toUtf8(), spec.toUtf8(), unit.toUtf8());
}

void TStockNames::NoteStockRows(const TStockMatch &match, sqlite3 *connection)
{
    // The distinct named lines, along the stock-on-hand index (a blank name is left out by Note).
    QString sql = QStringLiteral("select fxinghao, fguige, fname, funit from cqstockbill where FBillStatus<>'已作废'"
                                 " and fname<>''");
    SqlArgs args;
    matchModelSpec(match, sql, args);
    sql += QStringLiteral(" group by fxinghao, fguige, fname, funit");
    const std::unique_ptr<RowReader> read = reader(sql, args, connection);
    const RowReader &r = *read;
    QByteArray spare[4];
    while (read->Next())
        Note(ValueUtf8(r, 2, spare[2]), ValueUtf8(r, 0, spare[0]), ValueUtf8(r, 1, spare[1]), ValueUtf8(r, 3, spare[3]));
}

std::optional<QByteArrayView> TStockNames::Resolved(QByteArrayView name, QByteArrayView model, QByteArrayView spec,
                                                    QByteArrayView unit) const
{
    const QByteArray &k = keyOf(model, spec, unit);
    if (const auto p = products.constFind(k); p != products.cend() && p->count == 1)
        return QByteArrayView(p->name);
    if (named(name))
        return std::nullopt;
    if (const auto r = rowNames.constFind(k); r != rowNames.cend() && r->count == 1)
        return QByteArrayView(r->name);
    return std::nullopt;
}

QString TStockNames::Name(const QString &name, const QString &model, const QString &spec, const QString &unit) const
{
    const std::optional<QByteArrayView> r = Resolved(name.toUtf8(), model.toUtf8(), spec.toUtf8(), unit.toUtf8());
    return r ? QString::fromUtf8(*r) : name;
}

} // namespace norix
