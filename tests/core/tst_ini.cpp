#include "TestEnv.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

using namespace norix;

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

    void engineAndRegistration()
    {
        QVERIFY(ReportEngineAvailable());
        QVERIFY(!RegisterComLibrary(env->folder() + "reportengine.dll", 1));
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
