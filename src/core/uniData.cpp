#include "core/uniData.h"
#include "core/uniDataJournal.h"
#include "core/ChangeStamp.h"
#include "core/LongWorkPump.h"
#include "platform/ProgramLog.h"
#include "platform/WorkProgress.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sqlite3.h>
#include <QSqlResult>
#include <QUrl>

namespace norix {

TfrmData *frmData = nullptr;
void (*JournalMomentHook)(const char *moment) = nullptr;
const char *(*SqliteSourceIdHook)() = nullptr;

TfrmData &Data()
{
    // Lives until the process ends; never destroyed after the SQL driver registry.
    static TfrmData *module = new TfrmData;
    frmData = module;
    return *module;
}

QString BuildConnString(const QString &dbFile)
{
    // A path that holds ";" or a quote, or blanks at its ends, goes in double quotes (a
    // double quote in it doubled), so that no folder name breaks the string.
    QString value = dbFile;
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\'')) ||
        value != value.trimmed()) {
        value.replace(QLatin1String("\""), QLatin1String("\"\""));
        value = QLatin1Char('"') + value + QLatin1Char('"');
    }
    return QStringLiteral("Driver=QSQLITE;Data Source=") + value + QStringLiteral(";");
}

QString ConnStringDatabase(const QString &connString)
{
    // "key=value" parts separated by ";". A value in double or single quotes holds anything
    // but its own quote, which it doubles; an unquoted value (the older form) runs to the
    // next ";" and is trimmed.
    const QString &s = connString;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), i);
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        if (eq < 0)
            break;
        if (semi >= 0 && semi < eq) { // a part without "="
            i = semi + 1;
            continue;
        }
        const QString key = s.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < n && s.at(j).isSpace())
            ++j;
        QString value;
        const bool quoted = j < n && (s.at(j) == QLatin1Char('"') || s.at(j) == QLatin1Char('\''));
        if (quoted) {
            const QChar quote = s.at(j++);
            for (; j < n; ++j) {
                if (s.at(j) != quote) {
                    value += s.at(j);
                } else if (j + 1 < n && s.at(j + 1) == quote) {
                    value += quote;
                    ++j;
                } else {
                    ++j;
                    break;
                }
            }
        }
        const qsizetype next = s.indexOf(QLatin1Char(';'), j);
        const qsizetype end = next < 0 ? n : next;
        if (!quoted)
            value = s.mid(j, end - j).trimmed();
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return value;
        i = end + 1;
    }
    return {};
}

sqlite3 *SqliteHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

namespace {
// The pages a restore copies between two looks at its progress.
constexpr int kRestorePagesPerStep = 256;

// What a failed commit says when nobody can tell whether it was stored.
QString commitUnknownText(const QString &cause)
{
    return QStringLiteral("提交到数据库时出错：%1\n无法确定这次操作是否已完成。请退出并重新启动本程序，再查看数据。").arg(cause);
}

} // namespace

void CheckDataFree()
{
    if (WorkPumping())
        throw DbError(QStringLiteral("数据库正在进行其他操作，请稍后再试。"));
}

TfrmData::TfrmData() : connName(QStringLiteral("norix_main")) {}

TfrmData::~TfrmData()
{
    Close();
    if (QSqlDatabase::contains(connName))
        QSqlDatabase::removeDatabase(connName);
}

QSqlDatabase TfrmData::Db() const { return QSqlDatabase::database(connName, false); }

bool TfrmData::IsOpen() const { return QSqlDatabase::contains(connName) && Db().isOpen(); }

bool TfrmData::IsReadOnly() const
{
    sqlite3 *h = IsOpen() ? SqliteHandle(Db()) : nullptr;
    return h && sqlite3_db_readonly(h, "main") == 1;
}

void TfrmData::Close()
{
    forgetStatements();
    SetShareConnection(nullptr);
    if (!QSqlDatabase::contains(connName))
        return;
    {
        QSqlDatabase db = Db();
        if (db.isOpen()) {
            // The last connection to close copies the log back by itself; another running
            // copy of the program may still have the file open.
            if (depth == 0)
                Checkpoint();
            db.close();
        }
    }
    depth = 0;
    logPages = 0;
}

