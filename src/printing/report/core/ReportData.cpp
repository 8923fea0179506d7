#include "printing/report/core/ReportData.h"
#include "core/RowReader.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "platform/ProgramLog.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace norix::report {

ReportRecords::ReportRecords(const QStringList &fields, std::vector<std::vector<QVariant>> rows)
    : names(fields), data(std::move(rows))
{
    for (int i = 0; i < names.size(); ++i) {
        const QString key = names.at(i).toLower();
        if (!index.contains(key)) // the first of two equal names wins
            index.insert(key, i);
    }
}

int ReportRecords::fieldIndex(const QString &name) const { return index.value(name.toLower(), -1); }

QVariant ReportRecords::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0)
        return {};
    const auto &r = data[size_t(row)];
    return field < int(r.size()) ? r[size_t(field)] : QVariant();
}

std::optional<double> ReportRecords::sum(int field, bool absolute) const
{
    if (field < 0)
        return std::nullopt;
    double s = 0;
    bool any = false;
    for (int r = 0; r < rowCount(); ++r) {
        if (const auto n = ValueNumber(value(r, field))) {
            s += absolute ? std::fabs(*n) : *n;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    return s;
}

std::optional<double> ValueNumber(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        break;
    }
    const QString t = VariantToText(v).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return TryCellNumber(t);
}

QString ValueText(const QVariant &v, const QString &format, bool absolute)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (!format.isEmpty() || absolute)
        if (const auto n = ValueNumber(v)) {
            const double x = absolute ? std::fabs(*n) : *n;
            return format.isEmpty() ? FloatToText(x) : FormatFloat(format, x);
        }
    return VariantToText(v);
}

namespace {

ReportQueryLimits &limits()
{
    static ReportQueryLimits l;
    return l;
}

qint64 lastBytes = 0; // what the last query read

bool isReadQuery(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(select|with|values)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// What SQLite is told about the running query: it may read and compute, nothing else (and
// never a password digest).
struct QueryWatch {
    bool refused = false;
};

// The largest text or blob a query may make or read (randomblob, zeroblob, replace,
// group_concat ...), whatever the number of its columns: a product's photo of some MB prints
// in a query of any width, and a larger value fails the query before it takes the memory.
constexpr int kValueLimitBytes = 64 * 1024 * 1024;

// The time and memory a running query may take. SQLite's heap may grow by the result's limit
// less the bytes of the rows read so far: a sort of large rows, or a row of many large values
// (which SQLite makes whole before the first is read), fails at the allocation that would pass
// it. At the time limit a thread of its own interrupts the query (SQLite stops at its next
// loop) and takes SQLite's heap away, so that a long row SQLite computes in one go, where no
// loop comes, fails at its next allocation. The heap's bound holds for the process: the query
// runs on the program's thread, and no other SQLite work runs meanwhile. The bounds there
// were before are restored at the end.
class QueryBounds {
public:
    QueryBounds(sqlite3 *db, const ReportQueryLimits &lim)
        : oldHard(sqlite3_hard_heap_limit64(-1)), oldSoft(sqlite3_soft_heap_limit64(-1)), base(sqlite3_memory_used()),
          budget(lim.bytes), clock(startClock(db, lim.milliseconds))
    {
        RowsHold(0);
    }
    ~QueryBounds()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            done = true;
        }
        wake.notify_all();
        clock.join();
        sqlite3_hard_heap_limit64(oldHard);
        sqlite3_soft_heap_limit64(oldSoft);
    }
    QueryBounds(const QueryBounds &) = delete;
    QueryBounds &operator=(const QueryBounds &) = delete;

    // The rows read hold the bytes: SQLite may take what is left of the limit.
    void RowsHold(qint64 bytes)
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!timedOut)
            sqlite3_hard_heap_limit64(base + std::max<qint64>(budget - bytes, 1));
    }
    bool TimedOut() const { return timedOut; }

private:
    std::thread startClock(sqlite3 *db, int ms)
    {
        try {
            return std::thread([this, db, ms] {
                std::unique_lock<std::mutex> hold(lock);
                if (wake.wait_for(hold, std::chrono::milliseconds(ms), [this] { return done; }))
                    return;
                timedOut = true;
                sqlite3_interrupt(db);
                sqlite3_hard_heap_limit64(1);
            });
        } catch (const std::system_error &e) { // no thread to be had
            throw ReportError(QStringLiteral("明细表格的数据查询失败：") + QString::fromLocal8Bit(e.what()));
        }
    }

    const sqlite3_int64 oldHard;
    const sqlite3_int64 oldSoft;
    const sqlite3_int64 base;
    const qint64 budget;
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> timedOut{false};
    std::thread clock;
};

