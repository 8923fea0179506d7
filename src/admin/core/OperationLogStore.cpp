/*
 * Searches and deletes rows of the operation log by day range and user name. Both operations build
 * their where clause with the same helper, so a deletion follows exactly the condition of the
 * search. The helper appends its values to the argument list in the order of the question marks.
 */
#include "admin/core/OperationLogStore.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include <QSqlQuery>

namespace norix {

namespace {

// The condition of a search and a deletion, with its values: a range of days on the
// date-time text, and the user name containing the text ("%" and "_" taken literally).
QString Condition(const QDate &from, const QDate &to, const QString &user, SqlArgs &args)
{
    // The upper bound is the day after `to`, exclusive: a range ending on the 2nd stops below the
    // 3rd, so a row of the 2nd at 23:59:59 is still included.
    QString where = QStringLiteral(" where FDateTime>=? and FDateTime<?");
    args << from.toString(QStringLiteral("yyyy-MM-dd")) << to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString u = user.trimmed();
    if (!u.isEmpty()) {
        // The backslash is doubled first; done later, it would also double the ones added for "%"
        // and "_". The input a_b ends as %a\_b%.
        QString pattern = u;
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        where += QStringLiteral(" and FUserName like ? escape '\\'");
        args << QLatin1Char('%') + pattern + QLatin1Char('%');
    }
    return where;
}

} // namespace

QList<TLogRow> QueryOperationLog(const QDate &from, const QDate &to, const QString &user)
{
    SqlArgs args;
    const QString where = Condition(from, to, user, args);
    // The limit is a constant of the program, so it is put straight into the text; the user's
    // input travels only as bound values.
    QSqlQuery q = Data().Exec(QStringLiteral("select FItemID, FDateTime, FUserName, FModule, FFunction, FMemo from piOperation") +
                                  where + QStringLiteral(" order by FItemID desc limit %1").arg(kLogSearchLimit),
                              args);
    QList<TLogRow> out;
    while (q.next())
        out << TLogRow{VariantToText(q.value(0)), VariantToText(q.value(1)), VariantToText(q.value(2)),
                       VariantToText(q.value(3)), VariantToText(q.value(4)), VariantToText(q.value(5))};
    return out;
}

// Has no row limit, so it can remove more rows than the search listed.
int DeleteOperationLog(const QDate &from, const QDate &to, const QString &user)
{
    SqlArgs args;
    const QString where = Condition(from, to, user, args);
    DbTransaction t;
    QSqlQuery q = Data().Exec(QStringLiteral("delete from piOperation") + where, args);
    const int n = q.numRowsAffected();
    t.commit();
    return n;
}

} // namespace norix
