#include "FailingOpens.h"
#include "FileSizeLimit.h"
#include "Helper.h"
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "core/uniLoginCheck.h"
#include "core/uniUpgrade.h"
#include "platform/Clock.h"
#include "platform/ProgramLog.h"
#include "platform/WholeFile.h"
#include "platform/WorkProgress.h"
#include <QSqlDriver>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QUrl>
#include <QtTest>
#include <unistd.h>

using namespace norix;

namespace {

// Another process writing the database while the tests back it up:
//   hold FILE: writes 2 MB into a new table in a transaction it never commits (more than its
//     cache holds, so the pages reach the database file), says "ready" and waits for its
//     standard input to close;
//   churn FILE MSECS: adds one to both rows of ta and tb in one transaction, again and again.
//   saver FILE: a workstation saving through the data module, one line of standard input
//     at a time: "save N" saves a tip row N in its own transaction and says "ok N" (or
//     "ERR why"); "hold N" begins the transaction, adds row N, says "held" and commits at
//     the next line;
//   saveloop FILE BASE STOP: saves a row (BASE + i) in its own transaction again and again
//     until the file STOP exists, saying "running" after the first; then "saves N DURING"
//     (DURING: those committed while the file STOP.backup existed, each made known at once
//     by the file STOP.during), with a line "ERR why" for each failed save.
// Stands in for the progress dialog of a backup: at the first turn in the middle of the
// copy, waits until the file `sign` is there (a minute at most: a guard against a hang). Every
// look at the clock finds a turn due meanwhile.
class HeldCopy final : public WorkProgressShown {
public:
    explicit HeldCopy(QString signFile) : sign(std::move(signFile))
    {
        SetShownWorkProgress(this);
        SetWorkClock([] {
            static qint64 now = 0;
            return now += 1000;
        });
    }
    ~HeldCopy() override
    {
        SetWorkClock({});
        SetShownWorkProgress(nullptr);
    }
    void Show(const QString &what, qint64 done, qint64 total) override
    {
        midCopy = what == QStringLiteral("正在备份数据……") && done > 0 && done < total;
    }
    bool Pump() override
    {
        if (midCopy && !waited) {
            for (int i = 0; i < 60000 && !QFile::exists(sign); ++i)
                QThread::msleep(1);
            waited = QFile::exists(sign);
        }
        return true;
    }
    const QString sign;
    bool midCopy = false, waited = false;
};

QByteArray stdinLine()
{
    char buf[256];
    return std::fgets(buf, sizeof buf, stdin) ? QByteArray(buf).trimmed() : QByteArray();
}

int workstation(const QStringList &args)
{
    QString err;
    if (!Data().Open(args.at(1), &err)) {
        printf("ERR %s\n", qPrintable(err));
        return 1;
    }
    auto save = [](qint64 id, DbTransaction *held) {
        std::unique_ptr<DbTransaction> own;
        DbTransaction &t = held ? *held : *(own = std::make_unique<DbTransaction>());
        Data().Exec(QStringLiteral("insert into cqfriendhint (finterid, fhint) values (?, 'saved')"), {id});
        if (held) {
            printf("held\n");
            fflush(stdout);
            stdinLine();
        }
        t.commit();
    };
    auto report = [](const std::function<void()> &f, const QString &done) {
        try {
            f();
            if (!done.isEmpty())
                printf("%s\n", qPrintable(done));
        } catch (const std::exception &e) {
            printf("ERR %s\n", qPrintable(ErrorText(e)));
        }
        fflush(stdout);
    };
    if (args.at(0) == QLatin1String("saver")) {
        for (QByteArray line; !(line = stdinLine()).isEmpty();) {
            const qint64 id = line.mid(5).toLongLong();
            report([&] {
                if (line.startsWith("hold")) {
                    DbTransaction t;
                    save(id, &t);
                } else {
                    save(id, nullptr);
                }
            }, QStringLiteral("ok %1").arg(id));
        }
    } else {
        const qint64 base = args.value(2).toLongLong();
        const QString stop = args.value(3);
        int saves = 0, during = 0;
        while (!QFile::exists(stop)) {
            const bool backingUp = QFile::exists(stop + QStringLiteral(".backup"));
            report([&] {
                save(base + saves, nullptr);
                ++saves;
                if (backingUp && QFile::exists(stop + QStringLiteral(".backup"))) {
                    ++during;
                    QFile(stop + QStringLiteral(".during")).open(QIODevice::WriteOnly); // the sign
                }
            }, saves == 0 ? QStringLiteral("running") : QString());
            QThread::msleep(20);
        }
        printf("saves %d %d\n", saves, during);
    }
    Data().Close();
    return 0;
}

int helper(const QStringList &args)
{
    if (args.size() < 2)
        return 2;
    if (args.at(0) == QLatin1String("saver") || args.at(0) == QLatin1String("saveloop"))
        return workstation(args);
    if (args.at(0) == QLatin1String("part")) {
        // part FOLDER NAME: a working copy in use, as a backup or restore makes it, with
        // SQLite's log beside it; says "made" and holds it until killed.
        PartFile part(args.at(1), args.at(2));
        if (!part.Create())
            return 1;
        QFile wal(part.FileName() + QStringLiteral("-wal"));
        if (!wal.open(QIODevice::WriteOnly))
            return 1;
        wal.close();
        printf("made\n");
        fflush(stdout);
        stdinLine();
        return 0;
    }
    int code = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("helper"));
        db.setDatabaseName(args.at(1));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlQuery q(db);
        auto run = [&](const QString &sql) {
            if (!q.exec(sql)) {
                fprintf(stderr, "helper: %s\n", qPrintable(q.lastError().text()));
                code = 1;
            }
            return code == 0;
        };
        if (!db.open())
            return 1;
        if (args.at(0) == QLatin1String("hold")) {
            run(QStringLiteral("pragma cache_size=5"));
            run(QStringLiteral("begin"));
            run(QStringLiteral("create table spill (x)"));
            run(QStringLiteral("insert into spill select randomblob(1000) from (with recursive c(n) as"
                               " (select 1 union all select n+1 from c where n<2000) select n from c)"));
            run(QStringLiteral("update cqfriendhint set fhint='never committed'"));
            printf("ready\n");
            fflush(stdout);
            QFile in;
            in.open(stdin, QIODevice::ReadOnly);
            in.readAll(); // until the test closes it
        } else {
            QDeadlineTimer deadline(args.value(2).toInt());
            int n = 0;
            while (!deadline.hasExpired() && run(QStringLiteral("begin immediate")) &&
                   run(QStringLiteral("update ta set v=v+1")) && run(QStringLiteral("update tb set v=v+1")) &&
                   run(QStringLiteral("commit")))
                ++n;
            printf("%d\n", n);
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("helper"));
    return code;
}

