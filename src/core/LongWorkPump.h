#pragma once
// SQLite's long statements under the shown progress of a long piece of work
// (platform/WorkProgress.h).
#include <QSqlDatabase>
#include <functional>

struct sqlite3;

namespace norix {

// While it lives, long statements on a connection (the data module's or another) let the
// window paint: every few hundredths of a second of SQLite's work, `measure` (if given)
// reports how far the work is and the shown progress gets its turn. When the user stops the
// work, the running statement fails as interrupted and Stopped() says so. Meanwhile the data
// module runs no other statement (CheckDataFree), so nothing the window does while it paints
// runs inside the long statement. With no progress shown it does nothing.
class LongWorkPump {
public:
    explicit LongWorkPump(const QSqlDatabase &db, std::function<void()> measure = {});
    ~LongWorkPump();
    LongWorkPump(const LongWorkPump &) = delete;
    LongWorkPump &operator=(const LongWorkPump &) = delete;
    bool Stopped() const { return stopped; }
    // True while a transaction is open on the connection.
    bool InTransaction() const;
    // The same turn between the steps of work that runs no statement (a restore's pages):
    // false once the user asked to stop. A turn is taken at most every few hundredths of a
    // second, or at once with `now`.
    bool Turn(bool now = false);
    // Runs one statement whose work SQLite does in one step, between which the progress
    // never gets a turn (a delete of a whole table frees its pages at once), on a thread of
    // its own while this thread takes the turns; the connection is this object's and is
    // used by nothing else meanwhile. A stop interrupts it (after the table it is freeing),
    // and ends at once its wait for another process's lock (a BEGIN IMMEDIATE, a COMMIT),
    // which otherwise lasts the busy time (TfrmData::kBusyTimeoutMs) as every statement's.
    // The rows it changed (and in *firstValue the first value of its first row, the rest
    // left unread); DbError when it fails.
    qint64 RunAside(const QString &sql, QString *firstValue = nullptr);
    // Runs `work`, SQLite work that gives the progress no turn (a restore's last step, which
    // commits the whole copy), on a thread of its own as RunAside runs a statement. It
    // cannot be stopped: no stop is offered meanwhile. Its connections are used by nothing
    // else meanwhile. With no progress shown it runs here.
    void RunStepAside(const std::function<void()> &work);

private:
    // Runs `work` on a thread of its own while this thread takes the turns; `stop`, when
    // given, is called once the user stops.
    void aside(const std::function<void()> &work, const std::function<void()> &stop);

    static int tick(void *self);
    sqlite3 *handle = nullptr;
    std::function<void()> measure;
    qint64 lastTurn = -1;
    bool stopped = false;
};

// Throws DbError while the window paints in the middle of long work: the data module's
// connection is busy with it and takes no other statement.
void CheckDataFree();

} // namespace norix
