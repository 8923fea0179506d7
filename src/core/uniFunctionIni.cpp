#include "core/uniFunctionIni.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlError>
#include <QTemporaryFile>

namespace norix {

QString SettingsFile() { return ProgramFolder() + QStringLiteral("setting.ini"); }

namespace {
QString iniKey(const QString &section, const QString &key) { return section + QLatin1Char('/') + key; }

// QSettings guards its file with "<file>.lock" and waits for a lock whose owner it cannot
// tell (an empty or cut lock file, left by a process killed as it took the lock) until the
// file is 30 s old. Such a lock is taken over here after a second. A live owner keeps its
// lock whatever its age: it holds the file locked, and QLockFile removes only unlocked ones.
void takeOverStaleLock(const QString &file)
{
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(1000);
    if (lock.tryLock(2000))
        lock.unlock();
}
} // namespace

QString ReadIniValue(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    if (!QFileInfo::exists(file))
        return defaultValue;
    QSettings ini(file, QSettings::IniFormat);
    const QVariant v = ini.value(iniKey(section, key));
    if (!v.isValid())
        return defaultValue;
    // An unquoted value with "," reads as a list; it is one text here.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

namespace {
// Every key of a settings file with its value.
QMap<QString, QVariant> iniContent(QSettings &ini)
{
    QMap<QString, QVariant> out;
    for (const QString &k : ini.allKeys())
        out.insert(k, ini.value(k));
    return out;
}
} // namespace

bool WriteIniValue(const QString &file, const QString &section, const QString &key, const QString &value)
{
    takeOverStaleLock(file);
    // QSettings takes a write that stops short (a full disk) for done and leaves the file cut
    // off. So the change is made in a copy beside the file, the copy is read back from the
    // disk (through a link QSettings has not read before), and only a whole copy takes the
    // file's place; all under the lock QSettings itself takes on the file.
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.lock())
        return false;
    const QFileInfo old(file);
    QByteArray content;
    if (old.exists()) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        content = in.readAll();
    }
    QTemporaryFile copy(file + QStringLiteral(".XXXXXX"));
    if (!copy.open() || copy.write(content) != content.size() || !copy.flush())
        return false;
    copy.setPermissions(old.exists() ? old.permissions()
                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ReadOther);
    copy.close();
    QMap<QString, QVariant> written;
    {
        QSettings ini(copy.fileName(), QSettings::IniFormat);
        ini.setValue(iniKey(section, key), value);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
        written = iniContent(ini);
    }
    const QString check = copy.fileName() + QStringLiteral(".check");
    if (!QFile::link(copy.fileName(), check))
        return false;
    bool whole = false;
    {
        QSettings readBack(check, QSettings::IniFormat);
        whole = readBack.status() == QSettings::NoError && iniContent(readBack) == written;
    }
    QFile::remove(check);
    if (!whole)
        return false;
    // QSettings knows a file it has read by its size and time to the millisecond: a new
    // file that matches the old in both gets a later time, so that it is read again.
    QFile out(copy.fileName());
    if (old.exists() && old.size() == out.size() && old.lastModified() == QFileInfo(out).lastModified())
        out.setFileTime(old.lastModified().addMSecs(1), QFileDevice::FileModificationTime);
    if (!ReplaceFileWith(copy.fileName(), file))
        return false;
    copy.setAutoRemove(false);
    return true;
}

void ClearFolder(const QString &folder)
{
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : entries)
        QFile::remove(fi.absoluteFilePath());
}

QString GetSystemDir() { return QStringLiteral("/usr/lib"); }

QString RandomTip()
{
    const int n = CountRows(QStringLiteral("cqfriendhint"), QStringLiteral("finterid"));
    const int pick = int(QRandomGenerator::global()->bounded(n + 1));
    QSqlQuery q = Data().Exec(QStringLiteral("select fhint from cqfriendhint where finterid=?"), {pick});
    if (!q.next())
        return {};
    return q.value(0).toString().trimmed();
}

