#include "FileSizeLimit.h"
#include "Helper.h"
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QtTest>

using namespace norix;

namespace {

// Another process writing the database while the tests back it up:
//   hold FILE: writes 2 MB into a new table in a transaction it never commits (more than its
//     cache holds, so the pages reach the database file), says "ready" and waits for its
//     standard input to close;
//   churn FILE MSECS: adds one to both rows of ta and tb in one transaction, again and again.
int helper(const QStringList &args)
{
    if (args.size() < 2)
        return 2;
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
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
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

    void engineAndRegistration()
    {
        QVERIFY(ReportEngineAvailable());
        QVERIFY(!RegisterComLibrary(env->folder() + "reportengine.dll", 1));
    }
};

NORIX_TEST_MAIN_WITH_HELPER(TestIni, helper)
#include "tst_ini.moc"
