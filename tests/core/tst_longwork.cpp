// Long work under a shown progress: a backup, a restore and a clearing report how far they
// are, keep the data module closed to other statements while the window paints, and a stop
// loses nothing.
#include "ForwardingVfs.h"
#include "TestEnv.h"
#include "admin/core/DataClearing.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionQuery.h"
#include "platform/ProgramLog.h"
#include "platform/WorkProgress.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <atomic>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <thread>

using namespace norix;
using norix::test::TestEnv;

namespace {

struct Shown {
    QString what;
    qint64 done = 0;
    qint64 total = 0;
};

// Stands in for the progress dialog: records what it is shown, tries the data module at
// each turn and stops the work when `stopAt` says so. While it lives, every look at the
// clock finds a turn due, so the turns follow SQLite's steps and the work's own, not how fast
// the machine is.
class FakeProgress final : public WorkProgressShown {
public:
    FakeProgress()
    {
        SetShownWorkProgress(this);
        SetWorkClock([] {
            static std::atomic<qint64> now{0};
            return now += 1000;
        });
    }
    ~FakeProgress() override
    {
        SetWorkClock({});
        SetShownWorkProgress(nullptr);
    }
    void Show(const QString &what, qint64 done, qint64 total) override { shown.append({what, done, total}); }
    bool Pump() override
    {
        ++turns;
        try {
            Data().Exec(QStringLiteral("select 1"));
            dataTaken = true;
        } catch (const DbError &) {
            dataRefused = true;
        }
        if (stopAt && stopAt(*this)) {
            if (stoppable)
                stopped = true;
            else
                refused = true; // asked while no stop is offered
        }
        return !stopped;
    }
    void SetStoppable(bool can) override { stoppable = can; }
    // The shown steps of one text.
    QList<Shown> of(const QString &what) const
    {
        QList<Shown> out;
        for (const Shown &s : shown)
            if (s.what == what)
                out << s;
        return out;
    }
    QList<Shown> shown;
    std::atomic<int> turns{0}; // read by the work's own thread (SlowSyncs::holdAside)
    bool dataTaken = false, dataRefused = false, stopped = false;
    std::atomic<bool> stoppable{true}, refused{false}; // read by the work's own thread as well
    std::function<bool(const FakeProgress &)> stopAt;
};

// A file system under SQLite that records every sync of a named file with the thread that
// asked for it, each sync made 150 ms slower (a busy disk): while a SlowSyncs lives, for the
// connections opened meanwhile (the data module's is opened again).
namespace slow {
struct Sync {
    QByteArray file;
    bool onMainThread = false;
};
std::mutex lock;
QList<Sync> syncs;
std::thread::id mainThread;
std::function<bool()> holdUntil; // see SlowSyncs::holdAside
using Vfs = test::ForwardingVfs<QByteArray>; // each file's name

int xSync(sqlite3_file *f, int flags)
{
    {
        std::lock_guard g(lock);
        syncs.append({Vfs::extra(f), std::this_thread::get_id() == mainThread});
    }
    if (holdUntil && std::this_thread::get_id() != mainThread) {
        // held until the window has taken the turns the test waits for (a minute at most: a
        // guard against a hang, not a measure)
        for (int i = 0; i < 60000 && !holdUntil(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return Vfs::in(f)->pMethods->xSync(Vfs::in(f), flags);
}
} // namespace slow

class SlowSyncs {
public:
    SlowSyncs()
    {
        slow::mainThread = std::this_thread::get_id();
        slow::Vfs::methods.xSync = slow::xSync;
        slow::Vfs::opened = [](QByteArray &name, const char *file, int) { name = file ? file : ""; };
        slow::Vfs::Install("norix-test-slow-syncs");
        reopen();
    }
    // The real file system again for what opens next (the shim stays for what it opened).
    ~SlowSyncs()
    {
        slow::holdUntil = {};
        slow::Vfs::Uninstall();
        reopen();
    }
    // A sync asked for by another thread than the test's (work run aside while the window
    // takes its turns) waits until `until` is true; null lets it go at once.
    static void holdAside(std::function<bool()> until) { slow::holdUntil = std::move(until); }
    // The syncs since the last call, of files whose name contains `part`.
    static QList<slow::Sync> take(const QString &part)
    {
        std::lock_guard g(slow::lock);
        QList<slow::Sync> out;
        for (const slow::Sync &s : std::as_const(slow::syncs))
            if (QString::fromUtf8(s.file).contains(part))
                out << s;
        slow::syncs.clear();
        return out;
    }

private:
    static void reopen()
    {
        const QString file = Data().FileName();
        Data().Close();
        QString why;
        QVERIFY2(Data().Open(file, &why), qPrintable(why));
    }
};

// A few megabytes of rows, so that the work takes many of SQLite's steps and pages.
void addFiller(int rows = 30000)
{
    Data().Exec(QStringLiteral("create table filler (x)"));
    Data().Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<?)"
                               " insert into filler select randomblob(100) from n"),
                {rows});
}

QString marker() { return QueryFirstValue(QStringLiteral("select fparameter from pisysparameter where fname='COMPANYNAME'")); }
void setMarker(const QString &v)
{
    Data().Exec(QStringLiteral("update pisysparameter set fparameter=? where fname='COMPANYNAME'"), {v});
}

// The bar moved: a step between none and all of the total, and the last at the total.
void verifyMoved(const QList<Shown> &steps)
{
    QVERIFY(!steps.isEmpty());
    QVERIFY(steps.last().total > 0);
    QCOMPARE(steps.last().done, steps.last().total);
    QVERIFY(std::any_of(steps.cbegin(), steps.cend(), [](const Shown &s) { return s.done > 0 && s.done < s.total; }));
}

} // namespace

