// The detail grid's query of the report engine: it reads and never writes, whatever the
// statement says; a query that runs too long or returns too many rows is stopped with a
// message; the connection string survives any program folder.
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "printing/report/core/ReportData.h"
#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

using namespace norix;
using namespace norix::report;
using norix::test::TestEnv;

namespace {

// Every user with the digest of the password, and the table count: what a write would change.
QString usersAndTables()
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("select FUserName, FPassword from cq_user order by FUserID"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    out << QueryFirstValue(QStringLiteral("select count(*) from sqlite_master"));
    return out.join(QLatin1Char('|'));
}

QString failureOf(const QString &connString, const QString &query)
{
    try {
        RunReportQuery(connString, query);
    } catch (const ReportError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestReportQuery : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup()
    {
        SetReportQueryLimits({});
        env.reset();
    }

    void readsWithAnyConnectionString()
    {
        for (const QString &conn : {QString(), ConnString}) {
            const ReportRecords r = RunReportQuery(conn, QStringLiteral("with u as (select FUserName from cq_user) select * from u"));
            QCOMPARE(r.rowCount(), 1);
            QCOMPARE(r.value(0, QStringLiteral("fusername")).toString(), QStringLiteral("admin"));
        }
        const ReportRecords v = RunReportQuery(ConnString, QStringLiteral("values (1, '甲'), (2, '乙')"));
        QCOMPARE(v.rowCount(), 2);
        // A recursive query that ends is fine.
        const ReportRecords c = RunReportQuery(
            ConnString, QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<500) select sum(x) from c"));
        QCOMPARE(c.value(0, 0).toInt(), 125250);
    }

    void neverWrites_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("with update") << QStringLiteral("with x as (select 1) update cq_user set FPassword=''");
        QTest::newRow("with delete") << QStringLiteral("WITH x AS (SELECT 1) DELETE FROM cq_user");
        QTest::newRow("with insert") << QStringLiteral(
            "with x as (select 1) insert into cq_user (FUserID, FUserName, FPassword) values (99, 'evil', '')");
        QTest::newRow("with recursive delete")
            << QStringLiteral("with recursive x(n) as (select 1 union all select n+1 from x where n<3) delete from cq_user"
                              " where FUserID in (select n from x)");
        QTest::newRow("with replace") << QStringLiteral("with x as (select 1) replace into cq_user (FUserID, FUserName) values (1, 'x')");
        QTest::newRow("two statements") << QStringLiteral("select 1; delete from cq_user");
        QTest::newRow("with then drop") << QStringLiteral("with x as (select 1) select * from x; drop table cq_user");
        QTest::newRow("attach") << QStringLiteral("attach database 'other.db' as o");
        QTest::newRow("select attach") << QStringLiteral("select 1 where 0; attach database ':memory:' as o");
        QTest::newRow("extension") << QStringLiteral("select load_extension('/tmp/evil.so')");
        QTest::newRow("tokenizer pointer") << QStringLiteral("select fts3_tokenizer('simple')");
        QTest::newRow("pragma function") << QStringLiteral("select * from pragma_table_info('cq_user')");
        QTest::newRow("plain update") << QStringLiteral("update cq_user set FPassword=''");
    }
    void neverWrites()
    {
        QFETCH(QString, query);
        const QString before = usersAndTables();
        for (const QString &conn : {QString(), ConnString}) {
            const QString why = failureOf(conn, query);
            QVERIFY2(!why.isEmpty(), qPrintable(query));
            QVERIFY2(why.startsWith(QStringLiteral("明细表格的数据查询")), qPrintable(why));
            QCOMPARE(usersAndTables(), before);
        }
        QVERIFY(!QFile::exists(env->folder() + QStringLiteral("data/other.db")));
        QVERIFY(!QFile::exists(QStringLiteral("other.db")));
        // The program's own connection is untouched and still writes.
        QVERIFY(Data().TryExec(QStringLiteral("update cq_user set FDescription='x' where FUserID=1")));
    }

    void writeIsNamedAsSuch()
    {
        QCOMPARE(failureOf(ConnString, QStringLiteral("with x as (select 1) delete from cq_user")),
                 QStringLiteral("明细表格的数据查询必须是查询语句：with x as (select 1) delete from cq_user"));
    }

    void endlessQueriesStop_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("message");
        QTest::newRow("counting forever")
            << QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c) select count(*) from c")
            << QStringLiteral("明细表格的数据查询超过 1 秒没有完成，已停止。请检查打印模板的数据查询。");
        QTest::newRow("sorting forever")
            << QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c) select x from c order by -x")
            << QStringLiteral("明细表格的数据查询超过 1 秒没有完成，已停止。请检查打印模板的数据查询。");
        QTest::newRow("rows forever") << QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c) select x from c")
                                      << QStringLiteral("明细表格的数据查询超过 1000 行，已停止。请检查打印模板的数据查询。");
    }
    void endlessQueriesStop()
    {
        QFETCH(QString, query);
        QFETCH(QString, message);
        SetReportQueryLimits({1000, 1000});
        QCOMPARE(failureOf(ConnString, query), message);
        // At the limit itself the rows come.
        QCOMPARE(RunReportQuery(ConnString, QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<1000)"
                                                           " select x from c"))
                     .rowCount(),
                 1000);
        QVERIFY(Data().TryExec(QStringLiteral("update cq_user set FDescription='y' where FUserID=1")));
    }

    // A long row that SQLite computes in one go, where its checks between steps never come,
    // stops near the time limit too; a character repeated past the length a value may have
    // stops at once.
    void longRowsStop_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("message");
        // Three hundred values, each taking a fraction of a second, the row minutes.
        const auto row = [](const char *value, int n) {
            QStringList out;
            for (int i = 0; i < 300; ++i)
                out << QString::fromLatin1(value).arg(i) + QStringLiteral(" as v%1").arg(i);
            return QStringLiteral("select %1 from (select %2 as n)").arg(out.join(QStringLiteral(", "))).arg(n);
        };
        const QString timeout = QStringLiteral("明细表格的数据查询超过 1 秒没有完成，已停止。请检查打印模板的数据查询。");
        QTest::newRow("repeated characters") << row("length(printf('%.*c', n + %1, 'x'))", 40000000) << timeout;
        QTest::newRow("padded numbers") << row("length(format('%*d', n + %1, 7))", 40000000) << timeout;
        QTest::newRow("hex texts") << row("length(hex(zeroblob(n + %1)))", 20000000) << timeout;
        QTest::newRow("repeated past a value's length")
            << row("length(printf('%.*c', n + %1, 'x'))", 70000000)
            << QStringLiteral("明细表格的数据查询产生了超过 64 MB 的值，已停止。请检查打印模板的数据查询。");
    }
    void longRowsStop()
    {
        QFETCH(QString, query);
        QFETCH(QString, message);
        SetReportQueryLimits({1000});
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(failureOf(ConnString, query), message);
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        // Within its limits the same kind of query gives its row.
        const ReportRecords r = RunReportQuery(
            ConnString, QStringLiteral("select printf('%.*c|%5d|%-3s|%.2f', 3, 'x', 42, 'ab', 2.5) as a, format('%d%%', 7) as b"));
        QCOMPARE(r.value(0, 0).toString(), QStringLiteral("xxx|   42|ab |2.50"));
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("7%"));
    }

    // No query of a template reads a password digest, however it names the column: the
    // column reads as NULL (the user's other columns as ever).
    void passwordDigestsReadAsNull_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("plain") << QStringLiteral("select FPassword as v from cq_user");
        QTest::newRow("other case") << QStringLiteral("select fpassword as v from CQ_USER");
        QTest::newRow("star") << QStringLiteral("select * , FPassword as v from cq_user");
        QTest::newRow("alias") << QStringLiteral("select u.\"FPassword\" as v from cq_user u");
        QTest::newRow("main schema") << QStringLiteral("select FPassword as v from main.cq_user");
        QTest::newRow("in a view of a cte") << QStringLiteral("with p as (select FPassword as x from cq_user) select x as v from p");
        QTest::newRow("in a subquery") << QStringLiteral("select (select FPassword from cq_user limit 1) as v");
        QTest::newRow("in an expression") << QStringLiteral("select 'h:' || ifnull(FPassword, '') as v from cq_user");
        QTest::newRow("by guessing") << QStringLiteral("select count(*) as v from cq_user where FPassword like '%$%'");
        QTest::newRow("by length") << QStringLiteral("select length(FPassword) as v from cq_user");
    }
    void passwordDigestsReadAsNull()
    {
        QFETCH(QString, query);
        const QString digest = QueryFirstValue(QStringLiteral("select FPassword from cq_user"));
        QVERIFY(!digest.isEmpty());
        const ReportRecords r = RunReportQuery(ConnString, query);
        QCOMPARE(r.rowCount(), 1);
        const QVariant v = r.value(0, QStringLiteral("v"));
        QVERIFY2(v.isNull() || v.toString() == QStringLiteral("h:") || v.toInt() == 0, qPrintable(v.toString()));
        for (int f = 0; f < int(r.fields().size()); ++f)
            QVERIFY(!r.value(0, f).toString().contains(digest));
        // The name beside it still reads.
        QCOMPARE(RunReportQuery(ConnString, QStringLiteral("select FUserName from cq_user")).value(0, 0).toString(),
                 QStringLiteral("admin"));
    }

    // A query that would make a huge value is stopped with a message before it takes the
    // memory; values up to the limit still come.
    void hugeValuesStop_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("random blob") << QStringLiteral("select randomblob(900000000)");
        QTest::newRow("zero blob") << QStringLiteral("select zeroblob(200000000)");
        QTest::newRow("hex text") << QStringLiteral("select hex(zeroblob(50000000))");
        QTest::newRow("doubling") << QStringLiteral("with recursive d(s, n) as (select 'xxxxxxxx', 0 union all"
                                                    " select s || s, n + 1 from d where n < 40) select max(length(s)) from d");
        QTest::newRow("grouped") << QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<300)"
                                                   " select group_concat(hex(zeroblob(400000))) from c");
    }
    void hugeValuesStop()
    {
        QFETCH(QString, query);
        QCOMPARE(failureOf(ConnString, query),
                 QStringLiteral("明细表格的数据查询产生了超过 64 MB 的值，已停止。请检查打印模板的数据查询。"));
        QCOMPARE(RunReportQuery(ConnString, QStringLiteral("select length(zeroblob(60000000))")).value(0, 0).toInt(), 60000000);
    }

    // The whole result is bounded too: many values each under the limit stop the query once
    // their sum passes the result's limit, before they take the memory.
    void hugeResultsStop()
    {
        SetReportQueryLimits({30000, 100000, 1 << 20});
        const QString rows = QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<%1)"
                                            " select x, hex(zeroblob(50000)) as v from c");
        QCOMPARE(failureOf(ConnString, rows.arg(40)),
                 QStringLiteral("明细表格的数据查询的结果超过 1 MB，已停止。请检查打印模板的数据查询。"));
        QCOMPARE(RunReportQuery(ConnString, rows.arg(4)).rowCount(), 4);
    }

    // SQLite's own memory for a query (a row of large values, which it makes whole before the
    // first is read; a sort of large rows; a large value after rows read) and the rows read
    // share the result's limit: past it the query stops, and SQLite has taken no more than the
    // limit.
    void largeRowsStopAtTheLimit_data()
    {
        QTest::addColumn<QString>("query");
        const auto columns = [](int n, const char *value) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << QString::fromLatin1(value) + QStringLiteral(" as v%1").arg(i);
            return QStringLiteral("select ") + out.join(QStringLiteral(", "));
        };
        QTest::newRow("ten long texts") << columns(10, "hex(zeroblob(50000))");
        QTest::newRow("thirty blobs") << columns(30, "randomblob(400000)");
        QTest::newRow("sorted rows") << QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<200)"
                                                       " select x, randomblob(100000) as v from c order by -x");
        QTest::newRow("rows read, then a large value") << QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<9)"
                                                       " select x, case when x<9 then hex(zeroblob(50000)) else randomblob(700000) end as v from c");
    }
    void largeRowsStopAtTheLimit()
    {
        QFETCH(QString, query);
        SetReportQueryLimits({30000, 100000, 1 << 20});
        // what any query takes besides its rows (the connection's own memory)
        sqlite3_int64 inUse = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        QCOMPARE(failureOf(ConnString, QStringLiteral("select 1")), QString());
        const sqlite3_int64 own = sqlite3_memory_highwater(0) - inUse;
        inUse = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        QCOMPARE(failureOf(ConnString, query), QStringLiteral("明细表格的数据查询的结果超过 1 MB，已停止。请检查打印模板的数据查询。"));
        const sqlite3_int64 taken = sqlite3_memory_highwater(0) - inUse;
        // SQLite took no more than the limit besides what any query takes (and what parsing a
        // longer statement takes), and the rows read never passed it
        QVERIFY2(taken - own < (1 << 20) + (128 << 10), qPrintable(QString::number(taken - own)));
        QVERIFY2(ReportQueryBytesRead() <= 1 << 20, qPrintable(QString::number(ReportQueryBytesRead())));
        // Within the limit the row comes whole.
        const ReportRecords r = RunReportQuery(ConnString, QStringLiteral("select hex(zeroblob(100000)) as a, hex(zeroblob(100000)) as b"));
        QCOMPARE(r.value(0, 1).toString().size(), 200000);
    }

    // A value as large as a product's photo (9 MB) prints whatever the number of the query's
    // columns.
    void photoPrintsInAWideQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("every column of the products") << QStringLiteral("select * from cqproduct");
        QStringList many;
        for (int i = 0; i < 1000; ++i)
            many << QStringLiteral("FModelID as n%1").arg(i);
        QTest::newRow("a thousand columns") << QStringLiteral("select ") + many.join(QStringLiteral(", ")) + QStringLiteral(", FPhoto from cqproduct");
    }
    void photoPrintsInAWideQuery()
    {
        QFETCH(QString, query);
        const QByteArray photo(9 * 1024 * 1024, 'p');
        Data().Exec(QStringLiteral("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige) values (1, 1, 'YJV', '3*4')"));
        Data().Exec(QStringLiteral("update cqproduct set FPhoto=? where FModelID=1"), {photo});
        QCOMPARE(failureOf(ConnString, query), QString());
        const ReportRecords r = RunReportQuery(ConnString, query);
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, QStringLiteral("FPhoto")).toByteArray(), photo);
    }

    // Fields are named as the stored templates know them: without the double quotes the
    // query wrote, where no alias names them.
    void fieldNamesWithoutQuotes()
    {
        const ReportRecords r = RunReportQuery(
            ConnString, QStringLiteral("select sum(\"FUserID\"), \"FUserName\", count(*) as \"n\" from cq_user group by \"FUserName\""));
        QCOMPARE(r.fields(), (QStringList{QStringLiteral("sum(FUserID)"), QStringLiteral("FUserName"), QStringLiteral("n")}));
        QCOMPARE(r.value(0, QStringLiteral("sum(FUserID)")).toInt(), QueryFirstValue(QStringLiteral("select sum(FUserID) from cq_user")).toInt());
    }

    // The harmless table-valued functions read as tables.
    void jsonTablesRead()
    {
        const ReportRecords r = RunReportQuery(
            ConnString, QStringLiteral("select j.value as v, t.key as k from json_each('[1,2,3]') j, json_tree('{\"a\":1}') t"
                                       " where t.key is not null order by j.value"));
        QCOMPARE(r.rowCount(), 3);
        QCOMPARE(r.value(2, QStringLiteral("v")).toInt(), 3);
        QCOMPARE(r.value(0, QStringLiteral("k")).toString(), QStringLiteral("a"));
    }

    void programFolderWithSemicolon()
    {
        // The database of a program folder whose path holds ";" (and other marks).
        const QString folder = env->folder() + QStringLiteral("a;b=c \"d\" 'e'/");
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + QStringLiteral("norix.db");
        QVERIFY(QFile::copy(env->dbFile(), copy));
        const QString conn = BuildConnString(copy);
        QCOMPARE(ConnStringDatabase(conn), copy);
        const ReportRecords r = RunReportQuery(conn, QStringLiteral("select count(*) as n from cq_user"));
        QCOMPARE(r.value(0, QStringLiteral("n")).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestReportQuery)
#include "tst_reportquery.moc"
