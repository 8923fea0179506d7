#pragma once
// The schema upgrade of an older database.
#include <QList>
#include <QString>

namespace norix {

// Brings a database made for an older release to the present columns, indexes and seed
// rows: adds the missing columns of the bill, master and layout tables, the missing
// indexes, the missing parameter, grid-layout and permission rows and the high-water marks
// of the bill ids, and stores the empty text in place of NULL in the text cells of the line
// tables. The changes come in numbered steps, and the database
// stores the number of the last step it has had as its schema version (PRAGMA
// user_version; 0 on a database of a release that stored none). Each change tests first, so
// a run makes every step and then stores the latest: a database is brought up whatever it
// already has, and the routine can run any number of times. The changes of the data
// itself, the empty texts and the delivered and open quantities of the order lines (counted
// once, from the delivery lines, by the whole-table RecalcOrderOutQty; the counted figures
// of the builds before rounded once, as the counts round them), the quantities gone out of
// the delivery-note lines (counted once, from the stock-out rows, by the whole-table
// RecalcSaleOutQty), run only on a
// database whose stored version is below their step. A stored version above the
// latest (a newer release's database) is left alone. One run is one
// transaction: the first failing statement raises DbError and leaves the database, its
// version included, as it was (another copy holding the database past the busy wait:
// kDatabaseBusyText; the start then waits and tries again, UpgradeDatabaseWhenFree).
// Runs at start-up after login (before the parameters are loaded), on every new database
// (which so ends at the latest version) and from the database-upgrade command of the
// system parameters form.
void UpgradeDatabase();

// The upgrade at the program's start, under a shown progress (platform/WorkProgress.h): while
// another copy holds the database past the busy wait (its own upgrade of a large firm, a long
// write), the progress says so (kWaitingForDatabaseText) and the upgrade is tried again, until
// the database is free (true) or the clerk stops waiting or the upgrade (false; nothing was
// written). Any other failure, and the first one with no progress shown, is raised.
bool UpgradeDatabaseWhenFree();
inline const QString kWaitingForDatabaseText =
    QStringLiteral("数据库正被其他程序使用（可能是另一台电脑正在升级数据库），正在等待……\n"
                   "不想再等时请点【取消】，程序将退出。");

// The schema version stored in the open database, and the number of the last upgrade step.
int SchemaVersion();
int LatestSchemaVersion();

// A parameter row the upgrade adds when no row of its name exists. It goes in under its
// fixed fitemid, or under the next free id when another row holds that one; findex is
// always the fixed number.
struct UpgradeParameter {
    int fitemid;
    QString fname;
    QString fparameter;
    QString fbianliang;
};
const QList<UpgradeParameter> &UpgradeParameters();

// An index the upgrade adds when it is missing (and its table has every column of it),
// then dropping the older index it takes the place of (replaces, "" for none). A run that
// adds an index ends with ANALYZE.
struct UpgradeIndex {
    QString name;
    QString table;
    QString columns; // as CreateSchemaIndex takes them
    QString replaces;
    int step = 16;   // the upgrade step that adds it
    QString where;   // a partial index: the rows it holds (the condition a statement repeats to use it)
};
const QList<UpgradeIndex> &UpgradeIndexes();

// True when the table has the column (names compared without regard to letter case).
bool TableHasColumn(const QString &table, const QString &column);

} // namespace norix