// True when the format of a printf call (its first argument) repeats a character ("%c" with a
// count, "%.9c") more times than a value may be long.
bool repeatsPastValueLimit(int argc, sqlite3_value **argv)
{
    const char *f = argc > 0 ? reinterpret_cast<const char *>(sqlite3_value_text(argv[0])) : nullptr;
    int next = 1; // the argument the next "*" or conversion takes, as SQLite takes them
    const auto intArg = [&]() -> qint64 { return next < argc ? sqlite3_value_int64(argv[next++]) : 0; };
    while (f && (f = std::strchr(f, '%'))) {
        ++f;
        while (*f && std::strchr("-+ #!0,", *f))
            ++f;
        if (*f == '*') {
            intArg();
            ++f;
        }
        while (std::isdigit(static_cast<unsigned char>(*f)))
            ++f;
        qint64 count = 0;
        if (*f == '.') {
            if (*++f == '*') {
                count = std::abs(qint64(qint32(quint32(quint64(intArg()))))); // (SQLite takes it as an int)
                ++f;
            } else {
                quint32 n = 0;
                for (; std::isdigit(static_cast<unsigned char>(*f)); ++f)
                    n = n * 10 + quint32(*f - '0');
                count = n & 0x7fffffff;
            }
        }
        while (*f == 'l')
            ++f;
        if (*f == 'c' && count > kValueLimitBytes)
            return true;
        if (!*f || (*f != '%' && *f != 'n' && !std::strchr("dicoxXuprfeEgGszqQwc", *f)))
            break; // SQLite's output ends at a conversion it does not know
        if (*f != '%' && *f != 'n')
            ++next;
        ++f;
    }
    return false;
}

// printf (and its other name, format) on a report query's connection. SQLite makes the
// character of a "%c" with a count one at a time, also past the length a value may have (the
// value then comes out empty), where neither the time limit nor the memory limit reaches it:
// such a count fails the query at once as a value too large, and no call runs past the time
// limit. Every other call is SQLite's own printf, run on a connection of this object's own
// that holds no data.
class CheckedPrintf {
public:
    CheckedPrintf(sqlite3 *db, const QueryBounds &bounds) : db(db), bounds(bounds)
    {
        if (sqlite3_open_v2(":memory:", &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close(own);
            throw ReportError(QStringLiteral("明细表格的数据查询失败：no SQLite connection"));
        }
        sqlite3_limit(own, SQLITE_LIMIT_LENGTH, kValueLimitBytes);
        for (const char *name : {"printf", "format"})
            sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this, call, nullptr, nullptr, nullptr);
    }
    ~CheckedPrintf()
    {
        for (const char *name : {"printf", "format"}) // SQLite's own again
            sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        for (sqlite3_stmt *s : statements)
            sqlite3_finalize(s);
        sqlite3_close(own);
    }
    CheckedPrintf(const CheckedPrintf &) = delete;
    CheckedPrintf &operator=(const CheckedPrintf &) = delete;

private:
    static void call(sqlite3_context *ctx, int argc, sqlite3_value **argv)
    {
        auto *self = static_cast<CheckedPrintf *>(sqlite3_user_data(ctx));
        if (self->bounds.TimedOut())
            return sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
        // (SQLite goes on with the row after a value it had no memory for, which reads as NULL)
        if (sqlite3_errcode(self->db) == SQLITE_NOMEM)
            return sqlite3_result_error_nomem(ctx);
        if (repeatsPastValueLimit(argc, argv))
            return sqlite3_result_error_toobig(ctx);
        // "select printf(?, ?, ...)" with as many arguments, made once for each count
        if (size_t(argc) >= self->statements.size())
            self->statements.resize(size_t(argc) + 1, nullptr);
        sqlite3_stmt *&s = self->statements[size_t(argc)];
        if (!s) {
            QByteArray sql = "select printf(" + QByteArray("?,").repeated(argc);
            sql.chop(argc > 0 ? 1 : 0);
            if (sqlite3_prepare_v2(self->own, (sql + ')').constData(), -1, &s, nullptr) != SQLITE_OK)
                return sqlite3_result_error(ctx, sqlite3_errmsg(self->own), -1);
        }
        int rc = SQLITE_OK;
        for (int i = 0; rc == SQLITE_OK && i < argc; ++i)
            rc = sqlite3_bind_value(s, i + 1, argv[i]);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            sqlite3_result_value(ctx, sqlite3_column_value(s, 0));
            if (sqlite3_errcode(self->db) == SQLITE_NOMEM)
                sqlite3_result_error_nomem(ctx);
        } else if (rc == SQLITE_NOMEM)
            sqlite3_result_error_nomem(ctx);
        else if (rc == SQLITE_TOOBIG)
            sqlite3_result_error_toobig(ctx);
        else
            sqlite3_result_error(ctx, sqlite3_errmsg(self->own), -1);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    sqlite3 *db;
    const QueryBounds &bounds;
    sqlite3 *own = nullptr;
    std::vector<sqlite3_stmt *> statements; // by the number of arguments
};

