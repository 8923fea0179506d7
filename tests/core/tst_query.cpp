#include "TestEnv.h"
#include "core/uniFunction.h"
#include <QSqlError>
#include <QtTest>

using namespace norix;

class TestQuery : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        Data().Exec(QStringLiteral("create table t (id integer, name text collate nocase, amount real, code text)"));
    }
    void cleanup() { env.reset(); }

    void nextId()
    {
        QCOMPARE(NextId(QStringLiteral("t"), QStringLiteral("id")), QStringLiteral("1"));
        Data().Exec(QStringLiteral("insert into t (id) values (null)"));
        QCOMPARE(NextId(QStringLiteral("t"), QStringLiteral("id")), QStringLiteral("1"));
        Data().Exec(QStringLiteral("insert into t (id, name) values (41, 'a'), (7, 'b')"));
        QCOMPARE(NextId(QStringLiteral("t"), QStringLiteral("id")), QStringLiteral("42"));
        QCOMPARE(NextId(QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("where name=?"), {QStringLiteral("B")}),
                 QStringLiteral("8"));
        Data().Exec(QStringLiteral("insert into t (code) values ('x9')"));
        QVERIFY_THROWS_EXCEPTION(DbError, NextId(QStringLiteral("t"), QStringLiteral("code")));
    }

    void lookupAndCount()
    {
        QCOMPARE(LookupField(QStringLiteral("t"), QStringLiteral("name"), QStringLiteral("where id=?"), {1}), QString());
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("name")), 0);
        Data().Exec(QStringLiteral("insert into t (id, name, amount) values (1, ?, 4.35), (2, null, 2.3)"),
                    {QStringLiteral("O'Brien")});
        // A quote in a value is stored and found as it is.
        QCOMPARE(LookupField(QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("where name=?"),
                             {QStringLiteral("o'brien")}),
                 QStringLiteral("1"));
        QCOMPARE(LookupField(QStringLiteral("t"), QStringLiteral("name"), QStringLiteral("where id=2")), QString());
        QCOMPARE(QueryFirstValue(QStringLiteral("select sum(amount) from t")), QStringLiteral("6.65"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select name from t where id=99")), QString());
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("name")), 1);
        QSqlQuery q = Data().Exec(QStringLiteral("select id, name as FN from t"));
        QCOMPARE(QueryFieldList(q), QStringLiteral("id,FN"));
        QVERIFY_THROWS_EXCEPTION(DbError, LookupField(QStringLiteral("nosuch"), QStringLiteral("x")));
    }

    void transactionRollsBack()
    {
        {
            DbTransaction t;
            Data().Exec(QStringLiteral("insert into t (id) values (1)"));
            {
                DbTransaction inner;
                Data().Exec(QStringLiteral("insert into t (id) values (2)"));
            } // inner rolled back
            t.commit();
        }
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("id")), 1);
        {
            DbTransaction t;
            Data().Exec(QStringLiteral("insert into t (id) values (3)"));
        }
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("id")), 1);
    }

    // A transaction takes the write lock when it begins, so another process that wants to
    // write waits for it (the busy time) instead of failing halfway through its save.
    void transactionTakesTheWriteLockAtOnce()
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(env->dbFile());
        QVERIFY(other.open());
        {
            QSqlQuery q(other);
            {
                DbTransaction t;
                QVERIFY(!q.exec(QStringLiteral("begin immediate")));
                QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("5")); // busy
                {
                    DbTransaction inner; // a savepoint inside it
                    Data().Exec(QStringLiteral("insert into t (id) values (1)"));
                    inner.commit();
                }
                t.commit();
            }
            QVERIFY(q.exec(QStringLiteral("begin immediate")));
            QVERIFY(q.exec(QStringLiteral("rollback")));
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("id")), 1);
    }

    // A database that cannot be written still reads inside a transaction; a write fails.
    void transactionOnReadOnlyDatabase()
    {
        QSqlDatabase db = Data().Db();
        db.close();
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        {
            DbTransaction t;
            QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("id")), 0);
            t.commit();
        }
        {
            DbTransaction t;
            QVERIFY_THROWS_EXCEPTION(DbError, Data().Exec(QStringLiteral("insert into t (id) values (1)")));
        }
        QCOMPARE(Data().TransactionDepth(), 0);
    }

    // The connection string names the database file whatever its path holds.
    void connectionString_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << QStringLiteral("/home/user/norix/data/norix.db");
        QTest::newRow("semicolon") << QStringLiteral("/home/a;b/data/norix.db");
        QTest::newRow("quotes and equals") << QStringLiteral("/home/\"x\"=1 'y'/data/norix.db");
        QTest::newRow("blanks at the ends") << QStringLiteral(" /srv/澄犀 数据/norix.db ");
        QTest::newRow("quote first") << QStringLiteral("\"/a;b\";c.db");
    }
    void connectionString()
    {
        QFETCH(QString, file);
        QCOMPARE(ConnStringDatabase(BuildConnString(file)), file);
    }

    void connectionStringOldForm()
    {
        QCOMPARE(ConnStringDatabase(QStringLiteral("Driver=QSQLITE;Data Source=/x/norix.db;")), QStringLiteral("/x/norix.db"));
        QCOMPARE(ConnStringDatabase(QStringLiteral("data source = /x/y.db ; Driver=QSQLITE")), QStringLiteral("/x/y.db"));
        QCOMPARE(ConnStringDatabase(QStringLiteral("Driver=QSQLITE;")), QString());
        QCOMPARE(ConnStringDatabase(QString()), QString());
    }

    void splitters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("comma three numbers") << "," << "1,2,3," << QStringList{"1", "2", "3"};
        QTest::newRow("comma leading") << "," << ",a" << QStringList{"", "a"};
        QTest::newRow("comma double") << "," << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("comma empty") << "," << "" << QStringList{};
        QTest::newRow("comma untrimmed") << "," << " a , b" << QStringList{" a ", " b"};
        QTest::newRow("two-char separator") << "**" << "1**2**3" << QStringList{"1", "2", "3"};
        QTest::newRow("space leading") << " " << " word" << QStringList{"", "word"};
        QTest::newRow("space several") << " " << "a   b" << QStringList{"a", "b"};
        QTest::newRow("space trailing") << " " << "a " << QStringList{"a", ""};
        QTest::newRow("space empty") << " " << "" << QStringList{""};
    }
    void splitters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        if (kind == QLatin1String(" "))
            QCOMPARE(SplitBySpace(text), pieces);
        else if (kind == QLatin1String(","))
            QCOMPARE(SplitByComma(text), pieces);
        else
            QCOMPARE(SplitBy(text, kind), pieces);
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
