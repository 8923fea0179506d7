#include "core/uniFunctionIni.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "core/uniUpgrade.h"
#include "platform/ProgramLog.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include "core/LongWorkPump.h"
#include "platform/WorkProgress.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>
#include <QSqlError>
#include <sqlite3.h>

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
    // A working folder found now is what a write cut short (a killed process, a power cut)
    // left.
    RemoveLeftovers(old.absolutePath());
    QByteArray content;
    if (old.exists()) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        content = in.readAll();
    }
    PartFile part(old.absolutePath(), old.fileName());
    if (!part.Create())
        return false;
    QFile copy(part.FileName());
    if (!copy.open(QIODevice::WriteOnly) || copy.write(content) != content.size() || !copy.flush())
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
    return ReplaceFileWith(copy.fileName(), file);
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

// What the check of a database copy found: "" in why when it is a whole database of this
// system (SQLite's quick check passes and it has the users table), else the cause in Chinese
// (the technical text goes to the program's log); its schema version, page size and text
// encoding.
struct CopyCheck {
    QString why;
    bool stopped = false; // the user stopped the check
    int version = 0;
    int pageSize = 0;
    int applicationId = 0;
    QString encoding;
};

// What a backup and a restore say when the user stopped them.
const QString kBackupStopped = QStringLiteral("备份已取消，没有留下备份文件。");
const QString kRestoreStopped = QStringLiteral("恢复已取消，数据没有改变。");

// A copy of the pump's database written into a new file, aside while the window paints (its
// last sync is one long step of SQLite's). DbError when it fails or is stopped.
void vacuumInto(LongWorkPump &pump, QString file)
{
    pump.RunAside(QStringLiteral("vacuum into '%1'").arg(file.replace(QLatin1Char('\''), QStringLiteral("''"))));
}

// What is said of a copy that SQLite finds damaged: the copy, never the database, is meant.
const QString kDamagedCopyText = QStringLiteral("所选的文件已损坏或不完整，不能用来恢复。");

CopyCheck checkDatabaseCopy(const QString &file)
{
    CopyCheck c;
    ReadOnlyConnection copy(file);
    auto ofTheCopy = [&] {
        if (c.why == kDamagedDatabaseText)
            c.why = kDamagedCopyText;
        return c;
    };
    if (!copy.Open(&c.why))
        return ofTheCopy();
    QSqlQuery q(copy.Db());
    auto failed = [&](const QString &sql) {
        c.why = SqlFailure(q.lastError(), sql).message();
        return ofTheCopy();
    };
    // SQLite checks the whole file in one step: aside, while the window paints.
    WorkStep(QStringLiteral("正在检查数据库文件……"));
    QString checked;
    LongWorkPump pump(copy.Db());
    try {
        pump.RunAside(QStringLiteral("pragma quick_check"), &checked);
    } catch (const DbError &e) {
        c.why = ErrorText(e);
        c.stopped = pump.Stopped();
        return ofTheCopy();
    }
    if (checked != QLatin1String("ok")) {
        LogProgramLine(QStringLiteral("数据库文件检查没有通过：%1 -- %2").arg(file, checked));
        c.why = kDamagedCopyText;
        return c;
    }
    const QString users = QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)='cq_user'");
    if (!q.exec(users) || !q.next())
        return failed(users);
    if (q.value(0).toInt() != 1) {
        c.why = QStringLiteral("这个文件不是本系统的账套数据库。");
        return c;
    }
    for (const auto &[pragma, value] : {std::pair{QStringLiteral("pragma user_version"), &c.version},
                                        std::pair{QStringLiteral("pragma page_size"), &c.pageSize},
                                        std::pair{QStringLiteral("pragma application_id"), &c.applicationId}}) {
        if (!q.exec(pragma) || !q.next())
            return failed(pragma);
        *value = q.value(0).toInt();
    }
    const QString encoding = QStringLiteral("pragma encoding");
    if (!q.exec(encoding) || !q.next())
        return failed(encoding);
    c.encoding = q.value(0).toString();
    return c;
}

} // namespace

bool BackupDatabaseTo(const QString &folder, QString *error, QString *note)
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
    return BackupDatabaseToFile(target, error, note);
}

