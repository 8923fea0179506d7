// The money bills without their forms: stored signs and types, the checks and refusals of
// a save, the one-transaction replacement of a bill's row, the status actions, the list.
#include "OtherCopy.h"
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "finance/core/MoneyBillStore.h"
#include "platform/Clock.h"
#include <QtTest>

using namespace norix;

namespace {

namespace K = BillKindId;

// Runs the store behind the four kinds of money bill without forms. A test takes a TMoneyBillKind,
// which supplies table, id column, sign and ftype, saves a bill made here and compares the rows,
// the log and the messages. Id 0 stands for a new bill; a later save hands back the Ref() of the
// earlier one, so the store can tell whether that bill is still there. Income and expense share a
// table and differ by ftype. The clock is fixed because bill numbers contain the date.
TMoneyBill typed(const QString &amount, const QString &partner = QStringLiteral("华南五金机电商行"))
{
    TMoneyBill b;
    b.date = QStringLiteral("2024-05-20");
    b.billNo = QStringLiteral("provisional");
    b.partner = partner;
    b.account = QStringLiteral("6222 0210 0101 8888");
    b.handler = QStringLiteral("钱七");
    b.maker = QStringLiteral("admin");
    b.memo = QStringLiteral("五月货款");
    b.style = QStringLiteral("转账");
    b.amount = amount;
    return b;
}

// Reads one column as it lies in the table, past the store's own loading, so signs and types can
// be checked. A missing row gives an invalid value. Table and column names are joined into the
// statement, so pass only fixed names; the id is bound.
QVariant stored(const TMoneyBillKind &k, const QString &id, const QString &column)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select ") + column + QStringLiteral(" from ") + k.Table() +
                                  QStringLiteral(" where ") + k.IdField() + QStringLiteral("=?"),
                              {id});
    return q.next() ? q.value(0) : QVariant();
}

// The whole log as one text, a line per row in the order written, so that a single comparison
// covers content, order and count. An empty text means nothing was logged.
QString logRows()
{
    return QueryTexts(QStringLiteral("select FModule || '|' || FFunction || '|' || FMemo from piOperation order by FItemID"))
        .join(QLatin1Char('\n'));
}

// Writes the status straight into the table, past the rules and the log, so a test can start from
// any status, even one the kind does not know.
void setStatus(const TMoneyBillKind &k, const QString &id, const QString &status)
{
    Data().Exec(QStringLiteral("update ") + k.Table() + QStringLiteral(" set FBillStatus=? where ") + k.IdField() +
                    QStringLiteral("=?"),
                {status, id});
}

} // namespace

class TestMoneyBillStore : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        // Needs the database that the environment has just set up, and comes before any bill is
        // saved.
        LoadSystemParameters();
        // The day goes into the bill numbers, so SK-20240520001 can be expected literally.
        SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        Data().Exec(QStringLiteral("delete from piOperation"));
    }
    // Frees the environment before init builds the next one, so two never exist side by side.
    void cleanup() { env.reset(); }

    void storedSignsAndTypes_data();
    void storedSignsAndTypes();
    void newBillDrawsNumberAndIdAtSave();
    void inputRefusals_data();
    void inputRefusals();
    void valuesTheColumnsCannotHold_data();
    void valuesTheColumnsCannotHold();
    void lockedBillRefusals_data();
    void lockedBillRefusals();
    void failedSaveKeepsTheStoredBill();
    void saveMeetsAnotherBillAfterARestore_data();
    void saveMeetsAnotherBillAfterARestore();
    void statusRules_data();
    void statusRules();
    void statusActionsWriteAndLog();
    void otherKindRefused_data();
    void otherKindRefused();
    void listShowsAbsoluteAmounts();
    void openBillKeys();
    void handlerAndSalespersonLists();
};

void TestMoneyBillStore::storedSignsAndTypes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("ftype");
    QTest::addColumn<QString>("shown");
    // Separators are accepted in a bill's amount. The number is stored as 1234.5 and loaded
    // without the trailing zero that was typed.
    QTest::newRow("receipt") << int(K::Receipt) << "1,234.50" << 1234.5 << 1 << "1234.5";
    QTest::newRow("receipt negative") << int(K::Receipt) << "-20" << -20.0 << 1 << "-20";
    QTest::newRow("payment") << int(K::Payment) << " 88000 " << 88000.0 << 1 << "88000";
    QTest::newRow("income") << int(K::Income) << "3200" << 3200.0 << 1 << "3200";
    // Income keeps the sign typed, so a negative income is possible and keeps ftype 1.
    QTest::newRow("income negative") << int(K::Income) << "-50" << -50.0 << 1 << "-50";
    // An expense is stored as minus its magnitude: 50 and -50 both become -50 with ftype 2, and
    // both are shown as 50. The sign typed is therefore lost.
    QTest::newRow("expense 50") << int(K::Expense) << "50" << -50.0 << 2 << "50";
    QTest::newRow("expense -50") << int(K::Expense) << "-50" << -50.0 << 2 << "50";
    QTest::newRow("expense separators") << int(K::Expense) << "1,234.5" << -1234.5 << 2 << "1234.5";
}

void TestMoneyBillStore::storedSignsAndTypes()
{
    QFETCH(int, kind);
    QFETCH(QString, amount);
    QFETCH(double, stored);
    QFETCH(int, ftype);
    QFETCH(QString, shown);
    const TMoneyBillKind &k = MoneyBillKind(kind);
    const TMoneySave r = SaveMoneyBill(k, QStringLiteral("0"), typed(amount));
    QVERIFY(r.Saved());
    // The leading colons are needed: the fetched variable stored hides the function of the same
    // name.
    const QVariant famount = ::stored(k, r.id, QStringLiteral("famount"));
    // The amount arrives as text. SQLite would keep a text that it cannot convert, so the type is
    // checked as well as the value.
    QCOMPARE(famount.typeId(), int(QMetaType::Double));
    QCOMPARE(famount.toDouble(), stored);
    QCOMPARE(::stored(k, r.id, QStringLiteral("ftype")).toInt(), ftype);
    QCOMPARE(::stored(k, r.id, QStringLiteral("FBillStatus")).toString(), QStringLiteral("未审核"));
    // Loading gives the text for the form, with the expense's minus taken off again.
    QCOMPARE(LoadMoneyBill(k, r.id)->amount, shown);
}