int TfrmData::committed(void *self, sqlite3 *db, const char *name, int pages)
{
    // Called by SQLite after each commit of the connection, the write lock released.
    auto *data = static_cast<TfrmData *>(self);
    data->logPages = pages;
    if (pages >= 4 * kCheckpointPages) {
        // No idle moment came since the log passed its length: copy it back now, as SQLite
        // would by itself.
        int logged = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        if (rc == SQLITE_OK && logged == copied)
            data->logPages = 0;
    } else if (pages >= kCheckpointPages) {
        data->checkpointWhenIdle();
    }
    return SQLITE_OK;
}

void TfrmData::checkpointWhenIdle()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (checkpointQueued || !app)
        return;
    checkpointQueued = true;
    // The data module lives as long as the process.
    QTimer::singleShot(0, app, [this] {
        checkpointQueued = false;
        if (depth == 0) // else the transaction's commit asks again
            Checkpoint();
    });
}

void TfrmData::Checkpoint()
{
    sqlite3 *h = IsOpen() ? SqliteHandle(Db()) : nullptr;
    if (!h || depth > 0 || WorkPumping() || IsReadOnly()) // the next commit asks again
        return;
    int logged = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(h, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    if (rc != SQLITE_OK) {
        LogProgramLine(QStringLiteral("数据库日志没有写回 [%1] %2 -- %3")
                           .arg(sqlite3_extended_errcode(h))
                           .arg(QString::fromUtf8(sqlite3_errmsg(h)), fileName));
        return;
    }
    // A reader of an older state keeps the pages it needs in the log: the next commit asks
    // again.
    logPages = logged < 0 || logged == copied ? 0 : logged;
}

bool TfrmData::Open(const QString &file, QString *error) { return openImpl(file, false, error); }
bool TfrmData::OpenOrCreate(const QString &file, QString *error) { return openImpl(file, true, error); }

bool TfrmData::OpenConnString(const QString &connString, QString *error)
{
    return openImpl(ConnStringDatabase(connString), false, error);
}

namespace {

// The cause of a failed statement in plain Chinese, from SQLite's result code (primary or
// extended) and the driver's text.
QString causeOf(int sqliteCode, const QString &driverText)
{
    static const QRegularExpression missing(QStringLiteral("no such (table|column): *(\\S+)"));
    switch (sqliteCode & 0xff) { // the primary code of an extended one
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return kDatabaseBusyText;
    case 8:  // SQLITE_READONLY
        return QStringLiteral("数据库文件是只读的，无法保存。");
    case 13: // SQLITE_FULL
        return QStringLiteral("磁盘空间不足，无法保存。");
    case 19: // SQLITE_CONSTRAINT
        if (driverText.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive))
            return QStringLiteral("数据库中已有相同的记录，没有保存。");
        return QStringLiteral("数据不符合数据库的规则，没有保存。");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return kDamagedDatabaseText;
    case 10: // SQLITE_IOERR
        return QStringLiteral("读写数据库文件时出错（磁盘或文件故障）。");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("无法打开数据库文件或它的临时文件（文件夹不存在或不能写入）。");
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("没有访问数据库文件的权限。");
    case 7:  // SQLITE_NOMEM
        return QStringLiteral("内存不足，操作没有完成。");
    case 18: // SQLITE_TOOBIG
        return QStringLiteral("数据太大，无法保存。");
    default:
        break;
    }
    const QRegularExpressionMatch m = missing.match(driverText);
    if (m.hasMatch())
        return (m.captured(1) == QLatin1String("table") ? QStringLiteral("数据库中没有数据表 %1。") : QStringLiteral("数据库中没有字段 %1。"))
            .arg(m.captured(2));
    return QStringLiteral("数据库操作失败。");
}

// Why an existing file cannot be opened as a database, "" when it may be one. Asked of the
// file's modes only: the file may be the program's own open database, and closing any other
// descriptor of it would drop the locks its connection holds (headerProblem reads the rest).
QString fileProblem(const QString &file)
{
    const QFileInfo fi(file);
    if (file.isEmpty() || !fi.exists() || !fi.isFile())
        return QStringLiteral("文件不存在。");
    // As the process's effective user, the one its opens act as.
    if (::faccessat(AT_FDCWD, QFile::encodeName(file).constData(), R_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EPERM ? QStringLiteral("没有读取这个文件的权限。")
                                                 : QStringLiteral("无法读取这个文件。");
    if (fi.size() == 0)
        return QStringLiteral("文件是空的，不是账套数据库。");
    return {};
}

// Why the file a connection has just opened is not a database, "" when its first bytes say
// it is one: read through SQLite's own descriptor of the file, before any page is read.
QString headerProblem(const QSqlDatabase &db)
{
    sqlite3 *h = SqliteHandle(db);
    sqlite3_file *f = nullptr;
    if (!h || sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return {};
    char head[16] = {};
    const int rc = f->pMethods->xRead(f, head, int(sizeof head), 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return QStringLiteral("无法读取这个文件。");
    if (rc == SQLITE_IOERR_SHORT_READ || QByteArray(head, sizeof head) != QByteArray("SQLite format 3\0", 16))
        return QStringLiteral("文件不是数据库文件。");
    return {};
}

} // namespace

DbError SqlFailure(int sqliteCode, const QString &driverText, const QString &statement)
{
    if ((sqliteCode & 0xff) == SQLITE_INTERRUPT) {
        LogProgramLine(QStringLiteral("操作已取消 -- ") + statement);
        return DbError(kCancelledText);
    }
    LogProgramLine(QStringLiteral("数据库错误 [%1] %2 -- %3").arg(sqliteCode).arg(driverText, statement));
    return DbError(causeOf(sqliteCode, driverText));
}

DbError SqlFailure(const QSqlError &error, const QString &statement)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return SqlFailure(ok ? code : 0, error.text(), statement);
}

namespace {

// The name that opens a file read-only as one no process changes ("immutable"): SQLite then
// reads it without the shared memory file of the write-ahead log.
QString immutableName(const QString &file)
{
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?immutable=1");
}

// Why the connection cannot be used, "" when it can: its handle goes to the SQLite library
// the program links (SqliteHandle), so Qt's driver must run on that same library, not on a
// copy of its own.
QString sqliteLibraryProblem(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    const QString driver = q.exec(QStringLiteral("select sqlite_source_id()")) && q.next() ? q.value(0).toString() : QString();
    const char *standIn = SqliteSourceIdHook ? SqliteSourceIdHook() : nullptr;
    const QString linked = QString::fromUtf8(standIn ? standIn : sqlite3_sourceid());
    if (driver == linked)
        return {};
    LogProgramLine(QStringLiteral("SQLite 库不是同一个：Qt 的驱动 %1，本程序 %2").arg(driver, linked));
    return QStringLiteral("Qt 的 SQLite 驱动使用的 SQLite 库与本程序使用的不是同一个，两个库不能共用一个数据库连接，程序不能运行。"
                          "请安装使用系统 SQLite 库的 Qt SQLite 驱动。");
}

// Opens the connection and reads from it once: a file that is not a database, or one another
// program holds past the wait, fails on its first read. A database in write-ahead-log mode
// in a folder that cannot be written cannot make the log's shared memory file; when no
// log is there (so no process writes it) it is opened read-only as it is.
bool openAndRead(QSqlDatabase &db, const QString &file, bool readOnly, bool checkHeader, bool throughShare,
                 QString *error)
{
    const auto failed = [&](const QSqlError &e) {
        const DbError failure = SqlFailure(e, file);
        if (error)
            *error = failure.message();
        return false;
    };
    const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(TfrmData::kBusyTimeoutMs);
    db.setDatabaseName(throughShare ? ThroughShareName(file) : file);
    db.setConnectOptions((readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") : QString()) +
                         (throughShare ? QStringLiteral("QSQLITE_OPEN_URI;") : QString()) + busy);
    const QString probe = QStringLiteral("select count(*) from sqlite_master");
    if (!db.open())
        return failed(db.lastError());
    if (const QString problem = sqliteLibraryProblem(db); !problem.isEmpty()) {
        db.close();
        if (error)
            *error = problem;
        return false;
    }
    if (const QString problem = checkHeader ? headerProblem(db) : QString(); !problem.isEmpty()) {
        db.close();
        if (error)
            *error = problem;
        return false;
    }
    QSqlError failure;
    {
        QSqlQuery q(db);
        if (q.exec(probe))
            return true;
        failure = q.lastError();
    }
    const int code = failure.nativeErrorCode().toInt() & 0xff;
    // the journal's files lie beside the real file, in its folder
    const QString real = RealFile(file);
    const QString folder = QFileInfo(real).absolutePath();
    const bool folderWritable = ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
    if (throughShare && code == SQLITE_CANTOPEN && !readOnly && folderWritable) {
        // The database is on the log: taken back to the rollback journal when no other copy
        // runs on it, else refused. Closing the connection drops whatever lock it holds.
        const QString why = LeaveLog(db, file);
        if (why.isEmpty()) {
            QSqlQuery q(db);
            if (q.exec(probe))
                return true;
            failure = q.lastError();
        }
        db.close();
        if (!why.isEmpty()) {
            LogProgramLine(QStringLiteral("通过网络共享打开数据库：%1 -- %2").arg(why, file));
            if (error)
                *error = why;
            return false;
        }
        return failed(failure);
    }
    db.close();
    // READONLY, CANTOPEN: the log's shared memory file cannot be made in a folder that cannot
    // be written. A copy through a share never reads a frozen file: another computer may be
    // writing it.
    if ((code == 8 || code == 14) && !throughShare && (readOnly || !folderWritable) &&
        !QFileInfo::exists(real + QStringLiteral("-wal"))) {
        db.setDatabaseName(immutableName(file));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;") + busy);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(probe))
                return true;
        }
        db.close();
    }
    if (throughShare && readOnly && code == SQLITE_CANTOPEN) {
        // SQLite refuses the log to a reader through the share
        (void)SqlFailure(failure, file);
        if (error)
            *error = kShareReaderRefusedText;
        return false;
    }
    return failed(failure);
}

} // namespace

bool TfrmData::openImpl(const QString &file, bool create, QString *error)
{
    Close();
    fileName = file;
    // The database the program works on is one file under one name (a file only read, a
    // backup's, may have more).
    QString problem = create ? QString() : fileProblem(file);
    if (problem.isEmpty())
        problem = JournalIdentityProblem(file);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
    const QString network = NotLocalFileSystemOf(file);
    if (!openAndRead(db, file, false, !create, !network.isEmpty(), error))
        return false;
    if (!network.isEmpty())
        SetShareConnection(SqliteHandle(db));
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    q.finish();
    if (const QString problem = IsReadOnly() ? QString() : chooseJournal(db, file, network); !problem.isEmpty()) {
        db.close();
        if (error)
            *error = problem;
        return false;
    }
    return true;
}

bool TfrmData::ReplaceContentWith(const QString &file, QString *error, bool *unknown)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (unknown)
        *unknown = false;
    if (!IsOpen())
        return fail(QStringLiteral("数据库没有连接。"));
    if (depth > 0 || WorkPumping())
        return fail(QStringLiteral("数据库操作还没有完成，请稍后再试。"));
    forgetStatements();
    ReadOnlyConnection source(file);
    QString why;
    if (!source.Open(&why))
        return fail(why);
    sqlite3 *from = SqliteHandle(source.Db());
    sqlite3 *to = SqliteHandle(Db());
    if (!from || !to)
        return fail(QStringLiteral("数据库操作失败。"));
    // One step copies every page in one write transaction of the open database, which takes
    // its write lock (waiting the busy time for a save of another process) and commits it
    // whole or not at all.
    int rc = SQLITE_OK;
    QString text;
    bool allCopied = false; // every page copied: a failure after it is the commit's
    sqlite3_backup *copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy) {
        rc = sqlite3_extended_errcode(to);
        text = QString::fromUtf8(sqlite3_errmsg(to));
    } else {
        // Stepped a few pages at a time for the shown progress: the write transaction stays
        // open from the first step to the last, and a stop rolls it back (finish before done).
        LongWorkPump pump(Db());
        const QString doing = QStringLiteral("正在恢复数据……");
        int stepped = SQLITE_OK;
        do {
            if (!ShownWorkProgress()) {
                stepped = sqlite3_backup_step(copy, -1);
            } else if (sqlite3_backup_pagecount(copy) > 0 && sqlite3_backup_remaining(copy) <= kRestorePagesPerStep) {
                // The last step copies the last pages and commits the whole copy (the log
                // written and synced), which cannot be stopped: on a thread of its own while
                // the window paints, no stop offered meanwhile.
                pump.RunStepAside([&] { stepped = sqlite3_backup_step(copy, -1); });
            } else {
                stepped = sqlite3_backup_step(copy, kRestorePagesPerStep);
            }
            const int pages = sqlite3_backup_pagecount(copy);
            WorkStep(doing, pages - sqlite3_backup_remaining(copy), pages);
        } while (stepped == SQLITE_OK && pump.Turn());
        allCopied = sqlite3_backup_pagecount(copy) > 0 && sqlite3_backup_remaining(copy) == 0;
        const int finished = sqlite3_backup_finish(copy);
        if (pump.Stopped() && stepped == SQLITE_OK) {
            LogProgramLine(QStringLiteral("操作已取消 -- copy of %1 into %2").arg(file, fileName));
            return fail(QStringLiteral("恢复已取消，数据没有改变。"));
        }
        if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
            rc = stepped != SQLITE_DONE ? stepped : finished;
            text = QString::fromUtf8(sqlite3_errmsg(to));
        } else if (ShownWorkProgress()) {
            // The whole content now stands in the log: copying it back into the file (and
            // syncing the file) takes about as long as the copy, so it runs aside too, while
            // the window paints, instead of at the first idle moment after the dialog.
            int logged = 0, copied = 0;
            pump.RunStepAside([&] { sqlite3_wal_checkpoint_v2(to, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied); });
            logPages = logged < 0 || logged == copied ? 0 : logged;
        }
    }
    if (rc == SQLITE_OK) {
        // The whole content went through the log.
        checkpointWhenIdle();
        return true;
    }
    // Told as a statement of the open database is told (and logged).
    const QString cause = SqlFailure(rc, text, QStringLiteral("copy of %1 into %2").arg(file, fileName), to).message();
    if (allCopied && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
        // The commit failed after it may have written itself whole (the log's last sync, the
        // folder's after the journal went): the database is opened anew so that every copy
        // reads the same from now on, but whether it holds the restore nobody can tell here.
        settleFailedCommit();
        if (unknown)
            *unknown = true;
        return fail(commitUnknownText(cause));
    }
    return fail(cause);
}

