#include "core/uniFunctionPerm.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include <QSqlQuery>
#include <optional>

namespace norix {

bool CheckPermission(int permissionId)
{
    bool ok = false;
    // A check that could not be made shows its database error only: it is no refusal.
    if (RunReported([&] { ok = HasPermission(permissionId); }) && !ok)
        MessageInfo(kNoPermissionText);
    return ok;
}

namespace {

// The signed-in user's row now: absent (gone, not valid, no user id), or whether he is an
// administrator.
std::optional<bool> validUserIsAdmin(qint64 *userId)
{
    bool ok = false;
    *userId = SysParas.UserID.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    QSqlQuery q = Data().Exec(QStringLiteral("select FIfAdmin from cq_user where FUserID=? and FValid=1"), {*userId});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt() == 1;
}

} // namespace

bool SignedInIsAdministrator()
{
    qint64 userId = 0;
    return validUserIsAdmin(&userId).value_or(false);
}

bool HasPermission(int permissionId)
{
    qint64 userId = 0;
    const std::optional<bool> admin = validUserIsAdmin(&userId);
    if (!admin)
        return false;
    if (*admin)
        return true;
    QSqlQuery q = Data().Exec(QStringLiteral("select FPermissionID from cq_UserPermission where FUserID=? and FPermissionID=?"),
                              {userId, permissionId});
    return q.next();
}

namespace {
// A text that is bound as a text: an empty one is stored as "", never as NULL.
QVariant logText(const QString &text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }
} // namespace

qint64 LogOperation(const QString &module, const QString &function, const QString &memo)
{
    const QSqlQuery q = Data().Exec(
        QStringLiteral("insert into piOperation(FUserName,FModule,FFunction,FMemo) values (?,?,?,?)"),
        {logText(SysParas.UserName), logText(module.trimmed()), logText(function.trimmed()), logText(memo.trimmed())});
    return q.lastInsertId().toLongLong();
}

bool OperationStored(qint64 row, const QString &memo)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select count(*) from piOperation where FItemID=? and FMemo=?"),
                              {row, memo.trimmed()});
    return q.next() && q.value(0).toInt() == 1;
}

} // namespace norix
