#pragma once
// The data module: the one SQLite connection of the program and the statement helpers
// every routine runs its SQL through. Values always go in as bound parameters.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include "core/NorixError.h"
#include <QHash>
#include <functional>
#include <memory>

class QSqlError;
struct sqlite3;

namespace norix {

class LongWorkPump;

using SqlArgs = QVariantList;

// A database error (malformed statement, missing table or column, constraint, I/O). A
// failed statement carries its cause in plain Chinese (SqlFailure); the statement and the
// driver's text go to the program's log (platform/ProgramLog.h), never into a message.
class DbError : public NorixError {
public:
    using NorixError::NorixError;
};

// A commit that failed (other than for a lock) after it may have written part of itself:
// the data module has rolled it back and opened the database anew, so that what is there is
// what every copy reads from now on. Whether the transaction's rows are there is told by
// looking for them (DbTransaction::commit). When the database could not be opened anew, or
// what it holds not made the same for every copy (the disk stays full), nobody can tell
// until the program starts again: the error says so and asks for a restart (not Settled).
class CommitFailed : public DbError {
public:
    explicit CommitFailed(const QString &message, bool settled = true) : DbError(message), settled(settled) {}
    bool Settled() const { return settled; }

private:
    bool settled;
};

// The error of a failed statement (or open) on any connection: writes the driver's text and
// the statement (or file) to the program's log and carries the cause in plain Chinese, read
// from SQLite's result code ("database is locked" -> "数据库正被其他程序使用，请稍后再试。").
// A statement interrupted because the user stopped the work (SQLITE_INTERRUPT) is a cancel:
// the log says it was cancelled and the error carries kCancelledText, never a database error.
DbError SqlFailure(const QSqlError &error, const QString &statement);
DbError SqlFailure(int sqliteCode, const QString &driverText, const QString &statement);
// The same for a statement of the connection `on`: where that is the data module's, opened
// through a share, and the database's header records the log, an "unable to open" is the log
// another copy has taken, and the error says so.
DbError SqlFailure(int sqliteCode, const QString &driverText, const QString &statement, sqlite3 *on);
inline const QString kCancelledText = QStringLiteral("操作已取消。");
// The cause SqlFailure gives for a damaged database file (or one that is no database).
inline const QString kDamagedDatabaseText = QStringLiteral("数据库文件已损坏，请用备份恢复。");

// Connection string handed to the report engine and to plug-ins: names the driver and the
// file ("Driver=QSQLITE;Data Source=<file>;", the file in double quotes when it holds ";",
// a quote or blanks at its ends).
QString BuildConnString(const QString &dbFile);
// The database file named by a connection string ("" when none); reads quoted and
// unquoted values.
QString ConnStringDatabase(const QString &connString);

// "" when the database file (links followed; for a file still to be made, its folder) is
// proven to lie on a disk of this computer (by its file system's kind), else what it lies on
// instead ("网络文件系统 NFS", an unknown kind, a statfs that fails): a database there is
// opened through the share's file system, on the rollback journal.
QString NotLocalFileSystemOf(const QString &file);

// The application ids in the database file's header that say where the database is used.
// A copy opening it through a network share writes kSharedDatabaseMark ("nxSH"): it stays on
// the rollback journal on this computer's disk too. A database made on this computer's disk
// (or found on the log there) carries kLocalDatabaseMark ("nxLC") and goes on the log. One
// with neither (an earlier version's, maybe shared) stays on the rollback journal. `vacuum
// into` carries the mark with the content, and a restore keeps the database's own.
constexpr int kSharedDatabaseMark = 0x6E785348;
constexpr int kLocalDatabaseMark = 0x6E784C43;

// Opens a read-only SQLite connection of its own to a database file (SQLite's open; the
// caller closes *db, also after a failure), through the share's file system when the file
// is on a network share, so that no connection of a copy there uses the log's index.
int OpenReadOnlySqlite(const QString &file, sqlite3 **db);

// SQLite's own handle of an open connection (nullptr for none), for what Qt does not offer.
// A connection opens only when Qt's driver runs on the SQLite library the program links.
sqlite3 *SqliteHandle(const QSqlDatabase &db);

// For tests: when set, called at the moments of an open where another copy opening the same
// database matters most: "mark" (a copy through a share about to write its mark), "log" (a
// copy on this computer's disk about to take the log), "logged" (that copy has taken it, and
// nothing has read the database since), "leave" (each try to leave the log) and "settings"
// (the journal chosen, about to be read again for its settings).
extern void (*JournalMomentHook)(const char *moment);

// For tests only: the test programs set these (tests/common/start/), the program never does.
// FileSystemHook, when it returns true, answers for NotLocalFileSystemOf (*where: "" for a disk
// of this computer); StatfsHook gets the kind statfs gave for a path and may put another in its
// place, or return an errno for a statfs that fails (0 to go on); SqliteSourceIdHook, when it
// returns a text, stands for the id of the SQLite library the program links.
extern bool (*FileSystemHook)(QString *where);
extern int (*StatfsHook)(unsigned int *kind);
extern const char *(*SqliteSourceIdHook)();

class TfrmData {
public:
    TfrmData();
    ~TfrmData();
    TfrmData(const TfrmData &) = delete;
    TfrmData &operator=(const TfrmData &) = delete;

