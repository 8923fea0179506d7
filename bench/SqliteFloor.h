#pragma once
// The floor every benchmark is measured against: the same SQL run straight through SQLite's
// C interface (sqlite3_prepare_v2, sqlite3_bind_*, sqlite3_step, sqlite3_column_* of every
// column of every row, nothing converted), on a connection of its own to the program's
// database file. A statement text is prepared once and kept (reset and bound again at the
// next run), as a program at its best would.
//
// StatementRecorder captures what the program runs: the trace hook on the program's
// connection (the handle under Qt's driver) records each statement as it starts, its text
// and its bound values (read back from sqlite3_expanded_sql). Replaying them on the floor
// connection is the plainest way of doing the same database work.
#include "core/uniData.h"
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <atomic>
#include <memory>
#include <mutex>
#include <sqlite3.h>

namespace norix::bench {

// A connection of its own to a database file through SQLite's C interface, SQLite's
// defaults (the command-line client's) but the program's busy time.
class FloorConnection {
public:
    explicit FloorConnection(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor: cannot open %s: %s\n", qPrintable(file), sqlite3_errmsg(db));
            std::exit(1);
        }
        sqlite3_busy_timeout(db, TfrmData::kBusyTimeoutMs);
    }
    ~FloorConnection()
    {
        for (sqlite3_stmt *st : std::as_const(kept))
            sqlite3_finalize(st);
        sqlite3_close_v2(db);
    }
    FloorConnection(const FloorConnection &) = delete;
    FloorConnection &operator=(const FloorConnection &) = delete;

    sqlite3 *Handle() const { return db; }
    // The rows the last Run or Replay read.
    qint64 Rows() const { return rows; }

    // Runs one statement with its values bound (as Qt's driver binds them: whole numbers as
    // integers, doubles as doubles, null as null, everything else as its text) and reads
    // every column of every row. Returns the number of values read that were not null.
    qint64 Run(const QString &sql, const QVariantList &args = {}) const { return Run(sql.toUtf8(), args); }
    qint64 Run(const QByteArray &sql, const QVariantList &args = {}) const
    {
        rows = 0;
        if (sqlite3_stmt *st = prepared(sql)) {
            for (int i = 0; i < args.size() && i < sqlite3_bind_parameter_count(st); ++i)
                bind(st, i + 1, args.at(i));
            return finish(st, sql);
        }
        // A text of several statements (a script) runs them one after the other.
        const char *tail = sql.constData();
        const char *end = tail + sql.size();
        qint64 n = 0;
        while (tail < end) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, tail, int(end - tail), &st, &tail) != SQLITE_OK)
                fail(sql);
            if (!st)
                continue; // blanks or a comment after the last statement
            for (int i = 0; i < args.size() && i < sqlite3_bind_parameter_count(st); ++i)
                bind(st, i + 1, args.at(i));
            n += readAll(st);
            if (sqlite3_finalize(st) != SQLITE_OK)
                fail(sql);
        }
        return n;
    }

    // A value a statement was bound with, as SQLite holds it.
    struct Value {
        int type = SQLITE_NULL; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes; // text (UTF-8) or blob
    };
    // A statement as the program ran it: its text and the values it was bound with.
    struct Recorded {
        QByteArray sql;
        QList<Value> values;
    };

    // Runs recorded statements in order; returns the values read that were not null.
    qint64 Replay(const QList<Recorded> &statements) const
    {
        qint64 n = 0, read = 0;
        for (const Recorded &r : statements) {
            rows = 0;
            if (sqlite3_stmt *st = prepared(r.sql)) {
                for (int i = 0; i < r.values.size(); ++i)
                    bind(st, i + 1, r.values.at(i));
                n += finish(st, r.sql);
            } else {
                n += Run(r.sql);
            }
            read += rows;
        }
        rows = read;
        return n;
    }

