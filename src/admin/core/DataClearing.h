#pragma once
// Data clearing: the groups of business tables the clearing dialog empties, one button each.
#include <QList>
#include <QString>
#include <QStringList>

namespace norix {

struct TClearGroup {
    QString button;     // object name of its button ("b1" ...)
    QString caption;    // the button's caption
    QString question;   // the two-line confirmation
    QStringList tables; // emptied in this order
    QString condition;  // a condition of the first table's delete ("" = all rows)
    QString what;       // what the group holds, as the question and the result name it
};

// The groups, in the dialog's order (left column, right column, then the log).
const QList<TClearGroup> &ClearGroups();
const TClearGroup *FindClearGroup(const QString &button);

// Empties the group's tables in one transaction: all of them, or none when a statement
// fails (the error propagates). Returns the number of rows deleted.
int ClearDataGroup(const TClearGroup &group);
// What a finished clearing tells the user: the group emptied and the rows it deleted.
QString ClearDoneText(const TClearGroup &group, int rows);

} // namespace norix
