#include "core/uniFunctionPerm.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include <QSqlQuery>

namespace norix {

bool CheckPermission(int permissionId)
{
    bool ok = false;
    // A check that could not be made shows its database error only: it is no refusal.
    if (RunReported([&] { ok = HasPermission(permissionId); }) && !ok)
        MessageInfo(kNoPermissionText);
    return ok;
}

bool HasPermission(int permissionId)
{
    if (SysParas.IfAdmin == QLatin1String("1"))
        return true;
    bool ok = false;
    const qint64 userId = SysParas.UserID.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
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
