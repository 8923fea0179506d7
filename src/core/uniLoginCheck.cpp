#include "core/uniLoginCheck.h"
#include "core/Password.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <fcntl.h>
#include <unistd.h>

namespace norix {

std::optional<LoginUser> FindLoginUser(const QString &typedName, const QString &typedPassword)
{
    QSqlQuery q = Data().Exec(
        QStringLiteral("select FIfAdmin,FUserID,FUserName,FPassword from cq_user where FValid=1 and FUserName=?"),
        {typedName.trimmed()});
    while (q.next()) {
        LoginUser u;
        u.FIfAdmin = VariantToText(q.value(0));
        u.FUserID = VariantToText(q.value(1));
        u.FUserName = VariantToText(q.value(2));
        u.FPassword = VariantToText(q.value(3));
        const PasswordMatch match = MatchPassword(typedPassword, u.FPassword);
        if (match == PasswordMatch::None)
            continue;
        u.mustSetPassword = match == PasswordMatch::Weak;
        if (match == PasswordMatch::Outdated) {
            // An older strong form gives way to today's at this sign-in. A database that
            // cannot take the write still lets the user in, as before.
            const QString strong = MakePasswordHash(typedPassword);
            if (Data().TryExec(QStringLiteral("update cq_user set FPassword=? where FUserID=?"), {strong, q.value(1)}))
                u.FPassword = strong;
        }
        return u;
    }
    return std::nullopt;
}

bool ConnectProgramDatabase(const QString &dbFile, QString *error)
{
    DBFileName = dbFile;
    DataPath = QFileInfo(dbFile).absolutePath() + QLatin1Char('/');
    ConnString = BuildConnString(dbFile);
    Data().Close();
    if (!QFileInfo(dbFile).isFile()) {
        if (error)
            *error = QStringLiteral("文件不存在。可以用命令 norix --create-database %1 创建账套数据库。").arg(dbFile);
        return false;
    }
    if (!Data().Open(dbFile, error))
        return false;
    // A database of another program has no user table to sign into.
    try {
        if (QueryFirstValue(QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)='cq_user'")).toInt() == 0) {
            Data().Close();
            if (error)
                *error = QStringLiteral("这个文件不是本系统的账套数据库。");
            return false;
        }
    } catch (const DbError &e) {
        Data().Close();
        if (error)
            *error = e.message();
        return false;
    }
    RemoveRestoreLeftovers(dbFile);
    return true;
}

QString DatabaseWriteProblem(const QString &dbFile)
{
    // Asked of the file's modes and of SQLite, never by opening the file: closing any other
    // descriptor of the database would drop the locks the connection holds on it, and a
    // second copy of the program would then take its log for one nobody uses.
    const QFileInfo file(dbFile);
    const bool openHere = Data().IsOpen() && QFileInfo(Data().FileName()) == file;
    if (::faccessat(AT_FDCWD, QFile::encodeName(dbFile).constData(), W_OK, AT_EACCESS) != 0)
        return QStringLiteral("数据库文件是只读的。");
    QTemporaryFile probe(file.absolutePath() + QStringLiteral("/.norix-write-XXXXXX"));
    if (!probe.open())
        return QStringLiteral("数据库所在的文件夹不能写入。");
    if (openHere && Data().IsReadOnly())
        return QStringLiteral("数据库文件是只读的。");
    return {};
}

} // namespace norix
