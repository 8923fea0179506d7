#pragma once
// The operation log viewer's query and deletion (piOperation), without any widget.
#include <QDate>
#include <QList>
#include <QString>

namespace norix {

struct TLogRow {
    QString FItemID;
    QString FDateTime;
    QString FUserName;
    QString FModule;
    QString FFunction;
    QString FMemo;
};

// The most rows a search shows.
inline constexpr int kLogSearchLimit = 2000;

// The newest rows (highest id first, at most kLogSearchLimit) dated from `from` to `to`,
// both days included, of the users whose name contains the user text (all users when it
// is blank).
QList<TLogRow> QueryOperationLog(const QDate &from, const QDate &to, const QString &user);
// Deletes every row of the same range and user condition (not only those a search shows),
// in one transaction; the number of rows deleted.
int DeleteOperationLog(const QDate &from, const QDate &to, const QString &user);

} // namespace norix