void TestMoneyBillStore::newBillDrawsNumberAndIdAtSave()
{
    const TMoneyBillKind &k = MoneyBillKind(K::Receipt);
    // An opening receivable shares the receipts' ids.
    Data().Exec(QStringLiteral("insert into cqsaleshoukuan (FInterID, ftype, fcs, famount, FBillStatus) values (7, 2, 'x', -5, '')"));
    // This only shows the number that would come next. It is not reserved, for the save below
    // still gets the same one.
    QCOMPARE(NewBillNo(k.kindId), QStringLiteral("SK-20240520001"));
    // The number in the typed bill is the word provisional. For a new bill it only has to be
    // filled in; the store draws the real one and returns it.
    const TMoneySave first = SaveMoneyBill(k, QStringLiteral("0"), typed(QStringLiteral("100")));
    // The next id counts every row of the table, whatever its ftype: the opening receivable holds
    // 7, so the receipt gets 8.
    QCOMPARE(first.id, QStringLiteral("8"));
    QCOMPARE(first.billNo, QStringLiteral("SK-20240520001"));
    QCOMPARE(stored(k, first.id, QStringLiteral("fbillno")).toString(), first.billNo);
    QCOMPARE(stored(k, first.id, QStringLiteral("fcs")).toString(), QStringLiteral("华南五金机电商行"));
    QCOMPARE(stored(k, first.id, QStringLiteral("fstyle")).toString(), QStringLiteral("转账"));

    // A second new bill shown with the same provisional number gets the next one.
    const TMoneySave second = SaveMoneyBill(k, QStringLiteral("0"), typed(QStringLiteral("5")));
    QCOMPARE(second.billNo, QStringLiteral("SK-20240520002"));

    // Saving the first again keeps its id and number and replaces its row.
    TMoneyBill edited = typed(QStringLiteral("120"));
    edited.billNo = first.billNo;
    edited.memo = QStringLiteral("改过的备注 'quoted'");
    // Ref() says which stored bill this save is meant to replace. With it the store keeps id and
    // number and draws no new ones.
    const TMoneySave again = SaveMoneyBill(k, first.Ref(), edited);
    QCOMPARE(again.id, first.id);
    QCOMPARE(again.billNo, first.billNo);
    // The row was exchanged and not doubled: one row under this id, now with 120.
    QCOMPARE(CountRows(k.Table(), QStringLiteral("FInterID"), QStringLiteral("where FInterID=?"), {first.id}), 1);
    QCOMPARE(stored(k, first.id, QStringLiteral("famount")).toDouble(), 120.0);
    // The quotes come back unchanged, so the remark did not become part of the statement.
    QCOMPARE(stored(k, first.id, QStringLiteral("fmemo")).toString(), QStringLiteral("改过的备注 'quoted'"));
    // The second save of the first bill is logged too, under its old number and after the second
    // bill.
    QCOMPARE(logRows(), QStringLiteral("销售回款单|保存|SK-20240520001\n销售回款单|保存|SK-20240520002\n"
                                       "销售回款单|保存|SK-20240520001"));
}

void TestMoneyBillStore::inputRefusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("billNo");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");
    // A partner of blanks counts as missing. The number and amount in this row are valid, so the
    // message can only come from the partner.
    QTest::newRow("receipt no customer") << int(K::Receipt) << " " << "SK-1" << "5" << "必须输入【客户名称】！" << "edcs";
    QTest::newRow("receipt no number") << int(K::Receipt) << "甲" << "" << "5" << "必须输入【收款单号】！" << "edBillNo";
    // An amount of blanks is reported as missing and not as mistyped; 12a in the next row gets the
    // other message.
    QTest::newRow("receipt no amount") << int(K::Receipt) << "甲" << "SK-1" << "  " << "必须输入【收款金额】！" << "edamount";
    QTest::newRow("receipt 12a") << int(K::Receipt) << "甲" << "SK-1" << "12a" << "【收款金额】输入有误！" << "edamount";
    QTest::newRow("payment no supplier") << int(K::Payment) << "" << "FK-1" << "5" << "必须输入【供方名称】！" << "edcs";
    // Text that starts like a number is not enough: 1.2.3 is refused as a whole.
    QTest::newRow("payment bad amount") << int(K::Payment) << "乙" << "FK-1" << "1.2.3" << "【付款金额】输入有误！" << "edamount";
    // Income has no partner to ask for. The partner is empty here too, and the first complaint is
    // about the number.
    QTest::newRow("income no number") << int(K::Income) << "" << "" << "5" << "必须输入【收入单号】！" << "edBillNo";
    QTest::newRow("income letters") << int(K::Income) << "" << "SR-1" << "abc" << "【收入金额】输入有误！" << "edamount";
    QTest::newRow("expense no amount") << int(K::Expense) << "" << "ZC-1" << "" << "必须输入【支出金额】！" << "edamount";
}

void TestMoneyBillStore::inputRefusals()
{
    QFETCH(int, kind);
    QFETCH(QString, partner);
    QFETCH(QString, billNo);
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QFETCH(QString, box);
    const TMoneyBillKind &k = MoneyBillKind(kind);
    TMoneyBill b = typed(amount, partner);
    b.billNo = billNo;
    const TMoneySave r = SaveMoneyBill(k, QStringLiteral("0"), b);
    QVERIFY(!r.Saved());
    // The box is the name of the field the form should go to, so it is checked together with the
    // text.
    QCOMPARE(*r.refusal, (TRefusal{text, box}));
    // Nothing was written before the check failed: the table is still empty, and so is the log.
    QCOMPARE(CountRows(k.Table(), k.IdField()), 0);
    QCOMPARE(logRows(), QString());
}