class TestLongWork : public QObject {
    Q_OBJECT

private slots:
    // The copy's bar follows the file SQLite writes; a stop leaves neither the backup nor a
    // part of it behind.
    void backup()
    {
        TestEnv env;
        addFiller(400000); // a copy that lasts past a few turns
        const QString target = env.folder() + "copy.nxk";
        QString why;
        {
            FakeProgress p;
            QVERIFY2(BackupDatabaseToFile(target, &why), qPrintable(why));
            verifyMoved(p.of(QStringLiteral("正在备份数据……")));
            QVERIFY(p.dataRefused);
            QVERIFY(!p.dataTaken);
        }
        QVERIFY(QFileInfo::exists(target));
        const QString second = env.folder() + "stopped.nxk";
        {
            FakeProgress p;
            p.stopAt = [](const FakeProgress &) { return true; };
            QVERIFY(!BackupDatabaseToFile(second, &why));
            QVERIFY2(why.contains(QStringLiteral("备份已取消")), qPrintable(why));
        }
        QCOMPARE(QDir(env.folder()).entryList({"*.nxk*", ".*.nxk*"}, QDir::Files | QDir::Hidden), QStringList{"copy.nxk"});
        QVERIFY(Data().IsOpen());
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from filler")), QStringLiteral("400000"));
    }

    // The restore copies page by page under its bar; a stop in the middle of the copy leaves
    // the database as it was, and the data module goes on.
    void restore()
    {
        TestEnv env;
        addFiller();
        setMarker(QStringLiteral("备份时"));
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        setMarker(QStringLiteral("之后"));
        const QString copying = QStringLiteral("正在恢复数据……");
        {
            FakeProgress p;
            p.stopAt = [&](const FakeProgress &f) {
                const QList<Shown> steps = f.of(copying);
                return !steps.isEmpty() && steps.last().done > 0;
            };
            QVERIFY(!RestoreDatabaseFrom(backup, &why));
            QVERIFY2(why.contains(QStringLiteral("恢复已取消")), qPrintable(why));
            QVERIFY(p.of(copying).last().done < p.of(copying).last().total);
        }
        QCOMPARE(marker(), QStringLiteral("之后"));
        Data().Exec(QStringLiteral("insert into piOperation default values")); // writable as before
        {
            FakeProgress p;
            QVERIFY2(RestoreDatabaseFrom(backup, &why), qPrintable(why));
            verifyMoved(p.of(copying));
            QVERIFY(p.dataRefused);
            QVERIFY(!p.dataTaken);
        }
        QCOMPARE(marker(), QStringLiteral("备份时"));
    }

