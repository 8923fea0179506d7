#include "core/uniLoginCheck.h"
#include "core/md5.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include <QFileInfo>

namespace norix {

std::optional<LoginUser> FindLoginUser(const QString &typedName, const QString &typedPassword)
{
    QSqlQuery q = Data().Exec(
        QStringLiteral("select FIfAdmin,FUserID,FUserName,FPassword from cq_user where FValid=1 and FUserName=? and FPassword=?"),
        {typedName.trimmed(), PasswordDigest(typedPassword)});
    if (!q.next())
        return std::nullopt;
    LoginUser u;
    u.FIfAdmin = VariantToText(q.value(0));
    u.FUserID = VariantToText(q.value(1));
    u.FUserName = VariantToText(q.value(2));
    u.FPassword = VariantToText(q.value(3));
    return u;
}

bool ConnectProgramDatabase(const QString &dbFile, QString *error)
{
    DBFileName = dbFile;
    DataPath = QFileInfo(dbFile).absolutePath() + QLatin1Char('/');
    ConnString = BuildConnString(dbFile);
    Data().Close();
    return Data().Open(dbFile, error);
}

} // namespace norix
