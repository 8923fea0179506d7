#include "core/uniLoginCheck.h"
#include "core/Password.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include <QDir>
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
        if (match == PasswordMatch::Outdated || match == PasswordMatch::Cleared) {
            // An older form gives way to today's at this sign-in. A database that cannot take
            // the write still lets the user in, as before.
            const QString strong = MakePasswordHash(typedPassword);
            if (Data().TryExec(QStringLiteral("update cq_user set FPassword=? where FUserID=?"), {strong, q.value(1)}))
                u.FPassword = strong;
            u.askNewPassword = match == PasswordMatch::Cleared;
        }
        return u;
    }
    return std::nullopt;
}

bool HasOlderPasswordDigest(const QString &typedName, const QString &typedPassword)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FPassword from cq_user where FValid=1 and FUserName=?"), {typedName.trimmed()});
    while (q.next())
        if (MatchesOlderPasswordDigest(typedPassword, VariantToText(q.value(0))))
            return true;
    return false;
}

QString OlderPasswordDigestText(const QString &userName)
{
    return QStringLiteral("用户【%1】的密码是旧的加密方式保存的，只核对了密码的前一半，已不能用来登录。\n"
                          "请系统管理员在【用户以及权限管理】中清除这个用户的密码，然后用空密码登录并设置新密码。\n"
                          "没有别的系统管理员可以登录时，系统管理员可以用命令 norix --set-password 账套数据库文件 %1 "
                          "设置一次新密码。")
        .arg(userName);
}

QString SetOlderAdministratorPassword(const QString &userName, const QString &password)
{
    const QString name = userName.trimmed();
    const QString stored = MakePasswordHash(password);
    DbTransaction t;
    QSqlQuery q = Data().Exec(QStringLiteral("select FUserID, FPassword from cq_user where FValid=1 and FIfAdmin=1 and FUserName=?"),
                              {name});
    QVariant id;
    while (q.next() && !id.isValid())
        if (IsOlderPasswordDigest(VariantToText(q.value(1))))
            id = q.value(0);
    q.finish();
    if (!id.isValid())
        return QStringLiteral("【%1】不是密码以旧的加密方式保存的有效系统管理员，密码没有修改。"
                              "请登录后在程序中修改密码，或请系统管理员清除密码。")
            .arg(name);
    Data().Exec(QStringLiteral("update cq_user set FPassword=? where FUserID=?"), {stored, id});
    t.commit();
    return {};
}

QString MissingDatabaseText(const QString &dbFile)
{
    const QFileInfo file(dbFile);
    const QFileInfo folder(file.path());
    const auto notMounted = [](const QFileInfo &link, const QString &what) {
        return QStringLiteral("%1 是指向 %2 的链接，但链接所指的%3：网络共享可能没有挂载。"
                              "请先挂载共享，再启动本程序。")
            .arg(link.filePath(), link.symLinkTarget(), what);
    };
    if (folder.isSymLink()) {
        if (!folder.exists())
            return notMounted(folder, QStringLiteral("文件夹不存在"));
        if (folder.isDir() && QDir(folder.filePath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return notMounted(folder, QStringLiteral("文件夹是空的"));
    }
    if (file.isSymLink() && !file.exists())
        return notMounted(file, QStringLiteral("文件不存在"));
    return QStringLiteral("文件不存在。可以用命令 norix --create-database %1 创建账套数据库。").arg(dbFile);
}

bool ConnectProgramDatabase(const QString &dbFile, QString *error)
{
    DBFileName = dbFile;
    DataPath = QFileInfo(dbFile).absolutePath() + QLatin1Char('/');
    ConnString = BuildConnString(dbFile);
    Data().Close();
    if (!QFileInfo(dbFile).isFile()) {
        if (error)
            *error = MissingDatabaseText(dbFile);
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
