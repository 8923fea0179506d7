// The database's journal: the write-ahead log on a disk of this computer, the rollback
// journal on a folder of the network, and what a commit that failed halfway leaves behind;
// and the SQLite library under every connection.
#include "ForwardingVfs.h"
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
#include <thread>
#include <QtTest>
#include <QHash>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace norix;

namespace {

// A file system under SQLite that fails where a test asks: the sync of the log, or the sync
// of the folder after the rollback journal is gone (the journal itself removed), or the
// sync of the log on a disk that is full from then on (no file grows any more); with
// `faultOn` set, only the log or journal of that database meets the fault. Leaving the log
// may meet one too: the sync of the rollback journal that rewrites the header, or a log file
// that cannot be removed.
// It also stands for another computer: the log's index kept in memory of the process's own
// (`ownIndex`), as a copy on another computer has it, and a network's timing (`slow`: a
// read, write or lock takes half a millisecond more, a sync five).
enum class Fault { None, LogSync, FolderSyncAfterJournal, DiskFull, JournalSync, LogUnlink };
Fault fault = Fault::None;
bool diskFull = false;
QByteArray faultOn;
bool ownIndex = false;
bool slow = false;

// What the shim knows of each file.
struct ShimFile {
    bool log = false;
    bool journal = false;
    bool faults = false;
    std::vector<void *> *index = nullptr;
};
using Vfs = test::ForwardingVfs<ShimFile>;
void say(const QString &line);
void networkDelay(int micros)
{
    if (slow)
        ::usleep(micros);
}
ShimFile *shim(sqlite3_file *f) { return &Vfs::extra(f); }
sqlite3_file *in(sqlite3_file *f) { return Vfs::in(f); }

int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o)
{
    networkDelay(500);
    return in(f)->pMethods->xRead(in(f), b, n, o);
}
bool grows(sqlite3_file *f, sqlite3_int64 end)
{
    sqlite3_int64 size = 0;
    return in(f)->pMethods->xFileSize(in(f), &size) != SQLITE_OK || end > size;
}
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    if (diskFull && grows(f, o + n))
        return SQLITE_FULL;
    networkDelay(500);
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
    networkDelay(5000);
    if (fault == Fault::JournalSync && shim(f)->journal) {
        fault = Fault::None;
        return SQLITE_IOERR_FSYNC;
    }
    if ((fault == Fault::LogSync || fault == Fault::DiskFull) && shim(f)->log && shim(f)->faults) {
        diskFull = fault == Fault::DiskFull; // for good
        fault = Fault::None; // once: a disk that fails one sync
        return diskFull ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
    }
    return in(f)->pMethods->xSync(in(f), flags);
}
int xLock(sqlite3_file *f, int l)
{
    networkDelay(500);
    return in(f)->pMethods->xLock(in(f), l);
}
int xUnlock(sqlite3_file *f, int l)
{
    networkDelay(500);
    return in(f)->pMethods->xUnlock(in(f), l);
}
int xShmMap(sqlite3_file *f, int i, int n, int e, void volatile **p)
{
    if (ownIndex) {
        auto *&regions = shim(f)->index;
        if (!regions)
            regions = new std::vector<void *>;
        if (size_t(i) >= regions->size())
            regions->resize(size_t(i) + 1, nullptr);
        if (!(*regions)[size_t(i)] && e)
            (*regions)[size_t(i)] = std::calloc(1, size_t(n));
        *p = (*regions)[size_t(i)];
        return SQLITE_OK;
    }
    if (diskFull && e) { // the log's index may not grow either
        const int rc = in(f)->pMethods->xShmMap(in(f), i, n, 0, p);
        return rc != SQLITE_OK || *p ? rc : SQLITE_IOERR_SHMSIZE;
    }
    return in(f)->pMethods->xShmMap(in(f), i, n, e, p);
}
int xShmLock(sqlite3_file *f, int o, int n, int fl)
{
    return ownIndex ? SQLITE_OK : in(f)->pMethods->xShmLock(in(f), o, n, fl);
}
void xShmBarrier(sqlite3_file *f)
{
    if (ownIndex)
        __sync_synchronize();
    else
        in(f)->pMethods->xShmBarrier(in(f));
}
int xShmUnmap(sqlite3_file *f, int d)
{
    if (ownIndex) {
        if (std::vector<void *> *regions = shim(f)->index)
            for (void *r : *regions)
                std::free(r);
        delete shim(f)->index;
        shim(f)->index = nullptr;
        return SQLITE_OK;
    }
    return in(f)->pMethods->xShmUnmap(in(f), d);
}

