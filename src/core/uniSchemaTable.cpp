/*
 * Collects column definitions through chained calls and turns them into SQL text. The column
 * methods all pass through add, which expands the short notation, checks each name and appends it,
 * so the order of the calls is the order of the columns. Nothing reaches the database until Create
 * runs the text of CreateSql; CreateSchemaIndex runs its own statement at once.
 */
#include "core/uniSchemaTable.h"
#include "core/uniData.h"
#include <QRegularExpression>

namespace norix {

QStringList ExpandColumnNames(const QString &names)
{
    static const QRegularExpression range(QStringLiteral("^([A-Za-z_]+)(\\d+)\\.\\.(\\d+)$"));
    QStringList out;
    const QStringList words = names.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &w : words) {
        const QRegularExpressionMatch m = range.match(w);
        // "fguige1..5" gives fguige1 to fguige5; a word of another shape passes through unchanged.
        // The bounds are read as numbers, so leading zeros are lost, and a range whose first
        // number exceeds its last adds no column.
        if (!m.hasMatch()) {
            out << w;
            continue;
        }
        const int first = m.captured(2).toInt();
        const int last = m.captured(3).toInt();
        for (int i = first; i <= last; ++i)
            out << m.captured(1) + QString::number(i);
    }
    return out;
}

SchemaTable::SchemaTable(const QString &name) : tableName(name) {}

SchemaTable &SchemaTable::add(const QString &names, const QString &definition)
{
    // A refused name throws after the names before it were appended, so the object then holds part
    // of the list. Duplicates are not looked for here.
    for (const QString &n : ExpandColumnNames(names)) {
        if (!IsPlainIdentifier(n))
            throw DbError(QStringLiteral("not a column name: ") + n);
        columns.push_back({n, definition});
    }
    return *this;
}

// An "integer primary key" is SQLite's own rowid. With autoincrement the id of a deleted row is
// not given out again; without it the highest id can come back after its row is deleted.
SchemaTable &SchemaTable::Key(const QString &name, bool autoIncrement)
{
    return add(name, autoIncrement ? QStringLiteral("integer primary key autoincrement")
                                   : QStringLiteral("integer primary key"));
}

// nocase makes comparisons and indexes on the column ignore the case of ASCII letters only. The
// default serves inserts that leave the column out; an explicit NULL is still stored as NULL.
QString SchemaTable::TextDeclaration() { return QStringLiteral("text collate nocase default ''"); }

QString SchemaTable::RealDeclaration(double defaultValue)
{
    // QString::number keeps six significant digits here: 0.5 stays "0.5", but 1234567 would become
    // 1.23457e+06.
    return QStringLiteral("real default ") + QString::number(defaultValue);
}

SchemaTable &SchemaTable::Text(const QString &names) { return add(names, TextDeclaration()); }

// Without a default, a row inserted without the column holds NULL, not 0.
SchemaTable &SchemaTable::Int(const QString &names) { return add(names, QStringLiteral("integer")); }

SchemaTable &SchemaTable::Int(const QString &names, int defaultValue)
{
    return add(names, QStringLiteral("integer default ") + QString::number(defaultValue));
}

SchemaTable &SchemaTable::Real(const QString &names, double defaultValue)
{
    return add(names, RealDeclaration(defaultValue));
}

SchemaTable &SchemaTable::RealNoDefault(const QString &names) { return add(names, QStringLiteral("real")); }

SchemaTable &SchemaTable::Blob(const QString &names) { return add(names, QStringLiteral("blob")); }

SchemaTable &SchemaTable::LineProductColumns()
{
    return Text(QStringLiteral("fbianma fname fxinghao fguige fcolor fpack funit"));
}

// Ten columns; the numbered fguige1 to fguige5 do not clash with the plain fguige of
// LineProductColumns, so one table can take both groups.
SchemaTable &SchemaTable::LinePropertyColumns() { return Text(QStringLiteral("fguige1..5 FLinkProperty1..5")); }

SchemaTable &SchemaTable::LineQuantityColumns() { return Real(QStringLiteral("fqty fprice famount")); }

SchemaTable &SchemaTable::LineSegmentColumns() { return Real(QStringLiteral("FCQty1..10 FJIANQTY")); }

QStringList SchemaTable::ColumnNames() const
{
    QStringList out;
    for (const Column &c : columns)
        out << c.name;
    return out;
}

QString SchemaTable::CreateSql(const QString &otherName) const
{
    QStringList defs;
    for (const Column &c : columns)
        defs << c.name + QLatin1Char(' ') + c.definition;
    return QStringLiteral("create table ") + otherName + QStringLiteral(" (\n  ") +
           defs.join(QStringLiteral(",\n  ")) + QStringLiteral(")");
}

void SchemaTable::Create() const { Data().Exec(CreateSql()); }

// The where text comes without its keyword, unlike in the query helpers. It makes a partial index:
// together with unique, only rows that meet the condition must differ from each other.
void CreateSchemaIndex(const QString &indexName, const QString &table, const QString &columns, bool unique,
                       const QString &where)
{
    Data().Exec(QStringLiteral("create ") + (unique ? QStringLiteral("unique ") : QString()) +
                QStringLiteral("index ") + indexName + QStringLiteral(" on ") + table + QLatin1Char('(') +
                columns + QLatin1Char(')') + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
}

} // namespace norix