    // Opens an existing database file. A missing file or one that is not an SQLite
    // database fails; nothing is created. On failure *error holds the cause in plain
    // Chinese (missing, empty, not a database, not readable, in use past the wait ...).
    bool Open(const QString &file, QString *error = nullptr);
    // Opens (creating it) a database file; used only by database creation.
    bool OpenOrCreate(const QString &file, QString *error = nullptr);
    // Opens the database named by a connection string.
    bool OpenConnString(const QString &connString, QString *error = nullptr);
    void Close();
    bool IsOpen() const;
    // True when the open database cannot be written (opened read-only, or a file this
    // process may not write).
    bool IsReadOnly() const;
    QString FileName() const { return fileName; }
    QSqlDatabase Db() const;

    // Runs a statement with bound values; throws DbError (the cause in Chinese; the
    // statement and the driver's text logged) on failure. For a select, the returned query
    // is positioned before the first row. Each distinct statement text is
    // prepared once and kept: the returned query reads it, and when it goes the statement
    // is reset for the next call. A statement whose result is still being read when the
    // same text runs again gets a query of its own, and so does one that reads every
    // column ("*"), whose columns change with its tables.
    QSqlQuery Exec(const QString &sql, const SqlArgs &args = {}) const;
    // Runs a statement; false (and *error) on failure instead of throwing.
    bool TryExec(const QString &sql, const SqlArgs &args = {}, QString *error = nullptr) const;

    // Replaces the whole content of the open database with that of a database file (one
    // checked before, of the same page size), in one write transaction under the
    // database's write lock (SQLite's online backup): another process saving meanwhile
    // waits for it, one reading goes on with what it read, and both go on with the new
    // content afterwards. False (and *error, the cause in Chinese; SQLite's text logged)
    // when it could not: the database is then as it was. When the commit failed after every
    // page was copied, nobody can tell whether the content is in place: *unknown is set and
    // the error asks for a restart.
    bool ReplaceContentWith(const QString &file, QString *error = nullptr, bool *unknown = nullptr);

    // Transaction nesting (BEGIN IMMEDIATE outside, savepoints inside); see DbTransaction.
    // With `aside`, the outermost BEGIN and COMMIT run on its thread while the window paints.
    void Begin(LongWorkPump *aside = nullptr);
    void Commit(LongWorkPump *aside = nullptr);
    void Rollback();
    int TransactionDepth() const { return depth; }

    // Copies the pages the write-ahead log holds into the database file, as far as no
    // reader still needs them (SQLite's PASSIVE checkpoint), so that the log stays short.
    // A commit never does it: after a write has committed, it runs when the event loop is
    // next idle, once the log has grown past kCheckpointPages, and when the database
    // closes. Without an event loop (a batch of writes in one call) a commit does it once
    // the log has grown past four times that. Failure only goes to the program's log: what
    // was committed stays in the log, read as part of the database.
    void Checkpoint();
    // The log's length, in pages, after the last commit of this connection.
    int LogPages() const { return logPages; }

    static constexpr int kBusyTimeoutMs = 5000;
    static constexpr int kCheckpointPages = 1000;

    struct Statement;

private:
    bool openImpl(const QString &file, bool create, QString *error);
    // "" or why it does not open; `network` names the share's file system ("" for this disk)
    QString chooseJournal(QSqlDatabase &db, const QString &file, const QString &network);
    std::shared_ptr<Statement> prepared(const QString &sql) const;
    void forgetStatements() const;
    bool settleFailedCommit();
    static int committed(void *self, sqlite3 *db, const char *name, int pages);
    void checkpointWhenIdle();
    mutable QHash<QString, std::shared_ptr<Statement>> statements;
    QString connName;
    QString fileName;
    int depth = 0;
    int logPages = 0;
    bool checkpointQueued = false;
};

// The one data module of the program.
TfrmData &Data();
extern TfrmData *frmData;

// A transaction that rolls back unless committed. Nests: an inner one is a savepoint. The
// outermost one holds the database's write lock from its start (another process that
// saves waits for it up to the busy time), so it is meant for writing: a save, delete or
// status change, and the ids and numbers it draws (DrawNewBill). Long work begins and
// commits it `aside` (TfrmData::Begin).
class DbTransaction {
public:
    explicit DbTransaction(TfrmData &data = Data(), LongWorkPump *aside = nullptr);
    ~DbTransaction();
    // Commits. A commit that fails throws; when it failed after writing (CommitFailed), the
    // database has been opened anew and `stored`, when given, looks there for what the
    // transaction wrote: found, the commit counts as done (and says nothing), else the
    // failure is thrown. Never "failed" for rows that are stored, nor done for rows that
    // are not: where nobody can tell, the error asks for a restart.
    void commit(const std::function<bool()> &stored = {});
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

private:
    TfrmData &data;
    LongWorkPump *aside;
    bool done = false;
};

// A connection of its own to a database file that can only read it (opened read-only): the
// report engine's queries and the check of a backup copy run on one. Closed and removed
// when it goes. A database in write-ahead-log mode in a folder that cannot be written is
// read as it is, as the data module reads it.
class ReadOnlyConnection {
public:
    explicit ReadOnlyConnection(const QString &file);
    ~ReadOnlyConnection();
    ReadOnlyConnection(const ReadOnlyConnection &) = delete;
    ReadOnlyConnection &operator=(const ReadOnlyConnection &) = delete;
    // False (and *error, the cause in Chinese; SQLite's text logged) when the file is missing or
    // cannot be opened and read as a database.
    bool Open(QString *error = nullptr);
    QSqlDatabase Db() const;

private:
    QString file;
    QString name;
};

// True for a plain SQL identifier (letters, digits, "_", not starting with a digit);
// names from stored layouts are checked with it before they go into a statement.
bool IsPlainIdentifier(const QString &name);
// A quoted identifier, for names that are not plain ("单据内码" -> "\"单据内码\"").
QString QuoteIdentifier(const QString &name);

} // namespace norix
