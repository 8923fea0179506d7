#include "core/uniFunctionPerm.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include <QSqlQuery>

namespace norix {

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

void LogOperation(const QString &module, const QString &function, const QString &memo)
{
    Data().Exec(QStringLiteral("insert into piOperation(FUserName,FModule,FFunction,FMemo) values (?,?,?,?)"),
                {SysParas.UserName, module.trimmed(), function.trimmed(), memo.trimmed()});
}

} // namespace norix
