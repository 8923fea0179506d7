#include "core/uniDataJournal.h"
#include "platform/ProgramLog.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace norix {

namespace {

// The data module's connection while it is open through a share, else none: "unable to open"
// on it, while the header records the log, is the log another copy has taken. Read by
// statements failing on other threads too.
std::atomic<sqlite3 *> shareConnection{nullptr};

// True when the header of the connection's database file records the write-ahead log: read
// through SQLite's own descriptor of the file.
bool headerRecordsLog(sqlite3 *h)
{
    sqlite3_file *f = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return false;
    unsigned char version[2] = {};
    return f->pMethods->xRead(f, version, 2, 18) == SQLITE_OK && version[0] == 2 && version[1] == 2;
}

} // namespace

void SetShareConnection(sqlite3 *h) { shareConnection = h; }

DbError SqlFailure(int sqliteCode, const QString &driverText, const QString &statement, sqlite3 *on)
{
    if ((sqliteCode & 0xff) == SQLITE_CANTOPEN && on && on == shareConnection.load() && headerRecordsLog(on)) {
        // SQLite refuses a copy through the share the log another copy has taken
        LogProgramLine(QStringLiteral("数据库错误 [%1] %2（另有程序以预写日志方式打开了数据库）-- %3")
                           .arg(sqliteCode)
                           .arg(driverText, statement));
        return DbError(kLogRefusedText);
    }
    return SqlFailure(sqliteCode, driverText, statement);
}

DbError FailureOn(const QSqlDatabase &db, const QSqlError &error, const QString &statement)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return SqlFailure(ok ? code : 0, error.text(), statement, SqliteHandle(db));
}

namespace {

// The file system a copy through a network share opens its database with: the default one
// without shared memory (its files offer no xShm* methods). SQLite then refuses the
// write-ahead log to that copy ("unable to open" at its next transaction) instead of keeping
// the log's index in memory no other computer sees; only an exclusive lock (no other copy
// open) lets it read such a database, to take it back to the rollback journal.
struct ShareFile {
    sqlite3_file base;
    sqlite3_file *inner() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
sqlite3_file *innerOf(sqlite3_file *f) { return reinterpret_cast<ShareFile *>(f)->inner(); }
sqlite3_vfs *shareUnder = nullptr;

int shareClose(sqlite3_file *f) { return innerOf(f)->pMethods->xClose(innerOf(f)); }
int shareRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return innerOf(f)->pMethods->xRead(innerOf(f), b, n, o); }
int shareWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    return innerOf(f)->pMethods->xWrite(innerOf(f), b, n, o);
}
int shareTruncate(sqlite3_file *f, sqlite3_int64 size) { return innerOf(f)->pMethods->xTruncate(innerOf(f), size); }
int shareSync(sqlite3_file *f, int flags) { return innerOf(f)->pMethods->xSync(innerOf(f), flags); }
int shareFileSize(sqlite3_file *f, sqlite3_int64 *size) { return innerOf(f)->pMethods->xFileSize(innerOf(f), size); }
int shareLock(sqlite3_file *f, int level) { return innerOf(f)->pMethods->xLock(innerOf(f), level); }
int shareUnlock(sqlite3_file *f, int level) { return innerOf(f)->pMethods->xUnlock(innerOf(f), level); }
int shareCheckReservedLock(sqlite3_file *f, int *out) { return innerOf(f)->pMethods->xCheckReservedLock(innerOf(f), out); }
int shareFileControl(sqlite3_file *f, int op, void *arg) { return innerOf(f)->pMethods->xFileControl(innerOf(f), op, arg); }
int shareSectorSize(sqlite3_file *f) { return innerOf(f)->pMethods->xSectorSize(innerOf(f)); }
int shareDeviceCharacteristics(sqlite3_file *f) { return innerOf(f)->pMethods->xDeviceCharacteristics(innerOf(f)); }