bool BackupDatabaseToFile(const QString &file, QString *error, QString *note)
{
    const QString target = QDir::fromNativeSeparators(file);
    const QFileInfo info(target);
    if (note)
        note->clear();
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("数据库备份失败：") + target + QLatin1Char('\n') + why;
        return false;
    };
    if (!Data().IsOpen())
        return fail(QStringLiteral("数据库没有打开"));
    if (!info.dir().exists())
        return fail(QStringLiteral("备份文件夹不存在"));
    // The copy is renamed into place: over the open database (or its log) it would take the
    // running copies' file away from under them.
    const QFileInfo live(Data().FileName());
    for (const char *ending : {"", "-wal", "-shm", "-journal"})
        if (info.absoluteFilePath() == live.absoluteFilePath() + QLatin1String(ending) ||
            (!*ending && info.exists() && info.canonicalFilePath() == live.canonicalFilePath()))
            return fail(QStringLiteral("不能备份到正在使用的账套数据库文件"));

    // SQLite writes a consistent copy (what was committed when it began, whatever another
    // process does meanwhile) under a temporary name in the folder, on the open connection;
    // the copy is checked, synced and renamed into place. Any failure leaves no file. The
    // copy only reads the database: saves of other processes go on meanwhile.
    RemoveLeftovers(info.absolutePath());
    PartFile part(info.absolutePath(), info.fileName());
    QString why;
    if (!part.Create(&why))
        return fail(why);
    {
        // The bar follows the copy's file as SQLite writes it, against the pages in use.
        const qint64 expected = QueryFirstValue(QStringLiteral("select (select page_count from pragma_page_count())"
                                                               " - (select freelist_count from pragma_freelist_count())"))
                                    .toLongLong() *
                                QueryFirstValue(QStringLiteral("pragma page_size")).toLongLong();
        const QString doing = QStringLiteral("正在备份数据……");
        WorkStep(doing, 0, expected);
        LongWorkPump pump(Data().Db(), [&] { WorkStep(doing, QFileInfo(part.FileName()).size(), expected); });
        try {
            vacuumInto(pump, part.FileName());
        } catch (const DbError &e) {
            return fail(pump.Stopped() ? kBackupStopped : ErrorText(e));
        }
        WorkStep(doing, expected, expected);
    }
    const CopyCheck checked = checkDatabaseCopy(part.FileName());
    if (checked.stopped)
        return fail(kBackupStopped);
    why = checked.why;
    if (!why.isEmpty())
        return fail(QStringLiteral("备份文件不完整：") + (why == kDamagedCopyText ? QStringLiteral("数据库文件已损坏或不完整。") : why));
    if (!ReplaceFileWith(part.FileName(), target, &why))
        return fail(why);

    // The copy is whole from here on: a date that cannot be recorded is said as such.
    const QString today = DateText(Today());
    if (!Data().TryExec(QStringLiteral("update pisysparameter set fparameter=? where fname=?"),
                        {today, QStringLiteral("上次保存数据库的日期")}, &why)) {
        if (note)
            *note = QStringLiteral("备份文件已完整保存：") + target + QStringLiteral("\n但没有记录本次备份的日期：") + why;
        return true;
    }
    SysParas.BackUpDate = today;
    return true;
}

void RemoveRestoreLeftovers(const QString &databaseFile)
{
    RemoveLeftovers(QFileInfo(databaseFile).absolutePath());
}

