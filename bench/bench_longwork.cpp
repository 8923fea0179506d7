// The long work of the firm's keeper on a copy of the generated firm of 1,000,000 bill lines:
// a backup, clearing the sales data and a restore, each once with the progress dialog shown
// (offscreen) and once without, and beside the plainest SQLite work of the same kind on a
// connection of its own (vacuum into a file; the three deletes in one transaction; the
// online backup in one step). Counters: the work's time with the dialog (ms) and without
// (plain_ms is the floor), the turns the window got (turns) and the longest time it went
// without one (max_gap_ms): what a clerk sees of a window that stays alive. posted_gap_ms is
// the longest the main thread went without handling an event that another thread posts every
// 20 ms (the dialog's event loop takes no timers), from the start of the work to its end;
// after_gap_ms the same over the 1.5 s of the event loop after it (the log written back).
#include "FirmGenerator.h"
#include "admin/core/DataClearing.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniUpgrade.h"
#include "platform/WorkProgress.h"
#include "platform/ui/WorkProgressDialog.h"
#include "WidgetBenchMain.h"
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace norix;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Stands between the routine and the dialog: counts the turns and the gaps between them.
class GapRecorder final : public WorkProgressShown {
public:
    explicit GapRecorder(WorkProgressShown *dialog) : inner(dialog), last(Clock::now()) { SetShownWorkProgress(this); }
    ~GapRecorder() override { SetShownWorkProgress(inner); }
    void Show(const QString &what, qint64 done, qint64 total) override { inner->Show(what, done, total); }
    bool Pump() override
    {
        maxGap = std::max(maxGap, msSince(last));
        ++turns;
        const bool goesOn = inner->Pump();
        last = Clock::now();
        return goesOn;
    }
    void End() { maxGap = std::max(maxGap, msSince(last)); }
    WorkProgressShown *inner;
    Clock::time_point last;
    double maxGap = 0;
    int turns = 0;
};