// A prepared statement of the data module, kept by its text. While a query returned by
// Exec reads it, it is lent; when that query's last copy goes, it is reset (its read of the
// database ends) and free again.
struct TfrmData::Statement {
    QSqlQuery query;
    bool lent = false;
};

namespace {

// The result behind a query that Exec returns for a kept statement: it reads the kept
// query, and gives the statement back when the last copy of the returned query goes.
class LentResult final : public QSqlResult {
public:
    explicit LentResult(std::shared_ptr<TfrmData::Statement> s) : QSqlResult(s->query.driver()), st(std::move(s))
    {
        st->lent = true;
        setForwardOnly(true);
        setQuery(q().lastQuery());
        setSelect(q().isSelect());
        setActive(q().isActive());
        setAt(q().at());
    }
    ~LentResult() override
    {
        st->query.finish();
        st->lent = false;
    }
    QVariant handle() const override { return q().result() ? q().result()->handle() : QVariant(); }

protected:
    QVariant data(int i) override { return q().value(i); }
    bool isNull(int i) override { return q().isNull(i); }
    bool reset(const QString &) override
    {
        setLastError(QSqlError(QStringLiteral("a statement of the data module runs through Exec only"), QString(),
                               QSqlError::StatementError));
        return false;
    }
    bool fetch(int i) override { return moved(q().seek(i)); }
    bool fetchFirst() override { return moved(q().at() == QSql::BeforeFirstRow ? q().next() : q().first()); }
    bool fetchNext() override { return moved(q().next()); }
    bool fetchPrevious() override { return moved(q().previous()); }
    bool fetchLast() override { return moved(q().last()); }
    int size() override { return q().size(); }
    int numRowsAffected() override { return q().numRowsAffected(); }
    QSqlRecord record() const override { return q().record(); }
    QVariant lastInsertId() const override { return q().lastInsertId(); }
    void detachFromResultSet() override { q().finish(); }

private:
    QSqlQuery &q() const { return st->query; }
    bool moved(bool ok)
    {
        setAt(q().at());
        if (!ok && q().lastError().isValid())
            setLastError(q().lastError());
        return ok;
    }
    std::shared_ptr<TfrmData::Statement> st;
};

// More distinct statements than this and the free ones are prepared anew when next used.
constexpr int kMaxKeptStatements = 500;

// A statement that reads every column of a table ("select *", "t.*"): when the table
// changes, SQLite prepares it again with another number of columns, which the driver does
// not expect of a statement it runs again. Such statements are not kept.
bool readsEveryColumn(const QString &sql)
{
    static const QRegularExpression wildcard(QStringLiteral("(?:[,.]|\\b(?:select|distinct|all|returning))\\s*\\*"),
                                             QRegularExpression::CaseInsensitiveOption);
    return sql.contains(QLatin1Char('*')) && wildcard.match(sql).hasMatch();
}

} // namespace