void opened(ShimFile &file, const char *name, int flags)
{
    file.log = (flags & SQLITE_OPEN_WAL) != 0;
    file.journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    file.faults = faultOn.isEmpty() || (name && QByteArray(name) == faultOn + "-wal");
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    if (fault == Fault::LogUnlink && QByteArray(name).endsWith("-wal")) {
        fault = Fault::None;
        return SQLITE_IOERR_DELETE; // and the file stays
    }
    const int rc = Vfs::real->xDelete(Vfs::real, name, syncDir);
    const size_t n = std::strlen(name);
    if (rc == SQLITE_OK && fault == Fault::FolderSyncAfterJournal && n > 8 && std::strcmp(name + n - 8, "-journal") == 0 &&
        (faultOn.isEmpty() || QByteArray(name) == faultOn + "-journal")) {
        fault = Fault::None;
        return SQLITE_IOERR_DIR_FSYNC;
    }
    return rc;
}

void installShim()
{
    if (Vfs::real)
        return;
    sqlite3_io_methods &m = Vfs::methods;
    m.xRead = xRead;
    m.xWrite = xWrite;
    m.xTruncate = xTruncate;
    m.xSync = xSync;
    m.xLock = xLock;
    m.xUnlock = xUnlock;
    m.xShmMap = xShmMap;
    m.xShmLock = xShmLock;
    m.xShmBarrier = xShmBarrier;
    m.xShmUnmap = xShmUnmap;
    Vfs::opened = opened;
    Vfs::Install("norix-test-faults");
    Vfs::vfs.xDelete = vfsDelete;
}

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Holds the open at its moment (JournalMomentHook: "mark" or "log", else the one named) until
// the file is there; "held" is printed.
QString holdUntil;
QByteArray holdAt;
void holdAtTheMoment(const char *moment)
{
    if (holdAt.isEmpty() ? qstrcmp(moment, "mark") != 0 && qstrcmp(moment, "log") != 0 : holdAt != moment)
        return;
    say(QStringLiteral("held"));
    while (!QFile::exists(holdUntil))
        QThread::msleep(2);
    JournalMomentHook = nullptr;
}