// An amount of a magnitude from one million million up, or a date that is no day of the
// calendar, is refused by a message naming it; nothing is written.
void TestMoneyBillStore::valuesTheColumnsCannotHold_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");
    // The first place takes the kind's own name for the amount, the second the number as the
    // message prints it.
    const QString big = QStringLiteral("【%1】的数值%2太大，不能保存：金额、单价和数量的绝对值必须小于1000000000000（一万亿）。");
    // The number parses, so it passes the input check and is stopped by the size check. It is
    // printed as 1E200, not as typed.
    QTest::newRow("receipt 1e200") << int(K::Receipt) << "1e200" << "2024-05-20" << big.arg("收款金额", "1E200") << "edamount";
    // Exactly the bound, and negative: the magnitude counts, and 1000000000000 itself is already
    // too much.
    QTest::newRow("expense -1e12") << int(K::Expense) << "-1000000000000" << "2024-05-20"
                                   << big.arg("支出金额", "-1000000000000") << "edamount";
    QTest::newRow("payment 2024-02-30") << int(K::Payment) << "5" << "2024-02-30" << "【日期】“2024-02-30”不是有效的日期，请检查！"
                                        << "eddate";
    // 29 February is judged by its year: refused for 2023, accepted for 2024 at the end of the
    // test.
    QTest::newRow("income 2023-02-29") << int(K::Income) << "5" << "2023-02-29" << "【日期】“2023-02-29”不是有效的日期，请检查！"
                                       << "eddate";
}

void TestMoneyBillStore::valuesTheColumnsCannotHold()
{
    QFETCH(int, kind);
    QFETCH(QString, amount);
    QFETCH(QString, date);
    QFETCH(QString, text);
    QFETCH(QString, box);
    const TMoneyBillKind &k = MoneyBillKind(kind);
    TMoneyBill b = typed(amount);
    b.date = date;
    const TMoneySave r = SaveMoneyBill(k, QStringLiteral("0"), b);
    QVERIFY(!r.Saved());
    QCOMPARE(*r.refusal, (TRefusal{text, box}));
    QCOMPARE(CountRows(k.Table(), k.IdField()), 0);
    QCOMPARE(logRows(), QString());
    // Just below the bound, on a real day, it is stored.
    b.amount = QStringLiteral("999999999999.99");
    b.date = QStringLiteral("2024-02-29");
    // A hundredth below the bound and a leap day that exists: both limits are tried from the
    // allowed side, for each kind in the table.
    QVERIFY(SaveMoneyBill(k, QStringLiteral("0"), b).Saved());
}

void TestMoneyBillStore::lockedBillRefusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text"); // empty: the save goes on
    const QString audited = QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！");
    const QString signedBack = QStringLiteral("本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑并保存！");
    const QString voided = QStringLiteral("本单在【已作废】状态，不能再次编辑并保存！");
    // Four kinds with four statuses give sixteen rows; the number in the row name tells the kinds
    // apart.
    for (int kind : {K::Receipt, K::Payment, K::Income, K::Expense}) {
        const QByteArray n = QByteArray::number(kind);
        QTest::newRow(n + " audited") << kind << "已审核" << audited;
        // The blanks are deliberate: the status is trimmed before it is compared, so a padded one
        // still locks the bill.
        QTest::newRow(n + " void") << kind << " 已作废 " << voided;
        QTest::newRow(n + " open") << kind << "未审核" << QString();
        // An empty status counts as open.
        QTest::newRow(n + " empty") << kind << "" << QString();
    }
    // Only receipts and payments know the signed-back status.
    QTest::newRow("receipt signed back") << int(K::Receipt) << "已签回" << signedBack;
    QTest::newRow("payment signed back") << int(K::Payment) << "已签回" << signedBack;
    // For income this status is unknown and locks nothing. The save goes through and sets it back
    // to 未审核.
    QTest::newRow("income signed back") << int(K::Income) << "已签回" << QString();
    // A bill another workstation deleted (or a restore took away) is not saved back.
    for (int kind : {K::Receipt, K::Expense})
        QTest::newRow(QByteArray::number(kind) + " deleted") << kind << "(deleted)" << QStringLiteral("本单已被删除，不能保存！");
}

void TestMoneyBillStore::lockedBillRefusals()
{
    QFETCH(int, kind);
    QFETCH(QString, status);
    QFETCH(QString, text);
    const TMoneyBillKind &k = MoneyBillKind(kind);
    const TMoneySave first = SaveMoneyBill(k, QStringLiteral("0"), typed(QStringLiteral("10")));
    // The word in brackets is a marker of the test table and not a status: the row is removed
    // instead of changed.
    const bool deleted = status == QLatin1String("(deleted)");
    if (deleted)
        Data().Exec(QStringLiteral("delete from ") + k.Table());
    else
        setStatus(k, first.id, status);
    TMoneyBill b = typed(QStringLiteral("99"));
    b.billNo = first.billNo;
    const TMoneySave r = SaveMoneyBill(k, first.Ref(), b);
    if (text.isEmpty()) {
        QVERIFY(r.Saved());
        // A save writes 未审核 whatever open status was there before, so an empty one is filled in as
        // well.
        QCOMPARE(stored(k, first.id, QStringLiteral("FBillStatus")).toString(), QStringLiteral("未审核"));
        return;
    }
    // The same question can be put before a save, and it gives the same text that the save then
    // refuses with.
    QCOMPARE(LockedBillRefusal(k, first.id), std::optional<QString>(text));
    QVERIFY(!r.Saved());
    QCOMPARE(r.refusal->text, text);
    if (deleted) {
        // The save did not bring the deleted bill back by inserting its row again.
        QCOMPARE(CountRows(k.Table(), k.IdField()), 0);
        return;
    }
    // The first amount of 10 is still there and not 99. Kinds that keep the typed sign hold 10,
    // the expense holds -10.
    QCOMPARE(stored(k, first.id, QStringLiteral("famount")).toDouble(), k.sign == TAmountSign::AsTyped ? 10.0 : -10.0);
    // Compared with the padded text, so the refusal did not even tidy up the status.
    QCOMPARE(stored(k, first.id, QStringLiteral("FBillStatus")).toString(), status);
}

