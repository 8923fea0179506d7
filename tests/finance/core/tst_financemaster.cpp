// Finance accounts and income and expense items: the editors' checks in their order, the
// uniqueness of account numbers and item names, what is stored, deleting.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "finance/core/FinanceMaster.h"
#include <QtTest>

using namespace norix;

// Runs the saving, loading, listing and deleting of accounts and income and expense items directly
// against the database, without windows. A save returns either nothing, meaning stored, or a
// refusal with the message and the name of the box at fault; an empty edit id means a new row. Two
// accounts and two items are put in before each test, and the expected ids and counts depend on
// them. The checks are tables of inputs, so each row shows one rule or the order between two.
class TestFinanceMaster : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    // Qt Test calls this before every test function and again for each data row, so nothing saved
    // by one row can make the next one clash.
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        LoadSystemParameters();
        Data().Exec("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) values"
                    " (1, '澄犀电线', '工商银行', '6222-0001', 500), (2, '澄犀电线', '农业银行', 'ABC-77', 0)");
        Data().Exec("insert into cqcwszitem (FItemID, FNAME, FTYPE) values (1, '废料收入', '收入'), (2, '水电费', '支出')");
    }
    // Lets go of the environment before the next init. Assigning over it there would build the new
    // one while the old still existed.
    void cleanup() { env.reset(); }

    void accountChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("editId");
        QTest::addColumn<QString>("text"); // empty: accepted
        QTest::addColumn<QString>("box");
        // The balance x is wrong as well in the first three rows. That the message names another
        // box fixes the order: name, bank, account number, then balance.
        QTest::newRow("no name") << " " << "" << "" << "x" << "" << "必须输入【开户名称】！" << "edname";
        QTest::newRow("no bank") << "甲" << "" << "" << "x" << "" << "必须输入【开户银行】！" << "edbank";
        QTest::newRow("no account") << "甲" << "中行" << "  " << "x" << "" << "必须输入【账号】！" << "edaccount";
        // A thousands separator is refused here, so 1,000 does not quietly become 1 or 1000.
        QTest::newRow("separator") << "甲" << "中行" << "1" << "1,000" << "" << "【初始余额】输入有误！" << "edbalance";
        QTest::newRow("letters") << "甲" << "中行" << "1" << "12a" << "" << "【初始余额】输入有误！" << "edbalance";
        // The blanks are trimmed before the number is compared. The empty balance is valid, so the
        // uniqueness check is reached.
        QTest::newRow("number in use") << "甲" << "中行" << " 6222-0001 " << "" << "" << "【银行账号】已经使用，请重新输入！"
                                       << "edaccount";
        // A row does not clash with itself: id 1 may keep its number. The same row shows that a
        // negative balance is accepted.
        QTest::newRow("own number on edit") << "甲" << "中行" << "6222-0001" << "-20.5" << "1" << "" << "";
        QTest::newRow("another's number on edit") << "甲" << "中行" << "ABC-77" << "" << "1"
                                                  << "【银行账号】已经使用，请重新输入！" << "edaccount";
        // Numbers are compared with regard to case, so abc-77 is free although ABC-77 is taken.
        QTest::newRow("other letter case") << "甲" << "中行" << "abc-77" << "" << "" << "" << "";
        QTest::newRow("empty balance") << "甲" << "中行" << "9" << "" << "" << "" << "";
    }
    void accountChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, bank);
        QFETCH(QString, account);
        QFETCH(QString, balance);
        QFETCH(QString, editId);
        QFETCH(QString, text);
        QFETCH(QString, box);
        const auto r = SaveFinanceAccount({name, bank, account, balance}, editId);
        if (text.isEmpty()) {
            QVERIFY(!r);
            return;
        }
        QCOMPARE(*r, (TRefusal{text, box}));
        // After a refusal both accounts must stand as inserted. The balances read 500.0 and 0.0
        // because the column stores them as floating-point numbers.
        QCOMPARE(QueryFirstValue("select group_concat(FACCOUNT || '=' || FBALANCE, ';') from cqcwaccount"),
                 QStringLiteral("6222-0001=500.0;ABC-77=0.0"));
    }

    void accountsStored()
    {
        // All texts are trimmed, an empty balance is stored as 0, and the new row gets 3, the id
        // after the two present.
        QVERIFY(!SaveFinanceAccount({" 甲方 ", " 中国银行 ", " 100-200 ", ""}, {}));
        QCOMPARE(QueryFirstValue("select FItemID || '|' || FNAME || '|' || FBANK || '|' || FACCOUNT || '|' || FBALANCE"
                                 " from cqcwaccount where FItemID=3"),
                 QStringLiteral("3|甲方|中国银行|100-200|0.0"));
        QVERIFY(!SaveFinanceAccount({"乙方", "建设银行", "6222-0001", "1234.5"}, "1"));
        const auto a = LoadFinanceAccount("1");
        QCOMPARE(a->bank, QStringLiteral("建设银行"));
        QCOMPARE(a->balance, QStringLiteral("1234.5"));
        // Two were there and one was added; the edit of id 1 changed its row and did not add
        // another.
        QCOMPARE(CountRows("cqcwaccount", "FItemID"), 3);
    }

    void itemChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("editId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::newRow("no name") << "" << "收入" << "" << "必须输入【项目名称】！" << "edname";
        QTest::newRow("no type") << "房租" << "" << "" << "必须输入【收支类型】！" << "edtype";
        // An income item cannot take the name of an expense item.
        QTest::newRow("name of the other type") << "水电费" << "收入" << "" << "【项目名称】已经使用，请重新输入！" << "edname";
        // As with accounts, the row being edited is left out of the search for a clash.
        QTest::newRow("own name on edit") << "水电费" << "支出" << "2" << "" << "";
        QTest::newRow("new") << "房租" << "支出" << "" << "" << "";
    }
    void itemChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, editId);
        QFETCH(QString, text);
        QFETCH(QString, box);
        const auto r = SaveFinanceItem({name, type}, editId);
        // An accepted save is turned into an empty refusal, so rows with and without a message
        // pass through one comparison.
        QCOMPARE(r.value_or(TRefusal{}), (TRefusal{text, box}));
        // Only an accepted new item raises the count from 2 to 3. An accepted edit and a refusal
        // both leave it at 2.
        QCOMPARE(CountRows("cqcwszitem", "FItemID"), text.isEmpty() && editId.isEmpty() ? 3 : 2);
    }

    // Deleting an account leaves the bills that name it as they are.
    void deleteKeepsBills()
    {
        // A bill refers to its account by number and not by id, so the row can go without touching
        // the bill.
        Data().Exec("insert into piperfinance (FItemID, ftype, fdate, faccount, famount, FBillStatus)"
                    " values (1, 1, '2024-05-01', '6222-0001', 10, '未审核')");
        Data().Exec("delete from piOperation");
        DeleteFinanceRow(TFinanceTable::Accounts, "1", "澄犀电线");
        QCOMPARE(CountRows("cqcwaccount", "FItemID"), 1);
        QCOMPARE(QueryFirstValue("select faccount from piperfinance"), QStringLiteral("6222-0001"));
        QCOMPARE(QueryFirstValue("select FModule || '|' || FFunction || '|' || FMemo from piOperation"),
                 QStringLiteral("财务资料设置|删除财务资料|银行账户 澄犀电线"));
        // The 500 entered on the account goes with its row, while the bill of 1 May still counts:
        // 0 + 10 gives 10.00.
        QCOMPARE(AccountOpeningBalance("6222-0001", "2024-06-01"), QStringLiteral("10.00"));
    }

    // The settings window's grid rows: the table's columns as texts, by id.
    void rowsOfTheSettingsGrid()
    {
        // Id 0 must be listed first, and a null type must come out as an empty text.
        Data().Exec("insert into cqcwszitem (FItemID, FNAME, FTYPE) values (0, '利息', null)");
        // The balance appears as 500 here, not as the 500.0 that SQLite gives when it joins the
        // number to a text.
        QCOMPARE(FinanceRows(TFinanceTable::Accounts),
                 (QList<QStringList>{{"1", "澄犀电线", "工商银行", "6222-0001", "500"}, {"2", "澄犀电线", "农业银行", "ABC-77", "0"}}));
        QCOMPARE(FinanceRows(TFinanceTable::Items),
                 (QList<QStringList>{{"0", "利息", ""}, {"1", "废料收入", "收入"}, {"2", "水电费", "支出"}}));
    }
};

QTEST_GUILESS_MAIN(TestFinanceMaster)
#include "tst_financemaster.moc"
