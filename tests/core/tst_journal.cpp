// The database's journal: the write-ahead log on a disk of this computer, the rollback
// journal on a folder of the network, and what a commit that failed halfway leaves behind;
// and the SQLite library under every connection.
#include "TestEnv.h"
#include "Helper.h"
#include "admin/core/DataClearing.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "platform/ProgramLog.h"
#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

using namespace norix;

namespace {

// A file system under SQLite that fails where a test asks: the sync of the log, or the sync
// of the folder after the rollback journal is gone (the journal itself removed), or the
// sync of the log on a disk that is full from then on (no file grows any more).
enum class Fault { None, LogSync, FolderSyncAfterJournal, DiskFull };
Fault fault = Fault::None;
bool diskFull = false;
sqlite3_vfs *real = nullptr;

struct ShimFile {
    sqlite3_file base;
    bool log;
    sqlite3_file *inner() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
ShimFile *shim(sqlite3_file *f) { return reinterpret_cast<ShimFile *>(f); }
sqlite3_file *in(sqlite3_file *f) { return shim(f)->inner(); }

int xClose(sqlite3_file *f) { return in(f)->pMethods->xClose(in(f)); }
int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return in(f)->pMethods->xRead(in(f), b, n, o); }
bool grows(sqlite3_file *f, sqlite3_int64 end)
{
    sqlite3_int64 size = 0;
    return in(f)->pMethods->xFileSize(in(f), &size) != SQLITE_OK || end > size;
}
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    if (diskFull && grows(f, o + n))
        return SQLITE_FULL;
    return in(f)->pMethods->xWrite(in(f), b, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 n)
{
    if (diskFull && grows(f, n))
        return SQLITE_FULL;
    return in(f)->pMethods->xTruncate(in(f), n);
}
int xSync(sqlite3_file *f, int flags)
{
    if ((fault == Fault::LogSync || fault == Fault::DiskFull) && shim(f)->log) {
        diskFull = fault == Fault::DiskFull; // for good
        fault = Fault::None; // once: a disk that fails one sync
        return diskFull ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
    }
    return in(f)->pMethods->xSync(in(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *n) { return in(f)->pMethods->xFileSize(in(f), n); }
int xLock(sqlite3_file *f, int l) { return in(f)->pMethods->xLock(in(f), l); }
int xUnlock(sqlite3_file *f, int l) { return in(f)->pMethods->xUnlock(in(f), l); }
int xCheckReservedLock(sqlite3_file *f, int *r) { return in(f)->pMethods->xCheckReservedLock(in(f), r); }
int xFileControl(sqlite3_file *f, int op, void *a) { return in(f)->pMethods->xFileControl(in(f), op, a); }
int xSectorSize(sqlite3_file *f) { return in(f)->pMethods->xSectorSize(in(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); }
int xShmMap(sqlite3_file *f, int i, int n, int e, void volatile **p)
{
    if (diskFull && e) { // the log's index may not grow either
        const int rc = in(f)->pMethods->xShmMap(in(f), i, n, 0, p);
        return rc != SQLITE_OK || *p ? rc : SQLITE_IOERR_SHMSIZE;
    }
    return in(f)->pMethods->xShmMap(in(f), i, n, e, p);
}
int xShmLock(sqlite3_file *f, int o, int n, int fl) { return in(f)->pMethods->xShmLock(in(f), o, n, fl); }
void xShmBarrier(sqlite3_file *f) { in(f)->pMethods->xShmBarrier(in(f)); }
int xShmUnmap(sqlite3_file *f, int d) { return in(f)->pMethods->xShmUnmap(in(f), d); }
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return in(f)->pMethods->xFetch(in(f), o, n, p); }
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return in(f)->pMethods->xUnfetch(in(f), o, p); }

const sqlite3_io_methods kMethods = {3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                     xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                     xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    ShimFile *s = shim(f);
    s->base.pMethods = nullptr;
    const int rc = real->xOpen(real, name, s->inner(), flags, outFlags);
    if (rc == SQLITE_OK && s->inner()->pMethods) {
        s->log = (flags & SQLITE_OPEN_WAL) != 0;
        s->base.pMethods = &kMethods;
    }
    return rc;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    const int rc = real->xDelete(real, name, syncDir);
    const size_t n = std::strlen(name);
    if (rc == SQLITE_OK && fault == Fault::FolderSyncAfterJournal && n > 8 && std::strcmp(name + n - 8, "-journal") == 0) {
        fault = Fault::None;
        return SQLITE_IOERR_DIR_FSYNC;
    }
    return rc;
}

void installShim()
{
    static sqlite3_vfs vfs;
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "norix-test-faults";
    vfs.szOsFile = int(sizeof(ShimFile)) + real->szOsFile;
    vfs.xOpen = vfsOpen;
    vfs.xDelete = vfsDelete;
    sqlite3_vfs_register(&vfs, 1);
}

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The other process:
//   mode DB              opens the database; prints its journal mode ("ERR ..." when it does
//                        not open), then one save for each line of its input ("saved")
//   save DB N GO         waits for the file GO, then N saves of one row each; "ERR ..." on failure
//   fault DB KIND WORK   one save of a row (WORK "save") or a clearing of the log's rows
//                        (WORK "clear", the rows "GHOST") whose commit meets the fault;
//                        prints "saved", "failed" or "unknown" (a restart asked for) and
//                        whether the database is still open, then ends without closing
//                        anything (a crash)
int helper(const QStringList &args)
{
    const QString command = args.value(0), db = args.value(1);
    if (command == QLatin1String("fault"))
        installShim();
    QString why;
    if (!Data().Open(db, &why))
        return say(QStringLiteral("ERR ") + why), 1;
    if (command == QLatin1String("mode")) {
        say(QueryFirstValue(QStringLiteral("pragma journal_mode")));
        char line[8];
        while (std::fgets(line, sizeof line, stdin)) { // stays open until its input ends
            try {
                LogOperation(QStringLiteral("测试"), QStringLiteral("保存"), QStringLiteral("network"));
                say(QStringLiteral("saved"));
            } catch (const DbError &e) {
                say(QStringLiteral("ERR ") + e.message());
            }
        }
        return 0;
    }
    if (command == QLatin1String("save")) {
        while (!QFile::exists(args.value(3)))
            QThread::msleep(5);
        for (int i = 0; i < args.value(2).toInt(); ++i) {
            try {
                DbTransaction t;
                Data().Exec(QStringLiteral("insert into piOperation (FModule, FMemo) values ('saves', ?)"),
                            {QString::number(::getpid())});
                t.commit();
            } catch (const DbError &e) {
                say(QStringLiteral("ERR ") + e.message());
            }
        }
        return 0;
    }
    if (command == QLatin1String("fault")) {
        const QString kind = args.value(2);
        const Fault meets = kind == QLatin1String("log")    ? Fault::LogSync
                            : kind == QLatin1String("full") ? Fault::DiskFull
                                                            : Fault::FolderSyncAfterJournal;
        // The log has begun, with pages the database file does not have yet.
        LogOperation(QStringLiteral("测试"), QStringLiteral("保存"), QStringLiteral("before").repeated(20000));
        const QString restart = QStringLiteral("请退出并重新启动本程序");
        try {
            if (args.value(3) == QLatin1String("clear")) {
                for (int i = 0; i < 3; ++i)
                    LogOperation(QStringLiteral("测试"), QStringLiteral("保存"), QStringLiteral("GHOST"));
                fault = meets;
                ClearDataGroup(*FindClearGroup(QStringLiteral("bclearlog")));
            } else {
                DbTransaction t;
                const qint64 row = LogOperation(QStringLiteral("测试"), QStringLiteral("保存"), QStringLiteral("GHOST"));
                fault = meets;
                t.commit([&] { return OperationStored(row, QStringLiteral("GHOST")); });
            }
            say(QStringLiteral("saved") + (Data().IsOpen() ? " open" : " closed"));
        } catch (const DbError &e) {
            say((e.message().contains(restart) ? QStringLiteral("unknown") : QStringLiteral("failed")) +
                (Data().IsOpen() ? " open" : " closed"));
        }
        ::_exit(0);
    }
    return 2;
}

QString runHelper(const QStringList &args)
{
    auto p = test::StartHelper(args);
    p->closeWriteChannel();
    if (!p->waitForFinished(60000))
        return QStringLiteral("ERR helper");
    return QString::fromUtf8(p->readAllStandardOutput()).trimmed();
}

int count(const QString &memo)
{
    return QueryFirstValue(QStringLiteral("select count(*) from piOperation where FMemo=?"), {memo}).toInt();
}

// What the header of a database file records: its journal ("wal" when the file format
// bytes say the write-ahead log) and its application id. Read only while no connection of
// this process has the file open.
struct Header {
    QString journal;
    int applicationId = 0;
};
Header headerOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray h = f.read(100);
    if (h.size() < 100)
        return {};
    const auto byte = [&](int i) { return int(uchar(h.at(i))); };
    return {byte(18) == 2 && byte(19) == 2 ? QStringLiteral("wal") : QStringLiteral("delete"),
            int((uint(byte(68)) << 24) | (uint(byte(69)) << 16) | (uint(byte(70)) << 8) | uint(byte(71)))};
}

// Opens the database in the test's process as a copy through a network share would, or as
// one on this computer's disk.
bool openAs(const char *fileSystem, const QString &file)
{
    Data().Close();
    qputenv("NORIX_FILE_SYSTEM", fileSystem);
    QString why;
    const bool opened = Data().Open(file, &why);
    if (!opened)
        qWarning("%s", qPrintable(why));
    return opened;
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        qunsetenv("NORIX_FILE_SYSTEM");
        qunsetenv("NORIX_SQLITE_SOURCE_ID");
    }