// Version 1: no shared memory, and no memory-mapped reads either.
const sqlite3_io_methods kShareMethods = {1, shareClose, shareRead, shareWrite, shareTruncate, shareSync,
                                          shareFileSize, shareLock, shareUnlock, shareCheckReservedLock,
                                          shareFileControl, shareSectorSize, shareDeviceCharacteristics,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int shareOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *s = reinterpret_cast<ShareFile *>(f);
    s->base.pMethods = nullptr;
    const int rc = shareUnder->xOpen(shareUnder, name, s->inner(), flags, outFlags);
    if (s->inner()->pMethods)
        s->base.pMethods = &kShareMethods; // SQLite closes what was opened, also after a failure
    return rc;
}

constexpr const char *kShareVfsName = "norix-share";

// Registers the share's file system over the default one, once (also when the readers'
// threads ask at the same time).
void registerShareVfs()
{
    static sqlite3_vfs vfs;
    static const bool registered = [] {
        shareUnder = sqlite3_vfs_find(nullptr);
        vfs = *shareUnder;
        vfs.zName = kShareVfsName;
        vfs.szOsFile = int(sizeof(ShareFile)) + shareUnder->szOsFile;
        vfs.xOpen = shareOpen;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    (void)registered;
}

} // namespace

QString RealFile(const QString &file)
{
    const QFileInfo fi(file);
    const QString real = fi.canonicalFilePath();
    return real.isEmpty() ? fi.absoluteFilePath() : real;
}