std::shared_ptr<TfrmData::Statement> TfrmData::prepared(const QString &sql) const
{
    if (const auto it = statements.constFind(sql); it != statements.constEnd())
        return (*it)->lent ? nullptr : *it;
    if (readsEveryColumn(sql))
        return nullptr;
    if (statements.size() >= kMaxKeptStatements)
        statements.removeIf([](const auto &it) { return !it.value()->lent; });
    auto st = std::make_shared<Statement>();
    st->query = QSqlQuery(Db());
    st->query.setForwardOnly(true);
    if (!st->query.prepare(sql))
        throw FailureOn(Db(), st->query.lastError(), sql);
    statements.insert(sql, st);
    return st;
}

namespace {
// Counts the closings and restores of the data module's database (DataChangeStamp).
quint64 generation = 0;
} // namespace

ChangeStamp DataChangeStamp()
{
    ChangeStamp s;
    s.generation = generation;
    TfrmData &d = Data();
    if (sqlite3 *db = d.IsOpen() ? SqliteHandle(d.Db()) : nullptr) {
        QSqlQuery q = d.Exec(QStringLiteral("PRAGMA data_version"));
        s.dataVersion = q.next() ? q.value(0).toLongLong() : -1;
        s.changes = sqlite3_total_changes64(db);
    }
    return s;
}

