// The database's journal: the write-ahead log on a disk of this computer, the rollback
// journal on a folder of the network, and what a commit that failed halfway leaves behind.
#include "TestEnv.h"
#include "Helper.h"
#include "core/uniData.h"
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
// of the folder after the rollback journal is gone (the journal itself removed).
enum class Fault { None, LogSync, FolderSyncAfterJournal };
Fault fault = Fault::None;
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
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o) { return in(f)->pMethods->xWrite(in(f), b, n, o); }
int xTruncate(sqlite3_file *f, sqlite3_int64 n) { return in(f)->pMethods->xTruncate(in(f), n); }
int xSync(sqlite3_file *f, int flags)
{
    if (fault == Fault::LogSync && shim(f)->log) {
        fault = Fault::None; // once: a disk that fails one sync
        return SQLITE_IOERR_FSYNC;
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
int xShmMap(sqlite3_file *f, int i, int n, int e, void volatile **p) { return in(f)->pMethods->xShmMap(in(f), i, n, e, p); }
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
//   mode DB              opens the database; prints its journal mode
//   save DB N GO         waits for the file GO, then N saves of one row each; "ERR ..." on failure
//   fault DB KIND MEMO   one save whose commit meets the fault; prints "saved" or "failed"
//                        and whether the database is still open, then ends without closing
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
        std::fgets(line, sizeof line, stdin); // stays open until its input ends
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
        const QString memo = args.value(3);
        LogOperation(QStringLiteral("测试"), QStringLiteral("保存"), QStringLiteral("before")); // the log has begun
        try {
            DbTransaction t;
            const qint64 row = LogOperation(QStringLiteral("测试"), QStringLiteral("保存"), memo);
            fault = args.value(2) == QLatin1String("log") ? Fault::LogSync : Fault::FolderSyncAfterJournal;
            t.commit([&] { return OperationStored(row, memo); });
            say(QStringLiteral("saved ") + (Data().IsOpen() ? "open" : "closed"));
        } catch (const DbError &) {
            say(QStringLiteral("failed ") + (Data().IsOpen() ? "open" : "closed"));
        }
        ::_exit(0);
    }
    return 2;
}

QString runHelper(const QStringList &args)
{
    auto p = test::StartHelper(args);
    p->closeWriteChannel();
    if (!p->waitForFinished(60000) || p->exitCode() != 0)
        return QStringLiteral("ERR helper");
    return QString::fromUtf8(p->readAllStandardOutput()).trimmed();
}

int count(const QString &memo)
{
    return QueryFirstValue(QStringLiteral("select count(*) from piOperation where FMemo=?"), {memo}).toInt();
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("NORIX_FILE_SYSTEM"); }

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

    // A copy on the network that finds the log in use by another copy keeps it; once nobody
    // has it open, the next copy leaves it.
    void logInUseIsKept()
    {
        test::TestEnv env; // open on the log
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        auto other = test::StartHelper({"mode", env.dbFile()});
        QVERIFY(test::WaitForLine(*other, "wal"));
        other->write("\n");
        QVERIFY(other->waitForFinished(30000));
        Data().Close();
        QCOMPARE(runHelper({"mode", env.dbFile()}), QStringLiteral("delete"));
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
    void failedCommitSaysWhatIsStored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("said");
        QTest::newRow("log sync") << "log" << "local" << false << "failed open";
        // Another copy has the log open (its close would not drop the frames), and ends in
        // a crash too.
        QTest::newRow("log sync, another copy") << "log" << "local" << true << "failed open";
        QTest::newRow("folder sync") << "folder" << "NFS" << false << "saved open";
    }
    void failedCommitSaysWhatIsStored()
    {
        QFETCH(QString, kind);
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
        QCOMPARE(runHelper({"fault", env.dbFile(), kind, "GHOST"}), said);
        // The helper wrote what it met into the log of the test's own program folder.
        QFile log(env.folder() + "log/norix.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        QVERIFY2(logged.contains(said.startsWith("saved") ? "提交报告失败" : "disk I/O error"), logged.constData());
        if (holder) {
            holder->kill();
            holder->waitForFinished();
        }
        QVERIFY(Data().Open(env.dbFile()));
        QCOMPARE(count("GHOST"), said.startsWith("saved") ? 1 : 0);
        LogOperation("测试", "保存", "next");
        QCOMPARE(count("next"), 1);
    }
};

NORIX_TEST_MAIN_WITH_HELPER(TestJournal, helper)

#include "tst_journal.moc"