    // The mode follows the file system of the data folder, and the program's log says which
    // and why.
    void modeFollowsTheFileSystem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("synchronous");
        QTest::addColumn<QString>("said");
        QTest::newRow("local disk") << "local" << "wal" << 2 << ""; // as always, nothing said
        QTest::newRow("NFS") << "NFS" << "delete" << 3 << "回滚日志 DELETE（数据文件夹在网络文件系统 NFS 上）";
        QTest::newRow("sshfs") << "FUSE" << "delete" << 3 << "回滚日志 DELETE（数据文件夹在网络文件系统 FUSE 上）";
    }
    void modeFollowsTheFileSystem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(int, synchronous);
        QFETCH(QString, said);
        test::TestEnv env;
        qputenv("NORIX_FILE_SYSTEM", kind.toUtf8());
        QVERIFY(Data().Open(env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), mode);
        QCOMPARE(QueryFirstValue("pragma synchronous").toInt(), synchronous);
        LogOperation("测试", "保存", "one");
        QCOMPARE(QFile::exists(env.dbFile() + "-wal"), mode == "wal");
        QFile log(ProgramLogFile());
        log.open(QIODevice::ReadOnly); // none at all for the local disk
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(said.isEmpty() ? !logged.contains("数据库日志方式") : logged.contains(said), qPrintable(logged));
        Data().Close();
    }

    // On a disk without a network file system name the statfs answer is the computer's own.
    void ownDiskIsNoNetwork() { QCOMPARE(NetworkFileSystemOf(QDir::tempPath()), QString()); }

    // A copy on the network never runs on the log: while another copy has the database open
    // on it, the network copy says what to do and does not open; once nobody has it open,
    // the network copy leaves the log.
    void networkCopyRefusesTheLogInUse()
    {
        test::TestEnv env; // open on the log
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        QCOMPARE(runHelper({"mode", env.dbFile()}),
                 QStringLiteral("ERR 另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                "请关闭使用这个数据库的其他程序，然后再打开。"));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
        LogOperation("测试", "保存", "still");
        QCOMPARE(count("still"), 1);
        Data().Close();
        QCOMPARE(runHelper({"mode", env.dbFile()}), QStringLiteral("delete"));
    }

    // Once a copy on the network has opened the database, it carries the mark of it and
    // every copy keeps the rollback journal, the one of the computer that holds the folder
    // too (it sees its own disk): saves of both go on, and none through a log.
    void rollbackJournalStaysWithTheDatabase()
    {
        test::TestEnv env;
        Data().Close();
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        auto network = test::StartHelper({"mode", env.dbFile()});
        QVERIFY(test::WaitForLine(*network, "delete"));
        qputenv("NORIX_FILE_SYSTEM", "local");
        QVERIFY(Data().Open(env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QCOMPARE(QueryFirstValue("pragma synchronous").toInt(), 3); // EXTRA
        QCOMPARE(QueryFirstValue("pragma application_id").toInt(), kSharedDatabaseMark);
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("数据库日志方式 回滚日志 DELETE（数据库曾通过网络共享打开，保持回滚日志）"));
        LogOperation("测试", "保存", "local");
        network->write("\n");
        QVERIFY(test::WaitForLine(*network, "saved"));
        QVERIFY(!QFile::exists(env.dbFile() + "-wal"));
        QCOMPARE(count("network"), 1);
        QCOMPARE(count("local"), 1);
        network->closeWriteChannel();
        QVERIFY(network->waitForFinished(30000));
        // Alone, at a later start, too.
        QVERIFY(Data().Open(env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
    }

    // A backup (数据备份, which records the rollback journal) put in place as the database on
    // this computer's disk: the database goes on the log at its first open, unless it was
    // once opened through a share (the backup carries the mark).
    void backupPutInPlace_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("mode");
        QTest::newRow("never shared") << false << "wal";
        QTest::newRow("once shared") << true << "delete";
    }
    void backupPutInPlace()
    {
        QFETCH(bool, shared);
        QFETCH(QString, mode);
        test::TestEnv env;
        if (shared)
            QVERIFY(openAs("NFS", env.dbFile()));
        QVERIFY(openAs("local", env.dbFile()));
        LogOperation("测试", "保存", "backed up");
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        QCOMPARE(headerOf(backup).journal, QStringLiteral("delete"));
        QVERIFY(QFile::remove(env.dbFile()));
        QVERIFY(QFile::copy(backup, env.dbFile()));
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), mode);
        LogOperation("测试", "保存", "put in place");
        QCOMPARE(count("backed up") + count("put in place"), 2);
        QCOMPARE(QFile::exists(env.dbFile() + "-wal"), mode == "wal");
        Data().Close();
        QCOMPARE(headerOf(env.dbFile()).journal, mode);
    }

    // A database without the mark that another copy holds in a save past the wait when it is
    // opened here: it opens on the rollback journal this time, says so, and goes on the log
    // at the next open.
    void logTakenAtTheNextOpenWhenHeld()
    {
        test::TestEnv env;
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        QVERIFY(QFile::remove(env.dbFile()));
        QVERIFY(QFile::copy(backup, env.dbFile()));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(env.dbFile().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "begin immediate; insert into piOperation (FMemo) values ('held')", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QCOMPARE(sqlite3_exec(other, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("数据库日志方式 回滚日志 DELETE（不能改用预写日志，这次使用回滚日志）"));
        QCOMPARE(count("held"), 1);
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
    }

    // A file recorded on the log (a raw copy of a database on this computer's disk) restored
    // onto a database on the rollback journal, through a share or once shared, of this
    // version or an older one: the database stays on the rollback journal with its mark, and
    // another copy through the share goes on working with it.
    void restoreKeepsTheRollbackJournal_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<bool>("older");
        for (const char *fileSystem : {"NFS", "local"})
            for (bool older : {false, true})
                QTest::addRow("%s%s", fileSystem, older ? ", older backup" : "") << QString::fromLatin1(fileSystem) << older;
    }
    void restoreKeepsTheRollbackJournal()
    {
        QFETCH(QString, fileSystem);
        QFETCH(bool, older);
        test::TestEnv env;
        LogOperation("测试", "保存", "in the backup");
        Data().Close();
        const QString raw = env.folder() + "raw.db";
        QVERIFY(QFile::copy(env.dbFile(), raw));
        if (older) {
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(raw.toUtf8().constData(), &h), SQLITE_OK);
            QCOMPARE(sqlite3_exec(h, "pragma user_version=0", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(h);
        }
        QCOMPARE(headerOf(raw).journal, QStringLiteral("wal"));
        QVERIFY(openAs("NFS", env.dbFile()));
        QVERIFY(openAs(fileSystem.toLatin1().constData(), env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        LogOperation("测试", "保存", "after the backup");
        QString why;
        QVERIFY2(RestoreDatabaseFrom(raw, &why), qPrintable(why));
        QCOMPARE(count("in the backup"), 1);
        QCOMPARE(count("after the backup"), 0);
        LogOperation("测试", "保存", "restored");
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QVERIFY(!QFile::exists(env.dbFile() + "-wal"));
        auto other = test::StartHelper({"mode", env.dbFile()});
        QVERIFY(test::WaitForLine(*other, "delete"));
        other->write("\n");
        QVERIFY(test::WaitForLine(*other, "saved"));
        other->closeWriteChannel();
        QVERIFY(other->waitForFinished(30000));
        QCOMPARE(count("network"), 1);
        QCOMPARE(count("restored"), 1);
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        Data().Close();
        const Header header = headerOf(env.dbFile());
        QCOMPARE(header.journal, QStringLiteral("delete"));
        QCOMPARE(header.applicationId, kSharedDatabaseMark);
    }

    // A connection, the data module's or a read-only one, opens only when Qt's driver runs on
    // the SQLite library the program links, whose functions get the driver's handle.
    void anotherSqliteLibraryIsRefused()
    {
        test::TestEnv env;
        Data().Close();
        qputenv("NORIX_SQLITE_SOURCE_ID", "2000-01-01 00:00:00 another library");
        const QString said = QStringLiteral("Qt 的 SQLite 驱动使用的 SQLite 库与本程序使用的不是同一个，两个库不能共用一个数据库连接，"
                                            "程序不能运行。请安装使用系统 SQLite 库的 Qt SQLite 驱动。");
        QString why;
        QVERIFY(!Data().Open(env.dbFile(), &why));
        QCOMPARE(why, said);
        QVERIFY(!Data().IsOpen());
        ReadOnlyConnection reader(env.dbFile());
        why.clear();
        QVERIFY(!reader.Open(&why));
        QCOMPARE(why, said);
        qunsetenv("NORIX_SQLITE_SOURCE_ID");
        QVERIFY(Data().Open(env.dbFile()));
    }

    // Two copies saving at once on the rollback journal: every save of both is there.
    void savesOfTwoCopiesOnTheRollbackJournal()
    {
        test::TestEnv env;
        qputenv("NORIX_FILE_SYSTEM", "CIFS");
        QVERIFY(Data().Open(env.dbFile()));
        const QString go = env.folder() + "go";
        std::vector<std::unique_ptr<QProcess>> others;
        for (int i = 0; i < 2; ++i)
            others.push_back(test::StartHelper({"save", env.dbFile(), "60", go}));
        QFile(go).open(QIODevice::WriteOnly);
        for (auto &p : others) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            QCOMPARE(QString::fromUtf8(p->readAllStandardOutput()), QString());
        }
        QCOMPARE(QueryFirstValue("select count(*) from piOperation where FModule='saves'").toInt(), 120);
        QCOMPARE(QueryFirstValue("select count(distinct FMemo) from piOperation where FModule='saves'").toInt(), 2);
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
    }

    // A commit that fails after writing part of itself says what the database holds, and
    // still holds after a crash: the log's sync failed (the frames are in the log, never
    // synced), or the folder's sync failed after the rollback journal was removed (the rows
    // are in the file). Either way the copy saves on afterwards.
    // A save, or a clearing (whose commit runs aside), on a disk that fails one sync or
    // stays full from the log's sync on: what was said holds after the crash (a restart is
    // asked for only where nobody can tell).
    void failedCommitSaysWhatIsStored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("said");
        for (const char *work : {"save", "clear"}) {
            QTest::addRow("%s, log sync", work) << "log" << work << "local" << false << "failed open";
            // Another copy has the log open (its close would not drop the frames), and ends
            // in a crash too.
            QTest::addRow("%s, log sync, another copy", work) << "log" << work << "local" << true << "failed open";
            QTest::addRow("%s, folder sync", work) << "folder" << work << "NFS" << false << "saved open";
            // The log's index cannot be made again: the copy cannot open the database again
            // to look, and the frames stay in the log (kept by the next open).
            QTest::addRow("%s, disk full", work) << "full" << work << "local" << false << "unknown closed";
            // The other copy keeps the index: the frames are written over in place.
            QTest::addRow("%s, disk full, another copy", work) << "full" << work << "local" << true << "failed open";
        }
    }
    void failedCommitSaysWhatIsStored()
    {
        QFETCH(QString, kind);
        QFETCH(QString, work);
        QFETCH(QString, fileSystem);
        QFETCH(bool, held);
        QFETCH(QString, said);
        test::TestEnv env;
        Data().Close();
        qputenv("NORIX_FILE_SYSTEM", fileSystem.toUtf8());
        std::unique_ptr<QProcess> holder;
        if (held) {
            holder = test::StartHelper({"mode", env.dbFile()});
            QVERIFY(test::WaitForLine(*holder, "wal"));
        }
        const QString answer = runHelper({"fault", env.dbFile(), kind, work});
        // The helper wrote what it met into the log of the test's own program folder.
        QFile log(env.folder() + "log/norix.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY2(log.size() > 0, qPrintable(log.fileName()));
        if (holder) {
            holder->kill();
            holder->waitForFinished();
        }
        QCOMPARE(answer, said);
        QVERIFY(Data().Open(env.dbFile()));
        // a save stores its row; a clearing takes the rows away
        const int stored = work == "save" ? 1 : 0, notStored = work == "save" ? 0 : 3;
        if (answer.startsWith("saved"))
            QCOMPARE(count("GHOST"), stored);
        else if (answer.startsWith("failed"))
            QCOMPARE(count("GHOST"), notStored);
        else
            QVERIFY2(answer.startsWith("unknown"), qPrintable(answer));
        LogOperation("测试", "保存", "next");
        QCOMPARE(count("next"), 1);
    }
};

NORIX_TEST_MAIN_WITH_HELPER(TestJournal, helper)

#include "tst_journal.moc"
