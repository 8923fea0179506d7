#include "core/uniData.h"
#include "platform/ProgramLog.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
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

namespace {

// The cause of a failed statement in plain Chinese, from SQLite's result code (primary or
// extended) and the driver's text.
QString causeOf(int sqliteCode, const QString &driverText)
{
    static const QRegularExpression missing(QStringLiteral("no such (table|column): *(\\S+)"));
    switch (sqliteCode & 0xff) { // the primary code of an extended one
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return QStringLiteral("数据库正被其他程序使用，请稍后再试。");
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
        return QStringLiteral("数据库文件已损坏，请用备份恢复。");
    case 10: // SQLITE_IOERR
        return QStringLiteral("读写数据库文件时出错（磁盘或文件故障）。");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("无法打开数据库文件或它的临时文件（文件夹不存在或不能写入）。");
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("没有访问数据库文件的权限。");
    case 7:  // SQLITE_NOMEM
        return QStringLiteral("内存不足，操作没有完成。");
    case 9:  // SQLITE_INTERRUPT
        return QStringLiteral("数据库操作被中断。");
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

// Why an existing file cannot be opened as a database, "" when it may be one.
QString fileProblem(const QString &file)
{
    const QFileInfo fi(file);
    if (file.isEmpty() || !fi.exists() || !fi.isFile())
        return QStringLiteral("文件不存在。");
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? QStringLiteral("没有读取这个文件的权限。")
                                                 : QStringLiteral("无法读取这个文件。");
    char head[16] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n == 0)
        return QStringLiteral("文件是空的，不是账套数据库。");
    if (n != ssize_t(sizeof head) || QByteArray(head, sizeof head) != QByteArray("SQLite format 3\0", 16))
        return QStringLiteral("文件不是数据库文件。");
    return {};
}

} // namespace

DbError SqlFailure(const QSqlError &error, const QString &statement)
{
    LogProgramLine(QStringLiteral("数据库错误 [%1] %2 -- %3").arg(error.nativeErrorCode(), error.text(), statement));
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return DbError(causeOf(ok ? code : 0, error.databaseText()));
}

bool TfrmData::openImpl(const QString &file, bool create, QString *error)
{
    Close();
    fileName = file;
    if (!create) {
        const QString problem = fileProblem(file);
        if (!problem.isEmpty()) {
            if (error) *error = problem;
            return false;
        }
    }
    QSqlDatabase db = QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        const DbError failed = SqlFailure(db.lastError(), file);
        if (error) *error = failed.message();
        return false;
    }
    // A file that is not a database, or one another program holds past the wait, fails on
    // its first read.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const DbError failed = SqlFailure(q.lastError(), file);
        if (error) *error = failed.message();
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
        throw DbError(QStringLiteral("数据库没有连接。"));
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw SqlFailure(q.lastError(), sql);
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, args.at(i));
    if (!q.exec())
        throw SqlFailure(q.lastError(), sql);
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