    // A stop while the copy is checked is a stop: the backup and the restore say their own
    // words, and the log tells a cancel, not a database error.
    void stopDuringCheck_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("backup") << true;
        QTest::newRow("restore") << false;
    }
    void stopDuringCheck()
    {
        QFETCH(bool, backup);
        TestEnv env;
        addFiller(400000); // a check that lasts past a turn
        setMarker(QStringLiteral("之前"));
        const QString saved = env.folder() + "saved.nxk";
        QString why;
        if (!backup)
            QVERIFY2(BackupDatabaseToFile(saved, &why), qPrintable(why));
        setMarker(QStringLiteral("之后"));
        QFile::remove(ProgramLogFile());
        {
            FakeProgress p;
            p.stopAt = [](const FakeProgress &f) { return !f.shown.isEmpty() && f.shown.last().what == QStringLiteral("正在检查数据库文件……"); };
            QVERIFY(!(backup ? BackupDatabaseToFile(env.folder() + "stopped.nxk", &why) : RestoreDatabaseFrom(saved, &why)));
            QVERIFY(p.stopped);
        }
        QVERIFY2(why.endsWith(backup ? QStringLiteral("\n备份已取消，没有留下备份文件。") : QStringLiteral("\n恢复已取消，数据没有改变。")),
                 qPrintable(why));
        QCOMPARE(marker(), QStringLiteral("之后"));
        QVERIFY(!QFileInfo::exists(env.folder() + "stopped.nxk"));
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(!logged.contains(QStringLiteral("数据库错误")), qPrintable(logged));
        QVERIFY2(logged.contains(QStringLiteral("已取消")), qPrintable(logged));
    }

    // A stop while an older backup is upgraded in its working copy says the restore's own
    // cancel, and the database is as it was.
    void stopDuringUpgrade()
    {
        TestEnv env;
        // a table the upgrade goes through row by row, for a few turns
        Data().Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<100000)"
                                   " insert into cqsalebill (fmemo) select 'x' from n"));
        setMarker(QStringLiteral("备份时"));
        const QString saved = env.folder() + "older.nxk";
        QVERIFY(Data().TryExec(QStringLiteral("vacuum into ?"), {saved}));
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(saved.toUtf8().constData(), &h), SQLITE_OK);
        QCOMPARE(sqlite3_exec(h, "pragma user_version=0", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
        setMarker(QStringLiteral("之后"));
        QFile::remove(ProgramLogFile());
        QString why;
        {
            FakeProgress p;
            p.stopAt = [](const FakeProgress &f) { return !f.shown.isEmpty() && f.shown.last().what == QStringLiteral("正在升级数据库……"); };
            QVERIFY(!RestoreDatabaseFrom(saved, &why));
            QVERIFY(p.stopped);
        }
        QVERIFY2(why.endsWith(QStringLiteral("\n恢复已取消，数据没有改变。")), qPrintable(why));
        QCOMPARE(marker(), QStringLiteral("之后"));
        Data().Exec(QStringLiteral("insert into piOperation default values")); // writable as before
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(!logged.contains(QStringLiteral("数据库错误")), qPrintable(logged));
    }

    // The steps SQLite does whole and cannot stop, the restore's last step (the commit of the
    // whole copy) and the backup's copy with its last sync, run aside while the window takes
    // its turns; no stop is offered during the restore's last step, and one asked for
    // meanwhile does not undo it.
    void lastStepsAside()
    {
        TestEnv env;
        addFiller();
        setMarker(QStringLiteral("备份时"));
        const QString saved = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(saved, &why), qPrintable(why));
        setMarker(QStringLiteral("之后"));
        SlowSyncs syncs;
        SlowSyncs::take({});
        {
            FakeProgress p;
            p.stopAt = [](const FakeProgress &f) { return !f.stoppable; };
            // the last step's syncs wait for the window's turn, however quick the disk
            SlowSyncs::holdAside([&p] { return p.stoppable || p.refused; });
            QVERIFY2(RestoreDatabaseFrom(saved, &why), qPrintable(why));
            QVERIFY(p.refused); // turns taken during the last step, no stop offered
            QVERIFY(!p.stopped);
            QVERIFY(p.stoppable);
            QVERIFY(p.dataRefused);
            QVERIFY(!p.dataTaken);
            SlowSyncs::holdAside({});
        }
        QCOMPARE(marker(), QStringLiteral("备份时"));
        // (the first frames written to the log sync its new header; the commit syncs it last)
        QList<slow::Sync> log, file;
        for (const slow::Sync &s : SlowSyncs::take({})) {
            if (s.file.endsWith("-wal"))
                log << s;
            else if (s.file.endsWith("norix.db"))
                file << s;
        }
        QVERIFY(!log.isEmpty());
        QVERIFY(!log.last().onMainThread);
        // the copy back into the file is done before the dialog goes, and aside as well
        QVERIFY(!file.isEmpty());
        for (const slow::Sync &s : file)
            QVERIFY2(!s.onMainThread, s.file.constData());
        {
            FakeProgress p;
            QVERIFY2(BackupDatabaseToFile(env.folder() + "second.nxk", &why), qPrintable(why));
            QVERIFY(p.turns > 0);
        }
        const QList<slow::Sync> copy = SlowSyncs::take(QStringLiteral(".norix-part-"));
        QVERIFY(!copy.isEmpty());
        for (const slow::Sync &s : copy)
            QVERIFY2(!s.onMainThread, s.file.constData());
    }

    // Clearing shows its tables one by one; a stop in the middle of a table's delete
    // rolls the whole clearing back.
    void clearing()
    {
        TestEnv env;
        Data().Exec(QStringLiteral("insert into cqorderbill default values"));
        Data().Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<20000)"
                                   " insert into cqsalebill (fmemo) select 'x' from n"));
        Data().Exec(QStringLiteral("insert into cqsalequote default values"));
        const TClearGroup &sales = *FindClearGroup(QStringLiteral("b7"));
        const QString doing = QStringLiteral("正在清空销售数据……");
        {
            // stopped once the first table is empty
            FakeProgress p;
            p.stopAt = [&](const FakeProgress &f) { return f.of(doing).size() == 2; };
            QVERIFY_THROWS_EXCEPTION(DbError, ClearDataGroup(sales));
            QVERIFY(p.stopped);
        }
        for (const char *t : {"cqsalequote", "cqorderbill"})
            QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from ") + QLatin1String(t)), QStringLiteral("1"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqsalebill")), QStringLiteral("20000"));
        {
            FakeProgress p;
            // the rows that point at the cleared bills go first, a step each
            const qint64 total = 3 + ClearDependents(sales).size();
            QCOMPARE(ClearDataGroup(sales).rows, 20002);
            const QList<Shown> steps = p.of(doing);
            QCOMPARE(steps.size(), total + 1);
            for (int i = 0; i < steps.size(); ++i)
                QCOMPARE((std::pair{steps[i].done, steps[i].total}), (std::pair<qint64, qint64>{i, total}));
            QVERIFY(p.dataRefused);
            QVERIFY(!p.dataTaken);
        }
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqsalebill")), QStringLiteral("0"));
    }

    // 取消 at any turn of a clearing either stops it, nothing cleared and the cancel said and
    // logged as one, or comes while no stop is offered (the commit) and everything is cleared.
    // The log is emptied at once (its table is freed in one step, stopped after it); the
    // templates row by row (stopped in the middle).
    void clearingStopsAtAnyTurn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("turn");
        for (const char *button : {"bclearlog", "b4"})
            for (int turn : {1, 2, 4, 8, 14, 1000})
                QTest::addRow("%s at %d", button, turn) << QString::fromLatin1(button) << turn;
    }
    void clearingStopsAtAnyTurn()
    {
        QFETCH(QString, button);
        QFETCH(int, turn);
        TestEnv env;
        const TClearGroup &group = *FindClearGroup(button);
        const QString table = group.tables.first();
        Data().Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<400000)"
                                   " insert into %1 (%2) select %3 from n")
                        .arg(table, button == "b4" ? "FGONGNENG, FName" : "FMemo", button == "b4" ? "103, 'x'" : "'x'"));
        const QString count = QStringLiteral("select count(*) from ") + table +
                              (group.condition.isEmpty() ? QString() : QStringLiteral(" where ") + group.condition);
        const QString before = QueryFirstValue(count);
        QString said;
        // The clearing lasts at least `held` turns whatever the machine: its commit (the one
        // sync run aside) waits for them.
        const int held = std::min(turn, 14);
        SlowSyncs syncs;
        FakeProgress p;
        p.stopAt = [&](const FakeProgress &f) { return f.turns == turn; };
        SlowSyncs::holdAside([&p, held] { return p.turns >= held; });
        try {
            said = ClearDoneText(group, ClearDataGroup(group));
        } catch (const DbError &e) {
            said = e.message();
        }
        SlowSyncs::holdAside({});
        QFile log(env.folder() + "log/norix.log");
        log.open(QIODevice::ReadOnly);
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(!logged.contains(QStringLiteral("数据库错误")), qPrintable(logged));
        QVERIFY(p.turns >= held);
        QCOMPARE(p.stopped || p.refused, turn == held); // 取消 was pressed, at its turn
        if (p.stopped) {
            QCOMPARE(said, QStringLiteral("已取消清空%1，数据没有改变。").arg(group.what));
            QCOMPARE(QueryFirstValue(count), before);
            QVERIFY2(logged.contains(said), qPrintable(logged));
        } else {
            QCOMPARE(said, QStringLiteral("已清空%1，共删除 %2 条记录。").arg(group.what, before));
            QCOMPARE(QueryFirstValue(count), QStringLiteral("0"));
        }
    }
};

QTEST_GUILESS_MAIN(TestLongWork)
#include "tst_longwork.moc"
