// The program folder: NORIX_HOME when set, else norix/ in the user's data folder, the folder
// the run script uses; never the folder of the executable (the build tree).
#include "platform/ProgramFolder.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace norix;

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void rule()
    {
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
        qunsetenv("NORIX_HOME");
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
