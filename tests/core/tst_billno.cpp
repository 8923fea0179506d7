/*
 * Exercises bill numbers and bill ids against a created database. newBillNo runs NewBillNo over
 * rows of settings, stored bills and dates, and later cases draw an id with a number inside a
 * transaction, watch the id marks of the tables and feed in unusable settings. The cases share the
 * process-wide SysParas, the clock and the database behind Data(), so init renews the environment
 * before each one, and a case sets style and digits before it asks for a number. The same program
 * is also the helper process: three copies running helper compete for numbers in
 * concurrentSavesDrawDistinctNumbers.
 */
#include "Helper.h"
#include "TestEnv.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include <QSet>
#include <QtTest>

using namespace norix;

namespace {

// Bills of the kinds used below, in the kind's table, in id order: {kind, number}.
struct Bill {
    // Has to be a kind listed in kKinds; addBills writes nothing for another one.
    int kind;
    QString number;
};

// Table, id column, kind column value and lines per bill of the kinds used below, as the
// shipped numbering statements select them.
struct KindRow {
    int kind;
    const char *table;
    const char *idField;
    // Tells kinds in one table apart: 103 and 105 both live in cqsalebill, as 1 and 2.
    int ftype;
    // 1 also selects the insert without FEntryID in addBills.
    int lines;
};
const KindRow kKinds[] = {{103, "cqsalebill", "FInterID", 1, 2},
                          {105, "cqsalebill", "FInterID", 2, 2},
                          {12, "cqstockbill", "FInterID", 12, 2},
                          {150, "piperfinance", "FItemID", 1, 1},
                          {151, "piperfinance", "FItemID", 2, 1}};

// Stores the bills in list order, so the last one of a table has its largest id. Cases about the
// newest bill rest on that order.
void addBills(const QList<Bill> &bills)
{
    for (const Bill &b : bills) {
        for (const KindRow &k : kKinds) {
            if (k.kind != b.kind)
                continue;
            const QString table = QString::fromUtf8(k.table);
            const QString idField = QString::fromUtf8(k.idField);
            // Asked again for each bill, after the rows of the one before are in, so that ids rise
            // through the list.
            const QString id = NextId(table, idField);
            if (k.lines == 1) {
                // These tables have their own id column and take one row per bill, so no line
                // number is written.
                Data().Exec(QStringLiteral("insert into ") + table + QStringLiteral(" (") + idField +
                                QStringLiteral(", ftype, FBillNo) values (?, ?, ?)"),
                            {id, k.ftype, b.number});
                continue;
            }
            // Line bills: the header repeated on each line.
            for (int line = 1; line <= k.lines; ++line)
                Data().Exec(QStringLiteral("insert into ") + table +
                                QStringLiteral(" (FInterID, FEntryID, ftype, FBillNo) values (?, ?, ?, ?)"),
                            {id, line, k.ftype, b.number});
        }
    }
}

// Changes the prefix in the database only; the next NewBillNo follows it without a reload, as
// likeCharactersInPrefix shows.
void setPrefix(int kind, const QString &prefix)
{
    Data().Exec(QStringLiteral("update cqStockBillType set FPrefix=? where FTypeID=?"), {prefix, kind});
}

// Another process saving delivery notes: "draw FILE COUNT GO" waits for the file GO, then
// saves COUNT one-line notes, each drawing its id and number in its own save, and writes
// "id number" (or "ERR why") per save.
int helper(const QStringList &args)
{
    if (args.size() < 4 || args.at(0) != QLatin1String("draw"))
        return 2;
    QString err;
    if (!Data().Open(args.at(1), &err))
        return 1;
    // Settings live in the process, so the helper needs its own: style 4 with 5 digits numbers the
    // notes XS-00001, XS-00002 and so on.
    SysParas.BILLNOSTYLE = QStringLiteral("4");
    SysParas.BILLNODECIMAL = QStringLiteral("5");
    SysParas.BEGINBILLNO = QStringLiteral("1");
    // Has no time limit of its own; the wait in the parent test bounds it.
    while (!QFile::exists(args.at(3)))
        QThread::msleep(1);
    const int count = args.at(2).toInt();
    for (int i = 0; i < count; ++i) {
        try {
            // Opened before the draw, because DrawNewBill throws outside a transaction, and kept
            // open over the insert, so that the number is read and taken in one save.
            DbTransaction t;
            const TNewBill bill = DrawNewBill(BillKindId::SaleBill);
            Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, FBillNo) values (?, 1, 1, ?)"),
                        {bill.id, bill.billNo});
            t.commit();
            // Printed after the commit, so a line with a number stands for a stored bill.
            printf("%s %s\n", qPrintable(bill.id), qPrintable(bill.billNo));
        } catch (const std::exception &e) {
            // A failed save still gives one line and the loop goes on, which keeps the parent's
            // count of lines at COUNT per process.
            printf("ERR %s\n", qPrintable(ErrorText(e)));
        }
    }
    Data().Close();
    return 0;
}

} // namespace