// A row that cannot be written leaves the stored bill as it was, draws nothing and logs
// nothing.
void TestMoneyBillStore::failedSaveKeepsTheStoredBill()
{
    const TMoneyBillKind &k = MoneyBillKind(K::Income);
    const TMoneySave first = SaveMoneyBill(k, QStringLiteral("0"), typed(QStringLiteral("10")));
    // The trigger stops any insert whose remark is boom. The save passes all its checks and fails
    // only while writing the row, which is the moment that could lose the old bill.
    Data().Exec(QStringLiteral("create trigger boom before insert on piperfinance when new.fmemo='boom'"
                               " begin select raise(abort, 'disk full'); end"));
    // Emptied after the first save and before the failing ones, so the log must stay empty to the
    // end.
    Data().Exec(QStringLiteral("delete from piOperation"));
    TMoneyBill b = typed(QStringLiteral("77"));
    b.billNo = first.billNo;
    b.memo = QStringLiteral("boom");
    // A failure of the database reaches the caller as an exception; a refusal, by contrast, is
    // returned in the result.
    QVERIFY_THROWS_EXCEPTION(DbError, SaveMoneyBill(k, first.Ref(), b));
    // Amount and remark are those of the first save: the replacement took place as a whole or not
    // at all.
    QCOMPARE(stored(k, first.id, QStringLiteral("famount")).toDouble(), 10.0);
    QCOMPARE(stored(k, first.id, QStringLiteral("fmemo")).toString(), QStringLiteral("五月货款"));
    // The same failure for a new bill: the count stays at 1, so no half-written row remains.
    QVERIFY_THROWS_EXCEPTION(DbError, SaveMoneyBill(k, QStringLiteral("0"), b));
    QCOMPARE(CountRows(k.Table(), k.IdField()), 1);
    QCOMPARE(logRows(), QString());
    // Both failures closed their transaction. One left open would take in the writes that follow.
    QCOMPARE(Data().TransactionDepth(), 0);
}

// A save replaces the bill its form loaded, or nothing. The income form holds its bill; another
// copy restores a backup taken before that bill and saves a bill of its own, which draws the
// same id again (an expense bill; or an income bill, with the same number too). The income
// form's save then writes nothing and says so, whatever the other bill's status; the other
// bill stays as it was, and the income form finds no bill of its kind under an expense bill's
// id. Saved as a new bill, the typing gets an id and a number of its own.
void TestMoneyBillStore::saveMeetsAnotherBillAfterARestore_data()
{
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("status");
    QTest::newRow("income over an expense bill") << int(K::Expense) << "未审核";
    QTest::newRow("income over an audited expense bill") << int(K::Expense) << "已审核";
    // The hardest case: id, number and kind all agree, so none of them can show that this is
    // another bill. The stamp has to.
    QTest::newRow("income over income") << int(K::Income) << "未审核";
}

void TestMoneyBillStore::saveMeetsAnotherBillAfterARestore()
{
    QFETCH(int, other);
    QFETCH(QString, status);
    const TMoneyBillKind &income = MoneyBillKind(K::Income);
    const TMoneyBillKind &theirKind = MoneyBillKind(other);
    const QString backup = env->folder() + QStringLiteral("before.db");
    // Taken before the bill is saved, so restoring it removes the bill and frees its id and number
    // for the next save.
    test::BackUpTo(backup);
    const TMoneySave mine = SaveMoneyBill(income, QStringLiteral("0"), typed(QStringLiteral("100")));
    qint64 loaded = 0;
    QVERIFY(LoadMoneyBill(income, mine.id, &loaded));
    QVERIFY(loaded != 0);
    // Loading a bill and saving it yield the same stamp, so a form can use either as the mark of
    // the bill it holds.
    QCOMPARE(loaded, mine.stamp);

    // The restore reports trouble as a text, so an empty one means it worked.
    QCOMPARE(test::RestoreByAnotherCopy(env->dbFile(), backup), QString());
    TMoneyBill theirs = typed(QStringLiteral("7"));
    theirs.memo = QStringLiteral("另一台电脑的单");
    const TMoneySave their = SaveMoneyBill(theirKind, QStringLiteral("0"), theirs);
    // The whole case rests on this: if the other bill had drawn a different id, the old reference
    // would simply meet no bill.
    QCOMPARE(their.id, mine.id);
    if (other == K::Income)
        QCOMPARE(their.billNo, mine.billNo);
    // Set past the store, so that the audited case is in place before the income form saves.
    setStatus(theirKind, their.id, status);
    // Joins all bills of the table and the log into one text, so the comparison after the refused
    // save covers every row and any new log entry.
    const auto everything = [] {
        return QueryTexts(QStringLiteral("select FItemID || '|' || ftype || '|' || fbillno || '|' || famount || '|' ||"
                                         " fmemo || '|' || FBillStatus from piperfinance"))
                   .join(QLatin1Char('\n')) +
               logRows();
    };
    const QString before = everything();

    TMoneyBill edited = typed(QStringLiteral("250"));
    edited.billNo = mine.billNo;
    // This reference dates from before the restore: its id now belongs to the other bill, and its
    // stamp does not fit.
    const TMoneySave r = SaveMoneyBill(income, mine.Ref(), edited);
    QVERIFY(!r.Saved());
    // Sets this refusal apart from a locked or deleted bill, so a caller need not compare message
    // texts.
    QVERIFY(r.otherBill);
    // The text is the same in the audited case: being another bill is found out before its status
    // is looked at.
    QCOMPARE(r.refusal->text, OtherBillRefusal(income.Caption() + QLatin1Char(' ') + mine.billNo));
    QCOMPARE(everything(), before);
    // Loading respects the kind. An expense bill under this id is not found as income, while the
    // other copy's income bill is.
    QCOMPARE(LoadMoneyBill(income, mine.id).has_value(), other == K::Income);
    QCOMPARE(Data().TransactionDepth(), 0);

    // An empty reference means a new bill. The typed bill still carries the old number, but that
    // is not used.
    const TMoneySave asNew = SaveMoneyBill(income, TBillRef(), edited);
    QVERIFY(asNew.Saved());
    QVERIFY(asNew.id != mine.id);
    QVERIFY(asNew.billNo != their.billNo);
    QCOMPARE(stored(income, asNew.id, QStringLiteral("famount")).toDouble(), 250.0);
    // Saving as new has not touched the other bill either: remark, kind and status are as that
    // copy left them.
    QCOMPARE(stored(theirKind, their.id, QStringLiteral("fmemo")).toString(), theirs.memo);
    QCOMPARE(stored(theirKind, their.id, QStringLiteral("ftype")).toInt(), theirKind.ftype);
    QCOMPARE(stored(theirKind, their.id, QStringLiteral("FBillStatus")).toString(), status);
}

