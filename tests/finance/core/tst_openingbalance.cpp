// Opening balances of receivables and payables: stored negated with ftype 2 and an empty
// status, listed and edited as entered, and counted by the balances of customers and
// suppliers.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "finance/core/MoneyBillStore.h"
#include "finance/core/OpeningBalance.h"
#include "platform/Clock.h"
#include <QtTest>

using namespace norix;

namespace {

// Only the partner and amount vary. Salesperson, date and memo are fixed, and
// storedNegatedWithEmptyStatus compares the same literals with the stored row, so change both
// together.
TOpeningEntry entry(const QString &partner, const QString &amount)
{
    return {partner, QStringLiteral("李明"), amount, QStringLiteral("2024-01-01"), QStringLiteral("旧账结转")};
}

// Inserts straight into the sales table, bypassing any save code. The default date lies between
// the two cut-off dates used in effectOnTheReceivable, 2024-02-01 and 2024-05-20, and the expected
// totals there depend on that.
void sale(int id, const QString &cs, double amount, const QString &date = QStringLiteral("2024-03-01"))
{
    Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, fdate, fcs, famount, FBillStatus)"
                " values (?, 1, 1, ?, ?, ?, ?, '未审核')",
                {id, QStringLiteral("XS-%1").arg(id), date, cs, amount});
}

} // namespace