namespace {

// Opens the database again after the restore pointed the data module elsewhere: a disk
// that fails for a moment gets a few more tries before the open is given up.
bool reopenDatabase(const QString &file, QString *why)
{
    for (int attempt = 0;; ++attempt) {
        if (Data().Open(file, why))
            return true;
        LogProgramLine(QStringLiteral("无法重新打开账套数据库（第 %1 次）：%2 -- %3").arg(attempt + 1).arg(*why, file));
        if (attempt == 4)
            return false;
        QThread::msleep(200 * (attempt + 1));
    }
}

// Puts a working copy of the restore on the rollback journal (the upgrade may have opened
// it on the log) and gives it the database's own mark, so that the copy of its content
// leaves both as they are.
bool keepOnRollbackJournal(const QString &file, int mark, QString *why)
{
    sqlite3 *h = nullptr;
    const QString sql = QStringLiteral("PRAGMA journal_mode=DELETE;PRAGMA application_id=%1;").arg(mark);
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        *why = SqlFailure(rc, QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc)), sql + QLatin1Char(' ') + file)
                   .message();
    sqlite3_close(h);
    return rc == SQLITE_OK;
}

} // namespace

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
        return fail(QStringLiteral("数据库没有打开。"));
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("文件不存在。"));
    const CopyCheck checked = checkDatabaseCopy(source);
    if (checked.stopped)
        return fail(kRestoreStopped);
    if (!checked.why.isEmpty())
        return fail(checked.why);
    const int latest = LatestSchemaVersion();
    if (checked.version > latest)
        return fail(QStringLiteral("备份文件的数据库版本是 %1，本程序的数据库版本是 %2：备份来自更新的程序，"
                                   "本程序不能使用它。请先升级本程序再恢复。")
                        .arg(checked.version)
                        .arg(latest));
    // SQLite keeps one text encoding for a database and for every connection to it: content
    // of another would leave every running copy unable to work until it restarts.
    const QString encoding = QueryFirstValue(QStringLiteral("pragma encoding"));
    if (checked.encoding != encoding)
        return fail(QStringLiteral("备份文件的文本编码是 %1，本程序的账套数据库是 %2：不能恢复这个文件。").arg(checked.encoding, encoding));

    // A backup of an older version is upgraded, and one of another page size rewritten, in a
    // working copy beside the database first, so that the database never holds what this
    // program cannot use, not even for a moment. The copy of the content takes the file's
    // header along, the journal written in it too: onto a database on the rollback journal
    // (opened through a share, or once so) a file recorded on the log would put every copy
    // on the log at its next transaction, each with an index of its own on another computer.
    // So such a database gets a working copy too, made by `vacuum into` (which records the
    // rollback journal), kept on it; and so does a backup whose mark is not the database's:
    // the database keeps its own (a local database restored from a shared one's backup stays
    // on the log, and the other way round).
    RemoveRestoreLeftovers(target);
    const QFileInfo db(target);
    PartFile work(db.absolutePath(), db.fileName());
    QString from = source;
    QString why;
    const int pageSize = QueryFirstValue(QStringLiteral("pragma page_size")).toInt();
    const bool onLog =
        QueryFirstValue(QStringLiteral("pragma journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    const int mark = QueryFirstValue(QStringLiteral("pragma application_id")).toInt();
    if (checked.version < latest || checked.pageSize != pageSize || !onLog || checked.applicationId != mark) {
        if (!work.Create(&why))
            return fail(why);
        {
            ReadOnlyConnection copy(source);
            if (!copy.Open(&why))
                return fail(why);
            QSqlQuery q(copy.Db());
            const QString size = QStringLiteral("pragma page_size=%1").arg(pageSize);
            if (!q.exec(size))
                return fail(SqlFailure(q.lastError(), size).message());
            WorkStep(QStringLiteral("正在准备备份文件……"));
            LongWorkPump pump(copy.Db());
            try {
                vacuumInto(pump, work.FileName());
            } catch (const DbError &e) {
                return fail(pump.Stopped() ? kRestoreStopped : ErrorText(e));
            }
        }
        if (checked.version < latest) {
            // The upgrade runs on the data module: it is pointed at the copy for that time.
            // A stop interrupts its running statement (SqlFailure's cancel).
            QString upgradeWhy;
            bool stopped = false;
            Data().Close();
            if (Data().Open(work.FileName(), &upgradeWhy)) {
                try {
                    UpgradeDatabase();
                } catch (const std::exception &e) {
                    upgradeWhy = ErrorText(e);
                    stopped = upgradeWhy == kCancelledText;
                }
            }
            Data().Close();
            if (!reopenDatabase(target, &why))
                return fail(QStringLiteral("无法重新打开账套数据库：") + why +
                            QStringLiteral("\n本程序已不能使用账套数据库，请退出并重新启动本程序。"));
            if (stopped)
                return fail(kRestoreStopped);
            if (!upgradeWhy.isEmpty())
                return fail(QStringLiteral("备份文件的数据库版本是 %1，升级到版本 %2 时出错：").arg(checked.version).arg(latest) +
                            upgradeWhy);
        }
        if (!keepOnRollbackJournal(work.FileName(), mark, &why))
            return fail(why);
        from = work.FileName();
    }
    bool unknown = false;
    if (!Data().ReplaceContentWith(from, &why, &unknown)) {
        if (!unknown)
            return fail(why);
        if (error)
            *error = QStringLiteral("数据恢复：") + source + QLatin1Char('\n') + why;
        return false;
    }
    return true;
}

bool ReportEngineAvailable() { return true; }

bool RegisterComLibrary(const QString &file, int mode)
{
    Q_UNUSED(file);
    Q_UNUSED(mode);
    return false;
}

} // namespace norix
