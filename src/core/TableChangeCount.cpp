/*
 * Keeps a counter of row changes for chosen tables inside the database itself.
 * StartTableChangeCount sets up the counter row and the triggers that raise it, and
 * TableChangeCount reads it, giving -1 where no counter exists.
 */
#include "core/ChangeStamp.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"

namespace norix {

namespace {
const QString kCountTable = QStringLiteral("cqTableChanges");
} // namespace

qint64 TableChangeCount(const QString &table)
{
    // One look-up by the primary key; a database without the table has no counter.
    if (QueryFirstValue(QStringLiteral("select 1 from sqlite_master where type='table' and name=?"), {kCountTable}).isEmpty())
        return -1;
    const QString n = QueryFirstValue(QStringLiteral("select FCount from cqTableChanges where FTableName=?"), {table});
    return n.isEmpty() ? -1 : n.toLongLong();
}

void StartTableChangeCount(const QString &table)
{
    // The name is spliced into the trigger's text below, where a bound value cannot stand, so only
    // a plain identifier may pass.
    if (!IsPlainIdentifier(table))
        throw DbError(QStringLiteral("not a table name: ") + table);
    if (QueryFirstValue(QStringLiteral("select 1 from sqlite_master where type='table' and name=? collate nocase"), {table})
            .isEmpty())
        return;
    Data().Exec(QStringLiteral("create table if not exists cqTableChanges (FTableName varchar(50) not null primary key"
                               " collate nocase, FCount integer not null default 0)"));
    // Inserted only when missing, so a repeated call keeps the count reached.
    Data().Exec(QStringLiteral("insert into cqTableChanges (FTableName, FCount) select ?, 0"
                               " where not exists (select 1 from cqTableChanges where FTableName=?)"),
                {table, table});
    const QString lower = table.toLower();
    // SQLite fires these triggers once a row, so an update of 5 rows adds 5.
    for (const char *event : {"insert", "update", "delete"})
        Data().Exec(QStringLiteral("create trigger if not exists tr_%1_count_%2 after %2 on %1 begin"
                                   " update cqTableChanges set FCount=FCount+1 where FTableName='%1'; end")
                        .arg(lower, QLatin1String(event)));
}

} // namespace norix
