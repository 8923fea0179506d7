/*
 * Checks the functions that recount delivered quantities, look up prices and add customers or
 * products while bills are saved. The quantities form a chain: a stock row names a delivery line
 * through FSaleInterID and FSaleEntryID, and a delivery line names an order line through
 * FQuoteInterID and FQuoteEntryID. Helpers write these rows directly, often with stale totals,
 * then a test runs the function and reads the tables back. Each test works on its own TestEnv, so
 * ids can be used again from one test to the next.
 */
#include "TestEnv.h"
#include "core/uniFunction.h"
#include <QtTest>

using namespace norix;

namespace {

// A delivery-note line (bill id, line) drawing on an order line (0, 0 for none).
void deliveryLine(int id, int line, double qty, int orderId, int orderLine,
                  const QString &status = QStringLiteral("未审核"))
{
    // The bound values follow the column list, so status comes before qty although the helper
    // takes it last. FOutQty is not set here; tests that need a stale figure update it afterwards.
    Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, FBillStatus, FQty,"
                               " FQuoteInterID, FQuoteEntryID) values (?, ?, 1, ?, ?, ?, ?)"),
                {id, line, status, qty, orderId, orderLine});
}

// The open quantity is derived from the two others, so a stale outQty gives a stale but consistent
// pair: 5 ordered with 9 out stores -4 open.
void orderLine(int id, int line, double qty, double outQty = 0)
{
    Data().Exec(QStringLiteral("insert into cqorderbill (FInterID, FEntryID, FQty, FOutQty, FNoOutQty)"
                               " values (?, ?, ?, ?, ?)"),
                {id, line, qty, outQty, qty - outQty});
}

// {FOutQty, FNoOutQty} of an order line.
QPair<double, double> orderOut(int id, int line)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FOutQty, FNoOutQty from cqorderbill where FInterID=? and FEntryID=?"),
                              {id, line});
    // A line that does not exist gives -1 for both figures, so it cannot pass for a line with
    // nothing delivered.
    if (!q.next())
        return {-1, -1};
    return {q.value(0).toDouble(), q.value(1).toDouble()};
}

// An empty text converts to 0, so this helper does not tell an unset quantity from one counted as
// 0. Tests that expect 0 after a recount therefore need a stale figure on the line first.
double saleOut(int id, int line)
{
    return LookupField(QStringLiteral("cqsalebill"), QStringLiteral("FOutQty"),
                       QStringLiteral("where FInterID=? and FEntryID=?"), {id, line})
        .toDouble();
}

// The quantity is stored with the sign given. Stock-out rows (ftype 2) are negative, so callers
// negate the quantity themselves; stock-in rows (ftype 1) are positive.
void stockLine(int id, int line, int ftype, double qty, int saleId, int saleLine)
{
    Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, FQty, FSaleInterID, FSaleEntryID)"
                               " values (?, ?, ?, ?, ?, ?)"),
                {id, line, ftype, qty, saleId, saleLine});
}

// Lines of ftype 1 that matter only for their prices: they carry no quantity and name no order. A
// price2 of 0 stands for a line without a second price.
void priceLine(int id, int line, const QString &cs, const QString &model, const QString &specification, double price,
               double price2 = 0)
{
    Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fcs, FXinghao, FGuige, fprice,"
                               " fprice2) values (?, ?, 1, ?, ?, ?, ?, ?)"),
                {id, line, cs, model, specification, price, price2});
}

} // namespace