// Each action's refusals by stored status, run on a stored bill (Yes to any question): the
// refusal shown, or the change made. With signed-back locking (receipts, payments, the
// list) "已签回" refuses like an audited bill; income and expense forms pass it.
void TestMoneyBillStore::statusRules_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("signedBack");
    QTest::addColumn<QString>("text");
    const int audit = MoneyAction::Audit, unaudit = MoneyAction::UnAudit, voiding = MoneyAction::Void, del = MoneyAction::Delete;
    QTest::newRow("audit open") << audit << "未审核" << true << "";
    QTest::newRow("audit audited") << audit << "已审核" << true << "本单已在【已审核】状态，不能重复审核！";
    QTest::newRow("audit signed back") << audit << "已签回" << true << "本单已在【已签回】状态，不能审核！请先执行反审操作！";
    // The same status as in the row above, but without signed-back locking: it is then no obstacle
    // and the audit goes through.
    QTest::newRow("audit signed back, no such status") << audit << "已签回" << false << "";
    QTest::newRow("audit void") << audit << "已作废" << false << "本单已经作废，不能审核！";
    QTest::newRow("unaudit open") << unaudit << "未审核" << true << "本单还在【未审核】状态，不能反审！";
    QTest::newRow("unaudit void") << unaudit << "已作废" << true << "本单已经作废，不能反审！";
    QTest::newRow("unaudit audited") << unaudit << "已审核" << true << "";
    // Only 未审核 and 已作废 stop un-auditing in this table; an empty status lets it pass.
    QTest::newRow("unaudit empty") << unaudit << "" << true << "";
    QTest::newRow("void audited") << voiding << "已审核" << true << "本单已在【已审核】状态，不能作废！请先执行反审操作！";
    QTest::newRow("void signed back") << voiding << "已签回" << true << "本单已在【已签回】状态，不能作废！请先执行反审操作！";
    QTest::newRow("void void") << voiding << "已作废" << false << "本单已经作废，不能再次作废！";
    QTest::newRow("void open") << voiding << "未审核" << true << "";
    QTest::newRow("delete audited") << del << "已审核" << true << "本单已在【已审核】状态，不能删除！请先执行反审操作！";
    QTest::newRow("delete signed back") << del << "已签回" << true << "本单已在【已签回】状态，不能删除！请先执行反审操作！";
    // A void bill can be deleted at once, although it can be neither audited nor un-audited.
    QTest::newRow("delete void") << del << "已作废" << true << "";
    QTest::newRow("delete empty") << del << "" << true << "";
    // The marker stands for a bill whose row has gone. The message names the action, so it differs
    // between auditing and deleting.
    QTest::newRow("audit deleted") << audit << "<deleted>" << true << "本单已被删除，不能审核！";
    QTest::newRow("delete deleted") << del << "<deleted>" << true << "本单已被删除，不能删除！";
}

void TestMoneyBillStore::statusRules()
{
    QFETCH(int, action);
    QFETCH(QString, status);
    QFETCH(bool, signedBack);
    QFETCH(QString, text);
    // An income bill is used in every row. Whether 已签回 locks is decided by the flag handed to
    // MoneyStatusAction, not by this kind.
    const TMoneyBillKind &k = MoneyBillKind(K::Income);
    const TMoneySave saved = SaveMoneyBill(k, QStringLiteral("0"), typed(QStringLiteral("10")));
    if (status == QLatin1String("<deleted>"))
        Data().Exec(QStringLiteral("delete from piperfinance"));
    else
        setStatus(k, saved.id, status);
    env->messages.clear();
    // Yes is ready for actions that ask first. A refusal therefore cannot come from an unanswered
    // question.
    env->messages.answers = {true};
    const StatusAction *a = MoneyStatusAction(action, signedBack);
    QVERIFY(a);
    const StatusActionResult r = RunMoneyStatusAction(k, *a, saved.id);
    QCOMPARE(r.done, text.isEmpty());
    if (!text.isEmpty()) {
        // The refusal is the first message, so no question was put before it.
        QCOMPARE(env->messages.texts().value(0), text);
        return;
    }
    // An action with a question asks exactly once, and one without shows nothing when it succeeds.
    QCOMPARE(env->messages.texts().size(), a->question ? 1 : 0);
    // An action without a new status is the deletion, after which the table must be empty.
    if (a->newStatus)
        QCOMPARE(StoredBillStatus(k, saved.id), QString::fromUtf8(a->newStatus));
    else
        QCOMPARE(CountRows(k.Table(), k.IdField()), 0);
}

