/*
 * Checks receivable, payable and account balances against small sets of bills whose totals can be
 * worked out by hand, then checks the grouped balance lists against the single-partner routines
 * and against one plain SQL statement. The free functions write rows straight into the bill and
 * money tables, and the tests read them back through the balance routines. Returns and opening
 * rows are stored negative, so a partner's balance is the sum of the bills minus the sum of the
 * money rows. Figures are mostly compared as formatted text, which makes the amount pattern in
 * SysParas part of each expected value.
 */
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunction.h"
#include "printing/core/uniPrintData.h"
#include <QSqlQuery>
#include <QtTest>
#include <sqlite3.h>

using namespace norix;

namespace {

// Shared by all the insert helpers and never reset, so ids are unique across tables and rise in
// the order of the calls. noteBalanceAsOfTheNote depends on both: ids order the rows of one day,
// and nextBill - 1 is the id of the row just written.
int nextBill = 1;

// One line of a delivery note (ftype 1) or return (ftype 2, amount as stored: negated).
void sale(int ftype, const QString &billNo, const QString &date, const QString &cs, double amount,
          const QString &status = QStringLiteral("已审核"), const QString &contract = {}, const QString &invoice = {})
{
    // FEntryID is fixed at 1, so each call makes a whole bill of one line and the bill total
    // equals amount.
    Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, fdate, fcs, fcontractno,"
                               " finvoiceno, FAmount, FBillStatus) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {nextBill++, ftype, billNo, date, cs, contract, invoice, amount, status});
}

// A receipt (ftype 1) or opening receivable (ftype 2, stored negated, written without a status).
void receipt(int ftype, const QString &date, const QString &cs, double amount, const QVariant &status,
             const QString &forBill = {}, const QString &contract = {}, const QString &invoice = {},
             const QString &account = {})
{
    // The amount is written with the sign given. Because status is a QVariant, a caller can pass
    // an invalid one, QVariant(), to store NULL, which a QString parameter would not express as
    // plainly.
    Data().Exec(QStringLiteral("insert into cqsaleshoukuan (FInterID, ftype, fdate, fcs, foutstockno, fcontractno,"
                               " finvoiceno, faccount, FAmount, FBillStatus) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {nextBill++, ftype, date, cs, forBill, contract, invoice, account, amount, status});
}

// Buying-side counterpart of sale(): ftype 1 is a purchase and ftype 2 a return, whose amount the
// caller passes already negated. There is no contract argument, in line with the payable routines,
// which offer no contract mode.
void purchase(int ftype, const QString &billNo, const QString &date, const QString &cs, double amount,
              const QString &status = QStringLiteral("已审核"), const QString &invoice = {})
{
    Data().Exec(QStringLiteral("insert into cqcgbill (FInterID, FEntryID, FType, fbillno, fdate, fcs, finvoiceno,"
                               " FAmount, FBillStatus) values (?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                {nextBill++, ftype, billNo, date, cs, invoice, amount, status});
}

// Buying-side counterpart of receipt(): ftype 1 is a payment with a positive amount, ftype 2 an
// opening payable stored negated. forBill names the purchase the payment was recorded for; the
// bill mode finds payments through it.
void payment(int ftype, const QString &date, const QString &cs, double amount, const QVariant &status,
             const QString &forBill = {}, const QString &invoice = {}, const QString &account = {})
{
    Data().Exec(QStringLiteral("insert into cqcgfukuan (FInterID, ftype, fdate, fcs, finstockno, finvoiceno,"
                               " faccount, FAmount, FBillStatus) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {nextBill++, ftype, date, cs, forBill, invoice, account, amount, status});
}

// A money movement that belongs to no customer or supplier. The amount carries its own sign, so an
// outgoing one is passed as negative and the account balance simply adds it.
void finance(int ftype, const QString &date, const QString &account, double amount, const QString &status)
{
    Data().Exec(QStringLiteral("insert into piperfinance (FItemID, ftype, fdate, faccount, famount, FBillStatus)"
                               " values (?, ?, ?, ?, ?, ?)"),
                {nextBill++, ftype, date, account, amount, status});
}

// Rows with this status are left out of every sum; rows with another status, or with none, count.
const QString kVoid = QStringLiteral("已作废");
// The cut-off day of most tests. Fixtures place rows before it, on it and after it, because some
// routines include the day itself and others stop short of it.
const QString kDay = QStringLiteral("2013-05-10");

} // namespace

// Qt calls init() before and cleanup() after every test function and every data row, so each run
// starts with a new TestEnv and must insert its own rows. The environment sits in a pointer so
// that these two slots can create and destroy it.
class TestBalance : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

    // Customer 甲: delivery 100 (XS-1, contract HT-1, invoice FP-1), return 30 (TH-1),
    // receipt 50 for XS-1, a void delivery of 1000, an opening receivable of 500 written
    // without a status, a delivery of 7 on 2013-05-10 and one of 11 after it.
    void customerFixture()
    {
        const QString a = QStringLiteral("甲");
        // The contract and invoice numbers are repeated on the return and the receipt below, so
        // that selecting by either one gathers all three rows.
        sale(1, QStringLiteral("XS-1"), QStringLiteral("2013-05-01"), a, 100, QStringLiteral("已审核"),
             QStringLiteral("HT-1"), QStringLiteral("FP-1"));
        sale(2, QStringLiteral("TH-1"), QStringLiteral("2013-05-02"), a, -30, QStringLiteral("未审核"),
             QStringLiteral("HT-1"), QStringLiteral("FP-1"));
        receipt(1, QStringLiteral("2013-05-03"), a, 50, QStringLiteral("未审核"), QStringLiteral("XS-1"),
                QStringLiteral("HT-1"), QStringLiteral("FP-1"), QStringLiteral("现金"));
        // Carries the contract number too, so the contract mode also has to leave void bills out.
        sale(1, QStringLiteral("XS-2"), QStringLiteral("2013-05-04"), a, 1000, kVoid, QStringLiteral("HT-1"));
        // Dated after kDay on purpose: a balance up to a date leaves this row out, while the
        // customer's opening balance counts it whatever its date.
        receipt(2, QStringLiteral("2013-05-20"), a, -500, QVariant());
        // The time of day matters: compared as text, '2013-05-10 09:30:00' sorts after
        // '2013-05-10', so a plain "not later than the day" comparison would miss this bill.
        sale(1, QStringLiteral("XS-3"), QStringLiteral("2013-05-10 09:30:00"), a, 7);
        sale(1, QStringLiteral("XS-4"), QStringLiteral("2013-05-11"), a, 11);
    }

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        // SysParas is shared by all tests and some of them change the pattern, so it is set again
        // before each one.
        SysParas.jineround = QStringLiteral("#0.00");
    }
    // Qt runs this after a failed test as well, so the environment does not outlive the test that
    // made it.
    void cleanup() { env.reset(); }

    // An empty key returns before anything else happens. The database is closed first, so a
    // routine that tried to query would not get its answer from there, and the second call shows
    // that the date is not looked at either. The result is a bare "0", not the "0.00" that the
    // amount pattern would give.
    void emptyKeyReadsNothing()
    {
        Data().Close();
        const QString d = kDay;
        QCOMPARE(ReceivableBalance(QString(), 1, d), QStringLiteral("0"));
        QCOMPARE(ReceivableBalance(QString(), 1, QStringLiteral("not a date")), QStringLiteral("0"));
        QCOMPARE(ReceivedAmount(QString(), 1), QStringLiteral("0"));
        QCOMPARE(SalesAmount(QString(), 4), QStringLiteral("0"));
        QCOMPARE(PayableBalance(QString(), 11, d), QStringLiteral("0"));
        QCOMPARE(PurchaseAmount(QString(), 3), QStringLiteral("0"));
    }

    void receivableModes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("sales");
        // Sales 100 - 30 + 7 + 11 = 88 (void 1000 left out); receipts 50 and the opening -500.
        QTest::newRow("customer") << "甲" << 1 << "538.00" << "-450.00" << "88.00";
        // A mode that is offered but finds no rows gives a formatted zero, "0.00".
        QTest::newRow("customer without bills") << "nobody" << 1 << "0.00" << "0.00" << "0.00";
        // 100 - 30 = 70 in sales, less the receipt of 50, leaves 20. The void 1000 on the same
        // contract is not in it.
        QTest::newRow("contract") << "HT-1" << 2 << "20.00" << "50.00" << "70.00";
        QTest::newRow("invoice") << "FP-1" << 3 << "20.00" << "50.00" << "70.00";
        // Sales are picked by the bill's own number, so the return TH-1 does not lower them: 100
        // sold, 50 received, 50 open.
        QTest::newRow("bill: receipts by the bill they were recorded for") << "XS-1" << 4 << "50.00" << "50.00"
                                                                             << "100.00";
        // Up to and including 2013-05-10: 100 - 30 + 7 - 50 (the opening row is dated later).
        QTest::newRow("customer up to the date") << "甲" << 11 << "27.00" << "0" << "0";
        // A mode that a routine does not offer gives a bare "0". ReceivedAmount and SalesAmount
        // treat mode 11 the same way in the row above, though ReceivableBalance offers it.
        QTest::newRow("other mode") << "甲" << 5 << "0" << "0" << "0";
    }
    void receivableModes()
    {
        QFETCH(QString, key);
        QFETCH(int, mode);
        QFETCH(QString, balance);
        QFETCH(QString, received);
        QFETCH(QString, sales);
        customerFixture();
        // The date goes along in every mode but limits only mode 11: the 538.00 of mode 1 is 88 -
        // (50 - 500) and includes the bill of 11 that is dated after kDay.
        QCOMPARE(ReceivableBalance(key, mode, kDay), balance);
        QCOMPARE(ReceivedAmount(key, mode), received);
        QCOMPARE(SalesAmount(key, mode), sales);
    }

    // Guards the sign of returns: they are stored negative and must be added as they are, so 100 -
    // 30 - 50 = 20. Subtracting the stored value would raise the debt to 80.
    void returnLowersWhatIsOwed()
    {
        const QString c = QStringLiteral("乙");
        sale(1, QStringLiteral("XS-9"), QStringLiteral("2013-05-01"), c, 100);
        sale(2, QStringLiteral("TH-9"), QStringLiteral("2013-05-02"), c, -30);
        receipt(1, QStringLiteral("2013-05-03"), c, 50, QStringLiteral("已审核"));
        QCOMPARE(ReceivableBalance(c, 1, kDay), QStringLiteral("20.00"));
        // The opening balance agrees: the return before the date lowers it.
        QCOMPARE(CustomerOpeningBalance(c, kDay), QStringLiteral("20.00"));
        // Mode 11 includes its day and the opening balance stops before its day, so "up to 05-02"
        // and "before 05-03" must both give 100 - 30 = 70.
        QCOMPARE(ReceivableBalance(c, 11, QStringLiteral("2013-05-02")), QStringLiteral("70.00"));
        QCOMPARE(CustomerOpeningBalance(c, QStringLiteral("2013-05-03")), QStringLiteral("70.00"));
    }

    // A printed note's balances are those as of the note: the bills and receipts before it
    // (by date, then id), its receipts as booked; later bills, void ones, another
    // customer's and an amount typed on the note but never booked change nothing.
    void noteBalanceAsOfTheNote()
    {
        const QString cs = QStringLiteral("东方");
        receipt(2, "2013-01-01", cs, -500, QVariant());     // opening receivable
        sale(1, "XS-1", "2013-05-01", cs, 9999, kVoid);
        sale(1, "XS-2", "2013-05-08", cs, 2200);
        // Has the same date as the note XS-3 but a lower id, so it belongs to what came before the
        // note, although it is written ahead of the receipt dated a day earlier.
        receipt(1, "2013-05-10", cs, 1000, "未审核", "XS-2"); // booked for an earlier note, on our day
        receipt(1, "2013-05-09", cs, 300, "未审核");
        sale(1, "XS-3", kDay, cs, 1000);
        // Must directly follow the sale above, as the next insert moves the counter on.
        const QString note = QString::number(nextBill - 1);
        // The typed amount of 3000 is set to differ from the 200 booked below, so using the wrong
        // one would show in 本次收款.
        Data().Exec("update cqsalebill set FSelfShoukuanAmount=3000 where fbillno='XS-3'");
        receipt(1, kDay, cs, 200, "未审核", "XS-3");
        // Same day as the note but a higher id, and not tied to it by a bill number, so it counts
        // neither as earlier money nor as the note's own receipt.
        receipt(1, kDay, cs, 400, "未审核");                 // not booked for a bill: after the note
        sale(1, "XS-4", kDay, cs, 700);
        sale(2, "TH-1", "2013-05-20", cs, -2100);
        receipt(1, "2013-05-20", cs, 50, "未审核", "XS-2");
        sale(1, "XS-9", "2013-05-01", QStringLiteral("西方"), 800);
        // A new customer's first note with 3,000 typed and nothing booked.
        sale(1, "XS-5", kDay, QStringLiteral("新客户"), 13432.5);
        const QString first = QString::number(nextBill - 1);
        Data().Exec("update cqsalebill set FSelfShoukuanAmount=3000 where fbillno='XS-5'");

        // Joins the name and value pairs in the order returned, so the comparison covers the
        // names, their order and the figures at two decimals.
        const auto figures = [](const QString &id) {
            QStringList out;
            for (const auto &[name, value] : DeliveryNoteBalanceValues(id))
                out << name + "=" + QString::number(value, 'f', 2);
            return out.join(' ');
        };
        // Before the note: 500 + 2200 - 1000 - 300 = 1400. Adding the note's 1000 gives 2400
        // without its receipt, and taking off the booked 200 gives 2200. Leaving the note out but
        // keeping its receipt gives 1400 - 200 = 1200.
        QCOMPARE(figures(note), QStringLiteral("本单总金额=1000.00 客户应收额=2200.00 不含本单客户应收额=1200.00 本次收款=200.00"
                                              " 不含本次收款客户应收额=2400.00 不含本次收款不含本单客户应收额=1400.00"));
        // With no earlier rows and nothing booked, the balance is the note's own total, and both
        // figures without the note are zero.
        QCOMPARE(figures(first), QStringLiteral("本单总金额=13432.50 客户应收额=13432.50 不含本单客户应收额=0.00 本次收款=0.00"
                                               " 不含本次收款客户应收额=13432.50 不含本次收款不含本单客户应收额=0.00"));
        // No bill has the id 999; the lookup must still return, with figures that add up to zero.
        const SaleBillBalance none = SaleBillBalanceAsOf(QStringLiteral("999"));
        QCOMPARE(none.before + none.total + none.received, 0.0);
    }

    void customerOpeningBalance()
    {
        customerFixture();
        // Before 2013-05-10: 100 - 30 - 50, plus the opening 500 whatever its date; the bill
        // dated on the day is not counted, unlike mode 11.
        QCOMPARE(CustomerOpeningBalance(QStringLiteral("甲"), kDay), QStringLiteral("520.00"));
        // One day later the bill of 7 dated 2013-05-10 falls before the cut-off, so 520 becomes
        // 527; the bill of 11 on the new day stays out.
        QCOMPARE(CustomerOpeningBalance(QStringLiteral("甲"), QStringLiteral("2013-05-11")), QStringLiteral("527.00"));
        // Earlier than every bill and receipt, so only the opening 500 is left, even though its
        // row is dated 2013-05-20.
        QCOMPARE(CustomerOpeningBalance(QStringLiteral("甲"), QStringLiteral("2013-01-01")), QStringLiteral("500.00"));
        QCOMPARE(CustomerOpeningBalance(QStringLiteral("nobody"), kDay), QStringLiteral("0.00"));
        // By contract, 100 - 30 - 50 = 20. In the next check the receipt falls on the cut-off day
        // itself and is not counted, which leaves 70.
        QCOMPARE(ContractOpeningBalance(QStringLiteral("HT-1"), kDay), QStringLiteral("20.00"));
        QCOMPARE(ContractOpeningBalance(QStringLiteral("HT-1"), QStringLiteral("2013-05-03")), QStringLiteral("70.00"));
    }

    void voidAndStatusless()
    {
        const QString c = QStringLiteral("丙");
        sale(1, QStringLiteral("XS-5"), QStringLiteral("2013-05-01"), c, 40, kVoid);
        receipt(1, QStringLiteral("2013-05-01"), c, 40, kVoid);
        QCOMPARE(ReceivableBalance(c, 1, kDay), QStringLiteral("0.00"));
        QCOMPARE(CustomerOpeningBalance(c, kDay), QStringLiteral("0.00"));
        // Rows without a status (NULL or empty) count.
        sale(1, QStringLiteral("XS-6"), QStringLiteral("2013-05-01"), c, 15, QString());
        // sale() takes its status as a QString, so the NULL is written by a separate update to
        // make sure the column really holds one.
        Data().Exec(QStringLiteral("update cqsalebill set FBillStatus=null where fbillno='XS-6'"));
        receipt(2, QStringLiteral("2013-05-01"), c, -5, QVariant());
        receipt(2, QStringLiteral("2013-05-01"), c, -1, QStringLiteral(""));
        // 15 from the bill with a NULL status, plus openings of 5 (NULL) and 1 (empty): 21. A bare
        // FBillStatus<>'已作废' would lose the NULL rows, as in SQL a comparison with NULL is not
        // true.
        QCOMPARE(ReceivableBalance(c, 1, kDay), QStringLiteral("21.00"));
        QCOMPARE(CustomerOpeningBalance(c, kDay), QStringLiteral("21.00"));
    }

    void payables_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("purchases");
        // Purchases 200 (CG-1, FP-9) - 20 (CT-1, FP-9) + 9 (CG-3 on the day), void 700 left out;
        // payments 60 for CG-1 and an opening payable of 300 (stored -300, no status).
        QTest::newRow("supplier") << "供方" << 1 << "429.00" << "189.00";
        // Only CG-1 and CT-1 carry the invoice: 200 - 20 = 180 bought, less the payment of 60
        // leaves 120.
        QTest::newRow("invoice") << "FP-9" << 3 << "120.00" << "180.00";
        // The return has a bill number of its own, so 200 stands against the 60 recorded for CG-1.
        QTest::newRow("bill: payments by the bill they were recorded for") << "CG-1" << 4 << "140.00" << "200.00";
        // 200 - 20 + 9 - 60 = 129: the purchase on the day counts, the opening row of 2013-06-01
        // does not. PurchaseAmount does not offer mode 11 and gives a bare "0".
        QTest::newRow("supplier up to the date") << "供方" << 11 << "129.00" << "0";
        QTest::newRow("contract is not offered") << "供方" << 2 << "0" << "0";
    }
    void payables()
    {
        QFETCH(QString, key);
        QFETCH(int, mode);
        QFETCH(QString, balance);
        QFETCH(QString, purchases);
        const QString s = QStringLiteral("供方");
        purchase(1, QStringLiteral("CG-1"), QStringLiteral("2013-05-01"), s, 200, QStringLiteral("已审核"),
                 QStringLiteral("FP-9"));
        purchase(2, QStringLiteral("CT-1"), QStringLiteral("2013-05-02"), s, -20, QStringLiteral("未审核"),
                 QStringLiteral("FP-9"));
        purchase(1, QStringLiteral("CG-2"), QStringLiteral("2013-05-02"), s, 700, kVoid);
        purchase(1, QStringLiteral("CG-3"), QStringLiteral("2013-05-10"), s, 9);
        payment(1, QStringLiteral("2013-05-03"), s, 60, QStringLiteral("已审核"), QStringLiteral("CG-1"),
                QStringLiteral("FP-9"));
        // Dated after all the other rows, so the dated mode and the supplier's opening balance
        // differ in whether they count it.
        payment(2, QStringLiteral("2013-06-01"), s, -300, QVariant());
        QCOMPARE(PayableBalance(key, mode, kDay), balance);
        QCOMPARE(PurchaseAmount(key, mode), purchases);
        // The opening balance depends on neither key nor mode, so it is enough to check it in the
        // one data row that uses mode 1.
        if (mode == 1) {
            // Before the day: 200 - 20 - 60 + 300; the return lowers the payable.
            QCOMPARE(SupplierOpeningBalance(s, kDay), QStringLiteral("420.00"));
            // The purchase of 9 dated 2013-05-10 now lies before the cut-off: 420 + 9 = 429.
            QCOMPARE(SupplierOpeningBalance(s, QStringLiteral("2013-05-11")), QStringLiteral("429.00"));
        }
    }

    void accountOpeningBalance()
    {
        const QString acc = QStringLiteral("现金");
        // FBALANCE is the figure the account starts from; the movements below are added to it or
        // taken off.
        Data().Exec(QStringLiteral("insert into cqcwaccount (FItemID, faccount, FBALANCE) values (1, ?, 1000)"), {acc});
        receipt(1, QStringLiteral("2013-05-01"), QStringLiteral("甲"), 50, QStringLiteral("已审核"), {}, {}, {}, acc);
        receipt(1, QStringLiteral("2013-05-01"), QStringLiteral("甲"), 99, kVoid, {}, {}, {}, acc);
        payment(1, QStringLiteral("2013-05-02"), QStringLiteral("供方"), 20, QStringLiteral("已审核"), {}, {}, acc);
        finance(1, QStringLiteral("2013-05-03"), acc, 30, QStringLiteral("已审核"));
        // The empty status must count, and the stored minus sign already makes this an outflow.
        finance(2, QStringLiteral("2013-05-04"), acc, -10, QStringLiteral(""));
        finance(1, QStringLiteral("2013-05-10"), acc, 1000, QStringLiteral("已审核")); // on the day: not before it
        finance(1, QStringLiteral("2013-05-03"), QStringLiteral("银行"), 5, QStringLiteral("已审核"));
        // 1000 + 50 - 20 + 30 - 10 = 1050. The void receipt of 99, the 1000 dated on the day
        // itself and the 5 of the other account stay out.
        QCOMPARE(AccountOpeningBalance(acc, kDay), QStringLiteral("1050.00"));
        QCOMPARE(AccountOpeningBalance(acc, QStringLiteral("2013-01-01")), QStringLiteral("1000.00"));
        // An account without a row starts from 0.
        QCOMPARE(AccountOpeningBalance(QStringLiteral("银行"), kDay), QStringLiteral("5.00"));
        // An opening balance that is not a number gives "0".
        Data().Exec(QStringLiteral("update cqcwaccount set FBALANCE='abc'"));
        // The movements of this account are unchanged, yet the result is a bare "0": without a
        // usable starting figure no partial total is given.
        QCOMPARE(AccountOpeningBalance(acc, kDay), QStringLiteral("0"));
    }

    // One grouped query gives every partner the figure the single routine gives it.
    void groupedBalances_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("date");
        QTest::newRow("all bills") << 1 << "2013-05-10";
        QTest::newRow("up to a day") << 11 << "2013-05-10";
        // Every partner expected in the lists already has a counted row by this day, so one list
        // of names fits all the data rows while the figures differ.
        QTest::newRow("up to the first day") << 11 << "2013-05-01";
        QTest::newRow("up to a later day") << 11 << "2013-06-30";
    }
    void groupedBalances()
    {
        QFETCH(int, mode);
        QFETCH(QString, date);
        customerFixture(); // 甲
        const QString b = QStringLiteral("乙");
        // 乙 has no sale at all, so a list built from the sales bills alone would miss this
        // customer.
        receipt(1, QStringLiteral("2013-05-09 16:00:00"), b, 50, QStringLiteral("已审核")); // receipts only
        receipt(2, QStringLiteral("2013-05-01"), b, -200, QVariant());
        // Three spellings of one customer, spread over bills and receipts, must end up as one
        // entry. With all rows counted it comes to 10.1 + 20.25 - 0.35 = 30.00.
        sale(1, QStringLiteral("XS-20"), QStringLiteral("2013-05-01"), QStringLiteral("abc"), 10.1);
        sale(1, QStringLiteral("XS-21"), QStringLiteral("2013-05-10 18:00:00"), QStringLiteral("ABC"), 20.25, QString());
        receipt(1, QStringLiteral("2013-05-12"), QStringLiteral("Abc"), 0.35, QStringLiteral("未审核"));
        sale(1, QStringLiteral("XS-22"), QStringLiteral("2013-05-01"), QStringLiteral("丙"), 99, kVoid); // only void bills
        sale(1, QStringLiteral("XS-23"), QStringLiteral("2013-05-01"), QString(), 5);                  // no customer
        const QList<PartnerBalance> all = ReceivableBalances(mode, date);
        QStringList names;
        for (const PartnerBalance &p : all) {
            // Lowered because the test does not fix which of the stored spellings stands for the
            // group.
            names << p.partner.toLower();
            QCOMPARE(p.balance, ReceivableBalance(p.partner, mode, date));
        }
        // Letter case aside, one partner a name, in name order.
        QCOMPARE(names, QStringList({"abc", "乙", "甲"}));

        const QString s = QStringLiteral("供方");
        purchase(1, QStringLiteral("CG-1"), QStringLiteral("2013-05-01"), s, 200);
        purchase(2, QStringLiteral("CT-1"), QStringLiteral("2013-05-10 08:00:00"), s, -20, QStringLiteral("未审核"));
        purchase(1, QStringLiteral("CG-2"), QStringLiteral("2013-05-02"), s, 700, kVoid);
        payment(1, QStringLiteral("2013-05-11"), s, 60, QStringLiteral("已审核"));
        payment(2, QStringLiteral("2013-04-01"), QStringLiteral("丁"), -300, QVariant());
        const QList<PartnerBalance> payables = PayableBalances(mode, date);
        // 供方 and 丁; the latter has only an opening row dated 2013-04-01, so it appears in every
        // data row.
        QCOMPARE(payables.size(), 2);
        for (const PartnerBalance &p : payables)
            QCOMPARE(p.balance, PayableBalance(p.partner, mode, date));

        // The grouped list exists for partners only: another mode gives an empty list, while a bad
        // date throws even in mode 1, where it limits nothing.
        QVERIFY(ReceivableBalances(BalanceByContract, date).isEmpty());
        QVERIFY_THROWS_EXCEPTION(DateTextError, ReceivableBalances(mode, QStringLiteral("x")));
    }

    // The balances of many partners (read in parts on connections of their own) are the
    // rows the one grouped statement gives: the same partners in the same order, the same
    // figures to the last digit shown, for receivables and payables.
    void balancesAsOneStatement_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("date");
        QTest::newRow("all bills") << 1 << "2013-05-10";
        QTest::newRow("up to a day") << 11 << "2013-05-10";
        // Later than every row, so the date filter is active but removes nothing.
        QTest::newRow("up to a later day") << 11 << "2014-01-01";
    }
    void balancesAsOneStatement()
    {
        QFETCH(int, mode);
        QFETCH(QString, date);
        // in parts on four threads, whatever the table's size
        SetBalancePartsRule({0, 4});
        // A failing QCOMPARE returns from the function at once. Resetting in a destructor puts the
        // default rule back on that path too, so later tests do not run with four forced parts.
        struct Reset {
            ~Reset() { SetBalancePartsRule({}); }
        } reset;
        // Seven decimals make the 1e-7 added to each sale visible, so a small loss while adding up
        // the parts would show.
        SysParas.jineround = QStringLiteral("#0.0000000");
        const QStringList status{QStringLiteral("已审核"), QStringLiteral("未审核"), kVoid, QString()};
        // The number in a name is i % 25 and its form depends on i % 3, so names recur in
        // different shapes: i = 0 gives Cust0 and i = 25 gives cust0, one partner, while i = 50
        // gives 客户0, another.
        for (int i = 0; i < 60; ++i) {
            // Names in several scripts and letter cases, some only on money bills.
            const QString name = (i % 3 == 0 ? QStringLiteral("Cust%1") : i % 3 == 1 ? QStringLiteral("cust%1") : QStringLiteral("客户%1"))
                                     .arg(i % 25);
            const QString day = QStringLiteral("2013-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            // Skipping every seventh round leaves some customers with receipts only: cust13 comes
            // from i = 13 alone, and 13 % 7 is 6.
            if (i % 7 != 6) {
                sale(1, QStringLiteral("XS-%1").arg(i), day, name, 0.1 * i + 1e-7, status.at(i % 4));
                sale(2, QStringLiteral("TH-%1").arg(i), day + QStringLiteral(" 10:00:00"), name, -0.3 * i);
            }
            receipt(1, day, name, 0.7 * i, i % 5 == 0 ? QVariant() : QVariant(status.at(i % 4)));
            purchase(1, QStringLiteral("CG-%1").arg(i), day, name, 1.1 * i, status.at(i % 4));
            payment(1, day, name, 0.2 * i, QVariant());
        }
        sale(1, QStringLiteral("XS-N"), QStringLiteral("2013-05-01"), QString(), 5);       // no customer
        receipt(2, QStringLiteral("2013-04-01"), QStringLiteral("客户99"), -300, QVariant()); // an opening only
        // sum() skips a NULL amount, so XS-3 adds nothing while its customer's other rows still
        // count. The partial sums must treat it alike.
        Data().Exec(QStringLiteral("update cqsalebill set FAmount=NULL where fbillno='XS-3'"));

        // The reference result: sums bills per partner, sums money per partner with the sign
        // turned, and groups the two halves again. Grouping a second time brings a partner found
        // in both halves down to one row and keeps one found in only one of them.
        const auto oneStatement = [&](const QString &bills, const QString &money) {
            // fcs>'' drops rows with a NULL customer as well as an empty one; ifnull keeps rows
            // without a status.
            const QString cond = QStringLiteral(" ifnull(FBillStatus,'')<>'已作废' and fcs>''") +
                                 (mode == 11 ? QStringLiteral(" and fdate<?") : QString());
            // The limit is "before the next day", so rows with a time on the last day still count:
            // '2013-05-10 10:00:00' is below '2013-05-11'.
            const QString day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
            // In mode 11 the condition appears in both halves, so the day is bound twice; in mode
            // 1 there is no placeholder and no argument.
            QSqlQuery q = Data().Exec(QStringLiteral("select fcs, sum(a) from (select fcs, sum(FAmount) as a from ") + bills +
                                          QStringLiteral(" where") + cond + QStringLiteral(" group by fcs union all select fcs, -sum(FAmount) from ") +
                                          money + QStringLiteral(" where") + cond +
                                          QStringLiteral(" group by fcs) group by fcs order by fcs"),
                                      mode == 11 ? SqlArgs{day, day} : SqlArgs{});
            QStringList out;
            while (q.next())
                out << q.value(0).toString().toLower() + QLatin1Char('=') + FormatFloat(SysParas.jineround, q.value(1).toDouble());
            return out;
        };
        // Writes a balance list in the same form as the reference, keeping its order, so one
        // comparison covers partners, order and figures.
        const auto lines = [](const QList<PartnerBalance> &all) {
            QStringList out;
            for (const PartnerBalance &p : all)
                out << p.partner.toLower() + QLatin1Char('=') + p.balance;
            return out;
        };
        const QStringList receivables = oneStatement(QStringLiteral("cqsalebill"), QStringLiteral("cqsaleshoukuan"));
        // Makes sure there are enough partners for the comparison to mean something; two empty
        // lists would be equal too.
        QVERIFY(receivables.size() > 10);
        QCOMPARE(lines(ReceivableBalances(mode, date)), receivables);
        QCOMPARE(lines(PayableBalances(mode, date)), oneStatement(QStringLiteral("cqcgbill"), QStringLiteral("cqcgfukuan")));

        // Begun, then taken after the caller read on: the same balances; with a commit of
        // another connection between, the balances taken include it (the parts did not all
        // see it, so they are read again in one statement).
        {
            TPartnerBalancesRun run(true, mode, date);
            // The caller's own connection is used between the start of the run and Take(), which
            // must not disturb the result.
            QVERIFY(Data().Exec(QStringLiteral("select count(*) from cqsaleshoukuan")).next());
            QCOMPARE(lines(run.Take()), receivables);
        }
        TPartnerBalancesRun run(true, mode, date);
        sqlite3 *other = nullptr;
        // Opened directly through SQLite so that the insert is committed by a connection other
        // than the one behind Data(), while the run is already under way.
        QCOMPARE(sqlite3_open_v2(Data().FileName().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Waits up to five seconds for a lock held by another connection, where the insert would
        // otherwise fail at once with SQLITE_BUSY.
        sqlite3_busy_timeout(other, 5000);
        // Dated 2013-05-01 and not void, so the 1000 counts in every data row and raises an
        // existing customer, Cust0.
        QCOMPARE(sqlite3_exec(other,
                              "insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FAmount, FBillStatus)"
                              " values (9001, 1, 1, 'XS-O', '2013-05-01', 'Cust0', 1000, '已审核')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        const QStringList after = oneStatement(QStringLiteral("cqsalebill"), QStringLiteral("cqsaleshoukuan"));
        // Proves that the insert changed the figures; otherwise the last check could pass on
        // balances read before the commit.
        QVERIFY(after != receivables);
        QCOMPARE(lines(run.Take()), after);
    }

    // Rows written in a transaction not yet committed count for the balances read inside it.
    void balancesInsideATransaction()
    {
        // These rows are written before the transaction starts; the two below exist only inside
        // it.
        for (int i = 0; i < 20; ++i)
            sale(1, QStringLiteral("XS-%1").arg(i), QStringLiteral("2013-05-01"), QStringLiteral("客户%1").arg(i), 10);
        DbTransaction t;
        sale(1, QStringLiteral("XS-T"), QStringLiteral("2013-05-02"), QStringLiteral("客户5"), 2.5);
        receipt(1, QStringLiteral("2013-05-02"), QStringLiteral("新客户"), 4, QStringLiteral("已审核"));
        const QList<PartnerBalance> all = ReceivableBalances(BalanceByPartnerToDate, kDay);
        // The 20 customers plus 新客户, who is known only from the uncommitted receipt.
        QCOMPARE(all.size(), 21);
        // 客户5 has 10 from before and 2.5 from inside the transaction, so 12.50; 新客户 has a receipt
        // of 4 and no bill, so the balance is negative.
        for (const PartnerBalance &p : all)
            if (p.partner == QStringLiteral("客户5"))
                QCOMPARE(p.balance, QStringLiteral("12.50"));
            else if (p.partner == QStringLiteral("新客户"))
                QCOMPARE(p.balance, QStringLiteral("-4.00"));
    }

    void datesPatternsAndQuotes()
    {
        // The quote in the name would break a statement that pasted it in unescaped, so finding
        // the bill shows that the name arrives whole.
        const QString c = QStringLiteral("O'Brien & Co");
        sale(1, QStringLiteral("XS-7"), QStringLiteral("2013-05-01"), c, 1234.5);
        SysParas.jineround = QStringLiteral("#,##0.00");
        QCOMPARE(ReceivableBalance(c, 1, kDay), QStringLiteral("1,234.50"));
        // Month and day may be written without leading zeros: 2013-5-1 is read as 2013-05-01 and
        // includes the bill of that day, while the day before gives zero.
        QCOMPARE(ReceivableBalance(c, 11, QStringLiteral("2013-5-1")), QStringLiteral("1,234.50"));
        QCOMPARE(ReceivableBalance(c, 11, QStringLiteral("2013-04-30")), QStringLiteral("0.00"));
        // With an empty pattern the number is written plainly, without grouping or padded
        // decimals.
        SysParas.jineround.clear();
        QCOMPARE(SalesAmount(c, 1), QStringLiteral("1234.5"));
        // A date that is not one throws, in every mode and every dated routine.
        QVERIFY_THROWS_EXCEPTION(DateTextError, ReceivableBalance(c, 1, QStringLiteral("2013-13-01")));
        // Mode 7 is not offered, yet the call throws and does not return "0": with a key given,
        // the date is checked before the mode, and an empty text is not a date.
        QVERIFY_THROWS_EXCEPTION(DateTextError, ReceivableBalance(c, 7, QStringLiteral("")));
        QVERIFY_THROWS_EXCEPTION(DateTextError, PayableBalance(c, 1, QStringLiteral("10/05/2013")));
        QVERIFY_THROWS_EXCEPTION(DateTextError, CustomerOpeningBalance(c, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(DateTextError, SupplierOpeningBalance(c, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(DateTextError, ContractOpeningBalance(c, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(DateTextError, AccountOpeningBalance(c, QStringLiteral("x")));
    }
};

QTEST_MAIN(TestBalance)
#include "tst_balance.moc"
