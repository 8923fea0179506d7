#pragma once
// Another running copy of the program on the test's database: a backup taken now, and a
// restore of it by that copy, for the saves of this copy that meet what it did afterwards.
#include <QString>

namespace norix::test {

// A backup of the data module's database as it stands now, written whole to file.
void BackUpTo(const QString &file);

// Another copy restores the backup file into the database: the backup's pages copied over
// the database's in one write transaction of a connection of its own, as the program's
// restore copies them (TfrmData::ReplaceContentWith). An empty text when done, else why not.
QString RestoreByAnotherCopy(const QString &dbFile, const QString &backup);

} // namespace norix::test