void TestMoneyBillStore::statusActionsWriteAndLog()
{
    const TMoneyBillKind &k = MoneyBillKind(K::Payment);
    const TMoneySave r = SaveMoneyBill(k, QStringLiteral("0"), typed(QStringLiteral("10"), QStringLiteral("江西铜业供应站")));
    Data().Exec(QStringLiteral("delete from piOperation"));
    env->messages.answers = {true, true};
    // Takes the locking rule from the payment kind itself, as opposed to the table of rules above,
    // and returns whether the change was made.
    const auto run = [&](int action, const QString &question = {}) {
        return RunMoneyStatusAction(k, *MoneyStatusAction(action, k.signedBackLocks), r.id, question).done;
    };
    // Id 0 is a bill not yet saved. It is refused and, as the log at the end shows, not recorded.
    QVERIFY(!RunMoneyStatusAction(k, *MoneyStatusAction(MoneyAction::Audit, true), QStringLiteral("0")).done);
    QCOMPARE(env->messages.last(), QStringLiteral("单据还未有保存，不能审核！"));
    QVERIFY(run(MoneyAction::Audit));
    QCOMPARE(StoredBillStatus(k, r.id), QStringLiteral("已审核"));
    QVERIFY(run(MoneyAction::UnAudit));
    QCOMPARE(StoredBillStatus(k, r.id), QStringLiteral("未审核"));
    QVERIFY(run(MoneyAction::Void));
    QCOMPARE(StoredBillStatus(k, r.id), QStringLiteral("已作废"));
    // The question is put together from the stored bill, its kind, number and partner, so it has
    // to be built before the row is deleted.
    QCOMPARE(DeleteBillQuestion(k, r.id), QStringLiteral("确实要删除采购付款单【FK-20240520001-江西铜业供应站】吗？"));
    env->messages.answers = {true};
    QVERIFY(run(MoneyAction::Delete, DeleteBillQuestion(k, r.id)));
    QCOMPARE(env->messages.last(), QStringLiteral("确实要删除采购付款单【FK-20240520001-江西铜业供应站】吗？"));
    QCOMPARE(CountRows(k.Table(), k.IdField()), 0);
    // Each successful action leaves one row under the bill's number. The deletion has it too,
    // although its row no longer exists by then.
    QCOMPARE(logRows(), QStringLiteral("采购付款单|审核|FK-20240520001\n采购付款单|反审|FK-20240520001\n"
                                       "采购付款单|作废|FK-20240520001\n采购付款单|删除|FK-20240520001"));
}

// An action asked for one kind on the id of a bill of another kind in the same table (an
// income bill as an expense bill, an opening receivable as a receipt) is refused before
// anything is written, whatever the answer to the question would have been.
void TestMoneyBillStore::otherKindRefused_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("storedFtype");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text");
    const QString expense = QStringLiteral("本单不是【支出单】，不能");
    QTest::newRow("income deleted as expense") << int(K::Expense) << 1 << int(MoneyAction::Delete) << expense + "删除！";
    QTest::newRow("income audited as expense") << int(K::Expense) << 1 << int(MoneyAction::Audit) << expense + "审核！";
    QTest::newRow("income un-audited as expense") << int(K::Expense) << 1 << int(MoneyAction::UnAudit) << expense + "反审！";
    QTest::newRow("income voided as expense") << int(K::Expense) << 1 << int(MoneyAction::Void) << expense + "作废！";
    QTest::newRow("expense deleted as income") << int(K::Income) << 2 << int(MoneyAction::Delete)
                                               << "本单不是【收入单】，不能删除！";
    // Receipts have a table of their own, but opening receivables lie in it with ftype 2. The id
    // alone therefore does not make a row a receipt.
    QTest::newRow("opening receivable deleted as receipt") << int(K::Receipt) << 2 << int(MoneyAction::Delete)
                                                           << "本单不是【销售回款单】，不能删除！";
}

void TestMoneyBillStore::otherKindRefused()
{
    QFETCH(int, asked);
    QFETCH(int, storedFtype);
    QFETCH(int, action);
    QFETCH(QString, text);
    const TMoneyBillKind &k = MoneyBillKind(asked);
    // Inserted directly with id 5. Un-auditing starts from 已审核 and the others from 未审核, so the
    // status would allow the action and only the wrong kind can stop it.
    Data().Exec(QStringLiteral("insert into ") + k.Table() + QStringLiteral(" (") + k.IdField() +
                    QStringLiteral(", ftype, fbillno, famount, FBillStatus) values (5, ?, 'B-5', 100, ?)"),
                {storedFtype, action == MoneyAction::UnAudit ? QStringLiteral("已审核") : QStringLiteral("未审核")});
    // Kind, status and amount of all rows in one text, taken before and after, so any change to
    // the row is noticed.
    const QString rows = QStringLiteral("select group_concat(ftype || '|' || FBillStatus || '|' || famount) from ") + k.Table();
    const QString before = QueryFirstValue(rows);
    env->messages.answers = {true};
    const StatusActionResult r = RunMoneyStatusAction(k, *MoneyStatusAction(action, k.signedBackLocks), QStringLiteral("5"),
                                                      action == MoneyAction::Delete ? DeleteBillQuestion(k, QStringLiteral("5"))
                                                                                    : QString());
    QVERIFY(!r.done);
    // Yes was waiting, but the question was never put: the kind is checked first.
    QVERIFY(!r.asked);
    // One message in all, the refusal.
    QCOMPARE(env->messages.texts(), QStringList{text});
    QCOMPARE(QueryFirstValue(rows), before);
    QCOMPARE(logRows(), QString());
}

