#include "core/uniData.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QSqlResult>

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
    forgetStatements();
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
        throw DbError(st->query.lastError().text() + QStringLiteral(" -- ") + sql);
    statements.insert(sql, st);
    return st;
}

// A statement still being read stays with its query and goes with it.
void TfrmData::forgetStatements() const
{
    for (const std::shared_ptr<Statement> &st : std::as_const(statements))
        if (!st->lent)
            st->query.finish();
    statements.clear();
}

QSqlQuery TfrmData::Exec(const QString &sql, const SqlArgs &args) const
{
    if (!IsOpen())
        throw DbError(QStringLiteral("the database is not open"));
    std::shared_ptr<Statement> st = prepared(sql);
    if (!st) {
        // The kept statement is still being read (the same text inside its own loop), or
        // the statement is not kept.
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
    QSqlQuery &q = st->query;
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, args.at(i));
    if (!q.exec()) {
        const QString error = q.lastError().text();
        q.finish();
        statements.remove(sql);
        throw DbError(error + QStringLiteral(" -- ") + sql);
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