class TestOpeningBalance : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    // QtTest calls this before every test function and again before every data row, so each row
    // starts with its own environment. The expectations of exactly one row, or none, rely on that.
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        LoadSystemParameters();
        SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    }
    // Destroys the environment before the next init builds another. Without this, make_unique
    // would construct the new one while the old one was still alive.
    void cleanup() { env.reset(); }

    void storedNegatedWithEmptyStatus_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("stored");
        QTest::newRow("receivable 1000") << int(TOpeningSide::Receivable) << "1000" << -1000.0;
        // A negative entry with blanks around it: the blanks are dropped and the sign still flips,
        // so " -50 " is stored as 50.
        QTest::newRow("receivable -50") << int(TOpeningSide::Receivable) << " -50 " << 50.0;
        QTest::newRow("payable 2500.5") << int(TOpeningSide::Payable) << "2500.5" << -2500.5;
    }
    void storedNegatedWithEmptyStatus()
    {
        QFETCH(int, side);
        QFETCH(QString, amount);
        QFETCH(double, stored);
        const auto s = TOpeningSide(side);
        // The reference "0" asks for a new row. The blanks around the partner are deliberate, as
        // the stored name is expected without them.
        const TOpeningSave r = SaveOpening(s, "0", entry(" 华南五金 ", amount));
        QVERIFY(!r.refusal);
        // Reads the table directly because the list and the load flip the sign back, which would
        // hide how the amount is stored.
        QSqlQuery q = Data().Exec("select ftype, famount, FBillStatus, fcs, fdate, fyewuyuan, fmemo, fbillno from " +
                                      OpeningTable(s) + " where FInterID=?",
                                  {r.id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toDouble(), stored);
        // Needed besides the next comparison: a NULL column reads as a null QString, which
        // compares equal to an empty one, so that check alone would accept NULL.
        QVERIFY(!q.value(2).isNull());
        QCOMPARE(q.value(2).toString(), QString());
        QCOMPARE(q.value(3).toString(), QStringLiteral("华南五金"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("2024-01-01"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("李明"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("旧账结转"));
        QCOMPARE(q.value(7).toString(), QString());
        const QList<TOpeningListRow> rows = OpeningRows(s);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().amount, -stored);
        // The editor gets text with two decimals: 2500.5 is stored as -2500.5 and loaded as
        // "2500.50".
        QCOMPARE(LoadOpening(s, r.id)->amount, FormatFloat("0.00", -stored));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        const int r = int(TOpeningSide::Receivable), p = int(TOpeningSide::Payable);
        // A partner of a single blank counts as missing, just like the empty string in the next
        // row.
        QTest::newRow("no customer") << r << " " << "1" << "必须输入【客户名称】！" << "edcs";
        QTest::newRow("no supplier") << p << "" << "1" << "必须输入【供方名称】！" << "edcs";
        QTest::newRow("separator") << r << "甲" << "1,000" << "【初始余额】输入有误！" << "edamount";
        QTest::newRow("empty") << p << "甲" << "" << "【初始余额】输入有误！" << "edamount";
        QTest::newRow("letters") << r << "甲" << "abc" << "【初始余额】输入有误！" << "edamount";
        // The limit is exclusive: exactly 1000000000000 is already refused, and the message
        // repeats the number.
        QTest::newRow("one million million") << p << "甲" << "1000000000000"
                                             << "【初始余额】的数值1000000000000太大，不能保存：金额、单价和数量的绝对值必须小于"
                                                "1000000000000（一万亿）。"
                                             << "edamount";
        QTest::newRow("2024-04-31") << r << "甲" << "1" << "【初始日期】“2024-04-31”不是有效的日期，请检查！" << "eddate";
    }
    void refusals()
    {
        QFETCH(int, side);
        QFETCH(QString, partner);
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QFETCH(QString, box);
        TOpeningEntry e = entry(partner, amount);
        // The expected box also selects the input: only the date row gets the impossible 31 April,
        // so the other rows fail on partner or amount alone.
        if (box == QLatin1String("eddate"))
            e.date = QStringLiteral("2024-04-31");
        const TOpeningSave r = SaveOpening(TOpeningSide(side), "0", e);
        // With value_or, an unexpected successful save shows up as a failed comparison instead of
        // dereferencing an empty optional. The extra parentheses keep the comma in the braces from
        // splitting the macro's arguments.
        QCOMPARE(r.refusal.value_or(TRefusal{}), (TRefusal{text, box}));
        QCOMPARE(CountRows(OpeningTable(TOpeningSide(side)), "FInterID"), 0);
    }

    // A new opening row takes the id after every receipt; editing keeps the id; deleting
    // never touches a receipt.
    void idsEditAndDelete()
    {
        // Receipts and opening rows share this table and its ids, so with a receipt at 5 the next
        // opening row must get 6.
        Data().Exec("insert into cqsaleshoukuan (FInterID, ftype, fdate, fcs, famount, FBillStatus)"
                    " values (5, 1, '2024-05-01', '甲', 100, '未审核')");
        const TOpeningSave first = SaveOpening(TOpeningSide::Receivable, "0", entry("甲", "1000"));
        QCOMPARE(first.id, QStringLiteral("6"));
        // Passing the reference from the first save, not "0", makes this an update. Every field
        // changes, so a column left out of the update would show below.
        const TOpeningSave edited =
            SaveOpening(TOpeningSide::Receivable, first.Ref(), {"乙", "王强", "300", "2023-12-31", "改"});
        QCOMPARE(edited.id, first.id);
        QCOMPARE(QueryFirstValue("select fcs || '|' || famount || '|' || fdate || '|' || fyewuyuan || '|' || fmemo"
                                 " from cqsaleshoukuan where FInterID=6"),
                 QStringLiteral("乙|-300.0|2023-12-31|王强|改"));
        QCOMPARE(OpeningDeleteQuestion(TOpeningSide::Receivable, "6"), QStringLiteral("确实要删除客户初始应收款【乙-王强】吗？"));
        DeleteOpening(TOpeningSide::Receivable, "5"); // a receipt: not an opening row
        DeleteOpening(TOpeningSide::Receivable, "6");
        // Lists all ids left in the table: "5" alone proves both that the receipt survived and
        // that the opening row is gone.
        QCOMPARE(QueryFirstValue("select group_concat(FInterID) from cqsaleshoukuan"), QStringLiteral("5"));
    }

    // The opening receivable raises what the customer owes; receipts and the finance
    // lists leave it out.
    void effectOnTheReceivable()
    {
        sale(1, "华南五金", 800);
        QCOMPARE(ReceivableBalance("华南五金", BalanceByPartner, "2024-05-20"), QStringLiteral("800.00"));
        SaveOpening(TOpeningSide::Receivable, "0", entry("华南五金", "1000"));
        QCOMPARE(ReceivableBalance("华南五金", BalanceByPartner, "2024-05-20"), QStringLiteral("1800.00"));
        QCOMPARE(ReceivableBalance("华南五金", BalanceByPartnerToDate, "2024-05-20"), QStringLiteral("1800.00"));
        // The cut-off decides what counts: on 2024-02-01 only the opening row of 2024-01-01 is
        // included, giving 1000; by 2024-05-20 the March sale of 800 is added, giving 1800.
        QCOMPARE(CustomerOpeningBalance("华南五金", "2024-02-01"), QStringLiteral("1000.00"));
        QCOMPARE(CustomerOpeningBalance("华南五金", "2024-05-20"), QStringLiteral("1800.00"));
        TMoneyBill receipt;
        receipt.partner = "华南五金";
        receipt.billNo = "x";
        receipt.date = "2024-05-10";
        receipt.amount = "500";
        QVERIFY(SaveMoneyBill(MoneyBillKind(BillKindId::Receipt), "0", receipt).Saved());
        // 800 sold plus 1000 opening less 500 received leaves 1300.
        QCOMPARE(ReceivableBalance("华南五金", BalanceByPartner, "2024-05-20"), QStringLiteral("1300.00"));
        TStringGridPlus grid;
        // The range includes 2024-01-01, so the date filter can't be what keeps the opening row
        // out; the single row expected is the receipt.
        FillMoneyBillList(grid, MoneyBillKind(BillKindId::Receipt), QDate(2023, 1, 1), QDate(2024, 12, 31), true);
        QCOMPARE(grid.DataRowCount(), 1);
        // The supplier side: an opening payable of 2000.
        SaveOpening(TOpeningSide::Payable, "0", entry("江西铜业", "2000"));
        // No purchase is recorded for this supplier, so the whole balance comes from the opening
        // row.
        QCOMPARE(PayableBalance("江西铜业", BalanceByPartner, "2024-05-20"), QStringLiteral("2000.00"));
        QCOMPARE(SupplierOpeningBalance("江西铜业", "2024-05-20"), QStringLiteral("2000.00"));
    }

    // The dialog's salesperson list: the names of the side's rows, once each, no empty one.
    void salespersons()
    {
        for (const char *person : {"王强", "", "李明", "王强"})
            SaveOpening(TOpeningSide::Receivable, "0", {"甲", QString::fromUtf8(person), "1", "2024-01-01", {}});
        SaveOpening(TOpeningSide::Payable, "0", {"乙", "赵六", "1", "2024-01-01", {}});
        // The comparison depends on order: names are expected in the order they were first saved,
        // with the repeat and the empty one dropped.
        QCOMPARE(OpeningSalespersons(TOpeningSide::Receivable), (QStringList{"王强", "李明"}));
        QCOMPARE(OpeningSalespersons(TOpeningSide::Payable), QStringList{"赵六"});
    }
};

// Runs under a QCoreApplication, so no test here may create a widget. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOpeningBalance)
#include "tst_openingbalance.moc"
