// Copies of the program opening one database: the program started again as a helper (a copy
// on this computer, or another computer through a share), and a file system under SQLite that
// fails where a test asks or stands for another computer. Shared by the journal's tests.
#include "JournalCopies.h"
#include "ForwardingVfs.h"
#include "Helper.h"
#include "admin/core/DataClearing.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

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
enum class Fault { None, LogSync, FolderSyncAfterJournal, DiskFull, JournalSync, LogUnlink, LogUnlinkAlways };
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
    if ((fault == Fault::LogUnlink || fault == Fault::LogUnlinkAlways) && QByteArray(name).endsWith("-wal")) {
        if (fault == Fault::LogUnlink)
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
//                        removed, once), fault=unlink-always (nor ever after)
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
        else if (option == QLatin1String("fault=unlink-always"))
            fault = Fault::LogUnlinkAlways;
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

} // namespace

namespace norix::test {

int JournalCopy(const QStringList &args) { return helper(args); }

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
QString nextLine(QProcess &p, int msecs)
{
    QDeadlineTimer deadline(msecs);
    while (!p.canReadLine() && !deadline.hasExpired()) {
        if (p.state() == QProcess::NotRunning && !p.canReadLine())
            return {};
        p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return p.canReadLine() ? QString::fromUtf8(p.readLine()).trimmed() : QString();
}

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

} // namespace norix::test