private:
    // The kept statement of a text that holds one statement (prepared at its first run);
    // null for a text of several.
    sqlite3_stmt *prepared(const QByteArray &sql) const
    {
        if (sqlite3_stmt *st = kept.value(sql))
            return st;
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK)
            fail(sql);
        if (!st)
            return nullptr;
        for (const char *p = tail; p < sql.constData() + sql.size(); ++p)
            if (!QChar::isSpace(uchar(*p)) && *p != ';') {
                sqlite3_finalize(st);
                return nullptr;
            }
        kept.insert(sql, st);
        return st;
    }

    qint64 finish(sqlite3_stmt *st, const QByteArray &sql) const
    {
        const qint64 n = readAll(st);
        if (sqlite3_reset(st) != SQLITE_OK)
            fail(sql);
        sqlite3_clear_bindings(st);
        return n;
    }

    [[noreturn]] void fail(const QByteArray &sql) const
    {
        std::fprintf(stderr, "floor: %s\n  in: %.400s\n", sqlite3_errmsg(db), sql.constData());
        std::abort();
    }

    static void bind(sqlite3_stmt *st, int i, const QVariant &v)
    {
        if (v.isNull()) {
            sqlite3_bind_null(st, i);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(st, i, v.toLongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, i, v.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }

    static void bind(sqlite3_stmt *st, int i, const Value &v)
    {
        switch (v.type) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(st, i, v.integer);
            return;
        case SQLITE_FLOAT:
            sqlite3_bind_double(st, i, v.real);
            return;
        case SQLITE_TEXT:
            sqlite3_bind_text(st, i, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC);
            return;
        case SQLITE_BLOB:
            sqlite3_bind_blob(st, i, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC);
            return;
        default:
            sqlite3_bind_null(st, i);
        }
    }

    // Every column of every row, read as stored: integers, doubles, UTF-8 text, blobs.
    qint64 readAll(sqlite3_stmt *st) const
    {
        qint64 n = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            const int columns = sqlite3_column_count(st);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                    break;
                case SQLITE_BLOB:
                    benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                    break;
                default:
                    continue; // null
                }
                ++n;
            }
        }
        if (rc != SQLITE_DONE)
            fail(QByteArray(sqlite3_sql(st)));
        return n;
    }

    sqlite3 *db = nullptr;
    mutable qint64 rows = 0;
    mutable QHash<QByteArray, sqlite3_stmt *> kept;
};

using RecordedStatements = QList<FloorConnection::Recorded>;

// The floor connection to the file the data module has open (opened again when the program
// moved to another file).
inline const FloorConnection &Floor()
{
    static std::unique_ptr<FloorConnection> floor;
    static QString file;
    if (!floor || file != Data().FileName()) {
        floor.reset();
        file = Data().FileName();
        floor = std::make_unique<FloorConnection>(file);
    }
    return *floor;
}

// Records the statements the program runs on its connection while it lives (or between
// Start and Stop): each execution once, its text and the values it was bound with. Statements
// that triggers run are part of their statement and are not recorded apart.
class StatementRecorder {
public:
    using Value = FloorConnection::Value;

    StatementRecorder() : db(SqliteHandle(Data().Db()))
    {
        if (!db) {
            std::fprintf(stderr, "recorder: the program has no open connection\n");
            std::exit(1);
        }
        Start();
    }
    ~StatementRecorder() { Stop(); }
    StatementRecorder(const StatementRecorder &) = delete;
    StatementRecorder &operator=(const StatementRecorder &) = delete;

    // Connections the program opens while recording (a routine that reads in parts on
    // connections of its own, on threads of their own) are recorded too, their reads only
    // (their transactions are their own); what one of them runs after the recorder stopped is not recorded.
    void Start()
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementRecorder::trace, this);
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementRecorder::opened));
    }
    void Stop()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&StatementRecorder::opened));
        current() = nullptr;
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
    }

    const RecordedStatements &Statements() const { return statements; }
    // How many of the statements read rows (the others write or manage transactions).
    int Reads() const { return reads; }

    // The values written into the expanded text of a statement (its bound values as
    // sqlite3_expanded_sql writes them: NULL, numbers, 'text', x'blob'), read back by walking
    // the statement's own text beside it; false when the two do not pair up.
    static bool ValuesOf(const QByteArray &sql, const QByteArray &expanded, QList<Value> *values)
    {
        qsizetype i = 0, j = 0;
        const auto word = [](char c) { return std::isalnum(uchar(c)) || c == '_' || uchar(c) >= 0x80; };
        while (i < sql.size()) {
            const char c = sql.at(i);
            if (c == '\'' || c == '"' || c == '`' || c == '[') { // quoted: the same in both
                const char close = c == '[' ? ']' : c;
                qsizetype k = i + 1;
                while (k < sql.size() && !(sql.at(k) == close && !(close != ']' && k + 1 < sql.size() && sql.at(k + 1) == close)))
                    k += sql.at(k) == close ? 2 : 1;
                const qsizetype len = k + 1 - i;
                if (expanded.mid(j, len) != sql.mid(i, len))
                    return false;
                i += len;
                j += len;
            } else if (c == '?' || ((c == ':' || c == '@' || c == '$') && i + 1 < sql.size() && word(sql.at(i + 1)))) {
                for (++i; i < sql.size() && word(sql.at(i));)
                    ++i;
                Value v;
                if (!literal(expanded, &j, &v))
                    return false;
                values->append(v);
            } else {
                if (j >= expanded.size() || expanded.at(j) != c)
                    return false;
                ++i;
                ++j;
            }
        }
        return j == expanded.size();
    }

