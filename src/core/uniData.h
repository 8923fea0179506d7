#pragma once
// The data module: the one SQLite connection of the program and the statement helpers
// every routine runs its SQL through. Values always go in as bound parameters.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include "core/NorixError.h"
#include <QHash>
#include <memory>

namespace norix {

using SqlArgs = QVariantList;

// A database error (malformed statement, missing table or column, constraint, I/O).
class DbError : public NorixError {
public:
    using NorixError::NorixError;
};

// Connection string handed to the report engine and to plug-ins: names the driver and the file.
QString BuildConnString(const QString &dbFile);
// The database file named by a connection string ("" when none).
QString ConnStringDatabase(const QString &connString);

class TfrmData {
public:
    TfrmData();
    ~TfrmData();
    TfrmData(const TfrmData &) = delete;
    TfrmData &operator=(const TfrmData &) = delete;

    // Opens an existing database file. A missing file or one that is not an SQLite
    // database fails; nothing is created. On failure *error holds the reason.
    bool Open(const QString &file, QString *error = nullptr);
    // Opens (creating it) a database file; used only by database creation.
    bool OpenOrCreate(const QString &file, QString *error = nullptr);
    // Opens the database named by a connection string.
    bool OpenConnString(const QString &connString, QString *error = nullptr);
    void Close();
    bool IsOpen() const;
    QString FileName() const { return fileName; }
    QSqlDatabase Db() const;

    // Runs a statement with bound values; throws DbError on failure. For a select, the
    // returned query is positioned before the first row. Each distinct statement text is
    // prepared once and kept: the returned query reads it, and when it goes the statement
    // is reset for the next call. A statement whose result is still being read when the
    // same text runs again gets a query of its own, and so does one that reads every
    // column ("*"), whose columns change with its tables.
    QSqlQuery Exec(const QString &sql, const SqlArgs &args = {}) const;
    // Runs a statement; false (and *error) on failure instead of throwing.
    bool TryExec(const QString &sql, const SqlArgs &args = {}, QString *error = nullptr) const;

    // Transaction nesting (savepoints); see DbTransaction.
    void Begin();
    void Commit();
    void Rollback();
    int TransactionDepth() const { return depth; }

    static constexpr int kBusyTimeoutMs = 5000;

    struct Statement;

private:
    bool openImpl(const QString &file, bool create, QString *error);
    std::shared_ptr<Statement> prepared(const QString &sql) const;
    void forgetStatements() const;
    mutable QHash<QString, std::shared_ptr<Statement>> statements;
    QString connName;
    QString fileName;
    int depth = 0;
};

// The one data module of the program.
TfrmData &Data();
extern TfrmData *frmData;

// A transaction that rolls back unless committed. Nests: an inner one is a savepoint.
class DbTransaction {
public:
    explicit DbTransaction(TfrmData &data = Data());
    ~DbTransaction();
    void commit();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

private:
    TfrmData &data;
    bool done = false;
};

// True for a plain SQL identifier (letters, digits, "_", not starting with a digit);
// names from stored layouts are checked with it before they go into a statement.
bool IsPlainIdentifier(const QString &name);
// A quoted identifier, for names that are not plain ("单据内码" -> "\"单据内码\"").
QString QuoteIdentifier(const QString &name);

} // namespace norix
