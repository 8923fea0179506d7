// The stock on hand read once along its index and summed as the rows come gives the rows a
// grouping statement gives: the same groups, texts, sums (NULL ones too) and order, for
// every display option's columns and the filters, over letter-case variants, NULL and empty
// texts, void and status-less rows, NULL segment quantities and the stock on a morning; the
// same groups read on a thread of their own, in many blocks.
#include "TestEnv.h"
#include "core/RowReader.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "warehouse/core/ProductStockView.h"
#include "warehouse/core/StockOnHand.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

// The grouping statement the stock on hand was read with before: the reference.
QString groupingStatement(const QStringList &groupBy, const QString &where)
{
    QString sums = QStringLiteral("sum(fqty)");
    for (int i = 1; i <= 10; ++i)
        sums += QStringLiteral(",sum(FCQTY%1)").arg(i);
    sums += QStringLiteral(",sum(famount)");
    const QString group = groupBy.join(QLatin1Char(','));
    const bool modelSpec = groupBy.contains(QStringLiteral("fxinghao")) && groupBy.contains(QStringLiteral("fguige"));
    const QString from = QStringLiteral(" from cqstockbill where FBillStatus<>'已作废'") + where;
    if (groupBy.isEmpty())
        return QStringLiteral("select ") + sums + from;
    return QStringLiteral("select ") + group + QLatin1Char(',') + sums + from + QStringLiteral(" group by ") + group +
           (modelSpec ? QStringLiteral(" order by fxinghao asc,fguige asc") : QStringLiteral(" order by 1"));
}

// The stock rows of the tests: letter-case variants, NULL and empty texts, void and
// status-less rows, NULL segment quantities and amounts, dates around a morning.
void fillRows()
{
    // name, model, spec, unit, batch, warehouse, place, colour, pack, status, date, qty, segment 1, amount
    const QVariant null;
    const QList<QVariantList> rows = {
        {"电缆", "YJV", "3*4", "米", "B1", "成品仓", "A1", "红", "盘", "已审核", "2024-01-05", 10.5, 1.0, 100.0},
        {"电缆", "yjv", "3*4", "米", "b1", "成品仓", "a1", "红", "盘", "已审核", "2024-02-05", -2.25, null, -20.0},
        {"电缆", "YJV", "3*4", "米", "B1", "成品仓", "A1", "蓝", "盘", "", "2024-03-05", 0.1, 2.0, 1.0},
        {"电缆", "YJV", "3*4", "米", "", "成品仓", "A1", "红", "盘", "已审核", "2024-01-06", 4.0, null, 40.0},
        {"电缆", "YJV", "3*4", "米", null, "成品仓", "A1", "红", "盘", "已审核", "2024-01-07", 3.0, null, null},
        {"电缆", "YJV", "3*4", "米", "B1", "材料仓", "A1", "红", "箱", "已审核", "2024-04-05", 7.0, null, 70.0},
        {"电缆", "YJV", "3*4", "米", "B1", "成品仓", "A1", "红", "盘", "已作废", "2024-01-05", 1000.0, 5.0, 5.0},
        {"电缆", "YJV", "3*4", "米", "B1", "成品仓", "A1", "红", "盘", null, "2024-01-05", 2000.0, 5.0, 5.0},
        {"电线", "BV", "2.5", "卷", "B2", "成品仓", "", "", "", "已审核", "2024-01-01", 5.0, null, 50.0},
        {"电线", "BV", "2.5", "卷", "B2", "成品仓", "", "", "", "已审核", "2024-05-01", -5.0, null, -50.0},
        {"电线", "BV", "", "卷", "B2", "成品仓", "", "", "", "已审核", "2024-01-01", 1.0, null, 9.0},
        {"电线", "BV", null, "卷", "B2", "成品仓", "", "", "", "已审核", "2024-01-01", 2.0, null, 8.0},
        {"Wire", "bv", "2.5", "ROLL", "B2", "成品仓", "", "", "", "已审核", "2024-01-02", 1.5, null, 15.0},
        {"wire", "BV", "2.5", "roll", "B2", "成品仓", "", "", "", "已审核", "2024-01-03", 0.5, 3.0, 5.0},
        {null, null, null, null, null, null, null, null, null, "已审核", "2024-01-04", 1.0, null, null},
        {"电缆", "RVV", "2*1", "米", "B3", "成品仓", "A2", "黑", "盘", "已审核", null, 9.0, null, 90.0},
        {"电缆", "RVV", "2*1", "米", "B3", "成品仓", "A2", "黑", "盘", "已审核", "2024-03-01 08:00:00", 4.0, null, 44.0},
        {"电缆", "RVV", "2*1", "米", "B3", "成品仓", "A2", "黑", "盘", "已审核", "2024-02-29 23:00:00", 2.0, null, 22.0},
    };
    int id = 0;
    for (const QVariantList &r : rows) {
        ++id;
        QVariantList args{id};
        args << r;
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, fname, fxinghao, fguige, funit,"
                                   " fbatchno, fstock, fstockplace, fcolor, fpack, FBillStatus, FDate, fqty, FCQTY1, famount)"
                                   " values (?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    args);
    }
}