int authorize(void *watch, int action, const char *arg1, const char *arg2, const char *, const char *)
{
    switch (action) {
    case SQLITE_READ:
        // The users' password digests are nobody's report data: the column reads as NULL.
        if (arg1 && arg2 && qstricmp(arg1, "cq_user") == 0 && qstricmp(arg2, "FPassword") == 0)
            return SQLITE_IGNORE;
        return SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // (fts3_tokenizer hands out and takes the address of code in the process)
        if (qstricmp(arg2, "load_extension") != 0 && qstricmp(arg2, "fts3_tokenizer") != 0)
            return SQLITE_OK;
        break;
    default:
        break; // writes, ATTACH, PRAGMA, transactions, temporary tables ...
    }
    static_cast<QueryWatch *>(watch)->refused = true;
    return SQLITE_DENY;
}

const QString kCheckQuery = QStringLiteral("请检查打印模板的数据查询。");

// The bytes a value read takes in memory (a text as UTF-16).
qint64 valueBytes(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return qint64(sizeof(QVariant)) + qint64(v.toString().size()) * qint64(sizeof(QChar));
    case QMetaType::QByteArray:
        return qint64(sizeof(QVariant)) + v.toByteArray().size();
    default:
        return qint64(sizeof(QVariant));
    }
}

// The table-valued functions a report may read. SQLite makes such a table on the
// connection the first time a statement names it, a change of the schema the query's
// checks would refuse; so they are made before the checks begin.
void prepareJsonTables(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    for (const char *sql : {"select 1 from json_each('[]')", "select 1 from json_tree('[]')"})
        q.exec(QLatin1String(sql)); // a library without them refuses them later as any unknown table
}

} // namespace

void SetReportQueryLimits(const ReportQueryLimits &l) { limits() = l; }

qint64 ReportQueryBytesRead() { return lastBytes; }

