#include "printing/report/core/ReportData.h"
#include "core/RowReader.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "platform/ProgramLog.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <cmath>
#include <sqlite3.h>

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
// never a password digest), and it stops when it runs past the time limit.
struct QueryWatch {
    QElapsedTimer clock;
    qint64 limitMs = 0;
    bool refused = false;
    bool timedOut = false;
};

// The largest text or blob a query may make (randomblob, zeroblob, replace, group_concat
// ...): larger values fail the query instead of taking the memory. A query of many columns
// gets less for each (the result's limit shared among them), never less than the floor.
constexpr int kValueLimitBytes = 64 * 1024 * 1024;
constexpr int kValueFloorBytes = 64 * 1024;

// A size as said to the clerk: in MB, or in KB below one MB.
QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QString::number(double(bytes) / (1024 * 1024), 'g', 3) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1024, 'g', 3) + QStringLiteral(" KB");
}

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

int progress(void *watch)
{
    auto *w = static_cast<QueryWatch *>(watch);
    if (w->clock.elapsed() <= w->limitMs)
        return 0;
    w->timedOut = true;
    return 1; // interrupts the query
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
    // (only reading passes) and stops at the time limit; the rows are counted as they come.
    const ReportQueryLimits lim = limits();
    QueryWatch watch;
    watch.limitMs = lim.milliseconds;
    ReadOnlyConnection conn(file);
    QString error;
    if (!conn.Open(&error))
        throw ReportError(QStringLiteral("明细表格的数据查询失败：") + error);
    sqlite3 *handle = SqliteHandle(conn.Db());
    if (!handle)
        throw ReportError(QStringLiteral("明细表格的数据查询失败：no SQLite connection"));
    prepareJsonTables(conn.Db());
    sqlite3_set_authorizer(handle, authorize, &watch);
    sqlite3_progress_handler(handle, 1000, progress, &watch);
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, kValueLimitBytes);
    watch.clock.start();

    // The rows are read straight from SQLite's statement, a value at a time, so that the
    // result's bytes and the time are counted as each value is read (a single row of large
    // values stops within the row).
    QStringList fields;
    std::vector<std::vector<QVariant>> rows;
    bool tooMany = false;
    bool tooBig = false;
    bool tooLarge = false;
    qint64 bytes = 0;
    int valueLimit = kValueLimitBytes;
    {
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
            // SQLite makes a row's values before the first is read: each value may take only
            // its share of the result's limit, so that one row never holds more than the limit
            // (a larger value fails the query before its memory is taken).
            valueLimit = int(std::clamp<qint64>(lim.bytes / std::max(count, 1), kValueFloorBytes, kValueLimitBytes));
            sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, valueLimit);
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (int(rows.size()) >= lim.rows) {
                    tooMany = true;
                    break;
                }
                std::vector<QVariant> r(static_cast<size_t>(count));
                for (int i = 0; i < count && !tooLarge && !watch.timedOut; ++i) {
                    r[size_t(i)] = SqliteValueAsDriver(sqlite3_column_value(stmt, i));
                    bytes += valueBytes(r[size_t(i)]);
                    tooLarge = bytes > lim.bytes;
                    // (SQLite's count of steps does not see the values being read)
                    watch.timedOut = watch.timedOut || watch.clock.elapsed() > watch.limitMs;
                }
                if (tooLarge || watch.timedOut)
                    break;
                rows.push_back(std::move(r));
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                failure = QString::fromUtf8(sqlite3_errmsg(handle));
        }
        sqlite3_finalize(stmt);
        lastBytes = bytes;
        if (!tooMany && !tooLarge && !watch.timedOut && rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const QSqlError e(QStringLiteral("Unable to execute statement"), failure, QSqlError::StatementError, QString::number(rc));
            if (rc == SQLITE_TOOBIG) {
                LogProgramLine(QStringLiteral("数据查询的值过大 -- ") + e.text() + QStringLiteral(" -- ") + queryText);
                tooBig = true;
            } else {
                error = SqlFailure(e, queryText).message();
            }
        }
    }
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    if (watch.refused)
        throw ReportError(refusal);
    if (watch.timedOut)
        throw ReportError(QStringLiteral("明细表格的数据查询超过 %1 秒没有完成，已停止。").arg(lim.milliseconds / 1000.0) + kCheckQuery);
    if (tooMany)
        throw ReportError(QStringLiteral("明细表格的数据查询超过 %1 行，已停止。").arg(lim.rows) + kCheckQuery);
    if (tooLarge) {
        rows.clear();
        throw ReportError(QStringLiteral("明细表格的数据查询的结果超过 %1 MB，已停止。").arg(lim.bytes / (1024 * 1024)) + kCheckQuery);
    }
    if (tooBig)
        throw ReportError(QStringLiteral("明细表格的数据查询产生了超过 %1 的值，已停止。").arg(sizeText(valueLimit)) + kCheckQuery);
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