// Every value of a row as "text" or "NULL".
QString cell(bool null, const QString &text) { return null ? QStringLiteral("NULL") : text; }

} // namespace

class TestStockOnHand : public QObject {
    Q_OBJECT
private slots:
    void sameRowsAsGrouping_data()
    {
        QTest::addColumn<QStringList>("groupBy");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("modelWhole");
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QString>("where"); // the same filters in the reference statement
        for (int i = 0; i < StockViewOptions().size(); ++i)
            QTest::addRow("option %d", i) << StockViewOptions().at(i).groupBy << QString() << QString() << false << QDate() << QString();
        const QStringList product{QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige"), QStringLiteral("funit")};
        QTest::newRow("morning") << product << QString() << QString() << false << QDate(2024, 3, 1)
                                 << QStringLiteral(" and FDate<'2024-03-01'");
        QTest::newRow("warehouse part") << StockViewOptions().at(2).groupBy << QStringLiteral("仓") << QString() << false << QDate()
                                        << QStringLiteral(" and fstock like '%仓%'");
        QTest::newRow("model whole") << StockViewOptions().at(0).groupBy << QString() << QStringLiteral("yjv") << true << QDate()
                                     << QStringLiteral(" and fxinghao='yjv'");
        QTest::newRow("model and spec") << QStringList{QStringLiteral("fxinghao"), QStringLiteral("fguige")} << QString()
                                        << QString() << false << QDate() << QString();
        QTest::newRow("warehouse first") << QStringList{QStringLiteral("fstock"), QStringLiteral("fxinghao")} << QString()
                                         << QString() << false << QDate() << QString();
        QTest::newRow("no group") << QStringList{} << QString() << QString() << false << QDate() << QString();
    }

    void sameRowsAsGrouping()
    {
        QFETCH(QStringList, groupBy);
        QFETCH(QString, warehouse);
        QFETCH(QString, model);
        QFETCH(bool, modelWhole);
        QFETCH(QDate, before);
        QFETCH(QString, where);
        TestEnv env;
        fillRows();

        QStringList expected;
        for (RowReader q(groupingStatement(groupBy, where)); q.Next();) {
            QStringList line;
            for (int i = 0; i < q.FieldCount(); ++i)
                line << cell(q.IsNull(i), q.Text(i));
            expected << line.join(QLatin1Char('|'));
        }
        QStringList actual;
        TStockMatch match{.warehouse = warehouse, .model = model, .spec = {}, .before = before, .modelWhole = modelWhole};
        for (TStockOnHandRows q(groupBy, match); q.Next();) {
            QStringList line;
            for (int i = 0; i < groupBy.size() + 12; ++i)
                line << cell(q.IsNull(i), q.Text(i));
            actual << line.join(QLatin1Char('|'));
        }
        QVERIFY(!expected.isEmpty());
        QCOMPARE(actual, expected);

        // The same groups read on a thread of their own.
        SetStockFeedRule(0);
        QStringList fed;
        {
            TStockOnHandFeed q(groupBy, match);
            QVERIFY(q.OnThread());
            while (q.Next()) {
                QStringList line;
                for (int i = 0; i < groupBy.size() + 12; ++i)
                    line << cell(q.IsNull(i), q.Text(i));
                fed << line.join(QLatin1Char('|'));
            }
        }
        SetStockFeedRule(20000);
        QCOMPARE(fed, expected);
    }

    // Many groups read on a thread come in blocks: the same groups, texts, numbers and order
    // as on the program's connection; a caller that stops early does not wait for the rest.
    // Inside a transaction of the program's connection the groups are read on it (another
    // connection would not see the rows the transaction wrote).
    void feedOnAThread()
    {
        TestEnv env;
        Data().Exec(QStringLiteral(
            "insert into cqstockbill (FInterID, FEntryID, ftype, fname, fxinghao, fguige, funit, fstock, FBillStatus, fqty,"
            " FCQTY2, famount) with recursive n(i) as (select 1 union all select i+1 from n where i<30000)"
            " select i, 1, 1, case i%3 when 0 then '电缆' when 1 then 'Cable' else null end,"
            " case i%5 when 0 then 'YJV' else 'yjv' end || (i/7), (i%13) || '*' || (i%4), '米',"
            " '仓' || (i%2), case i%17 when 0 then '已作废' else '已审核' end, i%11 - 3.5,"
            " case i%6 when 0 then null else i%6 end, i*1.25 from n"));
        const QStringList groupBy = StockViewOptions().at(0).groupBy;
        const auto lines = [&](auto &q, int stopAfter) {
            QStringList out;
            const int qty = q.FieldIndex(QStringLiteral("fqty"));
            while (q.Next() && out.size() != stopAfter) {
                QStringList line;
                for (int i = 0; i < groupBy.size() + 12; ++i)
                    line << cell(q.IsNull(i), q.Text(i));
                line << QString::number(q.Number(qty)) << QString::number(q.Number(1)) << QString::fromUtf8(q.Utf8View(1));
                out << line.join(QLatin1Char('|'));
            }
            return out;
        };
        TStockOnHandRows here(groupBy);
        const QStringList expected = lines(here, -1);
        QVERIFY(expected.size() > 20000);

        SetStockFeedRule(0);
        {
            TStockOnHandFeed fed(groupBy);
            QVERIFY(fed.OnThread());
            QCOMPARE(lines(fed, -1), expected);
        }
        {
            TStockOnHandFeed fed(groupBy);
            QCOMPARE(lines(fed, 10), expected.mid(0, 10));
        } // stops the reader
        {
            DbTransaction t;
            Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, fxinghao, fqty) values (99999, 1, 'ZZZ', 4)"));
            TStockOnHandFeed fed(groupBy);
            QVERIFY(!fed.OnThread());
            const QStringList inside = lines(fed, -1);
            QCOMPARE(inside.size(), expected.size() + 1);
            QVERIFY(inside.last().contains(QStringLiteral("ZZZ")));
        }
        SetStockFeedRule(30001); // the table's largest row id is below it
        QVERIFY(!TStockOnHandFeed(groupBy).OnThread());
        SetStockFeedRule(20000);
    }