// A statement still being read stays with its query and goes with it. The statements go
// when the database is closed or its content replaced: what was read before no longer holds.
void TfrmData::forgetStatements() const
{
    ++generation;
    for (const std::shared_ptr<Statement> &st : std::as_const(statements))
        if (!st->lent)
            st->query.finish();
    statements.clear();
}

QSqlQuery TfrmData::Exec(const QString &sql, const SqlArgs &args) const
{
    if (!IsOpen())
        throw DbError(QStringLiteral("数据库没有连接。"));
    CheckDataFree();
    std::shared_ptr<Statement> st = prepared(sql);
    if (!st) {
        // The kept statement is still being read (the same text inside its own loop), or
        // the statement is not kept.
        QSqlQuery q(Db());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw FailureOn(Db(), q.lastError(), sql);
        for (int i = 0; i < args.size(); ++i)
            q.bindValue(i, args.at(i));
        if (!q.exec())
            throw FailureOn(Db(), q.lastError(), sql);
        return q;
    }
    QSqlQuery &q = st->query;
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, args.at(i));
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        q.finish();
        statements.remove(sql);
        throw FailureOn(Db(), error, sql);
    }
    return QSqlQuery(new LentResult(std::move(st)));
}

bool TfrmData::TryExec(const QString &sql, const SqlArgs &args, QString *error) const
{
    try {
        Exec(sql, args);
        return true;
    } catch (const DbError &e) {
        if (error) *error = e.message();
        return false;
    }
}

