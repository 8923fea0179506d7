// A failed statement reaches the user as its cause in plain Chinese; the statement and the
// driver's text go to the program's log, never into the message.
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include "platform/ProgramLog.h"
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

using namespace norix;

// Both cases pass a failing statement through RunReported, then compare the one message shown with
// the one line written to the log.
class TestDbError : public QObject {
    Q_OBJECT
private slots:
    // Each row prepares a database state with setup, then names the failing statement, the message
    // expected on screen and the driver text expected in the log.
    void causeInChineseStatementInLog_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("driverText");
        QTest::newRow("duplicate") << QStringList{"create table u (id integer primary key)", "insert into u values (1)"}
                                   << "insert into u values (1)" << "数据库中已有相同的记录，没有保存。"
                                   << "UNIQUE constraint failed";
        // query_only makes SQLite refuse writes on this connection, so the file itself need not be
        // read-only.
        QTest::newRow("read-only") << QStringList{"pragma query_only=1"} << "insert into u2 values (1)"
                                   << "数据库文件是只读的，无法保存。" << "attempt to write a readonly database";
        // SQLite does not lower the limit below the pages already in use, so the file just cannot
        // grow. The blob of 1,000,000 bytes needs new pages and fails.
        QTest::newRow("disk full") << QStringList{"create table b (x blob)", "pragma max_page_count=1"}
                                   << "insert into b values (zeroblob(1000000))" << "磁盘空间不足，无法保存。"
                                   << "database or disk is full";
        // The trigger's own text, closed, appears only in the log; the user gets the general
        // sentence about rules.
        QTest::newRow("refused by a rule") << QStringList{"create table r (x)",
                                                          "create trigger closedtable before insert on r begin select raise(abort, 'closed'); end"}
                                           << "insert into r values (1)" << "数据不符合数据库的规则，没有保存。" << "closed";
        // Here the message names the table, taken from the driver's text.
        QTest::newRow("missing table") << QStringList{} << "insert into nosuch values (1)" << "数据库中没有数据表 nosuch。"
                                       << "no such table: nosuch";
        QTest::newRow("missing column") << QStringList{} << "update piOperation set nocolumn=1"
                                        << "数据库中没有字段 nocolumn。" << "no such column: nocolumn";
    }
    void causeInChineseStatementInLog()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, statement);
        QFETCH(QString, message);
        QFETCH(QString, driverText);
        // A new environment per row starts with no messages and no log, which the exact counts
        // below need.
        test::TestEnv env;
        // Created before the setup runs, because query_only would refuse it afterwards.
        Data().Exec("create table u2 (x)");
        for (const QString &s : setup)
            Data().Exec(s);
        // RunReported catches the error, reports it and returns false instead of letting it
        // through.
        QVERIFY(!RunReported([&] { Data().Exec(statement); }));
        QCOMPARE(env.messages.texts(), QStringList{message});
        QCOMPARE(env.messages.all.last().icon, int(MsgError));

        QCOMPARE(ProgramLogFile(), env.folder() + "log/norix.log");
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(statement) && logged.contains(driverText), qPrintable(logged));
        QCOMPARE(logged.count('\n'), 1); // one line per failure
    }

    // A statement stopped by the user (interrupted) is a cancel: said and logged as one, not
    // as a database error.
    void cancelIsNoError()
    {
        test::TestEnv env;
        // The handler is called after every virtual machine instruction, and its nonzero result
        // makes SQLite interrupt the statement, just as a cancel by the user does.
        sqlite3_progress_handler(SqliteHandle(Data().Db()), 1, [](void *) { return 1; }, nullptr);
        const QString statement = QStringLiteral("select count(*) from piOperation");
        QVERIFY(!RunReported([&] { Data().Exec(statement); }));
        // Taken off at once, otherwise later statements on this connection would be interrupted
        // too.
        sqlite3_progress_handler(SqliteHandle(Data().Db()), 0, nullptr, nullptr);
        QCOMPARE(env.messages.texts(), QStringList{kCancelledText});
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        // The log line ends with the cancel text and the statement, with no driver text between
        // them.
        QVERIFY2(logged.endsWith(QStringLiteral(" 操作已取消 -- ") + statement + "\n") && logged.count('\n') == 1,
                 qPrintable(logged));
    }
};

QTEST_GUILESS_MAIN(TestDbError)
#include "tst_dberror.moc"