// The other process:
//   mode DB [OPTION...]  opens the database; prints its journal mode ("ERR ..." when it does
//                        not open), then one save for each line of its input ("saved"), or
//                        its journal again for a line "j", its synchronous level for a
//                        line "s"; when it does not open, it waits for its input to end.
//                        The options: name=MEMO (the saves' memo, else "network"), own
//                        (the log's index of its own), slow, hold=FILE[@MOMENT] (held at
//                        its moment of the open), start=FILE (prints "ready", opens once
//                        the file is there), fault=journal (the sync of the rollback
//                        journal fails once), fault=unlink (the log's file cannot be
//                        removed, once)
//   earlier DB           a copy of an earlier version on another computer (SQLite alone,
//                        the log's index of its own, never changing the journal): prints
//                        "open", then one save (memo "earlier") for each line of its input
//   restore DB KIND FROM a restore from FROM whose commit meets the fault (KIND "log" or
//                        "folder"); prints "restored", "failed" or "unknown", then ends
//                        without closing anything (a crash)
//   save DB N GO         waits for the file GO, then N saves of one row each; "ERR ..." on failure
//   fault DB KIND WORK   one save of a row (WORK "save") or a clearing of the log's rows
//                        (WORK "clear", the rows "GHOST") whose commit meets the fault;
//                        prints "saved", "failed" or "unknown" (a restart asked for) and
//                        whether the database is still open, then ends without closing
//                        anything (a crash)
int helper(const QStringList &args)
{
    const QString command = args.value(0), db = args.value(1);
    QString memo = QStringLiteral("network"), start;
    for (const QString &option : args.mid(2)) {
        if (command != QLatin1String("mode"))
            break;
        installShim();
        if (option.startsWith(QLatin1String("name=")))
            memo = option.mid(5);
        else if (option == QLatin1String("own"))
            ownIndex = true;
        else if (option == QLatin1String("slow"))
            slow = true;
        else if (option.startsWith(QLatin1String("hold="))) {
            holdUntil = option.mid(5).section(QLatin1Char('@'), 0, 0);
            holdAt = option.section(QLatin1Char('@'), 1).toLatin1();
            JournalMomentHook = holdAtTheMoment;
        } else if (option == QLatin1String("fault=journal"))
            fault = Fault::JournalSync;
        else if (option == QLatin1String("fault=unlink"))
            fault = Fault::LogUnlink;
        else if (option.startsWith(QLatin1String("start=")))
            start = option.mid(6);
    }
    if (command == QLatin1String("fault") || command == QLatin1String("restore") || command == QLatin1String("earlier"))
        installShim();
    if (command == QLatin1String("earlier")) {
        ownIndex = true;
        sqlite3 *h = nullptr;
        if (sqlite3_open(QFile::encodeName(db).constData(), &h) != SQLITE_OK)
            return say(QStringLiteral("ERR open")), 1;
        sqlite3_busy_timeout(h, 5000);
        say(QStringLiteral("open"));
        char line[8];
        while (std::fgets(line, sizeof line, stdin))
            say(sqlite3_exec(h, "insert into piOperation (FModule, FMemo) values ('测试', 'earlier')", nullptr, nullptr,
                             nullptr) == SQLITE_OK
                    ? QStringLiteral("saved")
                    : QStringLiteral("ERR ") + QString::fromUtf8(sqlite3_errmsg(h)));
        sqlite3_close(h);
        return 0;
    }
    if (!start.isEmpty())
        say(QStringLiteral("ready")); // waiting for the file
    while (!start.isEmpty() && !QFile::exists(start))
        QThread::usleep(200);
    QString why;
    if (!Data().Open(db, &why)) {
        say(QStringLiteral("ERR ") + why);
        if (command == QLatin1String("mode")) // still there, as a copy showing the message
            for (char line[8]; std::fgets(line, sizeof line, stdin);) {
            }
        return 1;
    }
    if (command == QLatin1String("mode")) {
        say(QueryFirstValue(QStringLiteral("pragma journal_mode")));
        char line[8];
        while (std::fgets(line, sizeof line, stdin)) { // stays open until its input ends
            if (line[0] == 'j' || line[0] == 's') { // asked for the journal it works on now, or its sync
                say(QueryFirstValue(line[0] == 'j' ? QStringLiteral("pragma journal_mode") : QStringLiteral("pragma synchronous")));
                continue;
            }
            try {
                LogOperation(QStringLiteral("测试"), QStringLiteral("保存"), memo);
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
    if (command == QLatin1String("restore")) {
        faultOn = QFile::encodeName(QFileInfo(db).absoluteFilePath());
        fault = args.value(2) == QLatin1String("log") ? Fault::LogSync : Fault::FolderSyncAfterJournal;
        const bool restored = RestoreDatabaseFrom(args.value(3), &why);
        const QString unknown = QStringLiteral("数据恢复：") + args.value(3) +
                                QStringLiteral("\n提交到数据库时出错：读写数据库文件时出错（磁盘或文件故障）。\n"
                                               "无法确定这次操作是否已完成。请退出并重新启动本程序，再查看数据。");
        say(restored ? QStringLiteral("restored") : why == unknown ? QStringLiteral("unknown") : QStringLiteral("failed ") + why);
        ::_exit(0);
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

// The next line the helper prints ("" when it ends first or nothing comes in time).
QString nextLine(QProcess &p, int msecs = 60000)
{
    QDeadlineTimer deadline(msecs);
    while (!p.canReadLine() && !deadline.hasExpired()) {
        if (p.state() == QProcess::NotRunning && !p.canReadLine())
            return {};
        p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return p.canReadLine() ? QString::fromUtf8(p.readLine()).trimmed() : QString();
}

const QString kLogRefused = QStringLiteral("ERR 另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                          "请关闭使用这个数据库的其他程序，然后再打开。");

// The kind of file system (statfs) a path lies on.
unsigned int kindOf(const QString &path)
{
    struct statfs fs {};
    return ::statfs(QFile::encodeName(path).constData(), &fs) == 0 ? (unsigned int)fs.f_type : 0;
}

// Binds `file` onto `onto` in a mount namespace of the test's own (the helpers it starts
// share it); false where the test may not mount.
bool bindMount(const QString &file, const QString &onto)
{
    static const bool own = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own && ::mount(QFile::encodeName(file).constData(), QFile::encodeName(onto).constData(), nullptr, MS_BIND, nullptr) == 0;
}

// Sets a database file's journal and mark as an earlier version or another computer left
// them, with no connection of this process open.
void setHeader(const QString &file, const char *journal, int mark)
{
    sqlite3 *h = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
    const QByteArray sql = QByteArray("pragma journal_mode=") + journal + "; pragma application_id=" + QByteArray::number(mark);
    QCOMPARE(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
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
        QTest::newRow("NFS") << "NFS" << "delete" << 3 << "回滚日志 DELETE（数据库文件在网络文件系统 NFS 上）";
        QTest::newRow("sshfs") << "FUSE" << "delete" << 3 << "回滚日志 DELETE（数据库文件在网络文件系统 FUSE 上）";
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

    // The test's own disk is proven local; a file (or a folder for a file to be made) whose
    // statfs fails, or answers a kind the program does not know, is not.
    void fileSystemKinds_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("own disk") << "" << "";
        QTest::newRow("NFS") << "6969" << "网络文件系统 NFS";
        QTest::newRow("unknown kind") << "12345678" << "未知的文件系统（0x12345678）";
        QTest::newRow("statfs fails") << "fail" << "不能查明的文件系统（statfs：";
    }
    void fileSystemKinds()
    {
        QFETCH(QString, answer);
        QFETCH(QString, said);
        test::TestEnv env;
        if (!answer.isEmpty())
            qputenv("NORIX_STATFS_AS", QByteArray::number(kindOf(env.folder()), 16) + "=" + answer.toLatin1());
        for (const QString &file : {env.dbFile(), env.folder() + "data/to-be-made.db"}) {
            const QString got = NotLocalFileSystemOf(file);
            QVERIFY2(said.isEmpty() ? got.isEmpty() : got.startsWith(said), qPrintable(got));
        }
        qunsetenv("NORIX_STATFS_AS");
    }

    // A workstation reaches the database of the computer that holds the folder through a link
    // to the share's file, a bind mount of it, or a share whose kind statfs does not tell: the
    // computer holding the folder (a copy there sees its own disk) takes the log, and the
    // workstation (the log's index of its own) never works beside it on the log. While that
    // copy runs on the log the workstation is refused; once it has closed, both work on the
    // rollback journal, and every save said saved is stored.
    void workstationNeverBesideTheLog_data()
    {
        QTest::addColumn<QString>("reach");
        QTest::newRow("link to the file") << "link";
        QTest::newRow("bind mount") << "bind";
        QTest::newRow("statfs fails") << "fail";
        QTest::newRow("unknown kind") << "unknown";
    }
    void workstationNeverBesideTheLog()
    {
        QFETCH(QString, reach);
        test::TestEnv env;
        Data().Close();
        // "the share": a folder on a file system of another kind than the data folder's
        QTemporaryDir share(QStringLiteral("/dev/shm/norix-share-XXXXXX"));
        QString server = env.dbFile(); // the file as the computer holding the folder opens it
        QByteArray seam = QByteArray::number(kindOf(env.folder()), 16) + (reach == "fail" ? "=fail" : "=12345678");
        bool bound = false;
        const auto unbind = qScopeGuard([&] {
            if (bound)
                ::umount2(QFile::encodeName(env.dbFile()).constData(), MNT_DETACH);
        });
        if (reach == "link" || reach == "bind") {
            if (!share.isValid() || kindOf(share.path()) == kindOf(env.folder()))
                QSKIP("no folder on a file system of another kind for the share");
            server = share.path() + "/norix.db";
            QVERIFY(QFile::copy(env.dbFile(), server));
            QVERIFY(QFile::remove(env.dbFile()));
            seam = QByteArray::number(kindOf(share.path()), 16) + "=6969"; // NFS
            if (reach == "link") {
                QVERIFY(QFile::link(server, env.dbFile()));
            } else {
                QFile(env.dbFile()).open(QIODevice::WriteOnly);
                if (!bindMount(server, env.dbFile()))
                    QSKIP("no bind mount here");
                bound = true;
            }
        }
        const auto startCopy = [&](const QString &file, const QByteArray &statfsAs, const QString &name) {
            qputenv("NORIX_STATFS_AS", statfsAs);
            auto p = test::StartHelper({"mode", file, "name=" + name, "own"});
            qunsetenv("NORIX_STATFS_AS");
            return p;
        };
        QHash<QString, int> saidSaved;
        const auto save = [&](QProcess &p, const QString &name) {
            p.write("\n");
            const QString answer = nextLine(p);
            QVERIFY2(answer == "saved", qPrintable(answer));
            ++saidSaved[name];
        };
        const auto end = [](QProcess &p) {
            p.closeWriteChannel();
            QVERIFY(p.waitForFinished(30000));
        };
        // The computer holding the folder runs on the log: the workstation is refused.
        auto here = startCopy(server, "", "here");
        const QString hereFirst = nextLine(*here);
        QCOMPARE(hereFirst, QStringLiteral("wal"));
        auto ws = startCopy(env.dbFile(), seam, "workstation");
        const QString wsFirst = nextLine(*ws);
        QCOMPARE(wsFirst, kLogRefused);
        save(*here, "here");
        end(*here);
        end(*ws);
        // Once it has closed, the workstation takes the database back to the rollback journal,
        // which the computer holding the folder keeps from then on.
        ws = startCopy(env.dbFile(), seam, "workstation");
        const QString wsThen = nextLine(*ws);
        QCOMPARE(wsThen, QStringLiteral("delete"));
        here = startCopy(server, "", "here");
        const QString hereThen = nextLine(*here);
        QCOMPARE(hereThen, QStringLiteral("delete"));
        for (int i = 0; i < 2; ++i) {
            save(*ws, "workstation");
            save(*here, "here");
        }
        end(*ws);
        end(*here);
        QVERIFY(openAs("local", server));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(count("here"), saidSaved.value("here"));
        QCOMPARE(count("workstation"), saidSaved.value("workstation"));
        qInfo("%s: here %s then %s, workstation %s then %s; saves said saved %d, stored %d", qPrintable(reach),
              qPrintable(hereFirst), qPrintable(hereThen), wsFirst.startsWith("ERR") ? "refused" : qPrintable(wsFirst),
              qPrintable(wsThen), saidSaved.value("here") + saidSaved.value("workstation"),
              count("here") + count("workstation"));
        Data().Close();
    }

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

    // On this computer's disk the mark decides: a database made here goes on the log; one
    // marked by a copy through a share, or one without a mark (an earlier version's, maybe
    // shared by copies on other computers that know nothing of marks), keeps the rollback
    // journal, and leaves the log when it is on it and nobody holds it. A database found on
    // the log without a mark was taken there on this computer: it stays and is marked so.
    void localOpenFollowsTheMark_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("markAfter");
        QTest::newRow("made here, on the rollback journal") << kLocalDatabaseMark << "delete" << "wal" << kLocalDatabaseMark;
        QTest::newRow("shared") << kSharedDatabaseMark << "delete" << "delete" << kSharedDatabaseMark;
        QTest::newRow("shared, on the log") << kSharedDatabaseMark << "wal" << "delete" << kSharedDatabaseMark;
        QTest::newRow("no mark") << 0 << "delete" << "delete" << 0;
        QTest::newRow("no mark, on the log") << 0 << "wal" << "wal" << kLocalDatabaseMark;
    }
    void localOpenFollowsTheMark()
    {
        QFETCH(int, mark);
        QFETCH(QString, journal);
        QFETCH(QString, mode);
        QFETCH(int, markAfter);
        test::TestEnv env;
        Data().Close();
        QCOMPARE(headerOf(env.dbFile()).applicationId, kLocalDatabaseMark); // a new database
        setHeader(env.dbFile(), journal.toLatin1().constData(), mark);
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), mode);
        Data().Close();
        QCOMPARE(headerOf(env.dbFile()).journal, mode);
        QCOMPARE(headerOf(env.dbFile()).applicationId, markAfter);
    }

    // A database shared by copies of an earlier version, one of them still working on
    // another computer (its own index of the log, were the database on it), opened by this
    // version on the computer that holds the folder: it stays on the rollback journal and
    // every save of both is there.
    void earlierVersionOnAnotherComputerLosesNothing()
    {
        test::TestEnv env;
        Data().Close();
        setHeader(env.dbFile(), "delete", 0);
        auto earlier = test::StartHelper({"earlier", env.dbFile()});
        QCOMPARE(nextLine(*earlier), QStringLiteral("open"));
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        for (int i = 0; i < 30; ++i) {
            earlier->write("\n");
            QCOMPARE(nextLine(*earlier), QStringLiteral("saved"));
            LogOperation("测试", "保存", "local");
        }
        earlier->closeWriteChannel();
        QVERIFY(earlier->waitForFinished(30000));
        Data().Close();
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(count("earlier"), 30);
        QCOMPARE(count("local"), 30);
    }

    // A copy through a share (another computer: its own index of the log) and a copy on the
    // computer that holds the folder open a database without the share's mark at about the
    // same moment: each held at its worst moment while the other opens, or both at the same
    // instant with a network's timing. Whatever the order, the copy through the share never
    // runs on the log, and every save said saved is there.
    void twoCopiesOpeningAtOnce_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("shareOpens");
        QTest::addColumn<QString>("localOpens");
        QTest::addColumn<int>("rounds");
        const QString refused = QStringLiteral("ERR 另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                               "请关闭使用这个数据库的其他程序，然后再打开。");
        // the share's copy meets the log the local copy took, before writing its mark
        QTest::newRow("share held before its mark") << "share" << refused << "wal" << 1;
        // the local copy finds the mark after taking the log, and leaves it
        QTest::newRow("local held before the log") << "local" << "delete" << "delete" << 1;
        QTest::newRow("same instant") << "" << "" << "" << qEnvironmentVariableIntValue("NORIX_TEST_ROUNDS");
    }
    void twoCopiesOpeningAtOnce()
    {
        QFETCH(QString, held);
        QFETCH(QString, shareOpens);
        QFETCH(QString, localOpens);
        QFETCH(int, rounds);
        if (held.isEmpty() && rounds == 0)
            rounds = 6;
        test::TestEnv env;
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        int onTheLog = 0, refusedCount = 0;
        for (int round = 0; round < rounds; ++round) {
            // a 数据备份 file put in place: made here, on the rollback journal
            for (const QString &f : {env.dbFile(), env.dbFile() + "-wal", env.dbFile() + "-shm", env.dbFile() + "-journal"})
                QFile::remove(f);
            QVERIFY(QFile::copy(backup, env.dbFile()));
            const QString go = env.folder() + "go";
            QFile::remove(go);
            // held at its moment, or both let go at one instant with a network's timing
            const QString moment = held.isEmpty() ? "start=" + go : "hold=" + go;
            QStringList shareArgs{"mode", env.dbFile(), "name=share", "own"};
            QStringList localArgs{"mode", env.dbFile(), "name=local"};
            if (held != "local")
                shareArgs << moment;
            if (held != "share")
                localArgs << moment;
            if (held.isEmpty())
                shareArgs << "slow";
            std::unique_ptr<QProcess> share, local;
            QString shareLine, localLine;
            const auto start = [&](const char *fileSystem, const QStringList &args) {
                qputenv("NORIX_FILE_SYSTEM", fileSystem);
                auto p = test::StartHelper(args);
                qunsetenv("NORIX_FILE_SYSTEM");
                return p;
            };
            if (held == "share") {
                share = start("NFS", shareArgs);
                QCOMPARE(nextLine(*share), QStringLiteral("held"));
                local = start("local", localArgs);
                localLine = nextLine(*local);
                QFile(go).open(QIODevice::WriteOnly);
                shareLine = nextLine(*share);
            } else if (held == "local") {
                local = start("local", localArgs);
                QCOMPARE(nextLine(*local), QStringLiteral("held"));
                share = start("NFS", shareArgs);
                shareLine = nextLine(*share);
                QFile(go).open(QIODevice::WriteOnly);
                localLine = nextLine(*local);
            } else {
                share = start("NFS", shareArgs);
                local = start("local", localArgs);
                QCOMPARE(nextLine(*share), QStringLiteral("ready"));
                QCOMPARE(nextLine(*local), QStringLiteral("ready"));
                QFile(go).open(QIODevice::WriteOnly);
                shareLine = nextLine(*share);
                localLine = nextLine(*local);
            }
            if (!held.isEmpty()) {
                QCOMPARE(shareLine, shareOpens);
                QCOMPARE(localLine, localOpens);
            }
            QVERIFY2(shareLine == "delete" || shareLine.startsWith("ERR 另有程序以预写日志方式打开了这个数据库"), qPrintable(shareLine));
            QVERIFY2(localLine == "delete" || localLine == "wal", qPrintable(localLine));
            onTheLog += localLine == "wal";
            refusedCount += shareLine != "delete";
            // Two saves each, one after the other's.
            QHash<QString, int> saidSaved;
            for (int i = 0; i < 2; ++i)
                for (auto *p : {share.get(), local.get()}) {
                    if ((p == share.get() ? shareLine : localLine).startsWith("ERR "))
                        continue; // did not open

                    p->write("\n");
                    const QString answer = nextLine(*p);
                    QVERIFY2(answer == "saved" || answer.startsWith("ERR "), qPrintable(answer));
                    saidSaved[p == share.get() ? "share" : "local"] += answer == "saved";
                }
            // The copy through the share still works on the rollback journal.
            if (shareLine == "delete") {
                share->write("j\n");
                QCOMPARE(nextLine(*share), QStringLiteral("delete"));
            }
            for (auto *p : {share.get(), local.get()}) {
                p->closeWriteChannel();
                QVERIFY(p->waitForFinished(30000));
            }
            QVERIFY(openAs("local", env.dbFile()));
            QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
            QCOMPARE(count("share"), saidSaved.value("share"));
            QCOMPARE(count("local"), saidSaved.value("local"));
            Data().Close();
        }
        if (held.isEmpty())
            qInfo("%d rounds: the local copy on the log %d times, the copy through the share refused %d times", rounds,
                  onTheLog, refusedCount);
    }

    // Two copies through the share (each another computer) start at the same instant, at a
    // network's timing, on a database the copy of the computer holding the folder left on the
    // log when it quit: neither is refused (no copy runs on the log), both work on the rollback
    // journal, and every save said saved is there.
    void twoCopiesThroughTheShareLeaveTheLogAtOnce()
    {
        int rounds = qEnvironmentVariableIntValue("NORIX_TEST_ROUNDS");
        if (rounds == 0)
            rounds = 6;
        test::TestEnv env; // made here, on the log
        Data().Close();
        int refused = 0, onTheLog = 0;
        QHash<QString, int> saidSaved;
        for (int round = 0; round < rounds; ++round) {
            setHeader(env.dbFile(), "wal", kLocalDatabaseMark); // as the evening leaves it
            QVERIFY(!QFile::exists(env.dbFile() + "-wal"));
            const QString go = env.folder() + "go";
            QFile::remove(go);
            std::vector<std::unique_ptr<QProcess>> copies;
            qputenv("NORIX_FILE_SYSTEM", "NFS");
            for (const char *name : {"name=first", "name=second"})
                copies.push_back(test::StartHelper({"mode", env.dbFile(), name, "own", "slow", "start=" + go}));
            qunsetenv("NORIX_FILE_SYSTEM");
            for (auto &p : copies)
                QCOMPARE(nextLine(*p), QStringLiteral("ready"));
            QFile(go).open(QIODevice::WriteOnly);
            QStringList lines;
            for (auto &p : copies)
                lines << nextLine(*p);
            for (int i = 0; i < 2; ++i) {
                QVERIFY2(lines[i] == "delete" || lines[i].startsWith("ERR 另有程序以预写日志方式打开了这个数据库"), qPrintable(lines[i]));
                refused += lines[i] != "delete";
                onTheLog += lines[i] == "wal";
                if (lines[i] != "delete")
                    continue;
                copies[size_t(i)]->write("\n");
                saidSaved[i == 0 ? "first" : "second"] += nextLine(*copies[size_t(i)]) == "saved";
            }
            for (auto &p : copies) {
                p->closeWriteChannel();
                QVERIFY(p->waitForFinished(30000));
            }
            QVERIFY(openAs("NFS", env.dbFile()));
            QCOMPARE(count("first"), saidSaved.value("first"));
            QCOMPARE(count("second"), saidSaved.value("second"));
            Data().Close();
        }
        qInfo("%d rounds: copies refused %d, copies on the log %d", rounds, refused, onTheLog);
        QCOMPARE(refused, 0);
    }

    // A copy that has left the log at its open holds no lock past it: another copy saves at once.
    void nothingHeldAfterLeavingTheLog_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::newRow("this disk, the share's mark") << "local";
        QTest::newRow("through the share") << "NFS";
    }
    void nothingHeldAfterLeavingTheLog()
    {
        QFETCH(QString, fileSystem);
        test::TestEnv env;
        Data().Close();
        setHeader(env.dbFile(), "wal", kSharedDatabaseMark);
        QVERIFY(openAs(fileSystem.toLatin1().constData(), env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbFile()).constData(), &other), SQLITE_OK); // no busy wait
        const int rc = sqlite3_exec(other, "insert into piOperation (FMemo) values ('other')", nullptr, nullptr, nullptr);
        QVERIFY2(rc == SQLITE_OK, sqlite3_errmsg(other));
        sqlite3_close(other);
        QCOMPARE(count("other"), 1);
    }

    // The copy on this computer's disk held right after taking the log, while a copy through
    // the share leaves the log and marks the database: both work on the rollback journal, each
    // with its settings (EXTRA: the folder synced after the journal goes).
    void settingsFollowTheJournalInUse()
    {
        test::TestEnv env;
        Data().Close();
        setHeader(env.dbFile(), "delete", kLocalDatabaseMark);
        const QString go = env.folder() + "go";
        auto local = test::StartHelper({"mode", env.dbFile(), "name=local", "hold=" + go + "@logged"});
        QCOMPARE(nextLine(*local), QStringLiteral("held"));
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        auto share = test::StartHelper({"mode", env.dbFile(), "name=share", "own"});
        qunsetenv("NORIX_FILE_SYSTEM");
        QCOMPARE(nextLine(*share), QStringLiteral("delete"));
        QFile(go).open(QIODevice::WriteOnly);
        QCOMPARE(nextLine(*local), QStringLiteral("delete"));
        for (auto *p : {local.get(), share.get()}) {
            p->write("s\n");
            QCOMPARE(nextLine(*p), QStringLiteral("3"));
            p->write("\n");
            QCOMPARE(nextLine(*p), QStringLiteral("saved"));
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished(30000));
        }
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(count("local") + count("share"), 2);
    }

    // An I/O error while a copy through the share leaves the log at its open (the sync of the
    // journal that rewrites the header; the log's file that cannot be removed): the open is
    // refused in the error's own words, and the copy holds no lock while it shows them.
    void ioErrorWhileLeavingTheLog_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("journal sync") << "journal";
        QTest::newRow("log not removed") << "unlink";
    }
    void ioErrorWhileLeavingTheLog()
    {
        QFETCH(QString, fault);
        test::TestEnv env;
        LogOperation("测试", "保存", "before");
        Data().Close(); // left on the log
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        auto share = test::StartHelper({"mode", env.dbFile(), "fault=" + fault});
        qunsetenv("NORIX_FILE_SYSTEM");
        QCOMPARE(nextLine(*share), QStringLiteral("ERR 读写数据库文件时出错（磁盘或文件故障）。"));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbFile()).constData(), &other), SQLITE_OK); // no busy wait
        const int rc = sqlite3_exec(other, "insert into piOperation (FMemo) values ('other')", nullptr, nullptr, nullptr);
        QVERIFY2(rc == SQLITE_OK, sqlite3_errmsg(other));
        sqlite3_close(other);
        share->closeWriteChannel();
        QVERIFY(share->waitForFinished(30000));
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(count("before") + count("other"), 2);
    }

    // Through a share, "unable to open" is said as the log another copy has taken only when it
    // is: a statement of the program's own connection while the header records the log. A
    // file the program's connection cannot open, or a failure of another connection (on
    // another thread), says its own cause.
    void unableToOpenIsTheLogOnlyWhenItIs()
    {
        test::TestEnv env;
        QVERIFY(openAs("NFS", env.dbFile()));
        const QString cause = QStringLiteral("无法打开数据库文件或它的临时文件（文件夹不存在或不能写入）。");
        QString why;
        QVERIFY(!Data().TryExec(QStringLiteral("attach ? as other"), {env.folder() + "missing/other.db"}, &why));
        QCOMPARE(why, cause);
        std::thread([&] { why = SqlFailure(SQLITE_CANTOPEN, "unable to open database file", "select 1").message(); }).join();
        QCOMPARE(why, cause);
    }

    // While a copy runs on the log, a copy through the share is refused after one try to
    // leave the log, without waiting.
    void leavingRefusedAtOnceWhileACopyRunsOnTheLog()
    {
        test::TestEnv env;
        Data().Close();
        auto local = test::StartHelper({"mode", env.dbFile()});
        QCOMPARE(nextLine(*local), QStringLiteral("wal"));
        static int tries;
        tries = 0;
        JournalMomentHook = [](const char *moment) { tries += qstrcmp(moment, "leave") == 0; };
        const auto unhook = qScopeGuard([] { JournalMomentHook = nullptr; });
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        QString why;
        QVERIFY(!Data().Open(env.dbFile(), &why));
        QCOMPARE("ERR " + why, kLogRefused);
        QCOMPARE(tries, 1);
        local->closeWriteChannel();
        QVERIFY(local->waitForFinished(30000));
        QVERIFY(Data().Open(env.dbFile(), &why));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
    }

    // A database marked by a copy through the share, found on the log here while another copy
    // of this computer runs on it: SQLite keeps it on the log (it answers "wal" to leaving it),
    // and the copy works on the log this time, with the log's settings, saying why.
    void sharedDatabaseHeldOnTheLogHere()
    {
        test::TestEnv env;
        Data().Close();
        setHeader(env.dbFile(), "wal", kSharedDatabaseMark);
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbFile()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "select count(*) from sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
        QCOMPARE(QueryFirstValue("pragma synchronous").toInt(), 2); // FULL
        LogOperation("测试", "保存", "held");
        QCOMPARE(count("held"), 1);
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains("数据库日志方式 预写日志 WAL（数据库曾通过网络共享打开，另有程序以预写日志方式打开了它，这次使用预写日志）"));
    }

    // A restore keeps the database's own mark, whichever the backup carries: a database made
    // here stays on the log after the restore of a shared database's backup, and a shared one
    // stays marked and on the rollback journal after that of a local one's.
    void restoreKeepsTheDatabasesMark_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("backupMark");
        QTest::addColumn<QString>("journal");
        QTest::newRow("made here, a shared backup") << kLocalDatabaseMark << kSharedDatabaseMark << "wal";
        QTest::newRow("shared, a local backup") << kSharedDatabaseMark << kLocalDatabaseMark << "delete";
    }
    void restoreKeepsTheDatabasesMark()
    {
        QFETCH(int, mark);
        QFETCH(int, backupMark);
        QFETCH(QString, journal);
        test::TestEnv env;
        LogOperation("测试", "保存", "in the backup");
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        setHeader(backup, "delete", backupMark);
        setHeader(env.dbFile(), journal.toLatin1().constData(), mark);
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), journal);
        QVERIFY2(RestoreDatabaseFrom(backup, &why), qPrintable(why));
        QCOMPARE(count("in the backup"), 1);
        QCOMPARE(QueryFirstValue("pragma journal_mode"), journal);
        Data().Close();
        QCOMPARE(headerOf(env.dbFile()).applicationId, mark);
        QCOMPARE(headerOf(env.dbFile()).journal, journal);
    }

    // A copy through the share that has the database open when another copy takes it to the
    // log: SQLite refuses it the log at its next save, which says so and stores nothing;
    // once nobody else has it open, the copy through the share takes it back.
    void shareRefusedTheLogAtItsNextSave()
    {
        test::TestEnv env;
        QVERIFY(openAs("NFS", env.dbFile()));
        LogOperation("测试", "保存", "before");
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(env.dbFile().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "pragma journal_mode=wal; insert into piOperation (FMemo) values ('other')", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        try {
            LogOperation("测试", "保存", "refused");
            QFAIL("saved on the log");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QStringLiteral("另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                                 "请关闭使用这个数据库的其他程序，然后再打开。"));
        }
        sqlite3_close(other);
        QVERIFY(openAs("NFS", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QCOMPARE(count("before") + count("other"), 2);
        QCOMPARE(count("refused"), 0);
    }

    // A restore whose commit fails at its last sync (the log's, or the folder's after the
    // journal went, through a share) may be in place: it says nobody can tell and asks for a
    // restart; after the crash the database holds either the one or the other, whole.
    void restoreWithAnUncertainEnd_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("older");
        QTest::newRow("log sync") << "local" << "log" << false;
        QTest::newRow("log sync, older backup") << "local" << "log" << true;
        QTest::newRow("folder sync, share") << "NFS" << "folder" << false;
        QTest::newRow("folder sync, share, older backup") << "NFS" << "folder" << true;
    }
    void restoreWithAnUncertainEnd()
    {
        QFETCH(QString, fileSystem);
        QFETCH(QString, kind);
        QFETCH(bool, older);
        test::TestEnv env;
        LogOperation("测试", "保存", "in the backup");
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        if (older) { // an earlier version's backup: no mark, an older schema
            setHeader(backup, "delete", 0);
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(backup.toUtf8().constData(), &h), SQLITE_OK);
            QCOMPARE(sqlite3_exec(h, "pragma user_version=0", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(h);
        }
        QVERIFY(openAs(fileSystem.toLatin1().constData(), env.dbFile()));
        LogOperation("测试", "保存", "after the backup");
        Data().Close();
        QCOMPARE(runHelper({"restore", env.dbFile(), kind, backup}), QStringLiteral("unknown"));
        QVERIFY(openAs(fileSystem.toLatin1().constData(), env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(count("in the backup"), 1);
        QVERIFY(count("after the backup") <= 1);
        LogOperation("测试", "保存", "next");
        QCOMPARE(count("next"), 1);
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