// The slots share only env. Qt Test calls init and cleanup around each test function, and around
// each data row of a function that has a _data slot.
class TestPrices : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
private slots:
    // make_unique builds the new environment before the pointer lets go of an old one, so two
    // would exist at once if cleanup had not already released the former.
    void init()
    {
        env = std::make_unique<test::TestEnv>();
    }
    // Qt Test also calls this after a failed check, which leaves the test function early, so the
    // environment is released in that case too.
    void cleanup() { env.reset(); }

    void recalcOrderOutQty()
    {
        // Order 1: lines 1 (10) and 2 (8, stale 7 out); order 2: lines 1 (5, stale 9 out) and 2 (6).
        orderLine(1, 1, 10);
        orderLine(1, 2, 8, 7);
        orderLine(2, 1, 5, 9);
        orderLine(2, 2, 6);
        // Note 10 draws 3 of (1,1); note 11 draws 2 more of (1,1) and, void, 4 of (2,2).
        deliveryLine(10, 1, 3, 1, 1);
        // A line with the order reference 0, 0 draws on nothing, and its quantity of 1 must not
        // appear in any order line.
        deliveryLine(10, 2, 1, 0, 0);
        deliveryLine(11, 1, 2, 1, 1, QStringLiteral("已审核"));
        deliveryLine(11, 2, 4, 2, 2, QStringLiteral("已作废"));
        // Counts every order. Line (1,1) gets 3 + 2 = 5 out and 10 - 5 = 5 open; line (2,2) gets 4
        // out and 6 - 4 = 2 open.
        RecalcOrderOutQty();
        QCOMPARE(orderOut(1, 1), qMakePair(5.0, 5.0)); // two delivery notes on one line
        QCOMPARE(orderOut(2, 2), qMakePair(4.0, 2.0)); // a void note still counts
        // (1,2) and (2,1) are named by no delivery line, although their order ids and line
        // numbers each appear in some pair: they fall back to nothing delivered.
        QCOMPARE(orderOut(1, 2), qMakePair(0.0, 8.0));
        QCOMPARE(orderOut(2, 1), qMakePair(0.0, 5.0));

        // After note 11 is deleted its order lines follow.
        Data().Exec(QStringLiteral("delete from cqsalebill where FInterID=11"));
        // Only the 3 of note 10 are left on (1,1), so 7 are open. Line (2,2) has lost its only
        // delivery and must go back to 0 instead of keeping the 4.
        RecalcOrderOutQty();
        QCOMPARE(orderOut(1, 1), qMakePair(3.0, 7.0));
        QCOMPARE(orderOut(2, 2), qMakePair(0.0, 6.0));
        QCOMPARE(orderOut(1, 2), qMakePair(0.0, 8.0));
    }

    // Restricted to one order: only its lines are counted again.
    void recalcOneOrder()
    {
        orderLine(1, 1, 10, 4);
        orderLine(2, 1, 5, 9);
        deliveryLine(10, 1, 3, 1, 1);
        // Draws 2 on the other order. A full recount would turn (2,1) into 2 out and 3 open, so
        // the untouched 9 and -4 below show that the restriction works.
        deliveryLine(10, 2, 2, 2, 1);
        RecalcOrderOutQty(1);
        QCOMPARE(orderOut(1, 1), qMakePair(3.0, 7.0));
        QCOMPARE(orderOut(2, 1), qMakePair(9.0, -4.0)); // stale, untouched
    }

    // With no delivery line at all, the stale 4 must still be cleared. A recount that visited only
    // order lines with deliveries would leave it standing.
    void recalcOrderOutQtyWithoutDeliveries()
    {
        orderLine(1, 1, 10, 4);
        RecalcOrderOutQty();
        QCOMPARE(orderOut(1, 1), qMakePair(0.0, 10.0));
    }

    void recalcSaleOutQty()
    {
        // Delivery lines (10,1), (10,2), (11,1), (11,2); stale quantities on (10,2) and (11,1).
        for (const auto &[id, line, stale] : {std::tuple{10, 1, 0.0}, {10, 2, 7.0}, {11, 1, 9.0}, {11, 2, 0.0}}) {
            deliveryLine(id, line, 10, 0, 0);
            // deliveryLine does not write FOutQty, so the starting figure is set separately. The 7
            // and 9 must be gone after the recount, as no stock-out row serves those lines.
            Data().Exec(QStringLiteral("update cqsalebill set FOutQty=? where FInterID=? and FEntryID=?"),
                        {stale, id, line});
        }
        // A return line (12,1) taken in by its generated stock-in keeps its figure.
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, FQty, FOutQty)"
                                   " values (12, 1, 2, -8, -8)"));
        // Stock-out rows (stored negated) serve (10,1) twice and (11,2); a stock-in row names (10,2).
        stockLine(50, 1, 2, -3, 10, 1);
        // The second stock-out row for (10,1). The rows -3 and -2 sum to -5, and the recount turns
        // the sign to store 5.
        stockLine(51, 1, 2, -2, 10, 1);
        stockLine(51, 2, 2, -4, 11, 2);
        // A stock-in row of 6 that names an ordinary delivery line. It must not count as goods
        // gone out, so (10,2) ends at 0.
        stockLine(52, 1, 1, 6, 10, 2);
        // The stock-in row behind the return line (12,1). That line has ftype 2 in cqsalebill, and
        // the recount has to leave its -8 alone.
        stockLine(53, 1, 1, 8, 12, 1);
        RecalcSaleOutQty();
        QCOMPARE(saleOut(10, 1), 5.0);
        QCOMPARE(saleOut(11, 2), 4.0);
        QCOMPARE(saleOut(10, 2), 0.0);
        QCOMPARE(saleOut(11, 1), 0.0);
        QCOMPARE(saleOut(12, 1), -8.0);

        // Bill 51 held one row for each of two delivery lines. Without it (10,1) falls from 5 to
        // 3, and (11,2), which has no other row, falls from 4 to 0.
        Data().Exec(QStringLiteral("delete from cqstockbill where FInterID=51"));
        RecalcSaleOutQty();
        QCOMPARE(saleOut(10, 1), 3.0);
        QCOMPARE(saleOut(11, 2), 0.0);
    }

    // Decimal quantities add up with binary noise (0.7 + 0.1 is 0.7999999999999999): every
    // count stores the figure the clerk typed, so a line delivered in full has exactly 0 open.
    void decimalQuantitiesCountExactly_data()
    {
        QTest::addColumn<double>("ordered");
        QTest::addColumn<QList<double>>("delivered");
        // The figures are compared as text because quote() writes a number so that it reads back
        // unchanged. A value such as 0.7999999999999999 then differs visibly from 0.8.
        QTest::addColumn<QString>("figures"); // FOutQty and FNoOutQty as SQLite quotes them
        QTest::newRow("0.7 + 0.1 of 0.8") << 0.8 << QList<double>{0.7, 0.1} << "0.8 0.0";
        // In binary, 0.3 + 0.6 gives 0.8999999999999999, so both the sum and the difference from
        // 0.9 need rounding.
        QTest::newRow("0.3 + 0.6 of 0.9") << 0.9 << QList<double>{0.3, 0.6} << "0.9 0.0";
        // A single delivery leaves nothing to add, but the subtraction is inexact: 1 - 0.7 gives
        // 0.30000000000000004, so the open quantity has to be rounded as well.
        QTest::newRow("0.7 of 1") << 1.0 << QList<double>{0.7} << "0.7 0.3";
        // Whole quantities still come back as real numbers, which quote() writes with ".0".
        QTest::newRow("whole") << 10.0 << QList<double>{6, 4} << "10.0 0.0";
    }
    void decimalQuantitiesCountExactly()
    {
        QFETCH(double, ordered);
        QFETCH(QList<double>, delivered);
        QFETCH(QString, figures);
        const auto counted = [](const QString &table) {
            return QueryFirstValue(QStringLiteral("select quote(FOutQty) || ' ' || quote(FNoOutQty) from ") + table +
                                   QStringLiteral(" where FInterID=1 and FEntryID=1"));
        };
        // Clears both figures between the three recounts. Otherwise a variant that wrote nothing
        // would pass on the result of the one before it.
        const auto reset = [] { Data().Exec(QStringLiteral("update cqorderbill set FOutQty=0, FNoOutQty=0")); };
        orderLine(1, 1, ordered);
        // Each delivery becomes a note of its own, 10, 11 and so on, drawing on order line (1,1).
        // The stock-out rows instead all name line (10,1), so the same quantities are summed
        // there: -0.7 and -0.1 give 0.8, although that line itself holds only 0.7.
        for (int i = 0; i < delivered.size(); ++i) {
            deliveryLine(10 + i, 1, delivered.at(i), 1, 1);
            // the note line of the first note, gone out by stock-out rows of the same quantities
            stockLine(50 + i, 1, 2, -delivered.at(i), 10, 1);
        }
        RecalcOrderOutQty();
        QCOMPARE(counted(QStringLiteral("cqorderbill")), figures);
        reset();
        RecalcOrderOutQty(1);
        QCOMPARE(counted(QStringLiteral("cqorderbill")), figures);
        reset();
        // Takes the lines to count as pairs of bill id and line number, and must round like the
        // full recount and the recount of one order.
        RecalcOrderOutQtyOf({{1, 1}});
        QCOMPARE(counted(QStringLiteral("cqorderbill")), figures);

        // Takes the part before the blank, so "0.8 0.0" gives "0.8". Only the quantity out is
        // compared for delivery lines.
        const QString out = figures.section(QLatin1Char(' '), 0, 0);
        RecalcSaleOutQty();
        QCOMPARE(QueryFirstValue(QStringLiteral("select quote(FOutQty) from cqsalebill where FInterID=10")), out);
        // Set back to 0 so that the recount by pairs has to write the figure itself.
        Data().Exec(QStringLiteral("update cqsalebill set FOutQty=0"));
        RecalcSaleOutQtyOf({{10, 1}});
        QCOMPARE(QueryFirstValue(QStringLiteral("select quote(FOutQty) from cqsalebill where FInterID=10")), out);
    }

    // The expected price is a text. One taken from the product row keeps its stored form, "1.10"
    // with the final zero, while one read from a bill line is a number turned into text, such as
    // "1.6".
    void lookupAutoFillPrice_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("specification");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("price");
        QTest::newRow("factory price") << "出厂价" << "BV" << "2.5" << "" << "1.10";
        QTest::newRow("factory price, other letter case") << "出厂价" << "bv" << "2.5" << "" << "1.10";
        QTest::newRow("sale price 1") << "销售价1" << "BV" << "2.5" << "" << "1.21";
        QTest::newRow("sale price 5") << "销售价5" << "BV" << "2.5" << "" << "1.25";
        QTest::newRow("empty specification") << "出厂价" << "RVV" << "" << "" << "3";
        QTest::newRow("unknown product") << "出厂价" << "BV" << "4" << "" << "";
        // Bill 4 is the latest for this product, but its price is 0, so the answer is 1.6 from
        // bill 3.
        QTest::newRow("latest sale of the product") << "最近该产品售价" << "bv" << "2.5" << "" << "1.6";
        // Both lines for this customer are in bill 1, and the higher line number wins: 1.45, not
        // 1.4. The later sales to others do not count.
        QTest::newRow("latest sale to the customer") << "最近该客户售价" << "BV" << "2.5" << "甲" << "1.45";
        // Both the customer ("ABC") and the model ("Bv") are stored in another letter case than
        // the one asked for.
        QTest::newRow("customer name in other letter case") << "最近该客户售价" << "BV" << "2.5" << "abc" << "1.3";
        // This customer has bought only the model BVR. The price of 9 must not be taken for BV,
        // and no other customer's price steps in.
        QTest::newRow("never sold to the customer") << "最近该客户售价" << "BV" << "2.5" << "丁" << "";
        // A source the lookup does not know gives an empty text even though the product exists and
        // has prices.
        QTest::newRow("other source") << "成本价" << "BV" << "2.5" << "" << "";
        QTest::newRow("empty source") << "" << "BV" << "2.5" << "" << "";
    }
    void lookupAutoFillPrice()
    {
        QFETCH(QString, source);
        QFETCH(QString, model);
        QFETCH(QString, specification);
        QFETCH(QString, customer);
        QFETCH(QString, price);
        // Runs again for each data row with the same ids, which works because init has set up a
        // new environment. The second product has an empty specification, which must match an
        // empty one in the lookup.
        Data().Exec(QStringLiteral("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige, FFactoryPrice,"
                                   " FSalePrice1, FSalePrice5) values (1, 1, 'BV', '2.5', '1.10', '1.21', '1.25'),"
                                   " (2, 1, 'RVV', '', '3', '', '')"));
        priceLine(1, 1, QStringLiteral("甲"), QStringLiteral("BV"), QStringLiteral("2.5"), 1.4);
        priceLine(1, 2, QStringLiteral("甲"), QStringLiteral("BV"), QStringLiteral("2.5"), 1.45);
        priceLine(2, 1, QStringLiteral("ABC"), QStringLiteral("Bv"), QStringLiteral("2.5"), 1.3);
        priceLine(3, 1, QStringLiteral("乙"), QStringLiteral("BV"), QStringLiteral("2.5"), 1.6);
        priceLine(4, 1, QStringLiteral("乙"), QStringLiteral("BV"), QStringLiteral("2.5"), 0); // no price: passed over
        priceLine(4, 2, QStringLiteral("丁"), QStringLiteral("BVR"), QStringLiteral("2.5"), 9);
        // The source is not an argument: LookupAutoFillPrice reads it from the global SysParas, so
        // it has to be set before the call.
        SysParas.PriceSource = source;
        QCOMPARE(LookupAutoFillPrice(model, specification, customer), price);
    }

    // The latest line with a second price wins whoever the customer was. Bill 3 holds 0 and is
    // passed over, so bill 2 gives 0.3, found although "bv" is asked for.
    void lookupLastPrice2()
    {
        priceLine(1, 1, QStringLiteral("甲"), QStringLiteral("BV"), QStringLiteral("2.5"), 1, 0.25);
        priceLine(2, 1, QStringLiteral("乙"), QStringLiteral("BV"), QStringLiteral("2.5"), 1, 0.3);
        priceLine(3, 1, QStringLiteral("乙"), QStringLiteral("BV"), QStringLiteral("2.5"), 1, 0);
        QCOMPARE(LookupLastPrice2(QStringLiteral("bv"), QStringLiteral("2.5")), QStringLiteral("0.3"));
        QCOMPARE(LookupLastPrice2(QStringLiteral("BV"), QStringLiteral("4")), QString());
    }

    void averagePriceOfNoQuantityIsEmpty()
    {
        // The average purchase or stock-in price divides by the summed quantity; a sum of 0
        // gives no value, so the caller falls back to the product's own price.
        Data().Exec(QStringLiteral("insert into cqcgbill (FInterID, FEntryID, FType, FXinghao, FGuige, FQty, FAmount)"
                                   " values (1, 1, 1, 'BV', '2.5', 10, 12), (2, 1, 1, 'BV', '2.5', -10, -11)"));
        // A single row of quantity 0 with an amount of 5, so here the divisor is 0 without any
        // rows cancelling out.
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, FXinghao, FGuige, FQty, FAmount)"
                                   " values (1, 1, 1, 'BV', '2.5', 0, 5)"));
        const QString where = QStringLiteral("where FType=1 and FXinghao=? and FGuige=?");
        const SqlArgs args{QStringLiteral("BV"), QStringLiteral("2.5")};
        // The quantities 10 and -10 cancel while the amounts leave 1. SQLite gives NULL for a
        // division by zero, not an error, and it reads as an empty text.
        QCOMPARE(LookupField(QStringLiteral("cqcgbill"), QStringLiteral("SUM(FAmount)/SUM(FQTY)"), where, args), QString());
        QCOMPARE(LookupField(QStringLiteral("cqstockbill"), QStringLiteral("SUM(FAmount)/SUM(FQTY)"), where, args),
                 QString());
        Data().Exec(QStringLiteral("insert into cqcgbill (FInterID, FEntryID, FType, FXinghao, FGuige, FQty, FAmount)"
                                   " values (3, 1, 1, 'BV', '2.5', 4, 5)"));
        // The third purchase makes the sums 12 - 11 + 5 = 6 and 10 - 10 + 4 = 4, so the average is
        // 1.5. A whole-number division would give 1.
        QCOMPARE(LookupField(QStringLiteral("cqcgbill"), QStringLiteral("SUM(FAmount)/SUM(FQTY)"), where, args),
                 QStringLiteral("1.5"));
    }

    void saveCustomerInfo()
    {
        // No class row: nothing can be added.
        Data().Exec(QStringLiteral("delete from picuslink"));
        QVERIFY(!SaveCustomerInfo(QStringLiteral("甲"), QStringLiteral("JS"), {}, {}, {}, {}));
        Data().Exec(QStringLiteral("insert into picuslink (FItemID, FParentID, FName, FTYPE, FIndex)"
                                   " values (1, 0, '客户', '客户', 1), (2, 0, '供应商', '供应商', 2)"));
        // Partner 4 has FIndex 7 within class 1, the class that new customers join. Partner 3 sits
        // in class 2, so its index 4 has no bearing on the next number there.
        Data().Exec(QStringLiteral("insert into picuslink (FItemID, FParentID, FName, FBianma, FTYPE, FIndex, faddress)"
                                   " values (3, 2, '供方', 'GF', '供应商', 4, 'old'), (4, 1, '老客户', 'LK', '客户', 7, '')"));

        // A known partner keeps its code, name and class and gets the new details.
        QVERIFY(SaveCustomerInfo(QStringLiteral("供方"), QStringLiteral("NEW"), QStringLiteral("路1号"),
                                 QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("王")));
        // The code "NEW" was passed for a partner that already has the code GF. Only the address,
        // phone, fax and contact may change; the code, class and type stay.
        QSqlQuery q = Data().Exec(QStringLiteral("select FBianma, FParentID, faddress, fphone, ffax, flinker, FTYPE"
                                                 " from picuslink where FItemID=3"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("GF"));
        QCOMPARE(q.value(1).toInt(), 2);
        QCOMPARE(q.value(2).toString(), QStringLiteral("路1号"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("123"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("456"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("王"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("供应商"));

        // A new name becomes a customer under the lowest class, after its last member.
        QVERIFY(SaveCustomerInfo(QStringLiteral("O'Brien"), QStringLiteral("OB"), QStringLiteral("Main St"),
                                 QString(), QString(), QString()));
        q = Data().Exec(QStringLiteral("select FParentID, FBianma, faddress, fphone, FTYPE, FHide, FIndex"
                                       " from picuslink where FName=?"),
                        {QStringLiteral("O'Brien")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("OB"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Main St"));
        // The phone was passed as a null QString, yet the column must hold an empty text and not
        // NULL.
        QVERIFY(!q.value(3).isNull());
        QCOMPARE(q.value(4).toString(), QStringLiteral("客户"));
        QCOMPARE(q.value(5).toInt(), 0);
        // The highest index among the members of class 1 is 7, so the new row gets 8.
        QCOMPARE(q.value(6).toInt(), 8);
        // The second save of the same customer updates the row it added.
        QVERIFY(SaveCustomerInfo(QStringLiteral("O'Brien"), QStringLiteral("XX"), QStringLiteral("2nd St"),
                                 {}, {}, {}));
        QCOMPARE(CountRows(QStringLiteral("picuslink"), QStringLiteral("FItemID"), QStringLiteral("where FName=?"),
                           {QStringLiteral("O'Brien")}),
                 1);
        // The second save passed "XX" as the code, but the code of the first save stays, as it did
        // for the older partner.
        QCOMPARE(LookupField(QStringLiteral("picuslink"), QStringLiteral("FBianma"), QStringLiteral("where FName=?"),
                             {QStringLiteral("O'Brien")}),
                 QStringLiteral("OB"));

        // A class row of the same name is no customer; an empty name is refused.
        const int before = CountRows(QStringLiteral("picuslink"), QStringLiteral("FItemID"));
        QVERIFY(!SaveCustomerInfo(QStringLiteral("  "), {}, {}, {}, {}, {}));
        QCOMPARE(CountRows(QStringLiteral("picuslink"), QStringLiteral("FItemID")), before);
        // The only row with this name is the class row, so a new customer row is added next to it
        // and the name then occurs twice.
        QVERIFY(SaveCustomerInfo(QStringLiteral("客户"), {}, {}, {}, {}, {}));
        QCOMPARE(CountRows(QStringLiteral("picuslink"), QStringLiteral("FItemID"), QStringLiteral("where FName=?"),
                           {QStringLiteral("客户")}),
                 2);
    }

    // A product is added only if its trimmed code, when it has one, and its trimmed pair of model
    // and specification are both new, whatever their letter case. The result is true only when a
    // row was added.
    void addProductIfNew()
    {
        const auto add = [](const char *code, const char *model, const char *specification) {
            return AddProductIfNew(QString::fromUtf8(code), QStringLiteral("电线"), QString::fromUtf8(model),
                                   QString::fromUtf8(specification), QStringLiteral("米"));
        };
        Data().Exec(QStringLiteral("delete from cqproductclass"));
        QVERIFY(!add("C1", "BV", "2.5")); // no class
        // Class 3 is inserted before class 2, so the class chosen below must come from the lowest
        // id and not from the order of insertion.
        Data().Exec(QStringLiteral("insert into cqproductclass (FClassID, FName) values (3, 'x'), (2, '默认分类')"));
        // The highest FModelID is 7, so the next product gets 8.
        Data().Exec(QStringLiteral("insert into cqproduct (FModelID, FClassID, FBianma, FXinghao, FGuige)"
                                   " values (7, 3, 'OLD', 'RVV', '3*1.5')"));

        QVERIFY(add(" C1 ", " BV ", " 2.5 "));
        QSqlQuery q = Data().Exec(QStringLiteral("select FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FHide,"
                                                 " FUnit from cqproduct where FBianma='C1'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 8);
        QCOMPARE(q.value(1).toInt(), 2); // the lowest class
        QCOMPARE(q.value(3).toString(), QStringLiteral("电线"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("BV"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("2.5"));
        QCOMPARE(q.value(6).toInt(), 0);
        QCOMPARE(q.value(7).toString(), QStringLiteral("米"));

        QVERIFY(!add("C2", "bv", "2.5"));     // model and specification known, other letter case
        QVERIFY(!add("C3", "rvv ", "3*1.5")); // and trimmed
        QVERIFY(!add("c1", "BVR", "4"));      // code taken
        QVERIFY(!add("", "", ""));            // nothing to add
        // An empty code is not checked against other codes. BVR with 4 is free because the attempt
        // with the code "c1" was refused above.
        QVERIFY(add("", "BVR", "4"));         // no code: model and specification decide
        // An empty specification is accepted when there is a model, and the quotes have to be
        // stored as they are.
        QVERIFY(add("Q'1", "O'Model", ""));
        // The three successful adds took the ids 8, 9 and 10, so the refused ones in between used
        // none.
        QCOMPARE(LookupField(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), QStringLiteral("where FBianma=?"),
                             {QStringLiteral("Q'1")}),
                 QStringLiteral("10"));
        // The product inserted at the start and three added ones; a refused call that still wrote
        // a row would raise this count.
        QCOMPARE(CountRows(QStringLiteral("cqproduct"), QStringLiteral("FModelID")), 4);
    }
};

// Qt Test supplies the main function here. The moc file must come after the class, since it holds
// the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestPrices)
#include "tst_prices.moc"
