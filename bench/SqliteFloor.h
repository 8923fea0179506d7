#pragma once
// The floor every benchmark is measured against: the same SQL run straight through SQLite's
// C interface (sqlite3_prepare_v2, sqlite3_bind_*, sqlite3_step, sqlite3_column_* of every
// column of every row, nothing converted), on a connection of its own to the program's
// database file. A statement text is prepared once and kept (reset and bound again at the
// next run), as a program at its best would.
//
// StatementRecorder captures what the program runs: a trace hook on every connection the
// process opens (TraceEveryConnection; the program's own connection is the handle under
// Qt's driver) records each statement as it starts, its connection, its text and its bound
// values (read back from sqlite3_expanded_sql). Replaying them on floor connections, the
// other connections' reads on connections and threads of their own as the program ran them,
// is the plainest way of doing the same database work.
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
#include <array>
#include <atomic>
#include <memory>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace norix::bench {

// A connection of its own to a database file through SQLite's C interface, SQLite's
// defaults (the command-line client's) but the program's busy time and journal settings.
class FloorConnection {
public:
    // readOnly: opened as the program opens its connections that only read (the parts of a
    // routine that reads on threads).
    explicit FloorConnection(const QString &file, bool readOnly = false)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor: cannot open %s: %s\n", qPrintable(file), sqlite3_errmsg(db));
            std::exit(1);
        }
        sqlite3_trace_v2(db, 0, nullptr, nullptr); // the floor's own statements are never recorded
        sqlite3_busy_timeout(db, TfrmData::kBusyTimeoutMs);
        if (readOnly)
            return;
        // The program's journal settings: every commit synced, no checkpoint inside a commit
        // (the program copies the log back when idle, after the timed work).
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_wal_autocheckpoint(db, 0);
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
    // A statement as the program ran it: its text, the values it was bound with, and where:
    // connection 0 is the program's own, 1, 2, ... the others it opened (in the order they
    // were opened); onThread when it ran on another thread than the recorder's.
    struct Recorded {
        QByteArray sql;
        QList<Value> values;
        int connection = 0;
        bool onThread = false;
    };

    // How Replay runs the other connections' statements.
    enum class Others {
        AsRun, // each connection on a fresh connection of its own, those the program ran on
               // threads side by side on threads of their own, as the program ran them
        InOne, // on this connection, one after the other in the recorded order
    };

    // Runs recorded statements in order; returns the values read that were not null. The
    // program's connection's statements run on this one; a stretch of the other connections'
    // statements between two of them runs as `others` says (the stretch ends before the
    // next statement of the program's connection: the program waited for its parts).
    qint64 Replay(const QList<Recorded> &statements, Others others = Others::AsRun) const
    {
        qint64 n = 0, read = 0;
        std::map<int, std::unique_ptr<FloorConnection>> own; // the other connections, by number
        for (qsizetype i = 0; i < statements.size();) {
            const Recorded &r = statements.at(i);
            if (r.connection == 0 || others == Others::InOne) {
                n += replayOne(r);
                read += rows;
                ++i;
                continue;
            }
            qsizetype end = i;
            bool threads = false;
            std::map<int, QList<const Recorded *>> byConnection;
            for (; end < statements.size() && statements.at(end).connection != 0; ++end) {
                byConnection[statements.at(end).connection].append(&statements.at(end));
                threads = threads || statements.at(end).onThread;
            }
            for (const auto &entry : byConnection)
                if (!own[entry.first])
                    own[entry.first] = std::make_unique<FloorConnection>(fileName(), true);
            if (!threads || byConnection.size() < 2) {
                for (qsizetype k = i; k < end; ++k) {
                    const FloorConnection &c = *own[statements.at(k).connection];
                    n += c.replayOne(statements.at(k));
                    read += c.rows;
                }
            } else {
                std::vector<std::array<qint64, 2>> got(byConnection.size(), {0, 0}); // values, rows
                std::vector<std::thread> workers;
                size_t t = 0;
                for (const auto &[number, list] : byConnection) {
                    const FloorConnection *c = own[number].get();
                    workers.emplace_back([c, &list, &got, t] {
                        for (const Recorded *x : list) {
                            got[t][0] += c->replayOne(*x);
                            got[t][1] += c->rows;
                        }
                    });
                    ++t;
                }
                for (std::thread &w : workers)
                    w.join();
                for (const auto &g : got) {
                    n += g[0];
                    read += g[1];
                }
            }
            i = end;
        }
        rows = read;
        return n;
    }

private:
    QString fileName() const { return QString::fromUtf8(sqlite3_db_filename(db, "main")); }

    qint64 replayOne(const Recorded &r) const
    {
        rows = 0;
        if (sqlite3_stmt *st = prepared(r.sql)) {
            for (int i = 0; i < r.values.size(); ++i)
                bind(st, i + 1, r.values.at(i));
            return finish(st, r.sql);
        }
        return Run(r.sql);
    }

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

// Records the statements the program runs while it lives (or between Start and Stop): each
// execution once, its connection, its text and the values it was bound with. Statements that
// triggers run are part of their statement and are not recorded apart. On the program's
// connection everything is recorded; on the other connections the program opens (a routine
// that reads in parts on connections and threads of its own, a read-only connection) their
// reads (their transactions are their own). A connection is recorded when it was opened
// after TraceEveryConnection (call it first in the benchmark's main) or while a recorder ran.
class StatementRecorder {
public:
    using Value = FloorConnection::Value;