// Makes the list usable as a test data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(QList<Bill>)

class TestBillNo : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
private slots:
    // Qt Test runs this before every test function and every data row, so bills added by one row
    // are gone in the next.
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        // Dates and times inside numbers come from this clock: 10:58:34 shows up as 105834.
        SetFixedNow(QDateTime(QDate(2013, 5, 7), QTime(10, 58, 34)));
        SysParas.BEGINBILLNO = QStringLiteral("0");
    }
    void cleanup() { env.reset(); }

    void newBillNo_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("digits");
        // The first counter when no earlier bill counts; "0" and "1" both start at 1.
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("kind");
        // The customer code, which styles 9 and 10 put where other styles have the prefix.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<Bill>>("bills");
        QTest::addColumn<QString>("number");
        const QDate may7(2013, 5, 7);
        using L = QList<Bill>;
        QTest::newRow("1 first") << "1" << "5" << "0" << may7 << 103 << "" << L{} << "00001";
        QTest::newRow("1 continues over years") << "1" << "5" << "0" << may7 << 103 << "" << L{{103, "00041"}} << "00042";
        // The digits are a least width, not a limit: 9999 + 1 is written in full as 10000.
        QTest::newRow("1 grows past the digits") << "1" << "4" << "0" << may7 << 103 << "" << L{{103, "9999"}} << "10000";
        QTest::newRow("1 one digit") << "1" << "1" << "0" << may7 << 103 << "" << L{} << "1";
        // The base is year and month. The April number does not begin with 201305, so May starts
        // at 0001.
        QTest::newRow("2 first of month") << "2" << "4" << "0" << may7 << 103 << "" << L{{103, "2013040031"}} << "2013050001";
        QTest::newRow("2 continues") << "2" << "4" << "0" << may7 << 103 << "" << L{{103, "2013050009"}} << "2013050010";
        QTest::newRow("3 restarts every day") << "3" << "3" << "0" << QDate(2013, 5, 8) << 103 << ""
                                              << L{{103, "20130507004"}} << "20130508001";
        QTest::newRow("3 continues") << "3" << "3" << "0" << may7 << 103 << "" << L{{103, "20130507004"}} << "20130507005";
        QTest::newRow("4 prefix") << "4" << "4" << "0" << may7 << 103 << "" << L{{103, "XS-0042"}} << "XS-0043";
        // The stored xs-0042 is found regardless of case, while the new number takes the prefix as
        // the kind has it.
        QTest::newRow("4 number stored in other letter case") << "4" << "4" << "0" << may7 << 103 << ""
                                                              << L{{103, "xs-0042"}} << "XS-0043";
        QTest::newRow("5 restarts in June") << "5" << "4" << "0" << QDate(2013, 6, 1) << 103 << ""
                                            << L{{103, "XS-2013050007"}} << "XS-2013060001";
        QTest::newRow("5 continues") << "5" << "4" << "0" << may7 << 103 << "" << L{{103, "XS-2013050007"}}
                                     << "XS-2013050008";
        QTest::newRow("6 prefix, day") << "6" << "3" << "0" << may7 << 103 << "" << L{{103, "XS-20130507001"}}
                                       << "XS-20130507002";
        // The fixed clock down to the second is the whole number; no three-digit counter follows
        // it.
        QTest::newRow("7 date and time") << "7" << "3" << "0" << may7 << 103 << "" << L{{103, "20130507105833"}}
                                         << "20130507105834";
        QTest::newRow("8 prefix, date and time") << "8" << "3" << "0" << may7 << 103 << "" << L{} << "XS-20130507105834";
        QTest::newRow("9 customer code") << "9" << "3" << "0" << may7 << 103 << "JS" << L{} << "JS-2013001";
        // The KH bill is newer but has another base; only JS-2013 counts, so 4 + 1 gives 005.
        QTest::newRow("9 continues per code") << "9" << "3" << "0" << may7 << 103 << "JS"
                                              << L{{103, "JS-2013004"}, {103, "KH-2013009"}} << "JS-2013005";
        QTest::newRow("9 code trimmed") << "9" << "3" << "0" << may7 << 103 << " JS " << L{{103, "JS-2013004"}}
                                        << "JS-2013005";
        // Without a code, kind 12 gets !!CK-- in front of the year.
        QTest::newRow("9 other kind without a code") << "9" << "3" << "0" << may7 << 12 << "" << L{} << "!!CK--2013001";
        // The blanks are trimmed away and only the dash is left before the year.
        QTest::newRow("9 blank code") << "9" << "3" << "0" << may7 << 103 << "   " << L{} << "-2013001";
        QTest::newRow("10 code, month") << "10" << "3" << "0" << QDate(2013, 4, 2) << 103 << "JS" << L{} << "JS-201304001";
        QTest::newRow("10 continues") << "10" << "3" << "0" << QDate(2013, 4, 2) << 103 << "JS"
                                      << L{{103, "JS-201304007"}} << "JS-201304008";
        QTest::newRow("unknown style numbers like 1") << "11" << "3" << "0" << may7 << 103 << "" << L{{103, "007"}} << "008";
        // The begin value is itself the first counter: 100 padded to four digits, not 101.
        QTest::newRow("begin 100") << "1" << "4" << "100" << may7 << 103 << "" << L{} << "0100";
        QTest::newRow("begin 1") << "1" << "4" << "1" << may7 << 103 << "" << L{} << "0001";
        QTest::newRow("begin not a number") << "1" << "4" << "abc" << may7 << 103 << "" << L{} << "0001";
        // A start of five digits is not cut to the two asked for.
        QTest::newRow("begin longer than the digits") << "4" << "2" << "12345" << may7 << 103 << "" << L{} << "XS-12345";
        QTest::newRow("begin only for the first bill") << "4" << "4" << "100" << may7 << 103 << "" << L{{103, "XS-0007"}}
                                                       << "XS-0008";
        // XS-0007 is added second and has the larger id, so counting goes on from 7 although 50 is
        // stored.
        QTest::newRow("the largest id decides, not the largest number")
            << "4" << "4" << "0" << may7 << 103 << "" << L{{103, "XS-0050"}, {103, "XS-0007"}} << "XS-0008";
        // Both bills are in piperfinance and the newer one is of kind 151. It is left out, so the
        // count goes on from 009.
        QTest::newRow("bills keyed by FItemID") << "5" << "3" << "0" << may7 << 150 << ""
                                                << L{{150, "SR-201305009"}, {151, "ZC-201305011"}} << "SR-201305010";
        // The two kinds share table and prefix text here; only the ftype value keeps 0099 out of
        // the count.
        QTest::newRow("kinds sharing a table count apart") << "4" << "4" << "0" << may7 << 103 << ""
                                                           << L{{103, "XS-0003"}, {105, "XS-0099"}} << "XS-0004";
        // Nothing follows the base, which reads as counter 0, so the next is 001 and not the start
        // value.
        QTest::newRow("number that is the base alone counts 0") << "4" << "3" << "0" << may7 << 103 << ""
                                                                << L{{103, "XS-"}} << "XS-001";
        // Numbers whose counter is not whole are passed over.
        QTest::newRow("typed number falls back to the newest that parses")
            << "4" << "4" << "0" << may7 << 103 << "" << L{{103, "XS-0041"}, {103, "XS-00AB"}} << "XS-0042";
        // Style 1 has no base, so all of XS-0005 would have to be a number. No bill counts and the
        // begin value applies.
        QTest::newRow("number of another style falls back to the start")
            << "1" << "4" << "100" << may7 << 103 << "" << L{{103, "XS-0005"}} << "0100";
        // After the base XS- the rest is -5, a whole number but below zero; the bill before it
        // gives 3 + 1.
        QTest::newRow("negative counter is not a counter") << "4" << "4" << "0" << may7 << 103 << ""
                                                           << L{{103, "XS-0003"}, {103, "XS--5"}} << "XS-0004";
        // 99999999999 is beyond 32 bits, and adding 1 must neither wrap nor be cut to four digits.
        QTest::newRow("counter of 64 bits") << "4" << "4" << "0" << may7 << 103 << "" << L{{103, "XS-99999999999"}}
                                            << "XS-100000000000";
        QTest::newRow("counter too long for 64 bits is passed over")
            << "4" << "4" << "0" << may7 << 103 << "" << L{{103, "XS-0009"}, {103, "XS-9999999999999999999999"}}
            << "XS-0010";
        // Read as a pattern, J% would also match the newer JY-2013008 and give 009. Taken
        // literally, only J%-2013002 counts.
        QTest::newRow("% in a code is literal") << "9" << "3" << "0" << may7 << 103 << "J%"
                                                << L{{103, "JX-2013005"}, {103, "J%-2013002"}, {103, "JY-2013008"}}
                                                << "J%-2013003";
        // As a pattern, _ stands for one character and would match JX-2013005, giving 006.
        QTest::newRow("_ in a code is literal") << "9" << "3" << "0" << may7 << 103 << "J_" << L{{103, "JX-2013005"}}
                                                << "J_-2013001";
    }
    void newBillNo()
    {
        QFETCH(QString, style);
        QFETCH(QString, digits);
        QFETCH(QString, begin);
        QFETCH(QDate, today);
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QList<Bill>, bills);
        QFETCH(QString, number);
        SysParas.BILLNOSTYLE = style;
        SysParas.BILLNODECIMAL = digits;
        SysParas.BEGINBILLNO = begin;
        // Replaces the clock set by init, since the row decides the day; the time stays 10:58:34
        // for styles 7 and 8.
        SetFixedNow(QDateTime(today, QTime(10, 58, 34)));
        addBills(bills);
        QCOMPARE(NewBillNo(kind, code), number);
        // Nothing is reserved: a second call gives the same number.
        QCOMPARE(NewBillNo(kind, code), number);
    }

    void likeCharactersInPrefix()
    {
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("4");
        setPrefix(103, QStringLiteral("A_"));
        // AB0007 fits A_ only as a pattern, so the kind has no earlier number and starts at 0001.
        addBills({{103, "AB0007"}});
        QCOMPARE(NewBillNo(103), QStringLiteral("A_0001"));
        setPrefix(103, QStringLiteral("5%"));
        // 5X0009 is the newer bill, but only 5%0003 begins with the literal prefix: 3 + 1.
        addBills({{103, "5%0003"}, {103, "5X0009"}});
        QCOMPARE(NewBillNo(103), QStringLiteral("5%0004"));
    }

    // Three processes saving notes at the same moment: every save gets its own id and
    // number, and none fails for a locked database.
    void concurrentSavesDrawDistinctNumbers()
    {
        // The path is passed on before the file exists; its absence holds the helpers back.
        const QString go = env->folder() + QStringLiteral("go");
        std::vector<std::unique_ptr<QProcess>> others;
        for (int i = 0; i < 3; ++i)
            others.push_back(test::StartHelper({QStringLiteral("draw"), env->dbFile(), QStringLiteral("100"), go}));
        // Creating the empty file is the signal. It comes after all three processes are started,
        // so that their saves overlap.
        QFile(go).open(QIODevice::WriteOnly);
        QStringList lines;
        for (auto &p : others) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            lines += QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        // Three processes with 100 saves each, failed ones included, since an ERR line counts too.
        QCOMPARE(lines.size(), 300);
        // A set drops repeats, so a size below 300 means that two saves got the same id or number.
        QSet<QString> ids, numbers;
        for (const QString &l : std::as_const(lines)) {
            QVERIFY2(!l.startsWith(QLatin1String("ERR")), qPrintable(l));
            ids.insert(l.section(QLatin1Char(' '), 0, 0));
            numbers.insert(l.section(QLatin1Char(' '), 1, 1));
        }
        QCOMPARE(ids.size(), 300);
        QCOMPARE(numbers.size(), 300);
        // Starting at 1, 300 saves without a gap end at exactly 300.
        QVERIFY(numbers.contains(QStringLiteral("XS-00300")));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct FBillNo) from cqsalebill")), QStringLiteral("300"));
    }

    void drawNeedsTheSaveTransaction()
    {
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("3");
        addBills({{103, "XS-007"}});
        // No transaction is open yet, and the draw refuses to run without one.
        QVERIFY_THROWS_EXCEPTION(DbError, DrawNewBill(BillKindId::SaleBill));
        DbTransaction t;
        const TNewBill b = DrawNewBill(BillKindId::SaleBill);
        // The one bill added above has id 1.
        QCOMPARE(b.id, QStringLiteral("2"));
        QCOMPARE(b.billNo, QStringLiteral("XS-008"));
        // Drawn again in the same transaction without writing the first bill, which separates the
        // two rules: the id moves on, the number stays.
        const TNewBill next = DrawNewBill(BillKindId::SaleBill, QString());
        QCOMPARE(next.id, QStringLiteral("3")); // an id drawn is never drawn again
        QCOMPARE(next.billNo, b.billNo);        // the number is taken by the bill written only
    }

    // Ids of a bill table never come back: not after the last bill is deleted, not after a
    // draw whose save wrote nothing; a save rolled back gives its id back. A table whose
    // rows run above the mark (rows written by hand) goes on above them.
    void idsAreNeverReused()
    {
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("3");
        addBills({{103, "XS-001"}, {103, "XS-002"}, {150, "SR-001"}});
        // Draws one id in a transaction of its own. Without the commit, the transaction is rolled
        // back when t goes out of scope.
        const auto draw = [](int kind, bool commit) {
            DbTransaction t;
            const QString id = DrawNewBill(kind).id;
            if (commit)
                t.commit();
            return id;
        };
        QCOMPARE(draw(BillKindId::SaleBill, true), QStringLiteral("3"));
        // Leaves id 1 as the largest in the table while the mark stands at 3; the next draw must
        // follow the mark and give 4.
        Data().Exec(QStringLiteral("delete from cqsalebill where FInterID>=2"));
        QCOMPARE(draw(BillKindId::SaleReturn, true), QStringLiteral("4")); // one mark for the table
        // Not committed, so the mark falls back to 4 and the next draw gives 5 again.
        QCOMPARE(draw(BillKindId::SaleBill, false), QStringLiteral("5"));
        QCOMPARE(draw(BillKindId::SaleBill, true), QStringLiteral("5"));
        // Written past the mark, which stands at 5; the next draw takes the larger of the two and
        // adds 1.
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, FBillNo) values (40, 1, 1, 'XS-040')"));
        QCOMPARE(draw(BillKindId::SaleBill, true), QStringLiteral("41"));
        // Each table has its own mark, under its own id column.
        QCOMPARE(draw(BillKindId::Income, true), QStringLiteral("2"));
        // The rule about an open transaction holds for drawing an id alone as well.
        QVERIFY_THROWS_EXCEPTION(DbError, DrawBillId(QStringLiteral("cqsalebill"), QStringLiteral("FInterID")));
    }

    void badSettingsAndKinds()
    {
        SysParas.BILLNODECIMAL = QStringLiteral("3");
        // An empty style is an error, unlike the unknown but numeric style 11, which numbers like
        // 1.
        SysParas.BILLNOSTYLE = QString();
        QVERIFY_THROWS_EXCEPTION(NumberTextError, NewBillNo(103));
        SysParas.BILLNOSTYLE = QStringLiteral("four");
        QVERIFY_THROWS_EXCEPTION(NumberTextError, NewBillNo(103));
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("3.5");
        QVERIFY_THROWS_EXCEPTION(NumberTextError, NewBillNo(103));
        SysParas.BILLNODECIMAL = QStringLiteral("3");
        // The settings are valid again here, so the error comes from the kind, and it is a DbError
        // instead of a NumberTextError.
        QVERIFY_THROWS_EXCEPTION(DbError, NewBillNo(999));
        // The same settings with a known kind work, so the failed calls left nothing behind.
        QCOMPARE(NewBillNo(103), QStringLiteral("XS-001"));
    }
};

// Hands helper to the program's main, so that test::StartHelper can run this executable as a
// saving process.
NORIX_TEST_MAIN_WITH_HELPER(TestBillNo, helper)
#include "tst_billno.moc"
