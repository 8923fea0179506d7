// The words of the sign-in when the program's database file is not there: a data folder (or
// database file) that is a link to a missing or empty place is a share that is not mounted,
// and no new database is suggested there; otherwise the command that makes one is named.
#include "core/uniLoginCheck.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace norix;

class TestMissingDatabase : public QObject {
    Q_OBJECT
private slots:
    void words_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("link"); // the link the words name ("" for the present words)
        QTest::addColumn<QString>("place");
        QTest::newRow("data links to an empty folder") << "folder-link-empty" << "data" << "文件夹是空的";
        QTest::newRow("data links to a missing folder") << "folder-link-missing" << "data" << "文件夹不存在";
        QTest::newRow("the file links to a missing file") << "file-link-missing" << "data/norix.db" << "文件不存在";
        QTest::newRow("a plain empty folder") << "folder-empty" << "" << "";
        QTest::newRow("data links to a folder without the file") << "folder-link-other" << "" << "";
    }
    void words()
    {
        QFETCH(QString, layout);
        QFETCH(QString, link);
        QFETCH(QString, place);
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/home/"), share = dir.path() + QStringLiteral("/mnt/share");
        const QString data = home + QStringLiteral("data"), db = data + QStringLiteral("/norix.db");
        QVERIFY(QDir().mkpath(home));
        QString target;
        if (layout == "folder-link-empty" || layout == "folder-link-other") {
            QVERIFY(QDir().mkpath(share));
            if (layout == "folder-link-other") {
                QFile other(share + QStringLiteral("/other.txt"));
                QVERIFY(other.open(QIODevice::WriteOnly));
            }
            QVERIFY(QFile::link(share, data));
            target = share;
        } else if (layout == "folder-link-missing") {
            QVERIFY(QFile::link(share, data));
            target = share;
        } else if (layout == "file-link-missing") {
            QVERIFY(QDir().mkpath(data));
            target = share + QStringLiteral("/norix.db");
            QVERIFY(QFile::link(target, db));
        } else {
            QVERIFY(QDir().mkpath(data));
        }

        const QString expected =
            link.isEmpty()
                ? QStringLiteral("文件不存在。可以用命令 norix --create-database %1 创建账套数据库。").arg(db)
                : QStringLiteral("%1 是指向 %2 的链接，但链接所指的%3：网络共享可能没有挂载。请先挂载共享，再启动本程序。")
                      .arg(home + link, target, place);
        QCOMPARE(MissingDatabaseText(db), expected);
        // The sign-in's connection says the same and makes nothing, through the link or beside it.
        QString error;
        QVERIFY(!ConnectProgramDatabase(db, &error));
        QCOMPARE(error, expected);
        QVERIFY(!QFileInfo::exists(db));
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/norix.db")));
        if (layout == "folder-link-missing")
            QVERIFY(!QFileInfo::exists(share));
    }
};

QTEST_GUILESS_MAIN(TestMissingDatabase)
#include "tst_missingdatabase.moc"
