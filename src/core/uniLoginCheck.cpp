#include "core/uniLoginCheck.h"
#include "core/Password.h"
#include "core/uniData.h"
#include "core/uniDataJournal.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norix {

namespace {

// The program as a command in the words that name one (norix --create-database ...): the
// running program's path, true whether it was started from the application menu, by
// scripts/run.sh or as ./build/norix in a clone (none of which puts it on the PATH).
QString programCommand()
{
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return path.isEmpty() ? QStringLiteral("norix") : path;
}

} // namespace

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
                          "没有别的系统管理员可以登录时，系统管理员可以用命令 %2 --set-password 账套数据库文件 %1 "
                          "设置一次新密码。")
        .arg(userName, programCommand());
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

namespace {

// What a path that is there but no plain file is, in words ("" for a plain file).
QString kindOfNoFile(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("一个文件夹");
    if (S_ISFIFO(mode))
        return QStringLiteral("一个管道");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("一个设备");
    if (S_ISSOCK(mode))
        return QStringLiteral("一个套接字");
    return QStringLiteral("一个特殊文件");
}

// Whether a folder holds anything a share would bring: an entry whose name does not begin
// with "." (a mount point often holds a hidden file of its own, such as .keep, that stays
// there while nothing is mounted). errno is left set when the folder cannot be read.
enum class FolderContent { Shown, OnlyHidden, Unreadable };
FolderContent folderContent(const QString &folder)
{
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return FolderContent::Unreadable;
    FolderContent found = FolderContent::OnlyHidden;
    while (const dirent *e = ::readdir(d))
        if (e->d_name[0] != '.') {
            found = FolderContent::Shown;
            break;
        }
    ::closedir(d);
    return found;
}

QString unreadableFolderText(const QString &folder)
{
    return QStringLiteral("没有权限读取文件夹 %1，看不到其中的数据库文件。请让系统管理员给这个文件夹读取权限。").arg(folder);
}

} // namespace

QString MissingDatabaseText(const QString &dbFile)
{
    const QString file = QFileInfo(dbFile).absoluteFilePath();
    struct stat st {};
    const bool there = ::stat(QFile::encodeName(file).constData(), &st) == 0;
    if (there && !S_ISREG(st.st_mode))
        return QStringLiteral("%1 是%2，不是数据库文件。").arg(file, kindOfNoFile(st.st_mode));
    const int fileErrno = there ? 0 : errno;
    // Each link on the way, from the file up to the root: the nearest one that leads to a place
    // missing or without content is a share not mounted there.
    const auto notMounted = [](const QFileInfo &link, const QString &what) {
        return QStringLiteral("%1 是指向 %2 的链接，但链接所指的%3：网络共享可能没有挂载。"
                              "请先挂载共享，再启动本程序。")
            .arg(link.filePath(), link.symLinkTarget(), what);
    };
    for (QString path = file;;) {
        const QFileInfo link(path);
        if (link.isSymLink()) {
            const bool isFile = path == file;
            struct stat target {};
            if (::stat(QFile::encodeName(path).constData(), &target) != 0) {
                if (errno == ELOOP)
                    return QStringLiteral("%1 是链接，但它绕回了自己（链接循环），指不到任何%2。请改正这个链接。")
                        .arg(path, isFile ? QStringLiteral("文件") : QStringLiteral("文件夹"));
                if (errno == ENOENT)
                    return notMounted(link, isFile ? QStringLiteral("文件不存在") : QStringLiteral("文件夹不存在"));
            } else if (S_ISDIR(target.st_mode)) {
                const FolderContent content = folderContent(path);
                if (content == FolderContent::Unreadable && (errno == EACCES || errno == EPERM))
                    return unreadableFolderText(path);
                if (content == FolderContent::OnlyHidden)
                    return notMounted(link, QStringLiteral("文件夹是空的"));
            }
        }
        const QString up = QFileInfo(path).path();
        if (up == path)
            break;
        path = up;
    }
    if (fileErrno == EACCES || fileErrno == EPERM) {
        // The first folder on the way that may not be searched.
        QString folder = QStringLiteral("/");
        for (const QString &part : QFileInfo(file).path().split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            folder = QDir(folder).filePath(part);
            if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), X_OK, AT_EACCESS) != 0)
                return unreadableFolderText(folder);
        }
    }
    return QStringLiteral("文件不存在。可以用命令 %1 --create-database %2 创建账套数据库。").arg(programCommand(), dbFile);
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
    // second copy of the program would then take its log for one nobody uses. The journal
    // lies beside the real file (links resolved, as the data module finds it): its folder is
    // the one that must take writes, whatever the folder of the name given.
    const QString given = QFileInfo(dbFile).absoluteFilePath();
    const QString real = RealFile(dbFile);
    const bool linked = real != given;
    const QString readOnlyFile = linked ? QStringLiteral("链接所指的数据库文件 %1 是只读的。").arg(real)
                                        : QStringLiteral("数据库文件是只读的。");
    const bool openHere = Data().IsOpen() && QFileInfo(Data().FileName()) == QFileInfo(dbFile);
    const auto writable = [](const QString &file) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(file).constData(), W_OK, AT_EACCESS) == 0;
    };
    if (!writable(real))
        return readOnlyFile;
    const QString folder = QFileInfo(real).absolutePath();
    QTemporaryFile probe(folder + QStringLiteral("/.norix-write-XXXXXX"));
    // On the log a save writes into the database, the log and the log's index only: with the
    // two beside it and writable (left by a copy that ran while the folder could be written),
    // a folder that cannot be written takes every save (SQLite then leaves the two at the
    // last close, as it cannot remove them). On the rollback journal every save makes a
    // journal beside the file.
    const auto onLogWithItsFiles = [&] {
        if (!openHere || Data().IsReadOnly() || !writable(real + QStringLiteral("-wal")) ||
            !writable(real + QStringLiteral("-shm")))
            return false;
        try {
            return QueryFirstValue(QStringLiteral("pragma journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
        } catch (const DbError &) {
            return false;
        }
    };
    if (!probe.open() && !onLogWithItsFiles())
        return linked ? QStringLiteral("链接所指的数据库文件所在的文件夹 %1 不能写入。").arg(folder)
                      : QStringLiteral("数据库所在的文件夹不能写入。");
    if (openHere && Data().IsReadOnly())
        return readOnlyFile;
    return {};
}

} // namespace norix
