#pragma once
// Data clearing: the groups of business tables the clearing dialog empties, one button each.
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace norix {

struct TClearGroup {
    QString button;     // object name of its button ("b1" ...)
    QString caption;    // the button's caption
    QString question;   // the two-line confirmation
    QStringList tables; // emptied in this order
    QString condition;  // a condition of the first table's delete ("" = all rows)
    QString what;       // what the group holds, as the question and the result name it
};

// Rows of other tables that point at the bills a group clears: cleared with them, first.
struct TClearDependent {
    QString table;
    QString condition; // over the rows still there before the group's tables are emptied
    QString what;      // as the result names them
};
// The dependents of a group: the rows other bills' saves generated from the group's bills
// (fautotypeid the kind, by the line-bill kinds of its tables), and the money bills linked
// to its bills by number (the receipts of delivery notes and returns, the payments of
// purchase bills).
QList<TClearDependent> ClearDependents(const TClearGroup &group);

// What a clearing deleted: every row, and of them the dependents' rows by what they are.
struct TClearResult {
    int rows = 0;
    QList<std::pair<QString, int>> dependents;
};

// The groups, in the dialog's order (left column, right column, then the log).
const QList<TClearGroup> &ClearGroups();
const TClearGroup *FindClearGroup(const QString &button);

// Empties the group's tables, and first its dependents' rows, in one transaction: all of
// them, or none when a statement fails (the error propagates).
TClearResult ClearDataGroup(const TClearGroup &group);
// What a finished clearing tells the user: the group emptied, the rows it deleted and the
// dependents among them that it found.
QString ClearDoneText(const TClearGroup &group, const TClearResult &result);

} // namespace norix
