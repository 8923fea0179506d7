#pragma once
// What differs whenever the program's database may have changed since it was last asked: a
// commit of another connection (another running copy of the program), a row written on the
// program's own connection, a reopen or a restore. What is read and kept in memory (a list's
// rows) holds while the stamp stays the same. Asked inside a transaction it says nothing
// lasting (what the transaction writes may still go back): keep nothing read there.
#include <QString>
#include <QtGlobal>

namespace norix {

struct ChangeStamp {
    quint64 generation = 0; // a reopen or a restore of the data module's database
    qint64 dataVersion = 0; // PRAGMA data_version: commits of other connections
    qint64 changes = 0;     // rows written on the data module's connection
    bool operator==(const ChangeStamp &) const = default;
};

// The stamp of the data module's database now.
ChangeStamp DataChangeStamp();

} // namespace norix

namespace norix {

// The writes to a table since its counter began, kept by the table's triggers in
// cqTableChanges (for a table whose rows are kept in memory: the products), or -1 for a table
// without a counter. With the stamp's generation it says whether the table's rows read
// before still hold, whatever else this or another running program wrote meanwhile.
qint64 TableChangeCount(const QString &table);
// Starts the counter of a table (its row and its three triggers) where it is missing: an
// upgrade step.
void StartTableChangeCount(const QString &table);

} // namespace norix
