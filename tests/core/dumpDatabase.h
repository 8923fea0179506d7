#pragma once
// A text picture of the whole open database (schema and every row of every table, NULL told
// apart from ''), for tests that check that something changed nothing.
#include "core/uniData.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace norix::test {

inline QString DumpValue(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("X'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
}

// Rows of a select, one line each.
inline QStringList DumpRows(const QString &sql, const SqlArgs &args = {})
{
    QStringList out;
    QSqlQuery q = Data().Exec(sql, args);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << DumpValue(q.value(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline QStringList DumpDatabase()
{
    QStringList out;
    QStringList tables;
    QSqlQuery q = Data().Exec(QStringLiteral("select type, name, sql from sqlite_master order by type, name"));
    while (q.next()) {
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1String(": ") + q.value(2).toString();
        if (q.value(0).toString() == QLatin1String("table"))
            tables << q.value(1).toString();
    }
    for (const QString &t : tables) {
        out << QStringLiteral("-- rows of ") + t;
        out << DumpRows(QStringLiteral("select * from %1 order by rowid").arg(QuoteIdentifier(t)));
    }
    return out;
}

} // namespace norix::test
