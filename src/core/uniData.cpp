#include "core/uniData.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlRecord>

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
    return QStringLiteral("Driver=QSQLITE;Data Source=") + dbFile + QStringLiteral(";");
}

QString ConnStringDatabase(const QString &connString)
{
    const QStringList parts = connString.split(QLatin1Char(';'));
    for (const QString &p : parts) {
        const int eq = p.indexOf(QLatin1Char('='));
        if (eq > 0 && p.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return p.mid(eq + 1).trimmed();
    }
    return {};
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
    Exec(QStringLiteral("SAVEPOINT norix_sp%1").arg(depth + 1));
    ++depth;
}

void TfrmData::Commit()
{
    if (depth <= 0)
        return;
    Exec(QStringLiteral("RELEASE SAVEPOINT norix_sp%1").arg(depth));
    --depth;
}

void TfrmData::Rollback()
{
    if (depth <= 0)
        return;
    const QString sp = QStringLiteral("norix_sp%1").arg(depth);
    --depth;
    try {
        Exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        Exec(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    } catch (const DbError &) {
        // The savepoint is gone when SQLite has already rolled the transaction back.
    }
}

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