void TfrmData::Begin(LongWorkPump *aside)
{
    // The outermost transaction takes the write lock at once (BEGIN IMMEDIATE), so that
    // another process saving at the same time waits for it (the busy time) instead of
    // failing halfway through its save; inner ones are savepoints. A database that cannot
    // be written takes no write lock: its transactions read, and a write in them fails.
    if (depth == 0) {
        const QString begin = IsReadOnly() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
        if (aside)
            aside->RunAside(begin);
        else
            Exec(begin);
    } else
        Exec(QStringLiteral("SAVEPOINT norix_sp%1").arg(depth + 1));
    ++depth;
}

void TfrmData::Commit(LongWorkPump *aside)
{
    if (depth <= 0)
        return;
    if (depth > 1) {
        Exec(QStringLiteral("RELEASE SAVEPOINT norix_sp%1").arg(depth));
        --depth;
        return;
    }
    try {
        if (aside)
            aside->RunAside(QStringLiteral("COMMIT"));
        else
            Exec(QStringLiteral("COMMIT"));
    } catch (const DbError &e) {
        sqlite3 *h = SqliteHandle(Db());
        const int code = h ? sqlite3_extended_errcode(h) & 0xff : 0;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw; // nothing written: the transaction is still open and goes back
        if (!settleFailedCommit())
            throw CommitFailed(commitUnknownText(e.message()), false);
        throw CommitFailed(e.message());
    }
    --depth;
}

