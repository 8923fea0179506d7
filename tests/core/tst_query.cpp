/*
 * Runs the database helpers against one small scratch table and checks their results, including
 * what they give for NULL, missing rows and failing statements. init builds a test environment and
 * the table t, the tests reach that database through the shared Data(), and cleanup takes the
 * environment down again. Tests of locking, and of schema changes made from outside, open a second
 * SQLite connection to the same file. Those connections have to be closed and let go of by their
 * handles before they are removed by name. The connection string and splitter tests at the two
 * ends of the range work on plain text and leave the table alone.
 */
#include "TestEnv.h"
#include "core/uniFunction.h"
#include <QSqlError>
#include "core/uniUpgrade.h"
#include "platform/Clock.h"
#include "dumpDatabase.h"
#include <QtTest>

using namespace norix;

class TestQuery : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
private slots:
    // Qt Test calls this before each test function and again before each data row, so rows and
    // indexes made for one data row are gone in the next.
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        // The nocase collation on name lets 'B' find 'b' in the lookups below. The column code is
        // plain text and serves both as a field that holds no number and as the date column of
        // dateRange.
        Data().Exec(QStringLiteral("create table t (id integer, name text collate nocase, amount real, code text)"));
    }
    // Dropped here and not left to the next init: there make_unique would build the new
    // environment while the old one was still alive, since the assignment destroys the old object
    // last.
    void cleanup() { env.reset(); }

    void nextId()
    {
        // With no rows there is no largest id, and numbering starts at 1. A row whose id is NULL
        // leaves it at 1 as well.
        QCOMPARE(NextId(QStringLiteral("t"), QStringLiteral("id")), QStringLiteral("1"));
        Data().Exec(QStringLiteral("insert into t (id) values (null)"));
        QCOMPARE(NextId(QStringLiteral("t"), QStringLiteral("id")), QStringLiteral("1"));
        Data().Exec(QStringLiteral("insert into t (id, name) values (41, 'a'), (7, 'b')"));
        // The next id follows the largest one, 41 + 1 = 42. It is neither the row count plus one
        // (4) nor the last inserted id plus one (8).
        QCOMPARE(NextId(QStringLiteral("t"), QStringLiteral("id")), QStringLiteral("42"));
        // The condition narrows the rows the largest id is taken from: 'B' matches the row 'b'
        // with id 7, hence 8.
        QCOMPARE(NextId(QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("where name=?"), {QStringLiteral("B")}),
                 QStringLiteral("8"));
        Data().Exec(QStringLiteral("insert into t (code) values ('x9')"));
        // 'x9' is not a number to count on from, so the caller gets a DbError and no made-up id.
        QVERIFY_THROWS_EXCEPTION(DbError, NextId(QStringLiteral("t"), QStringLiteral("code")));
    }

    void lookupAndCount()
    {
        // A missing row reads as an empty text, not as an error. QString() equals "" in a
        // comparison, so these checks do not tell a null text from an empty one.
        QCOMPARE(LookupField(QStringLiteral("t"), QStringLiteral("name"), QStringLiteral("where id=?"), {1}), QString());
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("name")), 0);
        Data().Exec(QStringLiteral("insert into t (id, name, amount) values (1, ?, 4.35), (2, null, 2.3)"),
                    {QStringLiteral("O'Brien")});
        // A quote in a value is stored and found as it is.
        QCOMPARE(LookupField(QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("where name=?"),
                             {QStringLiteral("o'brien")}),
                 QStringLiteral("1"));
        // The row exists but its name is NULL, which gives the same result as no row. A caller
        // that must tell the two apart cannot do it by this value.
        QCOMPARE(LookupField(QStringLiteral("t"), QStringLiteral("name"), QStringLiteral("where id=2")), QString());
        // 4.35 and 2.3 have no exact binary form, so their sum may carry float noise; the text
        // handed back must still read 6.65.
        QCOMPARE(QueryFirstValue(QStringLiteral("select sum(amount) from t")), QStringLiteral("6.65"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select name from t where id=99")), QString());
        // Two rows are stored but one name is NULL: the count is of values in the field, not of
        // rows.
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("name")), 1);
        QSqlQuery q = Data().Exec(QStringLiteral("select id, name as FN from t"));
        // The list carries the names of the result columns, so the alias FN appears and not name.
        // It can be read before the first next().
        QCOMPARE(QueryFieldList(q), QStringLiteral("id,FN"));
        QVERIFY_THROWS_EXCEPTION(DbError, LookupField(QStringLiteral("nosuch"), QStringLiteral("x")));
    }

    void transactionRollsBack()
    {
        {
            DbTransaction t;
            Data().Exec(QStringLiteral("insert into t (id) values (1)"));
            {
                // A nested transaction that ends without commit undoes its own work only: id 2
                // goes, while id 1 stays and is kept by the outer commit.
                DbTransaction inner;
                Data().Exec(QStringLiteral("insert into t (id) values (2)"));
            } // inner rolled back
            t.commit();
        }
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("id")), 1);
        {
            // The outermost transaction left without commit: its destructor rolls back id 3, and
            // the count stays at 1.
            DbTransaction t;
            Data().Exec(QStringLiteral("insert into t (id) values (3)"));
        }
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("id")), 1);
    }

    // A transaction takes the write lock when it begins, so another process that wants to
    // write waits for it (the busy time) instead of failing halfway through its save.
    void transactionTakesTheWriteLockAtOnce()
    {
        // SQLite locks work between connections, so a second connection in this program can stand
        // for the other process.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(env->dbFile());
        QVERIFY(other.open());
        {
            // The query lives in a block of its own so that it is gone before its connection is
            // closed and removed below.
            QSqlQuery q(other);
            {
                DbTransaction t;
                // Nothing has been written yet, and the lock is already refused to others. If it
                // were taken only at the first write, this statement would succeed.
                QVERIFY(!q.exec(QStringLiteral("begin immediate")));
                QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("5")); // busy
                {
                    DbTransaction inner; // a savepoint inside it
                    Data().Exec(QStringLiteral("insert into t (id) values (1)"));
                    inner.commit();
                }
                t.commit();
            }
            // The outer commit has let go of the lock. The rollback on the next line gives it
            // back, so this connection holds nothing when it closes.
            QVERIFY(q.exec(QStringLiteral("begin immediate")));
            QVERIFY(q.exec(QStringLiteral("rollback")));
        }
        other.close();
        // removeDatabase wants no handle left that still refers to the connection, so the variable
        // is emptied first.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(CountRows(QStringLiteral("t"), QStringLiteral("id")), 1);
    }

    // A database that cannot be written still reads inside a transaction; a write fails.
    void transactionOnReadOnlyDatabase()
    {
        // A QSqlDatabase is a handle to a shared connection, so reopening it here changes the
        // connection Data() works on. Connect options count only when set before open, hence the
        // close first.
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
        // Both ways out, the commit and the destructor after the failed insert, must bring the
        // depth back to 0; otherwise the next transaction would be taken for a nested one.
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
        // The path starts with a quote and holds another one right before a semicolon. A reader
        // that took these as the quotes around a value would stop early and return /a;b.
        QTest::newRow("quote first") << QStringLiteral("\"/a;b\";c.db");
    }
    void connectionString()
    {
        QFETCH(QString, file);
        // Building and reading are tested as a pair: whatever quoting the one applies, the other
        // has to undo, down to the blanks at the ends.
        QCOMPARE(ConnStringDatabase(BuildConnString(file)), file);
    }

    void connectionStringOldForm()
    {
        // The older form has an unquoted value. The two parts may come in either order, the key in
        // other letter case, and blanks around the key and value are dropped.
        QCOMPARE(ConnStringDatabase(QStringLiteral("Driver=QSQLITE;Data Source=/x/norix.db;")), QStringLiteral("/x/norix.db"));
        QCOMPARE(ConnStringDatabase(QStringLiteral("data source = /x/y.db ; Driver=QSQLITE")), QStringLiteral("/x/y.db"));
        // Without a data source part the answer is an empty text, as for an empty string.
        QCOMPARE(ConnStringDatabase(QStringLiteral("Driver=QSQLITE;")), QString());
        QCOMPARE(ConnStringDatabase(QString()), QString());
    }

    // Each statement text is prepared once and kept: reading the same text again inside
    // its own loop, leaving a result half read, changing the table under a kept statement
    // and a failing run all behave as with a statement of their own.
    void keptStatements()
    {
        Data().Exec(QStringLiteral("insert into t (id, name) values (1, 'a'), (2, 'b'), (3, 'c')"));
        const QString byId = QStringLiteral("select name from t where id>=? order by id");
        QStringList pairs;
        // The outer loop reads b and c; for each, the same text with the value 3 reads c, giving
        // "bc" and "cc". If the inner run reused the outer's statement, it would replace its value
        // and position.
        QSqlQuery outer = Data().Exec(byId, {2});
        while (outer.next()) {
            QSqlQuery inner = Data().Exec(byId, {3});
            while (inner.next())
                pairs << outer.value(0).toString() + inner.value(0).toString();
        }
        QCOMPARE(pairs, QStringList({"bc", "cc"}));
        // The same text again, with other values, after the loops ended.
        QCOMPARE(QueryFirstValue(byId, {1}), QStringLiteral("a"));

        // A result read only in part ends its read of the database when its query goes:
        // the table can be changed at once.
        {
            // One of three rows is read, so the statement is still active. The end of the block is
            // what finishes it; an open read would stand in the way of the alter table that
            // follows.
            QSqlQuery half = Data().Exec(QStringLiteral("select id from t order by id"));
            QVERIFY(half.next());
        }
        Data().Exec(QStringLiteral("alter table t add column extra text default 'x'"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from t where id>0")), QStringLiteral("3"));
        // Kept statements see the changed table, also one that reads every column.
        const QString allColumns = QStringLiteral("select * from t where id=?");
        // t began with four columns and extra makes five; the first round then adds later, so the
        // second round sees six through the same statement text.
        for (int columns : {5, 6}) {
            QSqlQuery all = Data().Exec(allColumns, {1});
            QVERIFY(all.next());
            QCOMPARE(all.record().count(), columns);
            QCOMPARE(all.value(QStringLiteral("extra")).toString(), QStringLiteral("x"));
            QVERIFY(TableHasColumn(QStringLiteral("t"), QStringLiteral("extra")));
            // The answer has to turn from false to true between the rounds, so an earlier answer
            // must not be kept past a change of the table.
            QCOMPARE(TableHasColumn(QStringLiteral("t"), QStringLiteral("later")), columns == 6);
            if (columns == 5) {
                // Lets go of the result before the table is altered, since only one row was
                // fetched and the statement may still be reading.
                all = QSqlQuery();
                Data().Exec(QStringLiteral("alter table t add column later text"));
            }
        }

        // A failing run throws and the text runs again afterwards.
        Data().Exec(QStringLiteral("create unique index ix_t_id on t(id)"));
        const QString insert = QStringLiteral("insert into t (id, name) values (?, ?)");
        // Id 1 is taken and the unique index refuses it. The next line runs the same text with id
        // 4, which works only if the failed run left the statement usable.
        QVERIFY_THROWS_EXCEPTION(DbError, Data().Exec(insert, {1, QStringLiteral("dup")}));
        Data().Exec(insert, {4, QStringLiteral("d")});
        QCOMPARE(LookupField(QStringLiteral("t"), QStringLiteral("name"), QStringLiteral("where id=?"), {4}), QStringLiteral("d"));
        // A table dropped and made anew under kept statements.
        Data().Exec(QStringLiteral("drop table t"));
        // With the table gone the kept text must fail as DbError, and once the table is back it
        // must work again.
        QVERIFY_THROWS_EXCEPTION(DbError, Data().Exec(byId, {1}));
        Data().Exec(QStringLiteral("create table t (id integer, name text)"));
        Data().Exec(insert, {5, QStringLiteral("e")});
        QCOMPARE(QueryFirstValue(byId, {1}), QStringLiteral("e"));

        // The table changed on another connection under kept statements.
        const QString file = Data().FileName();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(file);
            QVERIFY(other.open());
            // The query is a temporary that ends with this line, so none is alive at close().
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("alter table t add column third text default 'z'")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(QueryFirstValue(byId, {1}), QStringLiteral("e"));
        // The row was stored before the column came; 'z' is the default that the other connection
        // gave it.
        QCOMPARE(test::DumpRows(QStringLiteral("select * from t")), QStringList{"'5'|'e'|'z'"});

        // Closing and opening again forgets the kept statements.
        Data().Close();
        QVERIFY(Data().Open(file));
        QCOMPARE(QueryFirstValue(byId, {1}), QStringLiteral("e"));
    }

    // A date filter is a range on the stored column: the same rows as the days compared,
    // for dates stored with and without a time.
    // A pick list holds the items of a plain "select distinct ... order by", read along the
    // column's index when it has one and over the rows when it has none: NULL as one "" in
    // front, the empty text as another, one item for texts that differ in letter case only.
    void distinctTexts_data()
    {
        // The four rows cross both flags. The expected list depends on withoutEmpty alone, so
        // reading along the index and over the rows must agree.
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<bool>("withoutEmpty");
        QTest::newRow("index") << true << false;
        QTest::newRow("index, no empty") << true << true;
        QTest::newRow("no index") << false << false;
        QTest::newRow("no index, no empty") << false << true;
    }
    void distinctTexts()
    {
        QFETCH(bool, indexed);
        QFETCH(bool, withoutEmpty);
        if (indexed)
            Data().Exec(QStringLiteral("create index ix_t_name on t(name)"));
        QCOMPARE(DistinctTexts(QStringLiteral("t"), QStringLiteral("name"), withoutEmpty), QStringList());
        // One transaction around the 301 inserts spares a commit for each of them.
        DbTransaction tx;
        for (int i = 0; i < 300; ++i)
            Data().Exec(QStringLiteral("insert into t (id, name) values (?, ?)"),
                        {i, QStringList{"张三", "bv", "", "BV", "李四", "a b", "zz"}.at(i % 7)});
        Data().Exec(QStringLiteral("insert into t (id, name) values (300, null)"));
        tx.commit();
        // NULL and '' each give one "" in front, and withoutEmpty drops both. "bv" is stored
        // before "BV" and is the spelling expected. 张 (U+5F20) stands before 李 (U+674E): the order
        // is by character code, not by pronunciation.
        const QStringList all = withoutEmpty ? QStringList{"a b", "bv", "zz", "张三", "李四"}
                                             : QStringList{"", "", "a b", "bv", "zz", "张三", "李四"};
        QCOMPARE(DistinctTexts(QStringLiteral("t"), QStringLiteral("name"), withoutEmpty), all);
        // A column name cannot be bound like a value, so text that is more than a name must end in
        // DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, DistinctTexts(QStringLiteral("t"), QStringLiteral("name; drop table t")));
    }

    void dateRange_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("one day") << QDate(2013, 5, 10) << QDate(2013, 5, 10);
        QTest::newRow("a month") << QDate(2013, 5, 1) << QDate(2013, 5, 31);
        QTest::newRow("over a year's end") << QDate(2012, 12, 31) << QDate(2013, 1, 1);
        // The first day lies after the last: both conditions must find nothing, without an error.
        QTest::newRow("none") << QDate(2013, 5, 11) << QDate(2013, 5, 10);
    }
    void dateRange()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // The stamps sit on both sides of the range ends, with and without a time. For the one day
        // 2013-05-10 the ids 11, 12 and 13 belong; an upper bound of "2013-05-10" inclusive would
        // lose 12 and 13, as their texts are longer and sort after it.
        const char *const dates[] = {"2012-12-30", "2012-12-31", "2012-12-31 23:59:59", "2013-01-01 00:00:00",
                                     "2013-01-01", "2013-01-02", "2013-04-30 23:59:59", "2013-05-01",
                                     "2013-05-01 00:00:00", "2013-05-09 23:59:59", "2013-05-10", "2013-05-10 09:30:00",
                                     "2013-05-10 23:59:59", "2013-05-11", "2013-05-11 00:00:00", "2013-05-31 18:00:00",
                                     "2013-06-01", "2013-06-01 00:00:00"};
        int id = 0;
        for (const char *d : dates)
            Data().Exec(QStringLiteral("insert into t (id, code) values (?, ?)"), {++id, QString::fromLatin1(d)});
        const QStringList ranged = test::DumpRows(QStringLiteral("select id from t where ") +
                                                             DateRangeCondition(QStringLiteral("code")) +
                                                             QStringLiteral(" order by id"),
                                                         DateRangeArgs(first, last));
        // The yardstick: the first ten characters are the day, so this compares days directly. The
        // function around the column keeps an index on code from narrowing the rows.
        const QStringList byDay = test::DumpRows(QStringLiteral("select id from t where substr(code,1,10) between ? and ?"
                                                                       " order by id"),
                                                        {DateText(first), DateText(last)});
        QCOMPARE(ranged, byDay);
        QCOMPARE(DayAfterText(QDate(2012, 12, 31)), QStringLiteral("2013-01-01"));
        // The index on the column serves it.
        Data().Exec(QStringLiteral("create index ix_t_code on t(code)"));
        // SQLite names the index it uses in the query plan. Wrapping the column in a function
        // inside the condition would make this fail although the rows were still right.
        QVERIFY(test::DumpRows(QStringLiteral("explain query plan select id from t where ") +
                                          DateRangeCondition(QStringLiteral("code")),
                                      DateRangeArgs(first, last))
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("ix_t_code")));
    }

    void splitters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // By comma, a separator at the end adds no piece, while one in front or a doubled one
        // gives an empty piece. Blanks are kept.
        QTest::newRow("comma three numbers") << "," << "1,2,3," << QStringList{"1", "2", "3"};
        QTest::newRow("comma leading") << "," << ",a" << QStringList{"", "a"};
        QTest::newRow("comma double") << "," << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("comma empty") << "," << "" << QStringList{};
        QTest::newRow("comma untrimmed") << "," << " a , b" << QStringList{" a ", " b"};
        QTest::newRow("two-char separator") << "**" << "1**2**3" << QStringList{"1", "2", "3"};
        QTest::newRow("space leading") << " " << " word" << QStringList{"", "word"};
        // By space, a run of blanks counts as one separator. A blank at the end does leave an
        // empty piece, and an empty text gives one empty piece where the comma splitter gives
        // none.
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
