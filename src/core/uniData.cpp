#include "core/uniData.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>
#include <sqlite3.h>

namespace norix {

TfrmData *frmData = nullptr;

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
    if (!QSqlDatabase::contains(connName))
        return;
    {
        QSqlDatabase db = Db();
        if (db.isOpen())
            db.close();
    }
    depth = 0;
}

bool TfrmData::Open(const QString &file, QString *error) { return openImpl(file, false, error); }
bool TfrmData::OpenOrCreate(const QString &file, QString *error) { return openImpl(file, true, error); }

bool TfrmData::OpenConnString(const QString &connString, QString *error)
{
    return openImpl(ConnStringDatabase(connString), false, error);
}

static bool looksLikeSqlite(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (f.size() == 0)
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool TfrmData::openImpl(const QString &file, bool create, QString *error)
{
    Close();
    fileName = file;
    if (!create) {
        QFileInfo fi(file);
        if (file.isEmpty() || !fi.exists() || !fi.isFile()) {
            if (error) *error = QStringLiteral("database file not found: ") + file;
            return false;
        }
        if (!looksLikeSqlite(file)) {
            if (error) *error = QStringLiteral("not a database file: ") + file;
            return false;
        }
    }
    QSqlDatabase db = QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    // A file that is not a database fails on its first read.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        if (error) *error = q.lastError().text();
        q.finish();
        db.close();
        return false;
    }
    q.finish();
    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    return true;
}

QSqlQuery TfrmData::Exec(const QString &sql, const SqlArgs &args) const
{
    if (!IsOpen())
        throw DbError(QStringLiteral("the database is not open"));
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text() + QStringLiteral(" -- ") + sql);
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, args.at(i));
    if (!q.exec())
        throw DbError(q.lastError().text() + QStringLiteral(" -- ") + sql);
    return q;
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

void TfrmData::Begin()
{
    // The outermost transaction takes the write lock at once (BEGIN IMMEDIATE), so that
    // another process saving at the same time waits for it (the busy time) instead of
    // failing halfway through its save; inner ones are savepoints. A database that cannot
    // be written takes no write lock: its transactions read, and a write in them fails.
    if (depth == 0)
        Exec(IsReadOnly() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    else
        Exec(QStringLiteral("SAVEPOINT norix_sp%1").arg(depth + 1));
    ++depth;
}

void TfrmData::Commit()
{
    if (depth <= 0)
        return;
    Exec(depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT norix_sp%1").arg(depth));
    --depth;
}

void TfrmData::Rollback()
{
    if (depth <= 0)
        return;
    const int level = depth--;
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
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        if (error) *error = QStringLiteral("database file not found: ") + file;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(TfrmData::kBusyTimeoutMs));
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    return true;
}

QSqlDatabase ReadOnlyConnection::Db() const { return QSqlDatabase::database(name, false); }

DbTransaction::DbTransaction(TfrmData &d) : data(d) { data.Begin(); }

DbTransaction::~DbTransaction()
{
    if (!done)
        data.Rollback();
}

void DbTransaction::commit()
{
    data.Commit();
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
