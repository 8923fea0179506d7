// The cost prices of many lines in one statement give, pair by pair, what the lookup of one
// pair gives: every price source, letter case, empty and NULL specifications, a product
// listed twice, averages over a quantity summing to 0, a pair without rows.
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include "warehouse/core/StockOnHand.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

class TestStockCostPrices : public QObject {
    Q_OBJECT
private slots:
    void samePricesAsOneByOne_data()
    {
        QTest::addColumn<QString>("source");
        for (const char *s : {"0", "1", "2", "9"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }

    void samePricesAsOneByOne()
    {
        QFETCH(QString, source);
        TestEnv env;
        SysParas.STOCKPRICEFROM = source;
        // Products: a pair listed twice (the first has no price), a lower-case spelling, an
        // empty and a NULL specification.
        const char *products[][3] = {{"YJV", "3*4", nullptr}, {"YJV", "3*4", "9.5"}, {"yjv", "3*6", "7"},
                                     {"BV", "", "2"},          {"BV", nullptr, "3"},  {"RVV", "2*1", "1.25"}};
        int id = 0;
        for (const auto &p : products) {
            ++id;
            Data().Exec("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige, FStockPrice) values (?, 1, ?, ?, ?)",
                        {id, p[0], p[1] ? QVariant(QString::fromUtf8(p[1])) : QVariant(),
                         p[2] ? QVariant(QString::fromUtf8(p[2])) : QVariant()});
        }
        // Purchase and stock-in lines: kind 1 counts (void ones too), a return does not, a
        // pair whose quantities cancel out.
        const auto line = [](const char *table, int id, int type, const char *model, const QVariant &spec, double qty,
                             double amount) {
            Data().Exec(QStringLiteral("insert into %1 (FInterID, FEntryID, FType, FXinghao, FGuige, FQty, FAmount,"
                                       " FBillStatus) values (?, 1, ?, ?, ?, ?, ?, '已审核')")
                            .arg(QLatin1String(table)),
                        {id, type, model, spec, qty, amount});
        };
        for (const char *table : {"cqcgbill", "cqstockbill"}) {
            line(table, 1, 1, "YJV", "3*4", 100, 1000);
            line(table, 2, 1, "yjv", "3*4", 200, 2300.5);
            line(table, 3, 2, "YJV", "3*4", -50, -9999);
            line(table, 4, 1, "YJV", "3*6", 10, 80);
            line(table, 5, 1, "YJV", "3*6", -10, -70);
            line(table, 6, 1, "BV", "", 3, 10);
            line(table, 7, 1, "BV", QVariant(), 4, 100);
        }
        const QList<std::pair<QString, QString>> pairs = {{"YJV", "3*4"}, {"Yjv", "3*4"}, {"YJV", "3*6"}, {"BV", ""},
                                                          {"RVV", "2*1"}, {"KVV", "4*1"}, {"", ""}};
        const TStockCostPrices all(pairs);
        for (const auto &[model, spec] : pairs)
            QVERIFY2(all.Price(model, spec) == StockCostPrice(model, spec), qPrintable(model + QLatin1Char('/') + spec));
        // A pair not asked for has no price.
        const QList<std::pair<QString, QString>> other = {{"KVV", "4*1"}};
        QVERIFY(!TStockCostPrices(other).Price("YJV", "3*4"));
    }
};

QTEST_MAIN(TestStockCostPrices)
#include "tst_stockcostprices.moc"