// Another thread posts an event to the main thread every 20 ms; the longest time between two
// handled (or between the start or the end and the nearest one) is the longest the window
// went without answering.
class PostedGaps final : public QObject {
public:
    PostedGaps() : last(Clock::now())
    {
        poster = std::thread([this] {
            while (!finished) {
                QCoreApplication::postEvent(this, new QEvent(QEvent::User));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~PostedGaps() override
    {
        finished = true;
        poster.join();
        QCoreApplication::removePostedEvents(this);
    }
    // The longest gap since the start or the last call, up to now.
    double Take()
    {
        const double gap = std::max(maxGap, msSince(last));
        maxGap = 0;
        last = Clock::now();
        return gap;
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        maxGap = std::max(maxGap, msSince(last));
        last = Clock::now();
        return true;
    }

private:
    Clock::time_point last;
    double maxGap = 0;
    std::atomic<bool> finished{false};
    std::thread poster;
};

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "longwork: %s\n", qPrintable(what));
    std::exit(1);
}

// A fresh copy of the firm, the data module on it.
struct Copy {
    QTemporaryDir dir{QFileInfo(bench::OpenFirmDatabase()).absolutePath() + QStringLiteral("/longwork-XXXXXX")};
    QString file = dir.path() + QStringLiteral("/firm.db");
    Copy()
    {
        const QString firm = Data().FileName();
        Data().Close();
        if (!QFile::copy(firm, file))
            fail(QStringLiteral("cannot copy the firm"));
        QString why;
        if (!Data().Open(file, &why))
            fail(why);
    }
    ~Copy() { Data().Close(); }
};

// Runs the work with the dialog shown (and its turns counted) or without.
template <class Work>
double timed(bool shown, Work work, benchmark::State &state)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    const auto start = Clock::now();
    double ms = 0;
    if (shown) {
        PostedGaps posted;
        {
            TWorkProgressDialog dialog(&window, QStringLiteral("bench"), true);
            GapRecorder gaps(&dialog);
            work();
            gaps.End();
            ms = msSince(start);
            state.counters["turns"] = gaps.turns;
            state.counters["max_gap_ms"] = gaps.maxGap;
            state.counters["posted_gap_ms"] = posted.Take();
        }
        QEventLoop after;
        QTimer::singleShot(1500, &after, &QEventLoop::quit);
        after.exec();
        state.counters["after_gap_ms"] = posted.Take();
    } else {
        work();
        ms = msSince(start);
    }
    return ms;
}

// The floor: one statement text on a connection of its own.
double floorExec(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    const auto start = Clock::now();
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    const double ms = msSince(start);
    if (rc != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_close(db);
    return ms;
}

void BM_Backup(benchmark::State &state)
{
    Copy copy;
    for (auto _ : state) {
        QString why;
        const QString a = copy.dir.path() + QStringLiteral("/a.nxk"), b = copy.dir.path() + QStringLiteral("/b.nxk");
        const double withDialog = timed(true, [&] { if (!BackupDatabaseToFile(a, &why)) fail(why); }, state);
        const double without = timed(false, [&] { if (!BackupDatabaseToFile(b, &why)) fail(why); }, state);
        const QString c = copy.dir.path() + QStringLiteral("/c.nxk");
        const double plain = floorExec(copy.file, qPrintable(QStringLiteral("vacuum into '%1'").arg(c)));
        state.SetIterationTime(withDialog / 1e3);
        state.counters["without_ms"] = without;
        state.counters["plain_ms"] = plain;
        state.counters["ratio"] = withDialog / plain;
        for (const QString &f : {a, b, c})
            QFile::remove(f);
    }
}
BENCHMARK(BM_Backup)->Name("LongWork/backup")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClearSales(benchmark::State &state)
{
    for (auto _ : state) {
        double withDialog = 0, without = 0, plain = 0;
        {
            Copy copy;
            withDialog = timed(true, [] { ClearDataGroup(*FindClearGroup(QStringLiteral("b7"))); }, state);
        }
        {
            Copy copy;
            without = timed(false, [] { ClearDataGroup(*FindClearGroup(QStringLiteral("b7"))); }, state);
        }
        {
            Copy copy;
            const QString file = copy.file;
            Data().Close();
            plain = floorExec(file, "begin immediate; delete from cqsalequote; delete from cqorderbill;"
                                    " delete from cqsalebill; commit");
        }
        state.SetIterationTime(withDialog / 1e3);
        state.counters["without_ms"] = without;
        state.counters["plain_ms"] = plain;
        state.counters["ratio"] = withDialog / plain;
    }
}
BENCHMARK(BM_ClearSales)->Name("LongWork/clear_sales")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State &state)
{
    Copy copy;
    QString why;
    const QString backup = copy.dir.path() + QStringLiteral("/saved.nxk");
    if (!BackupDatabaseToFile(backup, &why))
        fail(why);
    for (auto _ : state) {
        const double withDialog = timed(true, [&] { if (!RestoreDatabaseFrom(backup, &why)) fail(why); }, state);
        const double without = timed(false, [&] { if (!RestoreDatabaseFrom(backup, &why)) fail(why); }, state);
        // the floor: the online backup in one step, on connections of its own
        const QString file = copy.file;
        Data().Close();
        sqlite3 *to = nullptr, *from = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &to);
        sqlite3_busy_timeout(to, 5000);
        sqlite3_open_v2(QFile::encodeName(backup).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
        const auto start = Clock::now();
        sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
        sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        const double plain = msSince(start);
        sqlite3_close(from);
        sqlite3_close(to);
        if (!Data().Open(file, &why))
            fail(why);
        state.SetIterationTime(withDialog / 1e3);
        state.counters["without_ms"] = without;
        state.counters["plain_ms"] = plain;
        state.counters["ratio"] = withDialog / plain;
    }
}
BENCHMARK(BM_Restore)->Name("LongWork/restore")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first sign-in after an upgrade that builds indexes: the new indexes of steps 22 and 23
// (not those that take another's place) dropped from a copy, its version set back,
// then the upgrade; the floor builds the same indexes and analyzes on a connection of its own.
void BM_UpgradeBuildsIndexes(benchmark::State &state)
{
    QStringList drops, creates;
    for (const UpgradeIndex &x : UpgradeIndexes())
        if ((x.step == 22 || x.step == 23) && x.replaces.isEmpty()) {
            drops << QStringLiteral("drop index if exists ") + x.name;
            creates << QStringLiteral("create index %1 on %2(%3)").arg(x.name, x.table, x.columns);
        }
    const auto setBack = [&] {
        for (const QString &d : drops)
            Data().Exec(d);
        Data().Exec(QStringLiteral("pragma user_version = 21"));
    };
    for (auto _ : state) {
        double withDialog = 0, without = 0, plain = 0;
        {
            Copy copy;
            setBack();
            withDialog = timed(true, [] { UpgradeDatabase(); }, state);
        }
        {
            Copy copy;
            setBack();
            without = timed(false, [] { UpgradeDatabase(); }, state);
        }
        {
            Copy copy;
            setBack();
            const QString file = copy.file;
            Data().Close();
            const QString sql = QStringLiteral("begin immediate; ") + creates.join(QStringLiteral("; ")) +
                                QStringLiteral("; analyze; commit");
            plain = floorExec(file, qPrintable(sql));
        }
        state.SetIterationTime(withDialog / 1e3);
        state.counters["without_ms"] = without;
        state.counters["plain_ms"] = plain;
        state.counters["ratio"] = withDialog / plain;
        state.counters["indexes"] = double(creates.size());
    }
}
BENCHMARK(BM_UpgradeBuildsIndexes)->Name("LongWork/upgrade_builds_indexes")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

NORIX_WIDGET_BENCHMARK_MAIN()