QString JournalIdentityProblem(const QString &file)
{
    const QString real = QFileInfo(file).canonicalFilePath();
    struct statx st {}, folder {};
    if (real.isEmpty() ||
        ::statx(AT_FDCWD, QFile::encodeName(real).constData(), 0, STATX_BASIC_STATS, &st) != 0 ||
        ::statx(AT_FDCWD, QFile::encodeName(QFileInfo(real).absolutePath()).constData(), 0, STATX_BASIC_STATS, &folder) != 0)
        return {};
    if (st.stx_nlink > 1)
        return QStringLiteral("数据库文件另有 %1 个名字（硬链接）。SQLite 按打开的名字寻找日志，用不同名字打开的程序各用各的日志，"
                              "互相看不到对方保存的数据，数据会丢失。请只保留一个名字：删除多余的硬链接"
                              "（另一个位置需要它时改用符号链接 ln -s），然后再打开。")
            .arg(st.stx_nlink - 1);
    // The kernel says whether the path is a mount's root; an older one only tells the devices.
    const bool ownMount = (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
                              ? (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0
                              : st.stx_dev_major != folder.stx_dev_major || st.stx_dev_minor != folder.stx_dev_minor;
    if (ownMount)
        return QStringLiteral("数据库文件是单独挂载到这里的（例如 mount --bind）。SQLite 在挂载点所在的文件夹寻找日志，"
                              "别处打开这个文件的程序看不到它，数据会丢失。请挂载数据库所在的文件夹（或用符号链接 ln -s 指向它），"
                              "而不是单个文件，然后再打开。");
    return {};
}

QString ThroughShareName(const QString &file)
{
    registerShareVfs();
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?vfs=") + QLatin1String(kShareVfsName);
}

namespace {

// What a copy through a share is told when a file of the database that another copy has just
// removed is still seen there.
const QString kFileJustRemovedText = QStringLiteral("数据库的临时文件刚被另一个程序删除，网络共享还没有跟上这个变化，暂时无法打开数据库。"
                                                    "请稍后再打开。");

// True when a copy holds the log's index file `shm` open: SQLite keeps a read lock on its lock
// bytes (from byte 120, eight of them and the one after) for as long as a connection has the
// file open, and a crash or power cut drops it with the process. Asked by a child process,
// which opens the file, tests the lock and ends: this process never opens it, since closing
// any descriptor of a file drops the locks a connection of the process holds on it. False
// when the file is not there; true when the child cannot tell.
bool logIndexHeld(const QString &shm)
{
    const QByteArray path = QFile::encodeName(shm);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) { // only calls safe in the child of a process with threads
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            ::_exit(errno == ENOENT ? 0 : 2);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 120;
        lock.l_len = 9;
        if (::fcntl(fd, F_GETLK, &lock) != 0)
            ::_exit(2);
        ::_exit(lock.l_type == F_UNLCK ? 0 : 1);
    }
    if (child < 0)
        return true;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return true;
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

// One try to take the open database (its real file `real`) from the log back to the rollback
// journal, under the exclusive lock leaving the log needs (without waiting for it), which goes
// again before it returns: SQLite's result code (SQLITE_OK when done), *text its words,
// *systemError the error number of a file that could not be opened.
int tryLeaveLog(sqlite3 *h, const QString &real, QString *text, int *systemError)
{
    sqlite3_busy_timeout(h, 0);
    QString answer;
    int rc = sqlite3_exec(h, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    // A read first, so that the connection sees the journal the header records now (it may
    // have read the database on the rollback journal a moment ago).
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        rc = sqlite3_extended_errcode(h);
    } else {
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(h, "PRAGMA journal_mode=DELETE", -1, &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            answer = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toLower();
            // the header's rewrite commits at the statement's end
            rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        }
        if (rc != SQLITE_OK)
            rc = sqlite3_extended_errcode(h);
        sqlite3_finalize(st);
    }
    *text = rc == SQLITE_OK ? QStringLiteral("journal mode ") + answer : QString::fromUtf8(sqlite3_errmsg(h));
    *systemError = rc == SQLITE_OK ? 0 : sqlite3_system_errno(h);
    if (rc == SQLITE_OK && answer != QLatin1String("delete"))
        rc = SQLITE_ERROR;
    if (rc == SQLITE_OK && QFileInfo::exists(real + QStringLiteral("-wal"))) {
        // SQLite takes no notice that the log's file could not be removed: the next read would
        // find it and go on the log again.
        rc = SQLITE_IOERR_DELETE;
        *text = QStringLiteral("the log file is still there after leaving the log");
    }
    // Still under the exclusive lock, so that no copy can go on the log meanwhile: a log's
    // index no copy holds is a crashed copy's, and goes.
    if (const QString shm = real + QStringLiteral("-shm"); rc == SQLITE_OK && !logIndexHeld(shm) &&
                                                           ::unlink(QFile::encodeName(shm).constData()) != 0 && errno != ENOENT)
        LogProgramLine(QStringLiteral("日志索引文件没有删除：%1 -- %2").arg(QString::fromLocal8Bit(std::strerror(errno)), shm));
    // The exclusive lock goes at the next read, here and now: nothing holds it past the open.
    sqlite3_exec(h, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(h, TfrmData::kBusyTimeoutMs);
    if (rc == SQLITE_OK && headerRecordsLog(h)) // another copy took the log at once
        rc = SQLITE_BUSY;
    return rc;
}

} // namespace

// (A copy through the share, without shared memory, reads a database on the log only under
// the exclusive lock leaving it needs.) A copy running on the log holds the log's index file
// (-shm) beside the database for as long as it runs: while one holds it, a copy that cannot
// have the lock is refused at once. Any other copy holding the database (another one leaving
// the log, or one reading) is waited for a bounded moment; an index no copy holds (a crashed
// copy's) is no copy on the log.
QString LeaveLog(QSqlDatabase &db, const QString &file)
{
    sqlite3 *h = SqliteHandle(db);
    if (!h)
        return QStringLiteral("数据库操作失败。");
    const QString real = RealFile(file);
    const QDeadlineTimer patience(TfrmData::kBusyTimeoutMs);
    QString text;
    int rc = SQLITE_OK;
    int systemError = 0;
    for (;;) {
        if (JournalMomentHook)
            JournalMomentHook("leave");
        rc = tryLeaveLog(h, real, &text, &systemError);
        if ((rc & 0xff) == SQLITE_CANTOPEN && systemError == ENOENT) {
            // A file beside the database that SQLite had just seen (the log of a copy that has
            // just quit, still seen through a share's cache) was gone when it opened it: looked
            // at again within the same wait. The database's folder is there: its file is open.
            if (!patience.hasExpired()) {
                sqlite3_sleep(5 + int(QRandomGenerator::global()->bounded(45)));
                continue;
            }
            LogProgramLine(QStringLiteral("数据库错误 [%1] %2（文件刚被删除）-- PRAGMA journal_mode=DELETE -- %3")
                               .arg(rc)
                               .arg(text, file));
            return kFileJustRemovedText;
        }
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
            break;
        if (logIndexHeld(real + QStringLiteral("-shm")) || patience.hasExpired())
            return kLogRefusedText;
        sqlite3_sleep(5 + int(QRandomGenerator::global()->bounded(45)));
    }
    if (rc == SQLITE_OK)
        return {};
    return SqlFailure(rc, text, QStringLiteral("PRAGMA journal_mode=DELETE -- ") + file).message();
}

int OpenReadOnlySqlite(const QString &file, sqlite3 **db)
{
    const bool share = !NotLocalFileSystemOf(file).isEmpty();
    if (share)
        registerShareVfs();
    return sqlite3_open_v2(QFile::encodeName(file).constData(), db, SQLITE_OPEN_READONLY, share ? kShareVfsName : nullptr);
}

namespace {

// The file systems (by their statfs magic number) known to be a disk of this computer, or its
// memory: the log's index, memory shared by the copies of this computer, serves every copy
// that can reach the file. Any other kind (a network or cluster file system, FUSE, one this
// list does not know) may be reached from another computer too.
constexpr unsigned int kLocalKinds[] = {
    0xEF53,     // ext2/3/4
    0x58465342, // XFS
    0x9123683E, // Btrfs
    0xF2F52010, // F2FS
    0x01021994, // tmpfs
    0x858458F6, // ramfs
    0x794C7630, // overlay
    0x2FC12FC1, // ZFS
    0xCA451A4E, // bcachefs
    0x3153464A, // JFS
    0x52654973, // ReiserFS
    0x3434,     // NILFS
    0xF15F,     // eCryptfs
    0x4D44,     // FAT
    0x2011BAB0, // exFAT
    0x7366746E, // NTFS (the kernel's)
    0x482B,     // HFS+
};

// The network file systems the program can name in its log.
struct NetworkKind {
    unsigned int magic;
    const char *name;
};
constexpr NetworkKind kNetworkKinds[] = {
    {0x6969, "NFS"},          {0x517B, "SMB"},       {0xFF534D42, "CIFS"},    {0xFE534D42, "SMB2"},
    {0x01021997, "9P"},       {0x65735546, "FUSE"},  {0x00C36400, "Ceph"},    {0x5346414F, "AFS"},
    {0x6B414653, "kAFS"},     {0x73757245, "Coda"},  {0x564C, "NCP"},         {0x7461636F, "OCFS2"},
    {0x01161970, "GFS2"},     {0x0BD00BD0, "Lustre"}, {0x47504653, "GPFS"},   {0xBEEFDEAD, "SNFS"},
};

// statfs of a path: the kind of its file system, or the errno of a failure.
int statfsKind(const QString &path, unsigned int *kind)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return errno;
    *kind = (unsigned int)fs.f_type;
    return StatfsHook ? StatfsHook(kind) : 0;
}

} // namespace

bool (*FileSystemHook)(QString *where) = nullptr;
int (*StatfsHook)(unsigned int *kind) = nullptr;

QString NotLocalFileSystemOf(const QString &file)
{
    if (QString where; FileSystemHook && FileSystemHook(&where))
        return where;
    // The file itself (statfs follows links, and a file bound onto the path answers for its
    // own file system); for a file still to be made, its folder.
    const QFileInfo fi(file);
    const QString path = fi.exists() ? fi.absoluteFilePath() : fi.absolutePath();
    unsigned int kind = 0;
    if (const int failed = statfsKind(path, &kind); failed != 0)
        return QStringLiteral("不能查明的文件系统（statfs：%1）").arg(QString::fromLocal8Bit(std::strerror(failed)));
    for (const unsigned int k : kLocalKinds)
        if (k == kind)
            return {};
    for (const NetworkKind &k : kNetworkKinds)
        if (k.magic == kind)
            return QStringLiteral("网络文件系统 ") + QString::fromLatin1(k.name);
    return QStringLiteral("未知的文件系统（0x%1）").arg(kind, 0, 16);
}

namespace {

// The journal a copy uses, by where the database's real file lies, the mark in its header and
// the journal the header records. The log's index is memory shared by the copies of one
// computer. A copy through a share opens the database without it (ThroughShareName): SQLite
// refuses it the log, so it runs on the rollback journal (a database on the log was taken back
// at the open, or the open refused), and marks the database (kSharedDatabaseMark). On this
// computer's disk, only a database this program made here (kLocalDatabaseMark, which 数据备份
// carries along) goes on the log. A database with neither mark may be shared by copies of an
// earlier version on other computers, which know nothing of marks: it stays on the rollback
// journal as they keep it, unless it is on the log already (taken there on this computer).
// Before any of this, whatever the journal, a file the journal cannot follow (a second name,
// a mount of its own: JournalIdentityProblem) is refused at the open.
enum class Place { Here, Share, Any };
enum class Mark { None, New, Here, Shared, Any }; // New: an empty file without a mark
enum class Journal { Log, Rollback, Any };

struct JournalRule {
    Place place;
    Mark mark;
    Journal found;
    int writeMark; // written into the header when it holds another (0: none)
    Journal use;
    const char *why; // said once in the program's log ("" for nothing; %1 the share's kind)
};

constexpr JournalRule kJournalRules[] = {
    {Place::Share, Mark::Any, Journal::Any, kSharedDatabaseMark, Journal::Rollback, "数据库文件在%1 上"},
    {Place::Here, Mark::New, Journal::Any, kLocalDatabaseMark, Journal::Log, ""},
    {Place::Here, Mark::Here, Journal::Any, 0, Journal::Log, ""},
    {Place::Here, Mark::None, Journal::Log, kLocalDatabaseMark, Journal::Log, ""},
    {Place::Here, Mark::None, Journal::Rollback, 0, Journal::Rollback,
     "数据库没有本机使用的标记，可能由较早的版本通过网络共享使用，保持回滚日志"},
    {Place::Here, Mark::Shared, Journal::Any, 0, Journal::Rollback, "数据库曾通过网络共享打开，保持回滚日志"},
};

const JournalRule &journalRule(Place place, Mark mark, Journal found)
{
    for (const JournalRule &r : kJournalRules)
        if ((r.place == Place::Any || r.place == place) && (r.mark == Mark::Any || r.mark == mark) &&
            (r.found == Journal::Any || r.found == found))
            return r;
    return kJournalRules[0]; // (every case has its row)
}

} // namespace

QString TfrmData::chooseJournal(QSqlDatabase &db, const QString &file, const QString &network)
{
    sqlite3 *h = SqliteHandle(db);
    QSqlError failure;
    QString failedSql;
    const auto pragma = [&](const QString &sql) {
        QSqlQuery q(db);
        const bool done = q.exec(sql) && q.next();
        if (!done) {
            failure = q.lastError();
            failedSql = sql;
        }
        const QString answer = done ? q.value(0).toString().toLower() : QString();
        q.finish();
        return answer;
    };
    const auto failed = [&] { return FailureOn(db, failure, failedSql).message(); };
    const Place place = network.isEmpty() ? Place::Here : Place::Share;
    Journal use = Journal::Rollback;
    QString why;
    // Looked at again once after taking the log: a copy through the share may have marked the
    // database (and left the log) since it was read here.
    for (int look = 0;; ++look) {
        const QString markText = pragma(QStringLiteral("PRAGMA application_id"));
        const QString pages = markText.isEmpty() ? QString() : pragma(QStringLiteral("PRAGMA page_count"));
        const QString found = pages.isEmpty() ? QString() : pragma(QStringLiteral("PRAGMA journal_mode"));
        if (found.isEmpty())
            return failed();
        const int markValue = markText.toInt();
        const Mark mark = markValue == kLocalDatabaseMark  ? Mark::Here
                          : markValue == kSharedDatabaseMark ? Mark::Shared
                          : markValue == 0 && pages == QLatin1String("0") ? Mark::New
                                                                            : Mark::None;
        const Journal onIt = found == QLatin1String("wal") ? Journal::Log : Journal::Rollback;
        const JournalRule &rule = journalRule(place, mark, onIt);
        if (rule.writeMark != 0 && rule.writeMark != markValue) {
            if (JournalMomentHook && place == Place::Share)
                JournalMomentHook("mark");
            const QString sql = QStringLiteral("PRAGMA application_id=%1").arg(rule.writeMark);
            QSqlQuery q(db);
            if (!q.exec(sql))
                return FailureOn(db, q.lastError(), sql).message();
        }
        use = rule.use;
        why = QString::fromUtf8(rule.why);
        if (place == Place::Share)
            why = why.arg(network);
        if (use == Journal::Log && onIt == Journal::Rollback) {
            if (look > 0) { // taken away again at once: not this time
                use = Journal::Rollback;
                why = QStringLiteral("不能改用预写日志，这次使用回滚日志");
                break;
            }
            if (JournalMomentHook)
                JournalMomentHook("log");
            const QString to = pragma(QStringLiteral("PRAGMA journal_mode=WAL"));
            if (to == QLatin1String("wal")) {
                if (JournalMomentHook)
                    JournalMomentHook("logged");
                continue;
            }
            // (another copy holds the database past the wait: the next open tries again; the
            // refusal goes only into the program's log)
            if (to.isEmpty())
                (void)failed();
            use = Journal::Rollback;
            why = QStringLiteral("不能改用预写日志，这次使用回滚日志");
        } else if (use == Journal::Rollback && onIt == Journal::Log) {
            const QString left = LeaveLog(db, file);
            if (left == kLogRefusedText && place == Place::Here) {
                // Those copies keep it on the log, and no copy through a share can work with it
                // meanwhile (SQLite refuses it the log).
                use = Journal::Log;
                why = QStringLiteral("数据库曾通过网络共享打开，另有程序以预写日志方式打开了它，这次使用预写日志");
            } else if (!left.isEmpty()) {
                return left;
            }
        }
        break;
    }
    // Whatever led here, the connection works with the settings of the journal it reads the
    // database with now (after a read: another copy may have changed the journal meanwhile).
    if (JournalMomentHook)
        JournalMomentHook("settings");
    const QString mode = pragma(QStringLiteral("PRAGMA schema_version")).isEmpty() ? QString()
                                                                                  : pragma(QStringLiteral("PRAGMA journal_mode"));
    if (mode.isEmpty())
        return failed();
    if (mode == QLatin1String("wal")) {
        // Readers (a backup, a report) and one writer work side by side, so a save never
        // waits behind a long read. With every commit synced (FULL), a save reported as done
        // survives a power cut. The log is copied back into the file after a save, not inside
        // its commit (Checkpoint).
        if (h)
            sqlite3_wal_hook(h, &TfrmData::committed, this);
    } else {
        // The folder is synced after the journal goes (EXTRA), so that a save reported as
        // done survives a power cut.
        const QString to = pragma(QStringLiteral("PRAGMA journal_mode=DELETE"));
        if (to != QLatin1String("delete"))
            return to.isEmpty() ? failed() : kLogRefusedText;
        if (h)
            sqlite3_wal_hook(h, nullptr, nullptr);
        if (use == Journal::Log)
            why = QStringLiteral("不能改用预写日志，这次使用回滚日志");
    }
    QSqlQuery sync(db);
    const QString level = QStringLiteral("PRAGMA synchronous=%1").arg(mode == QLatin1String("wal") ? "FULL" : "EXTRA");
    if (!sync.exec(level))
        return FailureOn(db, sync.lastError(), level).message();
    // Said once for each database and choice, not at every reopen; a database on the log on
    // this computer's disk is as always and says nothing.
    if (why.isEmpty())
        return {};
    static QString said;
    const QString line = QStringLiteral("数据库日志方式 %1（%2）-- %3")
                             .arg(mode == QLatin1String("wal") ? QStringLiteral("预写日志 WAL")
                                                               : QStringLiteral("回滚日志 ") + mode.toUpper(),
                                  why, file);
    if (line != said) {
        said = line;
        LogProgramLine(line);
    }
    return {};
}

} // namespace norix
