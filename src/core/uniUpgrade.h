#pragma once
// The schema upgrade of an older database.
#include <QList>
#include <QString>

namespace norix {

// Brings a database made for an older release to the present columns and seed rows: adds
// the missing columns of the bill, master and layout tables, and the missing parameter,
// grid-layout and permission rows. Every step tests first, so a current database passes
// unchanged and the routine can run any number of times. One run is one transaction: the
// first failing statement raises DbError and leaves the database as it was.
// Runs at start-up after login (before the parameters are loaded) and from the
// database-upgrade command of the system parameters form.
void UpgradeDatabase();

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

// True when the table has the column (names compared without regard to letter case).
bool TableHasColumn(const QString &table, const QString &column);

} // namespace norix