    // Only the sums asked for are read; they and the stock on a morning are those the
    // grouping statements give.
    void sumsAskedForAndTheMorning_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("a month in") << QDate(2024, 3, 1);
        QTest::newRow("before the first row") << QDate(2023, 12, 31);
        QTest::newRow("after the last row") << QDate(2024, 6, 1);
    }
    void sumsAskedForAndTheMorning()
    {
        QFETCH(QDate, day);
        TestEnv env;
        fillRows();
        const QStringList product{QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige"), QStringLiteral("funit")};
        const auto read = [](const QString &sql) {
            QStringList out;
            for (RowReader q(sql); q.Next();)
                out << QStringList{q.Text(0), q.Text(1), q.Text(2), q.Text(3), cell(q.IsNull(4), q.Text(4)),
                                   cell(q.IsNull(15), q.Text(15))}
                           .join(QLatin1Char('|'));
            return out;
        };
        const QStringList expected = read(groupingStatement(product, {}));
        QStringList morning;
        for (RowReader q(QStringLiteral("select fname,fxinghao,fguige,funit,total(fqty),total(famount) from cqstockbill"
                                        " where FBillStatus<>'已作废' and FDate<? group by fname,fxinghao,fguige,funit"
                                        " order by fxinghao,fguige,fname,funit"),
                         {day.toString(QStringLiteral("yyyy-MM-dd"))});
             q.Next();)
            morning << QStringList{q.Text(0).toLower(), q.Text(1).toLower(), q.Text(2).toLower(), q.Text(3).toLower(),
                                   q.Text(4), q.Text(5)}
                           .join(QLatin1Char('|'));

        TStockOnHandRows q(product, {}, day, {QStringLiteral("famount"), QStringLiteral("fqty")});
        QCOMPARE(q.FieldIndex(QStringLiteral("FCQTY1")), -1);
        const int qty = q.FieldIndex(QStringLiteral("fqty")), amount = q.FieldIndex(QStringLiteral("famount"));
        QCOMPARE(qty, 4);
        QCOMPARE(amount, 5);
        QStringList actual, actualMorning;
        while (q.Next()) {
            const QStringList key{q.Text(0), q.Text(1), q.Text(2), q.Text(3)};
            actual << (key + QStringList{cell(q.IsNull(qty), q.Text(qty)), cell(q.IsNull(amount), q.Text(amount))})
                          .join(QLatin1Char('|'));
            if (q.HasOpening()) // the group's texts may be another spelling of the morning's
                actualMorning << QStringList{key[0].toLower(), key[1].toLower(), key[2].toLower(), key[3].toLower(),
                                             FloatToText(q.Opening(qty)), FloatToText(q.Opening(amount))}
                                     .join(QLatin1Char('|'));
        }
        QCOMPARE(actual, expected);
        QCOMPARE(actualMorning, morning);
    }

    void refusesAColumnThatIsNoName()
    {
        TestEnv env;
        QVERIFY_THROWS_EXCEPTION(DbError, TStockOnHandRows({QStringLiteral("fname;drop table cqstockbill")}));
        QVERIFY_THROWS_EXCEPTION(DbError, TStockOnHandRows({}, {}, {}, {QStringLiteral("fprice")}));
    }
};

QTEST_MAIN(TestStockOnHand)
#include "tst_stockonhand.moc"
