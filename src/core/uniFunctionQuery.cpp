/*
 * Small helpers over the shared database connection: single values, counts, next ids and distinct
 * column texts, along with checks and conversions for stored values. Results pass through
 * VariantToText, so NULL and a missing row both reach the caller as an empty text. Table, column
 * and condition texts are built into the SQL as they are, and values belong in the bound
 * arguments. A date range takes DateRangeCondition and DateRangeArgs together, as the two
 * placeholders and the two values must match.
 */
#include "core/uniFunctionQuery.h"
#include "core/uniFunctionNumbers.h"
#include "platform/Clock.h"
#include <QRegularExpression>
#include <QSqlRecord>
#include <cmath>

namespace norix {

namespace {
QString tail(const QString &where) { return where.isEmpty() ? QString() : QStringLiteral(" ") + where; }
} // namespace

// Floating-point values go through FloatToText instead of Qt's own conversion, and blobs are read
// as UTF-8. NULL gives a null QString, so a caller that must store a text again needs StoredText.
QString VariantToText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToText(v.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QString StoredText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// An empty result means the value may be stored. The limit itself is refused, and so is infinity.
QString StoredNumberRefusal(const QString &field, double value)
{
    if (std::fabs(value) < kStoredNumberLimit) // false for nan too
        return {};
    return field + QStringLiteral("的数值") + FloatToText(value) +
           QStringLiteral("太大，不能保存：金额、单价和数量的绝对值必须小于1000000000000（一万亿）。");
}

QString StoredDateRefusal(const QString &field, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The pattern checks only the shape; QDate and QTime check the values. "2023-02-29" matches
    // but is refused because that day does not exist. The time is optional, but if present it
    // needs hours, minutes and seconds.
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?: ([0-9]{2}):([0-9]{2}):([0-9]{2}))?$"));
    const QRegularExpressionMatch m = form.match(t);
    const auto part = [&m](int n) { return m.captured(n).toInt(); };
    if (m.hasMatch() && QDate(part(1), part(2), part(3)).isValid() &&
        (m.captured(4).isEmpty() || QTime(part(4), part(5), part(6)).isValid()))
        return {};
    return field + QStringLiteral("“") + t + QStringLiteral("”不是有效的日期，请检查！");
}

// Only proposes a number and reserves nothing, so the insert should share a transaction with it.
QString NextId(const QString &table, const QString &field, const QString &where, const SqlArgs &args)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select max(") + field + QStringLiteral(") as ") + field +
                                  QStringLiteral(" from ") + table + tail(where),
                              args);
    if (!q.next())
        return QStringLiteral("1");
    const QVariant v = q.value(0);
    // max() returns a row even for an empty table, with NULL in it; the empty text catches that
    // case and numbering starts at 1.
    const QString text = VariantToText(v);
    if (text.isEmpty())
        return QStringLiteral("1");
    bool ok = false;
    qint64 n = text.toLongLong(&ok);
    if (!ok) {
        // A column may hold whole numbers in another notation: "12.0" counts as 12 and gives 13,
        // while 12.5 raises the error instead of being cut off.
        const double d = text.toDouble(&ok);
        if (!ok || d != std::floor(d))
            throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        n = qint64(d);
    }
    return QString::number(n + 1);
}

QString LookupField(const QString &table, const QString &field, const QString &where, const SqlArgs &args)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select ") + field + QStringLiteral(" as FFF from ") + table + tail(where),
                              args);
    if (!q.next())
        return {};
    return VariantToText(q.value(0));
}

QString QueryFirstValue(const QString &sql, const SqlArgs &args)
{
    QSqlQuery q = Data().Exec(sql, args);
    if (!q.next())
        return {};
    return VariantToText(q.value(0));
}

QStringList QueryTexts(const QString &sql, const SqlArgs &args)
{
    QStringList out;
    QSqlQuery q = Data().Exec(sql, args);
    while (q.next())
        out << VariantToText(q.value(0));
    return out;
}

// count(field) passes over rows where the field is NULL, so the result can be lower than the
// number of matching rows.
int CountRows(const QString &table, const QString &field, const QString &where, const SqlArgs &args)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select count(") + field + QStringLiteral(") as ") + field +
                                  QStringLiteral(" from ") + table + tail(where),
                              args);
    if (!q.next())
        return 0;
    return q.value(0).toInt();
}

