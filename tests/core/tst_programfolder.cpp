// The program folder: NORIX_HOME when set, else norix/ in the user's data folder, the folder
// the run script uses; never the folder of the executable (the build tree).
#include "platform/ProgramFolder.h"
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <pwd.h>
#include <unistd.h>

using namespace norix;

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void rule()
    {
        const QByteArray xdg = qgetenv("XDG_DATA_HOME"), norixHome = qgetenv("NORIX_HOME"); // put back at the end
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        qunsetenv("NORIX_HOME");
        QCOMPARE(ProgramFolder(), data.path() + QStringLiteral("/norix/"));
        QVERIFY(!ProgramFolder().startsWith(QCoreApplication::applicationDirPath()));
        QCOMPARE(DefaultDatabaseFile(), data.path() + QStringLiteral("/norix/data/norix.db"));

        qputenv("NORIX_HOME", "/srv/firm");
        QCOMPARE(ProgramFolder(), QStringLiteral("/srv/firm/"));
        SetProgramFolder(QStringLiteral("/tmp/x"));
        QCOMPARE(ProgramFolder(), QStringLiteral("/tmp/x/"));
        SetProgramFolder(QString());
        QCOMPARE(ProgramFolder(), QStringLiteral("/srv/firm/"));
        qputenv("XDG_DATA_HOME", xdg);
        qputenv("NORIX_HOME", norixHome);
    }

    // A test program never works in the user's own folders: started (here: this program,
    // asked for its list of tests) with an environment that would lead it there, it stops
    // before its first test and says why; with a home of its own it runs.
    void testsStayOutOfTheUsersFolders_data()
    {
        const passwd *pw = ::getpwuid(::getuid());
        QVERIFY(pw && pw->pw_dir);
        const QString home = QString::fromLocal8Bit(pw->pw_dir);
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value"); // "-": not set
        QTest::addColumn<bool>("runs");
        QTest::newRow("own folders") << "" << "" << true;
        QTest::newRow("NORIX_HOME not set") << "NORIX_HOME" << "-" << false;
        QTest::newRow("NORIX_HOME the user's folder") << "NORIX_HOME" << home + "/.local/share/norix" << false;
        QTest::newRow("HOME the user's") << "HOME" << home << false;
        QTest::newRow("HOME not set") << "HOME" << "-" << false;
        QTest::newRow("XDG_DATA_HOME the user's") << "XDG_DATA_HOME" << home + "/.local/share" << false;
        QTest::newRow("XDG_DATA_HOME not set") << "XDG_DATA_HOME" << "-" << false;
    }
    void testsStayOutOfTheUsersFolders()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(bool, runs);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (value == "-")
            env.remove(variable);
        else if (!variable.isEmpty())
            env.insert(variable, value);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {"-functions"});
        QVERIFY(p.waitForFinished(30000));
        const QString said = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitCode() == 0, runs);
        QCOMPARE(said.contains("A test never works in the user's program folder"), !runs);
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