// Expense amounts stored negated are listed, and totalled, as positive amounts; void bills
// are listed, the range includes both ends, opening rows and other kinds are left out.
void TestMoneyBillStore::listShowsAbsoluteAmounts()
{
    // Inserts rows with signs as the store keeps them, so expenses are given as negative amounts.
    auto finance = [](int id, int ftype, const QString &date, double amount, const QString &status) {
        Data().Exec(QStringLiteral("insert into piperfinance (FItemID, ftype, fdate, fbillno, famount, FBillStatus)"
                                   " values (?,?,?,?,?,?)"),
                    {id, ftype, date, QStringLiteral("B%1").arg(id), amount, status});
    };
    // Bills 1 and 2 lie on the first and last day of the range, 3 one day after it, and 4 is
    // income on a day within it.
    finance(1, 2, QStringLiteral("2024-05-01"), -120, QStringLiteral("未审核"));
    finance(2, 2, QStringLiteral("2024-05-31"), -80, QStringLiteral("已作废"));
    finance(3, 2, QStringLiteral("2024-06-01"), -1000, QStringLiteral("未审核"));
    finance(4, 1, QStringLiteral("2024-05-10"), 500, QStringLiteral("未审核"));
    TStringGridPlus grid;
    const TMoneyBillKind &k = MoneyBillKind(K::Expense);
    FillMoneyBillList(grid, k, QDate(2024, 5, 1), QDate(2024, 5, 31), true);
    QVERIFY(grid.FooterVisible());
    // Only bills 1 and 2 remain. The void one is among them, and its amount counts in the total
    // too.
    QCOMPARE(grid.DataRowCount(), 2);
    const int col = k.listAmountColumn;
    // Row 0 is the header; the amount's column differs by kind and is taken from the kind.
    QCOMPARE(grid.Cells(col, 0), QStringLiteral("金额"));
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("2")); // newest first
    QCOMPARE(grid.Cells(col, 1), QStringLiteral("80.00"));
    QCOMPARE(grid.Cells(col, 2), QStringLiteral("120.00"));
    // 80 and 120 make 200; summing the stored values would give -200.
    QCOMPARE(grid.Cells(col, grid.FooterRow()), QStringLiteral("200.00"));
    QCOMPARE(grid.ColType(col), TColType::Number); // an export writes the amounts as numbers

    // An empty range: one empty row and a zero total.
    FillMoneyBillList(grid, k, QDate(2023, 1, 1), QDate(2023, 1, 2), false);
    // A grid without bills keeps one blank row, so the row count alone does not tell whether
    // anything was found.
    QCOMPARE(grid.DataRowCount(), 1);
    QCOMPARE(grid.Cells(1, 1), QString());
    QCOMPARE(grid.Cells(col, grid.FooterRow()), QStringLiteral("0.00"));

    // Receipts: only ftype 1, a negative receipt shown and summed as positive.
    Data().Exec(QStringLiteral("insert into cqsaleshoukuan (FInterID, ftype, fdate, fcs, famount, FBillStatus) values"
                               " (1, 1, '2024-05-02', 'b', 100, '未审核'), (2, 1, '2024-05-02', 'a', -30, '未审核'),"
                               " (3, 2, '2024-05-02', 'a', -999, '')"));
    const TMoneyBillKind &r = MoneyBillKind(K::Receipt);
    // Of the three rows the opening receivable of -999 stays out.
    FillMoneyBillList(grid, r, QDate(2024, 5, 1), QDate(2024, 5, 31), false);
    QCOMPARE(grid.DataRowCount(), 2);
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("2")); // by date, then customer
    QCOMPARE(grid.Cells(r.listAmountColumn, 1), QStringLiteral("30.00"));
    // 100 and 30 are added as magnitudes; with their stored signs they would make 70.
    QCOMPARE(grid.Cells(r.listAmountColumn, grid.FooterRow()), QStringLiteral("130.00"));

    // A layout field that is not a plain name never reaches the statement.
    Data().Exec(QStringLiteral("update picxGridsetting set ffieldname='fdate);drop table piperfinance;--'"
                               " where ftablename='piperfinance' and ffieldname='fdate'"));
    // Field names come from the grid's layout table and go into the statement as text, since names
    // cannot be bound like values. One that is no plain name ends in an exception.
    QVERIFY_THROWS_EXCEPTION(DbError, FillMoneyBillList(grid, k, QDate(2024, 5, 1), QDate(2024, 5, 31), true));
    // All four rows are still there, so the second statement hidden in the field name was not run.
    QCOMPARE(CountRows(QStringLiteral("piperfinance"), QStringLiteral("FItemID")), 4);
}