// Asks the query planner first, then either walks an index from value to value or reads the column
// with "select distinct". Both ways return the values in ascending order with NULL, if wanted, as
// an empty text in front.
QStringList DistinctTexts(const QString &table, const QString &column, bool withoutEmpty)
{
    // Names cannot be bound as arguments, so they are checked before they enter the SQL text.
    if (!IsPlainIdentifier(table) || !IsPlainIdentifier(column))
        throw DbError(QStringLiteral("not a table column: ") + table + QLatin1Char('.') + column);
    // Without the empty text, every step repeats the condition: an index holding only the
    // texts that are not empty (a partial one) serves the walk then.
    const QString filled = withoutEmpty ? QStringLiteral(" and %1<>''").arg(column) : QString();
    const QString next = QStringLiteral("select min(%1) from %2 where %1>?").arg(column, table) + filled;
    QStringList out;
    // The walk from value to value only pays when the next value is a seek in an index.
    bool seeks = false;
    QSqlQuery plan = Data().Exec(QStringLiteral("explain query plan ") + next, {QString()});
    while (plan.next()) {
        const QString detail = plan.value(3).toString();
        // A skip-scan ("ANY(...)": an index that begins with another column) reads along
        // the whole index at every step: no seek.
        seeks |= detail.startsWith(QLatin1String("SEARCH")) && detail.contains(QLatin1String("INDEX")) &&
                 !detail.contains(QLatin1String("ANY("));
    }
    plan.finish();
    if (!seeks) {
        QSqlQuery q = Data().Exec(QStringLiteral("select distinct %1 from %2%3 order by %1")
                                      .arg(column, table,
                                           withoutEmpty ? QStringLiteral(" where %1<>''").arg(column) : QString()));
        while (q.next())
            out << VariantToText(q.value(0));
        return out;
    }
    // min() ignores NULL and no NULL is greater than a value, so the walk would miss it; it gets
    // its own query.
    if (!withoutEmpty &&
        !QueryFirstValue(QStringLiteral("select 1 from %2 where %1 is null limit 1").arg(column, table)).isEmpty())
        out << QString();
    // Each step asks for the smallest value above the previous one: for A, A, B, C it visits A, B
    // and C and then gets NULL, which ends the recursion. The cost follows the number of different
    // values, not of rows.
    QSqlQuery q = Data().Exec(QStringLiteral("with recursive v(x) as (select min(%1) from %2%5 union all"
                                             " select (select min(%1) from %2 where %1>v.x%4) from v where v.x is not null)"
                                             " select x from v where x is not null%3")
                                  .arg(column, table, withoutEmpty ? QStringLiteral(" and x<>''") : QString(), filled,
                                       withoutEmpty ? QStringLiteral(" where %1<>''").arg(column) : QString()));
    while (q.next())
        out << VariantToText(q.value(0));
    return out;
}

QString QueryFieldList(const QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names.join(QLatin1Char(','));
}

// Empty parts between separators are kept, but a trailing separator adds none: "a,,b," gives "a",
// "" and "b". An empty text gives an empty list.
QStringList SplitBy(const QString &text, const QString &separator)
{
    QStringList out;
    QString rest = text;
    if (separator.isEmpty()) {
        if (!rest.isEmpty())
            out << rest;
        return out;
    }
    while (!rest.isEmpty()) {
        const int at = rest.indexOf(separator);
        if (at >= 0) {
            out << rest.left(at);
            rest = rest.mid(at + separator.size());
        } else {
            out << rest;
            rest.clear();
        }
    }
    return out;
}

// The upper bound is exclusive and lies one day later, so times on the last day are included: for
// a range ending 2024-01-31 the bound is "2024-02-01", and "2024-01-31 23:59:59" sorts before it.
QString DateRangeCondition(const QString &column)
{
    return column + QStringLiteral(">=? and ") + column + QStringLiteral("<?");
}

SqlArgs DateRangeArgs(const QDate &first, const QDate &last) { return {DateText(first), DayAfterText(last)}; }

QString DayAfterText(const QDate &day) { return DateText(day.addDays(1)); }

QStringList SplitByComma(const QString &text) { return SplitBy(text, QStringLiteral(",")); }

// Trimming the rest at every step makes a run of spaces count as one: "a  b" gives "a" and "b".
// Unlike SplitBy, an empty text gives one empty entry, and "a " gives "a" and "".
QStringList SplitBySpace(const QString &text)
{
    QStringList out;
    QString rest = text;
    for (;;) {
        const int at = rest.indexOf(QLatin1Char(' '));
        if (at < 0) {
            out << rest;
            break;
        }
        out << rest.left(at + 1).trimmed();
        rest = rest.mid(at + 1).trimmed();
    }
    return out;
}

} // namespace norix
