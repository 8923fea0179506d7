// The words of the sign-in when the program's database file is not there as a file: a link on
// the way to it (the file, the data folder, the program folder) to a missing place or to a
// folder holding nothing but hidden files is a share that is not mounted, and no new database
// is suggested there; the other odd places are named for what they are; otherwise the command
// that makes one is named, as the running program's path.
#include "TestEnv.h"
#include "core/uniLoginCheck.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace norix;

class TestMissingDatabase : public QObject {
    Q_OBJECT
private slots:
    // Read once as root: a process that has acted as another user may not read its own path.
    void initTestCase() { QVERIFY(!QCoreApplication::applicationFilePath().isEmpty()); }

    void words_data()
    {
        QTest::addColumn<QString>("layout");
        // The words, with {HOME} the program folder, {SHARE} the place a link leads to, {DB}
        // the database file and {CMD} the running program.
        QTest::addColumn<QString>("words");
        const QString notMounted = "%1 是指向 %2 的链接，但链接所指的%3：网络共享可能没有挂载。请先挂载共享，再启动本程序。";
        const QString missing = "文件不存在。可以用命令 {CMD} --create-database {DB} 创建账套数据库。";
        const QString unreadable = "没有权限读取文件夹 %1，看不到其中的数据库文件。请让系统管理员给这个文件夹读取权限。";
        QTest::newRow("data links to an empty folder") << "data-link share" << notMounted.arg("{HOME}/data", "{SHARE}", "文件夹是空的");
        QTest::newRow("data links to a mount point holding only .keep")
            << "data-link share .keep" << notMounted.arg("{HOME}/data", "{SHARE}", "文件夹是空的");
        QTest::newRow("data links to a missing folder") << "data-link" << notMounted.arg("{HOME}/data", "{SHARE}", "文件夹不存在");
        QTest::newRow("the file links to a missing file") << "file-link" << notMounted.arg("{DB}", "{SHARE}/norix.db", "文件不存在");
        QTest::newRow("the program folder links to a mount point holding only .keep")
            << "home-link share .keep" << notMounted.arg("{HOME}", "{SHARE}", "文件夹是空的");
        QTest::newRow("the program folder links to a missing folder") << "home-link" << notMounted.arg("{HOME}", "{SHARE}", "文件夹不存在");
        QTest::newRow("data links in a loop") << "data-loop"
                                              << "{HOME}/data 是链接，但它绕回了自己（链接循环），指不到任何文件夹。请改正这个链接。";
        QTest::newRow("data links to a folder that cannot be read") << "data-link share locked" << unreadable.arg("{HOME}/data");
        QTest::newRow("a data folder that may not be searched") << "data locked" << unreadable.arg("{HOME}/data");
        QTest::newRow("norix.db is a pipe") << "data pipe" << "{DB} 是一个管道，不是数据库文件。";
        QTest::newRow("norix.db links to a device") << "data device" << "{DB} 是一个设备，不是数据库文件。";
        QTest::newRow("norix.db is a folder") << "data folder" << "{DB} 是一个文件夹，不是数据库文件。";
        QTest::newRow("a plain empty folder") << "data" << missing;
        QTest::newRow("data links to a folder without the file") << "data-link share other.txt" << missing;
    }
    void words()
    {
        QFETCH(QString, layout);
        QFETCH(QString, words);
        QTemporaryDir dir;
        const QString home = dir.path() + "/home", share = dir.path() + "/mnt/share";
        const QString data = home + "/data", db = data + "/norix.db";
        const QStringList lay = layout.split(' ');
        QVERIFY(QDir().mkpath(dir.path() + "/mnt"));
        if (lay.contains("share"))
            QVERIFY(QDir().mkpath(share));
        for (const char *name : {".keep", "other.txt"})
            if (lay.contains(name)) {
                QFile f(share + "/" + name);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        if (lay.first() == "data" || lay.first() == "file-link")
            QVERIFY(QDir().mkpath(data));
        else if (lay.first() != "home-link")
            QVERIFY(QDir().mkpath(home));
        // (links made after the hand-over, which would follow them)
        QVERIFY(test::WithoutRootRights::HandOver(dir.path()));
        if (lay.first() == "home-link")
            QVERIFY(QFile::link(share, home));
        if (lay.first() == "data-link")
            QVERIFY(QFile::link(share, data));
        if (lay.first() == "data-loop")
            QVERIFY(QFile::link(data + "2", data) && QFile::link(data, data + "2"));
        if (lay.first() == "file-link")
            QVERIFY(QFile::link(share + "/norix.db", db));
        if (lay.contains("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(db).constData(), 0600), 0);
        if (lay.contains("device"))
            QVERIFY(QFile::link("/dev/null", db));
        if (lay.contains("folder"))
            QVERIFY(QDir().mkpath(db));
        if (lay.contains("locked"))
            QVERIFY(QFile::setPermissions(lay.contains("share") ? share : data, {}));
        words.replace("{CMD}", QCoreApplication::applicationFilePath())
            .replace("{DB}", db)
            .replace("{HOME}", home)
            .replace("{SHARE}", share);

        // (as a user that permissions bind)
        test::WithoutRootRights asUser;
        QVERIFY(asUser.ok());
        QCOMPARE(MissingDatabaseText(db), words);
        // The sign-in's connection says the same and makes nothing, through a link or beside it.
        QString error;
        QVERIFY(!ConnectProgramDatabase(db, &error));
        QCOMPARE(error, words);
        QVERIFY(!QFileInfo(db).isFile());
        QVERIFY(!QFileInfo::exists(share + "/norix.db"));
        QVERIFY(!QFileInfo::exists(share + "/data"));
    }
};

QTEST_GUILESS_MAIN(TestMissingDatabase)
#include "tst_missingdatabase.moc"