// The customer's open contracts, invoices and delivery notes: those with something left to pay.
void TestMoneyBillStore::openBillKeys()
{
    // Adds an unpaid delivery of one line for customer 甲. Contract and invoice may be empty, which
    // matters for the lists by those keys.
    auto sale = [](int id, const QString &billNo, const QString &contract, const QString &invoice, double amount) {
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, fdate, fcs, fcontractno,"
                                   " finvoiceno, famount, FBillStatus) values (?, 1, 1, ?, '2024-05-01', '甲', ?, ?, ?, '未审核')"),
                    {id, billNo, contract, invoice, amount});
    };
    // Three deliveries of 100, 200 and 50, together 350.
    sale(1, QStringLiteral("XS-1"), QStringLiteral("HT-1"), QStringLiteral("FP-1"), 100);
    sale(2, QStringLiteral("XS-2"), QStringLiteral("HT-2"), QString(), 200);
    sale(3, QStringLiteral("XS-3"), QString(), QString(), 50);
    const TMoneyBillKind &k = MoneyBillKind(K::Receipt);
    // Pays the first delivery in full and names its bill, contract and invoice, so all three
    // balances come to 100 - 100 = 0.
    TMoneyBill paid = typed(QStringLiteral("100"), QStringLiteral("甲"));
    paid.linkNo = QStringLiteral("XS-1");
    paid.contractNo = QStringLiteral("HT-1");
    paid.invoiceNo = QStringLiteral("FP-1");
    QVERIFY(SaveMoneyBill(k, QStringLiteral("0"), paid).Saved());
    // Pays 60 on a delivery of 50, which leaves -10: overpaid, and so not open.
    TMoneyBill over = typed(QStringLiteral("60"), QStringLiteral("甲"));
    over.linkNo = QStringLiteral("XS-3");
    QVERIFY(SaveMoneyBill(k, QStringLiteral("0"), over).Saved());

    const QStringList byCustomer{QStringLiteral("fcs")};
    // XS-1 stands at 0 and XS-3 at -10, so only XS-2 with its 200 is listed.
    QCOMPARE(OpenBillKeys(TMoneyPartner::Customer, QStringLiteral("fbillno"), BalanceByBill, byCustomer, {QStringLiteral("甲")},
                          false),
             QStringList{QStringLiteral("XS-2")});
    // HT-1 is paid off and HT-2 still owes 200.
    QCOMPARE(OpenBillKeys(TMoneyPartner::Customer, QStringLiteral("fcontractno"), BalanceByContract, byCustomer,
                          {QStringLiteral("甲")}, true),
             QStringList{QStringLiteral("HT-2")});
    // Empty keys stay in a list that may hold them.
    QCOMPARE(OpenBillKeys(TMoneyPartner::Customer, QStringLiteral("finvoiceno"), BalanceByInvoice, byCustomer,
                          {QStringLiteral("甲")}, false),
             QStringList{QString()});
    // 350 delivered less 160 paid is 190.00. The same 190 lies under the empty invoice number
    // above: 200 + 50 - 60, as neither XS-2, XS-3 nor the second receipt names an invoice.
    QCOMPARE(MoneyPartnerBalance(TMoneyPartner::Customer, QStringLiteral("甲"), BalanceByPartner), QStringLiteral("190.00"));
}

// The form's handler and salesperson lists: the texts of the kind's bills once each, sorted,
// no empty one, read by a walk along an index of the filled texts.
void TestMoneyBillStore::handlerAndSalespersonLists()
{
    // Holds a repeated name, an empty text, a null, a single blank and names in both scripts, so
    // each rule of the list has a value that tests it.
    const QVariantList texts = {QStringLiteral("王强"), QString(""), QVariant(), QStringLiteral("Bob"), QStringLiteral("alice"),
                                QStringLiteral("王强"), QStringLiteral("李明"), QStringLiteral(" ")};
    // All tables are filled before any list is read, because kinds that share a table also share
    // its rows.
    for (const TMoneyBillKind &k : MoneyBillKinds()) {
        // Only kinds with a partner have the column fyewuyuan; naming it for the others would make
        // the statement fail.
        const bool salespersons = k.partner != TMoneyPartner::None;
        // The second column gets the same values from back to front, so both columns must yield
        // the same list although no row agrees by design.
        for (int i = 0; i < texts.size(); ++i)
            Data().Exec(QStringLiteral("insert into ") + k.Table() + QStringLiteral(" (fjingshou") +
                            (salespersons ? QStringLiteral(", fyewuyuan) values (?, ?)") : QStringLiteral(") values (?)")),
                        salespersons ? SqlArgs{texts.at(i), texts.at(texts.size() - 1 - i)} : SqlArgs{texts.at(i)});
    }
    for (const TMoneyBillKind &k : MoneyBillKinds()) {
        const bool salespersons = k.partner != TMoneyPartner::None;
        for (const QString &column : {QStringLiteral("fjingshou"), QStringLiteral("fyewuyuan")}) {
            // Without the column there is nothing to scan, so the list is just expected to be
            // empty.
            if (column == QLatin1String("fyewuyuan") && !salespersons) {
                QVERIFY(MoneyBillSalespersons(k).isEmpty());
                continue;
            }
            const QStringList list = column == QLatin1String("fjingshou") ? MoneyBillHandlers(k) : MoneyBillSalespersons(k);
            // The plain way to get the same list, used as the measure for the one read through the
            // index.
            const QString scan = QStringLiteral("select distinct %1 from %2 where ifnull(%1,'')<>'' order by %1").arg(column, k.Table());
            QCOMPARE(list, QueryTexts(scan));
            // The eight values shrink to five. The blank stays, since only the empty text is left
            // out, and alice precedes Bob, so upper and lower case are sorted together.
            QCOMPARE(list, (QStringList{" ", "alice", "Bob", "李明", "王强"}));
            // This is one step of the walk: the smallest text above the last one found, starting
            // from the empty text. SQLite is asked how it would run it, and the fourth column of
            // its answer names the index used.
            QSqlQuery plan = Data().Exec(QStringLiteral("explain query plan select min(%1) from %2 where %1>? and %1<>''")
                                             .arg(column, k.Table()),
                                         {QString()});
            QStringList details;
            while (plan.next())
                details << plan.value(3).toString();
            // The index name is built from table and column. The plan is passed along as the
            // failure text, so a failing run shows what SQLite chose instead.
            QVERIFY2(details.join(' ').contains(QStringLiteral("ix_%1_%2").arg(k.Table(), column)), qPrintable(details.join(' ')));
            // any other statement plans as before: the index holds only the filled texts
            plan = Data().Exec(QStringLiteral("explain query plan select * from %2 where %1=?").arg(column, k.Table()),
                               {QStringLiteral("王强")});
            // Emptied before reuse, or the index name from the first plan would still be in the
            // text and fail the second check.
            details.clear();
            while (plan.next())
                details << plan.value(3).toString();
            // For a bound value SQLite cannot know that it is not empty, so an index limited to
            // filled texts is no use to this search.
            QVERIFY2(!details.join(' ').contains(QStringLiteral("ix_%1_%2").arg(k.Table(), column)), qPrintable(details.join(' ')));
        }
    }
}

QTEST_GUILESS_MAIN(TestMoneyBillStore)
#include "tst_moneybillstore.moc"