bool TfrmData::settleFailedCommit()
{
    // The commit may have written part of itself: frames in the log that were never synced
    // (and that a crash or the next copy to open the log would take for a commit), or a
    // journal that rolls it back at the next open. A clean close drops the unsynced frames
    // (the log is copied back up to the last good commit), and a commit after the reopen
    // writes over any that another copy's open log still holds, so what the database holds
    // from here on is what every copy and every restart will read. False when that could not
    // be done: the database did not open again, or the log could not be written over.
    const QString file = fileName;
    Rollback();
    Close();
    QString why;
    if (!Open(file, &why)) {
        LogProgramLine(QStringLiteral("提交失败后无法重新打开数据库：%1 -- %2").arg(why, file));
        return false;
    }
    sqlite3 *h = SqliteHandle(Db());
    QSqlQuery q(Db());
    if (!h || IsReadOnly() || !q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next())
        return h && IsReadOnly();
    if (q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return true; // the journal of the failed commit was rolled back by the open
    q.finish();
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next()) {
        const int version = q.value(0).toInt();
        q.finish();
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            if (q.exec(QStringLiteral("PRAGMA user_version=%1").arg(version)) && q.exec(QStringLiteral("COMMIT")))
                return true;
            q.exec(QStringLiteral("ROLLBACK"));
        }
    }
    LogProgramLine(QStringLiteral("数据库错误 [%1] %2 -- 提交失败后重写日志 %3")
                       .arg(sqlite3_extended_errcode(h))
                       .arg(QString::fromUtf8(sqlite3_errmsg(h)), file));
    return false;
}

void TfrmData::Rollback()
{
    if (depth <= 0)
        return;
    const int level = depth--;
    // A statement that failed as interrupted, or a commit that failed, may have rolled the
    // whole transaction back already.
    if (sqlite3 *h = level == 1 && IsOpen() ? SqliteHandle(Db()) : nullptr; h && sqlite3_get_autocommit(h))
        return;
    try {
        if (level == 1) {
            Exec(QStringLiteral("ROLLBACK"));
        } else {
            const QString sp = QStringLiteral("norix_sp%1").arg(level);
            Exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
            Exec(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        }
    } catch (const DbError &) {
        // Nothing to roll back when SQLite has already rolled the transaction back.
    }
}

ReadOnlyConnection::ReadOnlyConnection(const QString &file) : file(file)
{
    static QAtomicInt counter;
    name = QStringLiteral("norix_readonly_%1").arg(counter.fetchAndAddRelaxed(1));
}

ReadOnlyConnection::~ReadOnlyConnection()
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool ReadOnlyConnection::Open(QString *error)
{
    const QString problem = fileProblem(file);
    if (!problem.isEmpty()) {
        if (error) *error = problem;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (!openAndRead(db, file, true, true, !NotLocalFileSystemOf(file).isEmpty(), error))
        return false;
    return true;
}

QSqlDatabase ReadOnlyConnection::Db() const { return QSqlDatabase::database(name, false); }

DbTransaction::DbTransaction(TfrmData &d, LongWorkPump *a) : data(d), aside(a) { data.Begin(aside); }

DbTransaction::~DbTransaction()
{
    if (!done)
        data.Rollback();
}

void DbTransaction::commit(const std::function<bool()> &stored)
{
    try {
        data.Commit(aside);
    } catch (const CommitFailed &e) {
        done = true; // rolled back and the connection opened anew
        if (!stored || !e.Settled())
            throw;
        bool there = false;
        try {
            there = data.IsOpen() && stored();
        } catch (const DbError &) {
            throw CommitFailed(commitUnknownText(e.message()), false);
        }
        if (!there)
            throw;
        LogProgramLine(QStringLiteral("提交报告失败，但写入的内容已在数据库中：") + e.message() + QStringLiteral(" -- ") +
                       data.FileName());
        return;
    }
    done = true;
}

bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString QuoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace norix