private:
    static bool literal(const QByteArray &e, qsizetype *at, Value *v)
    {
        qsizetype j = *at;
        if (e.mid(j, 4) == "NULL") {
            *at = j + 4;
            return true;
        }
        if (e.mid(j, 1) == "'" || e.mid(j, 2) == "x'") {
            const bool blob = e.at(j) == 'x';
            QByteArray text;
            for (j += blob ? 2 : 1; j < e.size(); ++j) {
                if (e.at(j) == '\'') {
                    if (j + 1 < e.size() && e.at(j + 1) == '\'') {
                        text += '\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                text += e.at(j);
            }
            if (j >= e.size())
                return false;
            *at = j + 1;
            v->type = blob ? SQLITE_BLOB : SQLITE_TEXT;
            v->bytes = blob ? QByteArray::fromHex(text) : text;
            return true;
        }
        qsizetype k = j;
        while (k < e.size() && (std::isdigit(uchar(e.at(k))) || QByteArray("+-.eEInfa").contains(e.at(k))))
            ++k;
        const QByteArray number = e.mid(j, k - j);
        if (number.isEmpty())
            return false;
        bool ok = false;
        if (number.contains('.') || number.contains('e') || number.contains('E') || number.contains("Inf")) {
            v->type = SQLITE_FLOAT;
            if (number.contains("Inf")) {
                v->real = (number.startsWith('-') ? -1 : 1) * std::numeric_limits<double>::infinity();
                ok = true;
            } else {
                v->real = number.toDouble(&ok);
            }
        } else {
            v->type = SQLITE_INTEGER;
            v->integer = number.toLongLong(&ok);
        }
        *at = k;
        return ok;
    }

    static std::atomic<StatementRecorder *> &current()
    {
        static std::atomic<StatementRecorder *> r{nullptr};
        return r;
    }

    static int opened(sqlite3 *other, char **, const sqlite3_api_routines *)
    {
        if (StatementRecorder *r = current())
            sqlite3_trace_v2(other, SQLITE_TRACE_STMT, &StatementRecorder::traceOther, r);
        return SQLITE_OK;
    }

    // A connection that outlives the recording keeps the hook: it records nothing then.
    static int traceOther(unsigned type, void *self, void *p, void *x)
    {
        if (current() != self)
            return 0;
        auto *st = static_cast<sqlite3_stmt *>(p);
        if (type != SQLITE_TRACE_STMT || !sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0)
            return 0;
        return trace(type, self, p, x);
    }

    static int trace(unsigned type, void *self, void *p, void *x)
    {
        if (type != SQLITE_TRACE_STMT)
            return 0;
        const char *text = static_cast<const char *>(x);
        if (text && text[0] == '-' && text[1] == '-')
            return 0; // a trigger's program
        auto *r = static_cast<StatementRecorder *>(self);
        auto *st = static_cast<sqlite3_stmt *>(p);
        const std::lock_guard<std::mutex> hold(r->lock);
        FloorConnection::Recorded rec;
        rec.sql = QByteArray(sqlite3_sql(st));
        if (sqlite3_bind_parameter_count(st) > 0) {
            char *expanded = sqlite3_expanded_sql(st);
            const QByteArray e(expanded ? expanded : "");
            sqlite3_free(expanded);
            if (!ValuesOf(rec.sql, e, &rec.values)) { // run as the expanded text instead
                rec.sql = e;
                rec.values.clear();
                ++r->unpaired;
            }
        }
        r->statements.append(rec);
        if (sqlite3_stmt_readonly(st) && sqlite3_column_count(st) > 0)
            ++r->reads;
        return 0;
    }

    sqlite3 *db;
    std::mutex lock; // the other connections' statements come from their threads
    RecordedStatements statements;
    int reads = 0;

public:
    // Statements whose values could not be read back (replayed as their expanded text).
    int unpaired = 0;
};

// The statements an action runs on the program's connection.
template <class Action>
RecordedStatements RecordStatements(Action action)
{
    StatementRecorder recorder;
    action();
    recorder.Stop();
    return recorder.Statements();
}

// Puts back the rows a write added: Mark notes the largest rowid of every table of the
// database, Remove deletes the rows above it (through the floor connection, in one
// transaction), so that a save can run again on the same firm, even with the same ids and
// numbers.
class AddedRows {
public:
    void Mark()
    {
        marks.clear();
        const FloorConnection &floor = Floor();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(floor.Handle(), "select name from sqlite_master where type='table' and name not like 'sqlite_%'", -1,
                           &st, nullptr);
        QStringList tables;
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString &t : tables)
            marks.insert(t, largestRowid(t));
    }
    // Deletes what was added since Mark; returns how many tables had rows added.
    int Remove() const
    {
        int grown = 0;
        Floor().Run(QByteArrayLiteral("begin immediate"));
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            if (largestRowid(it.key()) > it.value()) {
                Floor().Run(QStringLiteral("delete from \"%1\" where rowid>?").arg(it.key()), {it.value()});
                ++grown;
            }
        Floor().Run(QByteArrayLiteral("commit"));
        return grown;
    }

private:
    static qint64 largestRowid(const QString &table)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("select ifnull(max(rowid),0) from \"%1\"").arg(table).toUtf8();
        if (sqlite3_prepare_v2(Floor().Handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return 0; // a table without rowid: nothing to put back
        const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return n;
    }

    QHash<QString, qint64> marks;
};

} // namespace norix::bench