    StatementRecorder() : db(SqliteHandle(Data().Db())), thread(std::this_thread::get_id())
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

    // The hook on every connection opened from now on, for the life of the process; it
    // records only while a recorder runs.
    static void TraceEveryConnection()
    {
        hooks().everywhere = true;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementRecorder::opened));
    }

    void Start()
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementRecorder::trace, nullptr);
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementRecorder::opened));
    }
    void Stop()
    {
        if (!hooks().everywhere)
            sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&StatementRecorder::opened));
        current() = nullptr;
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

    // The connections the hook is on, each numbered at its opening (a handle's address may
    // come again after a close).
    struct Hooks {
        std::mutex lock;
        QHash<sqlite3 *, int> opened;
        int last = 0;
        bool everywhere = false;
    };
    static Hooks &hooks()
    {
        static Hooks h;
        return h;
    }

    static int opened(sqlite3 *other, char **, const sqlite3_api_routines *)
    {
        {
            Hooks &h = hooks();
            const std::lock_guard<std::mutex> hold(h.lock);
            h.opened.insert(other, ++h.last);
        }
        sqlite3_trace_v2(other, SQLITE_TRACE_STMT, &StatementRecorder::trace, nullptr);
        return SQLITE_OK;
    }

    // A connection that outlives the recording keeps the hook: it records nothing then.
    static int trace(unsigned type, void *, void *p, void *x)
    {
        StatementRecorder *r = current();
        if (!r || type != SQLITE_TRACE_STMT)
            return 0;
        const char *text = static_cast<const char *>(x);
        if (text && text[0] == '-' && text[1] == '-')
            return 0; // a trigger's program
        auto *st = static_cast<sqlite3_stmt *>(p);
        sqlite3 *on = sqlite3_db_handle(st);
        const bool reads = sqlite3_stmt_readonly(st) && sqlite3_column_count(st) > 0;
        if (on != r->db && !reads)
            return 0;
        int opening = 0;
        if (on != r->db) {
            Hooks &h = hooks();
            const std::lock_guard<std::mutex> hold(h.lock);
            opening = h.opened.value(on, -1);
        }
        FloorConnection::Recorded rec;
        rec.sql = QByteArray(sqlite3_sql(st));
        rec.onThread = std::this_thread::get_id() != r->thread;
        if (sqlite3_bind_parameter_count(st) > 0) {
            char *expanded = sqlite3_expanded_sql(st);
            const QByteArray e(expanded ? expanded : "");
            sqlite3_free(expanded);
            if (!ValuesOf(rec.sql, e, &rec.values)) { // run as the expanded text instead
                rec.sql = e;
                rec.values.clear();
                const std::lock_guard<std::mutex> hold(r->lock);
                ++r->unpaired;
            }
        }
        const std::lock_guard<std::mutex> hold(r->lock);
        if (on != r->db) {
            // Numbered 1, 2, ... in the order of their first statement here.
            auto it = r->numbers.find(opening);
            if (it == r->numbers.end())
                it = r->numbers.insert(opening, int(r->numbers.size()) + 1);
            rec.connection = it.value();
        }
        r->statements.append(rec);
        if (reads)
            ++r->reads;
        return 0;
    }

    sqlite3 *db;
    std::thread::id thread; // the recorder's (the program's main thread)
    std::mutex lock;        // the other connections' statements come from their threads
    RecordedStatements statements;
    QHash<int, int> numbers; // a connection's number at its opening -> its number here
    int reads = 0;

public:
    // Statements whose values could not be read back (replayed as their expanded text).
    int unpaired = 0;
};

// The statements an action runs (on the program's connection and the others it reads on).
template <class Action>
RecordedStatements RecordStatements(Action action)
{
    StatementRecorder recorder;
    action();
    recorder.Stop();
    return recorder.Statements();
}

// Puts back the rows a write added: Mark notes the largest rowid of every table of the
// database, Remove deletes the rows above it (in one transaction), so that a save can run
// again on the same firm, even with the same ids and numbers. It writes through a
// connection of its own: after it, the program's connection and the floor's both find
// the database changed by another and read their pages afresh, alike.
class AddedRows {
public:
    void Mark()
    {
        own = std::make_unique<FloorConnection>(Data().FileName());
        marks.clear();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(own->Handle(), "select name from sqlite_master where type='table' and name not like 'sqlite_%'", -1,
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
        own->Run(QByteArrayLiteral("begin immediate"));
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            if (largestRowid(it.key()) > it.value()) {
                own->Run(QStringLiteral("delete from \"%1\" where rowid>?").arg(it.key()), {it.value()});
                ++grown;
            }
        own->Run(QByteArrayLiteral("commit"));
        return grown;
    }

private:
    qint64 largestRowid(const QString &table) const
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("select ifnull(max(rowid),0) from \"%1\"").arg(table).toUtf8();
        if (sqlite3_prepare_v2(own->Handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return 0; // a table without rowid: nothing to put back
        const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return n;
    }

    std::unique_ptr<FloorConnection> own;
    QHash<QString, qint64> marks;
};

} // namespace norix::bench