namespace {

// "" when the file is a whole database of this system (SQLite's quick check passes and it
// has the users table), else why not.
QString checkBackupCopy(const QString &file)
{
    ReadOnlyConnection copy(file);
    QString why;
    if (!copy.Open(&why))
        return why;
    QSqlQuery q(copy.Db());
    if (!q.exec(QStringLiteral("pragma quick_check")) || !q.next())
        return q.lastError().text();
    if (q.value(0).toString() != QLatin1String("ok"))
        return q.value(0).toString();
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master where type='table' and name='cq_user'")) || !q.next() ||
        q.value(0).toInt() != 1)
        return QStringLiteral("no users table");
    return {};
}

} // namespace

bool BackupDatabaseTo(const QString &folder, QString *error)
{
    QString dir = QDir::fromNativeSeparators(folder);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString target = dir + Now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".nxk");
    if (!QFileInfo(dir).isDir()) {
        if (error)
            *error = QStringLiteral("数据库备份失败：") + target + QStringLiteral("\n备份文件夹不存在");
        return false;
    }
    return BackupDatabaseToFile(target, error);
}

bool BackupDatabaseToFile(const QString &file, QString *error)
{
    const QString target = QDir::fromNativeSeparators(file);
    const QFileInfo info(target);
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("数据库备份失败：") + target + QLatin1Char('\n') + why;
        return false;
    };
    if (!Data().IsOpen())
        return fail(QStringLiteral("数据库没有打开"));
    if (!info.dir().exists())
        return fail(QStringLiteral("备份文件夹不存在"));

    // SQLite writes a consistent copy (what was committed when it began, whatever another
    // process does meanwhile) under a temporary name in the folder, on the open connection;
    // the copy is checked, synced and renamed into place. Any failure leaves no file.
    QTemporaryFile part(info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!part.open())
        return fail(part.errorString());
    part.close(); // SQLite writes into the empty file
    QString why;
    if (!Data().TryExec(QStringLiteral("vacuum into ?"), {part.fileName()}, &why))
        return fail(why);
    why = checkBackupCopy(part.fileName());
    if (!why.isEmpty())
        return fail(QStringLiteral("备份文件不完整：") + why);
    if (!ReplaceFileWith(part.fileName(), target, &why))
        return fail(why);
    part.setAutoRemove(false); // it is the backup now

    const QString today = DateText(Today());
    Data().Exec(QStringLiteral("update pisysparameter set fparameter=? where fname=?"),
                {today, QStringLiteral("上次保存数据库的日期")});
    SysParas.BackUpDate = today;
    return true;
}

bool RestoreDatabaseFrom(const QString &file, QString *error)
{
    const QString source = QDir::fromNativeSeparators(file);
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("数据恢复失败：") + source + QLatin1Char('\n') + why;
        return false;
    };
    const QString target = Data().FileName();
    if (!Data().IsOpen() || target.isEmpty())
        return fail(QStringLiteral("数据库没有打开"));
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("文件不存在"));
    QString why = checkBackupCopy(source);
    if (!why.isEmpty())
        return fail(QStringLiteral("这个文件不是本系统的数据库（") + why + QStringLiteral("）"));

    // The copy is made and checked beside the database while the current file stays in use;
    // only then is the connection closed and the copy renamed over the file in one step.
    QTemporaryFile part(target + QStringLiteral(".restore.XXXXXX"));
    QFile in(source);
    if (!part.open() || !in.open(QIODevice::ReadOnly))
        return fail(part.isOpen() ? in.errorString() : part.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || part.write(chunk) != chunk.size())
            return fail(QStringLiteral("复制文件失败：") + (chunk.isEmpty() ? in.errorString() : part.errorString()));
    }
    part.close();
    why = checkBackupCopy(part.fileName());
    if (!why.isEmpty())
        return fail(QStringLiteral("复制的文件不完整：") + why);

    Data().Close();
    const bool replaced = ReplaceFileWith(part.fileName(), target, &why);
    if (replaced)
        part.setAutoRemove(false); // it is the database now
    QString openWhy;
    if (!Data().Open(target, &openWhy))
        return fail(openWhy);
    return replaced ? true : fail(why);
}

bool ReportEngineAvailable() { return true; }

bool RegisterComLibrary(const QString &file, int mode)
{
    Q_UNUSED(file);
    Q_UNUSED(mode);
    return false;
}

} // namespace norix
