#include "core/LongWorkPump.h"
#include "core/uniData.h"
#include "platform/WorkProgress.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <sqlite3.h>

namespace norix {

namespace {
// SQLite's steps between two looks at the clock, and the time between two turns.
constexpr int kStepsPerLook = 20000;
constexpr qint64 kTurnMs = 40;
// The step of a wait for another process's lock.
constexpr int kBusyStepMs = 10;
} // namespace

LongWorkPump::LongWorkPump(const QSqlDatabase &db, std::function<void()> measureFn)
    : handle(SqliteHandle(db)), measure(std::move(measureFn))
{
    if (handle && ShownWorkProgress())
        sqlite3_progress_handler(handle, kStepsPerLook, &LongWorkPump::tick, this);
}

LongWorkPump::~LongWorkPump()
{
    if (handle && ShownWorkProgress())
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
}

bool LongWorkPump::InTransaction() const { return handle && sqlite3_get_autocommit(handle) == 0; }

bool LongWorkPump::Turn(bool now)
{
    if (stopped)
        return false;
    if (!ShownWorkProgress())
        return true;
    const qint64 ms = WorkClockMs();
    if (!now && lastTurn >= 0 && ms - lastTurn < kTurnMs)
        return true;
    lastTurn = ms;
    if (measure)
        measure();
    stopped = !WorkGoesOn();
    return !stopped;
}

namespace {

// What one statement run by sqlite3_exec gave: its result, the rows it changed and the first
// value of its first row.
struct ExecOutcome {
    int rc = SQLITE_OK;
    QString text;
    qint64 changed = 0;
    QString first;
};

void execute(sqlite3 *db, const QByteArray &sql, ExecOutcome &out)
{
    const auto firstRow = [](void *p, int n, char **values, char **) -> int {
        auto *o = static_cast<ExecOutcome *>(p);
        if (n > 0 && values[0])
            o->first = QString::fromUtf8(values[0]);
        return 1; // the first row is all that is read: stop
    };
    out.rc = sqlite3_exec(db, sql.constData(), firstRow, &out, nullptr);
    if (out.rc == SQLITE_ABORT && !out.first.isNull())
        out.rc = SQLITE_OK; // stopped by the callback after the first row
    out.text = out.rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    out.changed = sqlite3_changes64(db);
}

// The busy time of the program's connections, waited in short steps that end once the user
// stops the work.
struct BusyWait {
    std::atomic<bool> stop = false;
    std::chrono::steady_clock::time_point since;

    static int turn(void *self, int count)
    {
        auto *w = static_cast<BusyWait *>(self);
        const auto now = std::chrono::steady_clock::now();
        if (count == 0)
            w->since = now;
        if (w->stop || now - w->since >= std::chrono::milliseconds(TfrmData::kBusyTimeoutMs))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
        return w->stop ? 0 : 1;
    }
};

} // namespace

void LongWorkPump::aside(const std::function<void()> &work, const std::function<void()> &stop)
{
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    // The progress handler would take its turns on the other thread: this thread takes them.
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    std::thread thread([&] {
        work();
        std::lock_guard lock(m);
        finished = true;
        cv.notify_one();
    });
    bool stopAsked = false;
    for (;;) {
        {
            std::unique_lock lock(m);
            if (cv.wait_for(lock, std::chrono::milliseconds(kTurnMs / 2), [&] { return finished; }))
                break;
        }
        if (!Turn() && stop && !stopAsked) {
            stop();
            stopAsked = true;
        }
    }
    thread.join();
    sqlite3_progress_handler(handle, kStepsPerLook, &LongWorkPump::tick, this);
}

qint64 LongWorkPump::RunAside(const QString &sql, QString *firstValue)
{
    if (!handle)
        throw DbError(QStringLiteral("数据库没有连接。"));
    CheckDataFree();
    const QByteArray utf = sql.toUtf8();
    ExecOutcome out;
    if (!ShownWorkProgress()) {
        execute(handle, utf, out);
    } else {
        // SQLite's wait for another process's lock (the busy time) does not end at an
        // interrupt: a wait of its own does, so that a stop is answered at once.
        sqlite3 *db = handle;
        BusyWait wait;
        sqlite3_busy_handler(db, &BusyWait::turn, &wait);
        aside([&] { execute(db, utf, out); },
              [db, &wait] {
                  wait.stop = true;
                  sqlite3_interrupt(db);
              });
        sqlite3_busy_timeout(db, TfrmData::kBusyTimeoutMs);
    }
    if (out.rc != SQLITE_OK)
        throw SqlFailure(out.rc, out.text, sql, handle);
    if (firstValue)
        *firstValue = out.first;
    return out.changed;
}

void LongWorkPump::RunStepAside(const std::function<void()> &work)
{
    if (!handle || !ShownWorkProgress()) {
        work();
        return;
    }
    WorkStoppable(false);
    aside(work, {});
    WorkStoppable(true);
}

int LongWorkPump::tick(void *self)
{
    // Nonzero interrupts the running statement.
    return static_cast<LongWorkPump *>(self)->Turn() ? 0 : 1;
}

} // namespace norix
