/*
 * Checks the Chinese wording of amounts, once as a full phrase and once as a list of digit and
 * place entries, and the select-list fragment built from stored print parameters. The two amount
 * tests are driven by tables: Qt runs the slot once per row added by its _data partner, and no
 * TestEnv is opened for them. The print parameter test opens its own TestEnv, fills cqprintpara
 * and runs the fragment as real SQL, so it checks what a query returns and not just the text.
 */
#include "TestEnv.h"
#include "core/uniFunction.h"
#include <QSqlRecord>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace norix;

class TestAmounts : public QObject {
    Q_OBJECT
private slots:
    void amountInWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        // 整 closes an amount that stops at 元 or 角; one that reaches 分, such as 1234.56, goes
        // without it, and so does zero.
        QTest::newRow("100") << 100.0 << "壹佰元整";
        // A run of zero digits inside the number is read as a single 零.
        QTest::newRow("1001") << 1001.0 << "壹仟零壹元整";
        QTest::newRow("100000") << 100000.0 << "壹拾万元整";
        QTest::newRow("100000000") << 100000000.0 << "壹亿元整";
        QTest::newRow("1234.56") << 1234.56 << "壹仟贰佰叁拾肆元伍角陆分";
        // Below one yuan the 元 part is dropped: 0.05 is 伍分, with nothing before it.
        QTest::newRow("0.05") << 0.05 << "伍分";
        QTest::newRow("0.5") << 0.5 << "伍角整";
        // 零 joins 元 to the fraction when the 角 digit is zero (1000000.01) or the last yuan digit
        // is zero (20000.3, 10.5).
        QTest::newRow("1000000.01") << 1000000.01 << "壹佰万元零壹分";
        QTest::newRow("20000.3") << 20000.3 << "贰万元零叁角整";
        QTest::newRow("10.5") << 10.5 << "壹拾元零伍角整";
        QTest::newRow("zero") << 0.0 << "零元";
        QTest::newRow("zero group under 亿") << 100010000.0 << "壹亿零壹万元整";
        QTest::newRow("亿 then 角") << 100000000.5 << "壹亿元零伍角整";
        QTest::newRow("万亿") << 1000000000000.0 << "壹万亿元整";
        QTest::newRow("limit") << 9999999999999.99 << "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("above the limit") << 10000000000000.0 << "";
        // The limit applies to the rounded amount: .996 goes up to 10000000000000.00, which has no
        // wording.
        QTest::newRow("rounds up to the limit's successor") << 9999999999999.996 << "";
        // Binary fractions: 0.29 * 100 is 28.999..., 4.35 + 2.30 is 6.6499...
        QTest::newRow("0.29") << 0.29 << "贰角玖分";
        QTest::newRow("4.35+2.30") << 4.35 + 2.30 << "陆元陆角伍分";
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "叁角整";
        // The double nearest 1.005 lies slightly below it, so rounding its exact binary value
        // would give 1.00; the expected result follows the decimal reading.
        QTest::newRow("third cent rounds half up") << 1.005 << "壹元零壹分";
        QTest::newRow("third cent rounds down") << 2.004 << "贰元整";
        QTest::newRow("less than half a cent") << 0.004 << "零元";
        QTest::newRow("negative") << -1234.56 << "负壹仟贰佰叁拾肆元伍角陆分";
        QTest::newRow("negative rounds away from zero") << -0.005 << "负壹分";
        // The sign is decided after rounding, so an amount that becomes zero carries no 负.
        QTest::newRow("negative below half a cent") << -0.001 << "零元";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("not a number") << std::nan("") << "";
    }
    void amountInWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(AmountInWords(amount), words);
    }

    void amountDigitList_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QStringList>("entries");
        // Entries run from 分 upwards, so 12.5 (12.50) starts with the 0 of 分 and ends with the 1
        // of 十位. Zero is the exception and starts at 个位.
        QTest::newRow("12.5") << 12.5 << QStringList{"零,分位", "伍,角位", "贰,个位", "壹,十位"};
        QTest::newRow("zero") << 0.0 << QStringList{"零,个位", "零,角位", "零,分位"};
        // The list stops at 亿位, which holds the 2; the leading 1 has no entry.
        QTest::newRow("1234567890 drops the tenth digit")
            << 1234567890.0
            << QStringList{"零,分位", "零,角位", "零,个位", "玖,十位", "捌,百位", "柒,千位",
                           "陆,万位", "伍,十万位", "肆,百万位", "叁,千万位", "贰,亿位"};
        QTest::newRow("under one") << 0.5 << QStringList{"零,分位", "伍,角位", "零,个位"};
        QTest::newRow("binary fraction") << 0.29 << QStringList{"玖,分位", "贰,角位", "零,个位"};
        QTest::newRow("6.65 from a sum") << 4.35 + 2.30 << QStringList{"伍,分位", "陆,角位", "陆,个位"};
        QTest::newRow("third decimal rounds") << 1.005 << QStringList{"壹,分位", "零,角位", "壹,个位"};
        QTest::newRow("above the limit") << 10000000000000.0 << QStringList{};
        QTest::newRow("negative lists its absolute value") << -12.5 << QStringList{"零,分位", "伍,角位", "贰,个位", "壹,十位"};
    }
    void amountDigitList()
    {
        QFETCH(double, amount);
        QFETCH(QStringList, entries);
        QCOMPARE(AmountDigitList(amount), entries);
    }

    void printParamColumns()
    {
        test::TestEnv env;
        // With no parameters stored, only the blank column remains. The trailing comma is part of
        // the contract, since callers put further columns straight after the fragment.
        QCOMPARE(PrintParamColumns(), QStringLiteral("'' as 空白内容,"));

        // The rows cover a quote inside a text, a space in a name, both kinds of quote in a name,
        // and a text that would end its literal early if its quote were not doubled.
        Data().Exec(QStringLiteral("insert into cqprintpara (FName, FValue) values (?, ?), (?, ?), (?, ?), (?, ?)"),
                    {QStringLiteral("BankAccount"), QStringLiteral("6222 0000"),
                     QStringLiteral("公司地址"), QStringLiteral("O'Neill's Road 5"),
                     QStringLiteral("two words"), QStringLiteral("x"),
                     QStringLiteral("odd\" name'"), QStringLiteral("'; drop table cqprintpara; --")});
        const QString f = PrintParamColumns();
        QVERIFY(f.startsWith(QStringLiteral("'' as 空白内容,'6222 0000' as BankAccount,")));
        QVERIFY(f.endsWith(QLatin1Char(',')));

        // The fragment makes a working print query whose columns carry the texts as stored.
        QSqlQuery q = Data().Exec(QStringLiteral("select ") + f + QStringLiteral(" * from (select 7 as 单据内码)"));
        QVERIFY(q.next());
        // By position, 空白内容 is column 0, the four parameters are 1 to 4 in the order inserted, and
        // the column from * comes last.
        const QSqlRecord rec = q.record();
        QCOMPARE(rec.value(QStringLiteral("空白内容")).toString(), QString());
        QCOMPARE(rec.value(QStringLiteral("BankAccount")).toString(), QStringLiteral("6222 0000"));
        QCOMPARE(rec.value(QStringLiteral("公司地址")).toString(), QStringLiteral("O'Neill's Road 5"));
        QCOMPARE(rec.value(QStringLiteral("two words")).toString(), QStringLiteral("x"));
        // (the driver drops '"' from the field name it reports; the value is in place)
        QCOMPARE(rec.value(4).toString(), QStringLiteral("'; drop table cqprintpara; --"));
        QCOMPARE(rec.value(QStringLiteral("单据内码")).toInt(), 7);
        // The text holding a drop statement was only selected as data: the table is still there
        // with its four rows.
        QCOMPARE(CountRows(QStringLiteral("cqprintpara"), QStringLiteral("FName")), 4);

        // A NUL in a stored text or name is left out; the query still runs.
        Data().Exec(QStringLiteral("insert into cqprintpara (FName, FValue) values (?, ?)"),
                    {QStringLiteral("Nul") + QChar(0) + QStringLiteral("Name"), QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")});
        q = Data().Exec(QStringLiteral("select ") + PrintParamColumns() + QStringLiteral(" * from (select 7 as 单据内码)"));
        QVERIFY(q.next());
        QCOMPARE(q.record().value(QStringLiteral("NulName")).toString(), QStringLiteral("abcd"));
        QCOMPARE(q.record().value(QStringLiteral("单据内码")).toInt(), 7);
    }
};

QTEST_MAIN(TestAmounts)
#include "tst_amounts.moc"