ReportRecords RunReportQuery(const QString &connectionString, const QString &queryText)
{
    if (queryText.trimmed().isEmpty())
        return {};
    const QString refusal = QStringLiteral("明细表格的数据查询必须是查询语句：") + queryText;
    if (!isReadQuery(queryText))
        throw ReportError(refusal);
    const QString file = connectionString.trimmed().isEmpty() ? Data().FileName() : ConnStringDatabase(connectionString);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        throw ReportError(QStringLiteral("明细表格的数据连接无效：") + connectionString);

    // A connection of its own that cannot write, whose statements SQLite checks one by one
    // (only reading passes), under the query's bounds of time and memory; the rows are
    // counted as they come.
    const ReportQueryLimits lim = limits();
    QueryWatch watch;
    ReadOnlyConnection conn(file);
    QString error;
    if (!conn.Open(&error))
        throw ReportError(QStringLiteral("明细表格的数据查询失败：") + error);
    sqlite3 *handle = SqliteHandle(conn.Db());
    if (!handle)
        throw ReportError(QStringLiteral("明细表格的数据查询失败：no SQLite connection"));
    prepareJsonTables(conn.Db());
    sqlite3_set_authorizer(handle, authorize, &watch);
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, kValueLimitBytes);

    // The rows are read straight from SQLite's statement, a value at a time, so that the
    // result's bytes and the time are counted as each value is read (a single row of large
    // values stops within the row).
    QStringList fields;
    std::vector<std::vector<QVariant>> rows;
    bool tooMany = false;
    bool tooBig = false;
    bool tooLarge = false;
    qint64 bytes = 0;
    bool timedOut = false;
    {
        QueryBounds bounds(handle, lim);
        CheckedPrintf checkedPrintf(handle, bounds);
        const QByteArray sql = queryText.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, &tail);
        QString failure = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(handle));
        if (rc == SQLITE_OK && tail && !QByteArray(tail).trimmed().isEmpty()) {
            rc = SQLITE_MISUSE;
            failure = QStringLiteral("Unable to execute multiple statements at a time");
        }
        if (rc == SQLITE_OK && stmt) {
            const int count = sqlite3_column_count(stmt);
            // A field is named as the stored templates know it: a name written with double
            // quotes in the query (sum("FAmount") without an alias) is named without them.
            for (int i = 0; i < count; ++i)
                fields << QString::fromUtf8(sqlite3_column_name(stmt, i)).remove(QLatin1Char('"'));
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (int(rows.size()) >= lim.rows) {
                    tooMany = true;
                    break;
                }
                std::vector<QVariant> r(static_cast<size_t>(count));
                for (int i = 0; i < count && !tooLarge && !bounds.TimedOut(); ++i) {
                    r[size_t(i)] = SqliteValueAsDriver(sqlite3_column_value(stmt, i));
                    bytes += valueBytes(r[size_t(i)]);
                    // (a value SQLite had no memory left to hand over reads as empty)
                    tooLarge = bytes > lim.bytes || sqlite3_errcode(handle) == SQLITE_NOMEM;
                }
                if (tooLarge || bounds.TimedOut())
                    break;
                bounds.RowsHold(bytes);
                rows.push_back(std::move(r));
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                failure = QString::fromUtf8(sqlite3_errmsg(handle));
        }
        sqlite3_finalize(stmt);
        lastBytes = bytes;
        timedOut = bounds.TimedOut();
        if (rc == SQLITE_NOMEM) // SQLite's heap reached the query's bound
            tooLarge = true;
        if (!tooMany && !tooLarge && !timedOut && rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const QSqlError e(QStringLiteral("Unable to execute statement"), failure, QSqlError::StatementError, QString::number(rc));
            if (rc == SQLITE_TOOBIG) {
                LogProgramLine(QStringLiteral("数据查询的值过大 -- ") + e.text() + QStringLiteral(" -- ") + queryText);
                tooBig = true;
            } else {
                error = SqlFailure(e, queryText).message();
            }
        }
    }
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    if (watch.refused)
        throw ReportError(refusal);
    if (timedOut)
        throw ReportError(QStringLiteral("明细表格的数据查询超过 %1 秒没有完成，已停止。").arg(lim.milliseconds / 1000.0) + kCheckQuery);
    if (tooMany)
        throw ReportError(QStringLiteral("明细表格的数据查询超过 %1 行，已停止。").arg(lim.rows) + kCheckQuery);
    if (tooLarge) {
        rows.clear();
        throw ReportError(QStringLiteral("明细表格的数据查询的结果超过 %1 MB，已停止。").arg(lim.bytes / (1024 * 1024)) + kCheckQuery);
    }
    if (tooBig)
        throw ReportError(QStringLiteral("明细表格的数据查询产生了超过 %1 MB 的值，已停止。").arg(kValueLimitBytes / (1024 * 1024)) + kCheckQuery);
    if (!error.isEmpty())
        throw ReportError(QStringLiteral("明细表格的数据查询失败：") + error);
    return ReportRecords(fields, std::move(rows));
}

QStringList PlaceholderNames(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\{([^{}:]+)(?::[^{}]*)?\\}"));
    QStringList out;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QString n = it.next().captured(1).trimmed();
        if (!n.isEmpty() && !n.startsWith(QLatin1Char('#')))
            out << n;
    }
    return out;
}

QStringList TemplateFieldNames(const ReportTemplate &t)
{
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const QString &n) {
        if (n.isEmpty() || seen.contains(n.toLower()))
            return;
        seen.insert(n.toLower());
        out << n;
    };
    for (const GridColumn &c : t.grid.columns)
        add(c.field);
    for (SectionKind k : {SectionKind::PageHeader, SectionKind::ReportHeader, SectionKind::ReportFooter, SectionKind::PageFooter})
        for (const ReportControl &c : t.section(k).controls) {
            if (c.type == ControlType::Field || c.type == ControlType::AmountInWords)
                add(c.field);
            if (c.type == ControlType::Text)
                for (const QString &n : PlaceholderNames(c.text))
                    if (t.parameterIndex(n) == 0)
                        add(n);
        }
    return out;
}

ReportRecords SampleRecords(const ReportTemplate &t, int rows)
{
    const QStringList fields = TemplateFieldNames(t);
    std::vector<std::vector<QVariant>> data;
    for (int r = 0; r < rows; ++r) {
        std::vector<QVariant> row;
        for (const QString &f : fields) {
            const GridColumn *col = nullptr;
            for (const GridColumn &c : t.grid.columns)
                if (c.field.compare(f, Qt::CaseInsensitive) == 0)
                    col = &c;
            if (col && (col->total != TotalKind::None || !col->format.isEmpty()))
                row.emplace_back(double((r + 1) * 10) + 0.5 * r);
            else if (col)
                row.emplace_back(col->title + QString::number(r + 1));
            else
                row.emplace_back(QLatin1Char('[') + f + QLatin1Char(']'));
        }
        data.push_back(std::move(row));
    }
    return ReportRecords(fields, std::move(data));
}

} // namespace norix::report