// A backup copy as a database: "" when it is whole and holds what was committed, else why not.
QString checkCopy(const QString &file)
{
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (!db.open())
            why = db.lastError().text();
        else if (!q.exec(QStringLiteral("pragma integrity_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok"))
            why = QStringLiteral("damaged: ") + q.value(0).toString() + q.lastError().text();
        else if (q.exec(QStringLiteral("select 1 from sqlite_master where name='spill'")) && q.next())
            why = QStringLiteral("holds a table never committed");
        else if (q.exec(QStringLiteral("select 1 from cqfriendhint where fhint='never committed'")) && q.next())
            why = QStringLiteral("holds a change never committed");
        else if (q.exec(QStringLiteral("select (select v from ta) - (select v from tb)")) && q.next() && q.value(0).toInt() != 0)
            why = QStringLiteral("torn: ta and tb differ by ") + q.value(0).toString();
        else if (!q.exec(QStringLiteral("select FUserName from cq_user")) || !q.next() || q.value(0).toString() != QLatin1String("admin"))
            why = QStringLiteral("no user table");
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    return why;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestIni : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
private slots:
    void init() { env = std::make_unique<test::TestEnv>(); }
    void cleanup() { env.reset(); }

    void readWrite()
    {
        const QString ini = SettingsFile();
        QVERIFY(!QFile::exists(ini));
        QCOMPARE(ReadIniValue(ini, "DATA", "USERNAME", QStringLiteral("澄犀科技")), QStringLiteral("澄犀科技"));
        // Values come back as written: commas, quotes, blanks, Chinese.
        const QStringList values{QStringLiteral("a,b, c"), QStringLiteral("say \"hi\"; ok"), QStringLiteral(" 张三 "),
                                 QString()};
        for (const QString &v : values) {
            QVERIFY(WriteIniValue(ini, "PRINT", "TEMPLATENAME", v));
            QCOMPARE(ReadIniValue(ini, "PRINT", "TEMPLATENAME", "x"), v);
        }
        QVERIFY(WriteIniValue(ini, "STOCKSELECTED", "2", QStringLiteral("成品仓库")));
        QCOMPARE(ReadIniValue(ini, "STOCKSELECTED", "2", ""), QStringLiteral("成品仓库"));
        QCOMPARE(ReadIniValue(ini, "STOCKSELECTED", "11", QStringLiteral("原材仓库")), QStringLiteral("原材仓库"));
        // A hand-edited unquoted list still reads as one text.
        QFile f(ini);
        QVERIFY(f.open(QIODevice::Append));
        f.write("[HAND]\nV=1,2,3\n");
        f.close();
        QCOMPARE(ReadIniValue(ini, "HAND", "V", ""), QStringLiteral("1,2,3"));
    }

    // A process killed while it writes the settings file leaves "setting.ini.lock" behind:
    // empty or cut short when killed as it took the lock, whole when killed later. The next
    // write takes such a lock over at once instead of waiting for it to age (about 30 s).
    void staleLockTakenOver_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QProcess gone;
        gone.start(QStringLiteral("/bin/true"));
        QVERIFY(gone.waitForStarted());
        const QByteArray pid = QByteArray::number(gone.processId());
        QVERIFY(gone.waitForFinished());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << pid + "\n";
        QTest::newRow("owner no longer runs")
            << pid + "\ntst_ini\n" + QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n" +
                   QSysInfo::bootUniqueId() + "\n";
    }

    void staleLockTakenOver()
    {
        QFETCH(QByteArray, lock);
        const QString ini = SettingsFile();
        QVERIFY(WriteIniValue(ini, "DATA", "USERNAME", QStringLiteral("张三")));
        QFile f(ini + ".lock");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lock);
        f.close();
        QElapsedTimer t;
        t.start();
        QVERIFY(WriteIniValue(ini, "DATA", "USERNAME", QStringLiteral("admin")));
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed()))); // a hang guard only
        QCOMPARE(ReadIniValue(ini, "DATA", "USERNAME", ""), QStringLiteral("admin"));
        QVERIFY(!QFile::exists(ini + ".lock"));
    }

    // On a full disk setting.ini keeps every line it had, and the failure is reported.
    void settingsAreWrittenWholeOrNotAtAll()
    {
        const QString ini = SettingsFile();
        for (int i = 0; i < 60; ++i)
            QVERIFY(WriteIniValue(ini, "GRID", QStringLiteral("col%1").arg(i), QString(20, QLatin1Char('x'))));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QVERIFY(before.size() > 1000);
        {
            test::FileSizeLimit full(500);
            QVERIFY(!WriteIniValue(ini, "PRINT", "TEMPLATENAME", QStringLiteral("新模板")));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        QCOMPARE(QDir(env->folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"setting.ini"});
        QCOMPARE(ReadIniValue(ini, "GRID", "col59", ""), QString(20, QLatin1Char('x')));
        QCOMPARE(ReadIniValue(ini, "PRINT", "TEMPLATENAME", "none"), QStringLiteral("none"));
        QVERIFY(WriteIniValue(ini, "PRINT", "TEMPLATENAME", QStringLiteral("新模板")));
        QCOMPARE(ReadIniValue(ini, "PRINT", "TEMPLATENAME", "none"), QStringLiteral("新模板"));
        // A value changed back and forth at once reads as last written.
        for (const char *v : {"1", "0", "1", "0"}) {
            QVERIFY(WriteIniValue(ini, "PRINT", "AUTOCLOSE", QString::fromLatin1(v)));
            QCOMPARE(ReadIniValue(ini, "PRINT", "AUTOCLOSE", ""), QString::fromLatin1(v));
        }
    }

    void clearFolder()
    {
        QDir d(env->folder());
        d.mkpath("tmp/sub");
        for (const char *n : {"tmp/a.txt", "tmp/b.gif", "tmp/sub/c.txt"}) {
            QFile f(env->folder() + n);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ClearFolder(env->folder() + "tmp");
        QVERIFY(!QFile::exists(env->folder() + "tmp/a.txt"));
        QVERIFY(!QFile::exists(env->folder() + "tmp/b.gif"));
        QVERIFY(QFile::exists(env->folder() + "tmp/sub/c.txt"));
        ClearFolder(env->folder() + "nosuch"); // ignored
    }

    void randomTip()
    {
        Data().Exec("delete from cqfriendhint");
        for (int i = 0; i < 20; ++i)
            QCOMPARE(RandomTip(), QString());
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (1, '  按F3保存  ')");
        bool seen = false;
        for (int i = 0; i < 60 && !seen; ++i) {
            const QString t = RandomTip();
            QVERIFY(t.isEmpty() || t == QStringLiteral("按F3保存"));
            seen = !t.isEmpty();
        }
        QVERIFY(seen);
    }

    void backup()
    {
        Data().Exec("insert into pisysparameter (fitemid, fname, fparameter) values (99, '上次保存数据库的日期', '')");
        SetFixedNow(QDateTime(QDate(2013, 5, 7), QTime(18, 30, 0)));
        const QString folder = env->folder() + "bak";
        QDir().mkpath(folder);
        QString err;
        QVERIFY2(BackupDatabaseTo(folder, &err), qPrintable(err));
        QVERIFY(QFile::exists(folder + "/20130507183000.nxk"));
        QVERIFY(Data().IsOpen());
        QCOMPARE(SysParas.BackUpDate, QStringLiteral("2013-05-07"));
        QCOMPARE(LookupField("pisysparameter", "fparameter", "where fname=?", {QStringLiteral("上次保存数据库的日期")}),
                 QStringLiteral("2013-05-07"));
        // A second backup in the same second overwrites the first.
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (1000, 'x')");
        QVERIFY(BackupDatabaseTo(folder, &err));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);

        // A failed copy is reported and records no date.
        Data().Exec("update pisysparameter set fparameter='' where fitemid=99");
        SysParas.BackUpDate.clear();
        QVERIFY(!BackupDatabaseTo(env->folder() + "no/such/folder", &err));
        QVERIFY(!err.isEmpty());
        QVERIFY(Data().IsOpen());
        QCOMPARE(SysParas.BackUpDate, QString());
        QCOMPARE(LookupField("pisysparameter", "fparameter", "where fitemid=99"), QString());
    }

    // Another process holds changes it never commits, already written into the database file:
    // no backup holds them; a backup that cannot be made is reported and leaves nothing.
    void backupLeavesOutUncommittedChanges()
    {
        const QString folder = env->folder() + "bak/";
        QDir().mkpath(folder);
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (9001, 'committed')");
        auto other = test::StartHelper({QStringLiteral("hold"), env->dbFile()});
        QVERIFY(test::WaitForLine(*other, "ready"));
        QString err;
        if (BackupDatabaseTo(folder, &err)) {
            QCOMPARE(filesIn(folder).size(), 1);
            QCOMPARE(checkCopy(folder + filesIn(folder).first()), QString());
        } else {
            QVERIFY(!err.isEmpty());
            QCOMPARE(filesIn(folder), QStringList());
        }
        other->closeWriteChannel();
        QVERIFY(other->waitForFinished());
        QCOMPARE(other->exitCode(), 0);
        QVERIFY(Data().IsOpen());
        QCOMPARE(LookupField("cqfriendhint", "fhint", "where finterid=9001"), QStringLiteral("committed"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QVERIFY2(BackupDatabaseTo(folder, &err), qPrintable(err));
        const QStringList files = filesIn(folder);
        QCOMPARE(files.size(), 1);
        QCOMPARE(checkCopy(folder + files.first()), QString());
    }

    // Backups made while another process saves two tables together: each copy is whole.
    void backupWhileAnotherProcessSaves()
    {
        Data().Exec("create table ta (v integer, pad blob)");
        Data().Exec("create table filler (pad blob)");
        Data().Exec("create table tb (v integer, pad blob)");
        Data().Exec("insert into ta values (0, randomblob(3000))");
        Data().Exec("insert into filler select randomblob(4000) from (with recursive c(n) as"
                    " (select 1 union all select n+1 from c where n<500) select n from c)");
        Data().Exec("insert into tb values (0, randomblob(3000))");
        auto other = test::StartHelper({QStringLiteral("churn"), env->dbFile(), QStringLiteral("3000")});
        const QString folder = env->folder() + "bak/";
        for (int i = 0; i < 12; ++i) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            SetFixedNow(QDateTime(QDate(2013, 5, 7), QTime(18, 30, i)));
            QString err;
            QVERIFY2(BackupDatabaseTo(folder, &err), qPrintable(err));
            const QStringList files = filesIn(folder);
            QCOMPARE(files.size(), 1);
            QCOMPARE(checkCopy(folder + files.first()), QString());
        }
        QVERIFY(other->waitForFinished());
        QCOMPARE(other->exitCode(), 0);
        QVERIFY(other->readAllStandardOutput().trimmed().toInt() > 0);
    }

    // A backup that cannot be written says why, leaves no part of a file and keeps the
    // program's connection open.
    void backupFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no such folder") << "nofolder";
        QTest::newRow("folder is a file") << "file";
        QTest::newRow("target is a folder") << "targetfolder";
        QTest::newRow("disk full") << "full";
    }
    void backupFailures()
    {
        QFETCH(QString, kind);
        SetFixedNow(QDateTime(QDate(2013, 5, 7), QTime(18, 30, 0)));
        Data().Exec("insert into pisysparameter (fitemid, fname, fparameter) values (99, '上次保存数据库的日期', '')");
        Data().Exec("insert into cqfriendhint (finterid, fhint) select 10000 + n, hex(randomblob(500)) from (with recursive c(n) as"
                    " (select 1 union all select n+1 from c where n<400) select n from c)");
        QString folder = env->folder() + "bak/";
        QDir().mkpath(folder);
        if (kind == "nofolder")
            folder = env->folder() + "no/such/folder/";
        if (kind == "file") {
            QFile f(env->folder() + "afile");
            QVERIFY(f.open(QIODevice::WriteOnly));
            folder = env->folder() + "afile/";
        }
        if (kind == "targetfolder")
            QDir().mkpath(folder + "20130507183000.nxk");
        const QStringList before = filesIn(env->folder() + "bak/");
        QString err;
        {
            std::unique_ptr<test::FileSizeLimit> full;
            if (kind == "full")
                full = std::make_unique<test::FileSizeLimit>(64 * 1024);
            QVERIFY(!BackupDatabaseTo(folder, &err));
        }
        QVERIFY(!err.isEmpty());
        QCOMPARE(filesIn(env->folder() + "bak/"), before);
        QVERIFY(Data().IsOpen());
        QCOMPARE(LookupField("pisysparameter", "fparameter", "where fitemid=99"), QString());
        QCOMPARE(SysParas.BackUpDate, QString());
        QVERIFY(Data().TryExec("update cqfriendhint set fhint='x' where finterid=10001"));
    }

    // A backup chosen to go over the open database (or its log) is refused: renamed into
    // place, it would take the running copies' file away from under them.
    void backupOverTheOpenDatabase()
    {
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (9101, 'kept')");
        for (const QString &target : {env->dbFile(), env->dbFile() + "-wal", env->folder() + "data/../data/norix.db"}) {
            QString err;
            QVERIFY2(!BackupDatabaseToFile(target, &err), qPrintable(target));
            QVERIFY2(err.contains(QStringLiteral("不能备份到正在使用的账套数据库文件")), qPrintable(err));
        }
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (9102, 'kept')");
        Data().Close();
        QVERIFY(Data().Open(env->dbFile()));
        QCOMPARE(QueryFirstValue("select count(*) from cqfriendhint where finterid in (9101, 9102)"), QStringLiteral("2"));
    }

    // The database works with the write-ahead log, every commit synced: a read-only
    // connection (the report engine's, the check of a copy) reads while a save holds its
    // transaction.
    void databaseUsesTheWriteAheadLog()
    {
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
        QCOMPARE(QueryFirstValue("pragma synchronous"), QStringLiteral("2")); // FULL
        DbTransaction t;
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (77, 'saving')");
        ReadOnlyConnection reader(env->dbFile());
        QString why;
        QVERIFY2(reader.Open(&why), qPrintable(why));
        QSqlQuery q(reader.Db());
        QVERIFY(q.exec("select count(*) from cqfriendhint where finterid=77") && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        q.finish();
        t.commit();
    }

    // The log is copied back into the database file after a save, not inside its commit:
    // when the event loop is next idle once the log has grown, at once when it has grown far
    // and no idle moment came, and when the program closes the database while another
    // running copy keeps it open. Another connection reads every saved row throughout, and
    // the database opened again holds them.
    void logCopiedBackAfterTheSave_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("inFileAtCommit");
        QTest::addColumn<bool>("inFileWhenIdle");
        const int length = TfrmData::kCheckpointPages;
        QTest::newRow("a short log") << 20 << false << false;
        QTest::newRow("past the log's length") << length + 100 << false << true;
        QTest::newRow("past four times it") << 4 * length + 100 << true << true;
    }
    void logCopiedBackAfterTheSave()
    {
        QFETCH(int, pages);
        QFETCH(bool, inFileAtCommit);
        QFETCH(bool, inFileWhenIdle);
        QCoreApplication::processEvents(); // what earlier work left to do when idle
        Data().Exec("create table pages (b)");
        Data().Checkpoint();
        // The database file alone, without its log.
        const auto inFile = [this] {
            int n = -1;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "file alone");
                db.setDatabaseName(QUrl::fromLocalFile(env->dbFile()).toString() + "?immutable=1");
                db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
                QSqlQuery q(db);
                if (db.open() && q.exec("select count(*) from pages") && q.next())
                    n = q.value(0).toInt();
            }
            QSqlDatabase::removeDatabase("file alone");
            return n;
        };
        ReadOnlyConnection other(env->dbFile());
        QVERIFY(other.Open());
        const auto inOther = [&] {
            QSqlQuery q(other.Db());
            return q.exec("select count(*) from pages") && q.next() ? q.value(0).toInt() : -1;
        };
        QCOMPARE(inOther(), 0);
        {
            DbTransaction t; // a row of about a page each
            Data().Exec("insert into pages select zeroblob(3900) from (with recursive c(n) as"
                        " (select 1 union all select n+1 from c where n<?) select n from c)",
                        {pages});
            t.commit();
        }
        QCOMPARE(inOther(), pages);
        QCOMPARE(inFile(), inFileAtCommit ? pages : 0);
        QCoreApplication::processEvents();
        QCOMPARE(inFile(), inFileWhenIdle ? pages : 0);
        QCOMPARE(inOther(), pages);
        Data().Close();
        QCOMPARE(inFile(), pages);
        QString why;
        QVERIFY2(Data().Open(env->dbFile(), &why), qPrintable(why));
        QCOMPARE(QueryFirstValue("select count(*) from pages").toInt(), pages);
        QCOMPARE(inOther(), pages);
    }

    // A backup of a firm of a million sale lines, whose copy takes longer than the busy
    // wait, while three other processes save: every save goes through, also those made
    // during the copy.
    void backupOfALargeFirmWhileOthersSave()
    {
        {
            // the sale lines go in first and their indexes are made after them (much faster)
            DbTransaction t;
            QStringList names, indexes;
            {
                QSqlQuery q = Data().Exec("select name, sql from sqlite_master where type='index' and tbl_name='cqsalebill'"
                                          " and sql is not null");
                while (q.next()) {
                    names << q.value(0).toString();
                    indexes << q.value(1).toString();
                }
            }
            for (const QString &name : std::as_const(names))
                Data().Exec("drop index " + name);
            Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fbianma, fname, fxinghao,"
                        " fguige, fqty, fprice, famount, FBillStatus, fmemo)"
                        " select n/8+1, n%8+1, 1, 'XS-'||(n/8), date('2020-01-01', '+'||(n%1800)||' days'), '客户'||(n%2000),"
                        " 'P'||(n%10000), 'BV电线', 'BV', '2.5', n%100, 1.5, (n%100)*1.5, '审核', hex(randomblob(60))"
                        " from (with recursive c(n) as (select 0 union all select n+1 from c where n<999999) select n from c)");
            for (const QString &sql : std::as_const(indexes))
                Data().Exec(sql);
            t.commit();
        }
        const QString stop = env->folder() + "stop";
        std::vector<std::unique_ptr<QProcess>> others;
        for (int i = 0; i < 3; ++i) {
            others.push_back(test::StartHelper({"saveloop", env->dbFile(), QString::number(100000 * (i + 1)), stop}));
            QVERIFY(test::WaitForLine(*others.back(), "running"));
        }
        const QString folder = env->folder() + "bak/";
        QDir().mkpath(folder);
        QFile(stop + ".backup").open(QIODevice::WriteOnly);
        QElapsedTimer copy;
        copy.start();
        QString why;
        bool done = false;
        {
            // the copy, once under way, waits until a workstation has saved meanwhile
            HeldCopy held(stop + ".during");
            done = BackupDatabaseTo(folder, &why);
            QVERIFY(held.waited);
        }
        qInfo("the backup took %.1f s", copy.elapsed() / 1000.0);
        QFile::remove(stop + ".backup");
        QFile(stop).open(QIODevice::WriteOnly);
        QVERIFY2(done, qPrintable(why));
        int during = 0;
        for (auto &p : others) {
            QVERIFY(p->waitForFinished(60000));
            const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            for (const QString &l : lines)
                QVERIFY2(!l.startsWith("ERR"), qPrintable(l));
            QVERIFY(lines.last().startsWith("saves "));
            during += lines.last().section(' ', 2, 2).toInt();
        }
        QVERIFY(during > 0);
        const QStringList files = filesIn(folder);
        QCOMPARE(files.size(), 1);
        QCOMPARE(checkCopy(folder + files.first()), QString());
    }

    // A restore while another workstation works: done under the database's lock, it leaves
    // that workstation saving into the restored data; one that holds a save past the busy
    // wait makes the restore refuse, and its save stays whole.
    void restoreWhileAnotherProcessWorks()
    {
        const QString backup = env->folder() + "saved.nxk";
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (9001, 'in the backup')");
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        auto other = test::StartHelper({"saver", env->dbFile()});
        auto say = [&](const QByteArray &line, const QByteArray &answer) {
            other->write(line + "\n");
            return test::WaitForLine(*other, answer);
        };
        QVERIFY(say("save 9002", "ok 9002"));
        QVERIFY2(RestoreDatabaseFrom(backup, &why), qPrintable(why));
        QCOMPARE(QueryFirstValue("select group_concat(finterid) from cqfriendhint where finterid>9000"), QStringLiteral("9001"));
        QVERIFY(say("save 9003", "ok 9003"));
        QCOMPARE(QueryFirstValue("select group_concat(finterid) from cqfriendhint where finterid>9000"), QStringLiteral("9001,9003"));

        QVERIFY(say("hold 9004", "held"));
        QVERIFY(!RestoreDatabaseFrom(backup, &why));
        QCOMPARE(why, QStringLiteral("数据恢复失败：") + backup + QStringLiteral("\n数据库正被其他程序使用，请稍后再试。"));
        QVERIFY(say("commit", "ok 9004"));
        QCOMPARE(QueryFirstValue("select group_concat(finterid) from cqfriendhint where finterid>9000"), QStringLiteral("9001,9003,9004"));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        QVERIFY(say("save 9005", "ok 9005"));
        other->closeWriteChannel();
        QVERIFY(other->waitForFinished());
    }

    // A backup in a tree of dated copies that share the files left unchanged (each such file
    // then has a second name, a hard link, in every copy): only read, never worked on, it is
    // restored as any other file.
    void restoreFromABackupWithASecondName()
    {
        const QString monday = env->folder() + "bak/monday/saved.nxk", tuesday = env->folder() + "bak/tuesday/saved.nxk";
        QVERIFY(QDir().mkpath(env->folder() + "bak/monday") && QDir().mkpath(env->folder() + "bak/tuesday"));
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (9001, 'in the backup')");
        QString why;
        QVERIFY2(BackupDatabaseToFile(monday, &why), qPrintable(why));
        QCOMPARE(::link(QFile::encodeName(monday).constData(), QFile::encodeName(tuesday).constData()), 0);
        Data().Exec("delete from cqfriendhint where finterid=9001");
        QVERIFY2(RestoreDatabaseFrom(tuesday, &why), qPrintable(why));
        QCOMPARE(QueryFirstValue("select count(*) from cqfriendhint where finterid=9001"), QStringLiteral("1"));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
    }

    // A backup of a newer schema is refused naming both versions; an older one is upgraded
    // before the restore puts it in place; one of another page size is restored as well.
    void restoreSchemaVersions_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("restored");
        QTest::newRow("newer") << 999 << 4096 << false;
        QTest::newRow("older") << 0 << 4096 << true;
        QTest::newRow("other page size") << LatestSchemaVersion() << 1024 << true;
    }
    void restoreSchemaVersions()
    {
        QFETCH(int, version);
        QFETCH(int, pageSize);
        QFETCH(bool, restored);
        const UpgradeParameter &param = UpgradeParameters().last();
        const QString backup = env->folder() + "saved.nxk";
        // the backup: this database's content, in the version and page size of the row
        {
            QSqlQuery q(Data().Db());
            QVERIFY(q.exec(QStringLiteral("pragma page_size=%1").arg(pageSize)));
        }
        Data().Exec("delete from pisysparameter where fname=?", {param.fname});
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (9001, 'in the backup')");
        QVERIFY(Data().TryExec("vacuum into ?", {backup}));
        {
            QSqlQuery q(Data().Db());
            QVERIFY(q.exec("pragma page_size=4096"));
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "made");
            db.setDatabaseName(backup);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("pragma user_version=%1").arg(version)));
            db.close();
        }
        QSqlDatabase::removeDatabase("made");
        Data().Exec("delete from cqfriendhint where finterid=9001");
        UpgradeDatabase();

        QString why;
        QCOMPARE(RestoreDatabaseFrom(backup, &why), restored);
        QCOMPARE(QueryFirstValue("select count(*) from cqfriendhint where finterid=9001"), restored ? "1" : "0");
        QCOMPARE(SchemaVersion(), LatestSchemaVersion());
        // (a backup of the present version is not upgraded again)
        QCOMPARE(QueryFirstValue("select count(*) from pisysparameter where fname=?", {param.fname}),
                 restored && version == LatestSchemaVersion() ? "0" : "1");
        QCOMPARE(QueryFirstValue("pragma page_size"), QStringLiteral("4096"));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
        if (!restored)
            QCOMPARE(why, QStringLiteral("数据恢复失败：%1\n备份文件的数据库版本是 999，本程序的数据库版本是 %2：备份来自更新的程序，"
                                         "本程序不能使用它。请先升级本程序再恢复。")
                              .arg(backup)
                              .arg(LatestSchemaVersion()));
        QStringList left = filesIn(env->folder() + "data");
        left.removeAll("norix.db-shm");
        left.removeAll("norix.db-wal");
        QCOMPARE(left, QStringList{"norix.db"});
    }

    // What a backup, a restore or a settings write cut short left (its working folder, with
    // the copy and SQLite's files in it) goes at the next backup, restore or start, and at
    // the next settings write; whatever else is in the folder stays, whatever its name: a
    // user's copies, another program's file in progress, a working folder still in use.
    void leftoversOfCutWorkRemoved_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("backup") << "backup" << "bak/" << QStringList{".20130507.nxk.a1B2c3", ".x.nxk.Ab12Cd-journal"};
        QTest::newRow("restore") << "restore" << "data/" << QStringList{"norix.db.restore.202405", ".norix.db.restore.Qw12Er"};
        QTest::newRow("start") << "start" << "data/" << QStringList{".norix.db.restore.Qw12Er", ".norix.db.restore.Qw12Er-shm"};
        QTest::newRow("settings") << "settings" << "" << QStringList{"setting.ini.backup", "setting.ini.Ab12Cd"};
    }
    void leftoversOfCutWorkRemoved()
    {
        QFETCH(QString, action);
        QFETCH(QString, folder);
        QFETCH(QStringList, others);
        const QString dir = env->folder() + folder;
        QDir().mkpath(dir);
        QString why;
        const QString backup = env->folder() + "saved.nxk";
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        const QStringList before = filesIn(dir);
        for (const QString &name : others + QStringList{"keep.nxk"}) {
            QFile f(dir + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("left");
        }
        // A working folder of a process killed meanwhile, one of a process still at work.
        auto cut = test::StartHelper({"part", dir, "norix.db"});
        QVERIFY(test::WaitForLine(*cut, "made"));
        cut->kill();
        QVERIFY(cut->waitForFinished());
        QStringList expected = filesIn(dir);
        auto working = test::StartHelper({"part", dir, "norix.db"});
        QVERIFY(test::WaitForLine(*working, "made"));
        QStringList inUse = filesIn(dir);
        for (const QString &name : expected)
            inUse.removeAll(name);
        QCOMPARE(inUse.size(), 1);
        expected = before + others + QStringList{"keep.nxk"} + inUse;

        if (action == "backup")
            QVERIFY2(BackupDatabaseToFile(dir + "x.nxk", &why), qPrintable(why));
        else if (action == "restore")
            QVERIFY2(RestoreDatabaseFrom(backup, &why), qPrintable(why));
        else if (action == "start")
            QVERIFY2(ConnectProgramDatabase(env->dbFile(), &why), qPrintable(why));
        else
            QVERIFY(WriteIniValue(SettingsFile(), "DATA", "USERNAME", "admin"));
        working->closeWriteChannel();
        QVERIFY(working->waitForFinished());
        if (action == "backup")
            expected << "x.nxk";
        if (action == "settings")
            expected << "setting.ini";
        for (QStringList *l : {&expected}) {
            l->removeAll("norix.db-shm");
            l->removeAll("norix.db-wal");
            l->removeDuplicates();
            l->sort();
        }
        QStringList now = filesIn(dir);
        now.removeAll("norix.db-shm");
        now.removeAll("norix.db-wal");
        now.removeAll("setting.ini.lock");
        expected.removeAll("setting.ini.lock");
        // (the folder in use went with its process)
        expected.removeAll(inUse.first());
        QCOMPARE(now, expected);
    }

    // A backup in another text encoding is refused: the database and every running copy
    // go on as they were.
    void restoreOfAnotherEncodingRefused()
    {
        const QString backup = env->folder() + "utf16.nxk";
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "made");
            db.setDatabaseName(backup);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("pragma encoding='UTF-16le'"));
            QVERIFY(q.exec(QStringLiteral("pragma user_version=%1").arg(LatestSchemaVersion())));
            QVERIFY(q.exec("create table cq_user (FUserID integer, FUserName text)"));
            QVERIFY(q.exec("insert into cq_user values (1, 'admin')"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("made");
        auto other = test::StartHelper({"saver", env->dbFile()});
        QString why;
        QVERIFY(!RestoreDatabaseFrom(backup, &why));
        QCOMPARE(why, QStringLiteral("数据恢复失败：%1\n备份文件的文本编码是 UTF-16le，本程序的账套数据库是 UTF-8：不能恢复这个文件。")
                          .arg(backup));
        QCOMPARE(QueryFirstValue("pragma encoding"), QStringLiteral("UTF-8"));
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (9001, 'after')");
        other->write("save 9002\n");
        QVERIFY(test::WaitForLine(*other, "ok 9002"));
        other->closeWriteChannel();
        QVERIFY(other->waitForFinished());
        QCOMPARE(QueryFirstValue("select count(*) from cqfriendhint where finterid>9000"), QStringLiteral("2"));
    }

    // A cut-off backup is said to be damaged itself, not the database; the database is as it was.
    void truncatedBackupIsNamedDamaged()
    {
        const QString backup = env->folder() + "saved.nxk";
        QString why;
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (9001, 'kept')");
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        QFile f(backup);
        QVERIFY(f.resize(f.size() / 2));
        Data().Exec("delete from cqfriendhint where finterid=9001");
        QVERIFY(!RestoreDatabaseFrom(backup, &why));
        QCOMPARE(why, QStringLiteral("数据恢复失败：%1\n所选的文件已损坏或不完整，不能用来恢复。").arg(backup));
        QCOMPARE(QueryFirstValue("select count(*) from cqfriendhint where finterid=9001"), QStringLiteral("0"));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
    }

    // A restore of an older backup closes the database for the upgrade and opens it again:
    // an open that fails once is tried again and the restore goes on; one that keeps
    // failing says plainly that the program must be restarted.
    void reopenAfterTheUpgradeRetried_data()
    {
        QTest::addColumn<int>("failures");
        QTest::newRow("fails once") << 1;
        QTest::newRow("keeps failing") << 1000;
    }
    void reopenAfterTheUpgradeRetried()
    {
        QFETCH(int, failures);
        const QString backup = env->folder() + "saved.nxk";
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (9001, 'in the backup')");
        QVERIFY(Data().TryExec("vacuum into ?", {backup}));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "made");
            db.setDatabaseName(backup);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("pragma user_version=0"));
            db.close();
        }
        QSqlDatabase::removeDatabase("made");
        Data().Exec("delete from cqfriendhint where finterid=9001");
        QString why;
        bool restored = false;
        {
            test::FailingOpens failing(env->dbFile(), failures);
            restored = RestoreDatabaseFrom(backup, &why);
        }
        if (failures == 1) {
            QVERIFY2(restored, qPrintable(why));
            QCOMPARE(QueryFirstValue("select count(*) from cqfriendhint where finterid=9001"), QStringLiteral("1"));
            return;
        }
        QVERIFY(!restored);
        QVERIFY2(why.startsWith(QStringLiteral("数据恢复失败：") + backup + QStringLiteral("\n无法重新打开账套数据库：")), qPrintable(why));
        QVERIFY2(why.endsWith(QStringLiteral("请退出并重新启动本程序。")), qPrintable(why));
        QVERIFY(!Data().IsOpen());
        QVERIFY(Data().Open(env->dbFile(), &why));
        QCOMPARE(QueryFirstValue("select count(*) from cqfriendhint where finterid=9001"), QStringLiteral("0"));
    }

    void engineAndRegistration()
    {
        QVERIFY(ReportEngineAvailable());
        QVERIFY(!RegisterComLibrary(env->folder() + "reportengine.dll", 1));
    }
};

NORIX_TEST_MAIN_WITH_HELPER(TestIni, helper)
#include "tst_ini.moc"
