// Customers and suppliers without widgets: class names and numbering, the record checks
// with their messages, what an edit keeps, and the refusals of a class delete.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "masterdata/core/CustomerStore.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

// FTYPE defaults to the customer kind and the code to empty, so a test names only what it is
// about; further fields are added to the result with Set before it is saved.
TFieldTexts partner(const QString &name, const QString &code = {}, const QString &kind = kCustomerKind)
{
    TFieldTexts v;
    v.Set("FName", name);
    v.Set("FBianma", code);
    v.Set("FTYPE", kind);
    return v;
}

// Gives the new partner's id, or 0 when the save is refused, so a caller can wrap it in QVERIFY.
// The texts of a refusal stay in env.messages.
int save(const TFieldTexts &v, int parent = 1)
{
    int id = 0;
    if (!SaveCustomer(v, true, 0, parent, &id).ok)
        return 0;
    return id;
}

// The fields are pasted into the statement as an SQL expression, so several columns joined with ||
// are compared in one step. One NULL among them makes the joined text NULL, and the comparison
// fails.
QString row(int id, const QString &fields)
{
    return QueryFirstValue("select " + fields + " from picuslink where FItemID=?", {id});
}

// Holds just the id and the name. The name is read from the table because the delete question and
// the refusals quote it.
TBases classRow(int id)
{
    TBases b;
    b.FClassID = id;
    b.FName = LookupField("picuslink", "FName", "where FItemID=?", {id});
    return b;
}

} // namespace

// Every slot that touches the table makes its own TestEnv, so rows and messages of one test do not
// reach the next. Qt runs recordChecks once for each row of recordChecks_data, and each run saves
// the same partner names again, which would be refused if the table were carried over.
class TestCustomerStore : public QObject {
    Q_OBJECT
private slots:
    void classes();
    void recordChecks_data();
    void recordChecks();
    void newAndEditedRecord();
    void classDeleteRefusals();
    void shownPartnerTexts();
};

// Classes and partners are rows of one table and share its ids; a class has FParentID 0. The test
// first follows the numbering, then runs a list of names against the classes saved so far.
void TestCustomerStore::classes()
{
    TestEnv env;
    // Without the rows a new environment brings, the first class saved gets id 1 and position 1,
    // which the next comparison relies on.
    Data().Exec("delete from picuslink");
    QVERIFY(SaveCustomerClass(true, 0, " 华东客户 ").ok);
    // The blanks around the typed name are gone in the stored one.
    QCOMPARE(row(1, "FParentID||':'||FName||':'||FHide||':'||FIndex"), QString("0:华东客户:0:1"));
    // The partner takes an id between the two classes, so the next class cannot simply be number
    // 2.
    const int member = save(partner("东方电器厂"), 1);
    QVERIFY(member > 1);
    // A class takes the largest id of the whole table + 1, the next position among classes.
    QVERIFY(SaveCustomerClass(true, 0, "Abc").ok);
    QCOMPARE(row(member + 1, "FParentID||':'||FName||':'||FIndex"), QString("0:Abc:2"));

    // The cases run in this order on one table, and a name that passes stays there for the later
    // ones. An empty message means that the save must succeed without saying anything.
    const struct {
        bool isNew;
        int id;
        const char *name;
        const char *message;
    } cases[] = {
        {true, 0, "", "必须输入【分类名称】！"},
        {true, 0, "华东客户", "【分类名称】已经使用，请重新输入！"},
        {false, member + 1, "华东客户", "【分类名称】已经使用，请重新输入！"},
        {true, 0, "ABC", ""},           // letter case counts for class names
        {false, 1, "华东客户", ""},     // saved unchanged
        {true, 0, "东方电器厂", ""},    // a partner's name is not a class name
    };
    for (const auto &c : cases) {
        env.messages.clear();
        const TCheckResult r = SaveCustomerClass(c.isNew, c.id, QString::fromUtf8(c.name));
        const QString message = QString::fromUtf8(c.message);
        QCOMPARE(r.ok, message.isEmpty());
        QCOMPARE(env.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The box to go to matters after a refusal only, so a successful save is not tested for
        // it.
        if (!r.ok)
            QCOMPARE(r.focus, QString("edClass"));
    }
}

// Name, code and rate go into a new customer of class 1; the other columns are the expected
// outcome. An empty message stands for a save that passes, with an empty focus. Rows with two
// wrong fields fix the order of the checks: name, then code, then rate, with one message at a
// time.
void TestCustomerStore::recordChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");

    // Stored: customer 东方电器厂 code DF-01 in class 1, supplier Acme code AC in class 2.
    QTest::newRow("empty name") << "  " << "" << "" << "请输入【商户名称】。" << int(MsgError) << "FName";
    QTest::newRow("name of a customer") << "东方电器厂" << "" << "" << "商户名称【东方电器厂】已经使用，系统不允许有重复的商户名称存在，请重新输入！"
                                        << int(MsgInfo) << "FName";
    // Names are compared across both kinds and without regard to letter case. The message quotes
    // the typed name without its blanks, ACME, and not the stored Acme.
    QTest::newRow("name of a supplier, other case") << " ACME " << "" << ""
                                                    << "商户名称【ACME】已经使用，系统不允许有重复的商户名称存在，请重新输入！"
                                                    << int(MsgInfo) << "FName";
    QTest::newRow("code in other case") << "新客户" << "df-01" << "" << "商户编号【df-01】已经使用，系统不允许有重复的商户编号存在，请重新输入！"
                                        << int(MsgInfo) << "FBianma";
    // Both the name and the code belong to the stored supplier; just the name is reported.
    QTest::newRow("name before code") << "Acme" << "AC" << "" << "商户名称【Acme】已经使用，系统不允许有重复的商户名称存在，请重新输入！"
                                      << int(MsgInfo) << "FName";
    QTest::newRow("rate not a number") << "新客户" << "" << "九五折" << "【商户折扣率】输入错误！" << int(MsgInfo) << "FZHEKOU";
    // The comma is refused both as a decimal sign and as a separator; the rate has to be written
    // 0.95.
    QTest::newRow("rate with separator") << "新客户" << "" << "0,95" << "【商户折扣率】输入错误！" << int(MsgInfo) << "FZHEKOU";
    QTest::newRow("code before rate") << "新客户" << "AC" << "x" << "商户编号【AC】已经使用，系统不允许有重复的商户编号存在，请重新输入！"
                                      << int(MsgInfo) << "FBianma";
    QTest::newRow("a rate passes") << "新客户" << "" << "0.95" << "" << 0 << "";
    // The two blanks count as no code. A stored partner has no code either, so this row would be
    // refused if empty codes were compared.
    QTest::newRow("empty codes are shared") << "新客户" << "  " << "" << "" << 0 << "";
}

void TestCustomerStore::recordChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, rate);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    TestEnv env;
    QVERIFY(save(partner("东方电器厂", "DF-01"), 1));
    QVERIFY(save(partner("Acme", "AC", kSupplierKind), 2));
    // The partner without a code is what the row about shared empty codes is tested against.
    QVERIFY(save(partner("无编号客户"), 1));
    // Counted after the setup, since the class rows and the three partners are in the same table.
    const int rows = CountRows("picuslink", "FItemID");
    TFieldTexts v = partner(name, code);
    v.Set("FZHEKOU", rate);
    const TCheckResult r = SaveCustomer(v, true, 0, 1);
    QCOMPARE(r.ok, message.isEmpty());
    QCOMPARE(r.focus, focus);
    QCOMPARE(env.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A row that passes leaves the message list empty, and first() needs an element.
    if (!message.isEmpty())
        QCOMPARE(env.messages.all.first().icon, icon);
    QCOMPARE(CountRows("picuslink", "FItemID"), rows + (r.ok ? 1 : 0)); // a refusal writes nothing
}

// Three new partners show trimming, defaults and positions; then the first one is edited under
// changed conditions, deleted and saved once more.
void TestCustomerStore::newAndEditedRecord()
{
    TestEnv env;
    // The creation date is taken from this clock, so the expected 2024-05-18 does not depend on
    // the day of the run.
    SetFixedNow(QDateTime(QDate(2024, 5, 18), QTime(9, 30)));
    Data().Exec("insert into picuslink (FItemID, FParentID, FName, FHide, FIndex) values (9, 0, '华南', 0, 3)");
    TFieldTexts v = partner("  东方电器厂 ", " DF-01 ");
    v.Set("faddress", " 广州 ");
    v.Set("fmemo", "第一行\n第二行");
    v.Set("FYEWUYUAN", "张三");
    const int first = save(v, 1);
    const int second = save(partner("南方线缆", "", kSupplierKind), 1);
    const int other = save(partner("华南客户"), 9);
    // Blanks around name, code and address are removed, and the rate that was not given reads 0.0.
    QCOMPARE(row(first, "FParentID||'|'||FName||'|'||FBianma||'|'||faddress||'|'||FZHEKOU||'|'||FTYPE||'|'||fadddate||'|'||FHide||'|'||FIndex"),
             QString("1|东方电器厂|DF-01|广州|0.0|客户|2024-05-18|0|1"));
    QCOMPARE(row(first, "fmemo"), QString("第一行\n第二行"));
    // Customers and suppliers of one class are counted together: the supplier follows the customer
    // at position 1.
    QCOMPARE(row(second, "FTYPE||'|'||FIndex"), QString("供应商|2"));
    QCOMPARE(row(other, "FIndex"), QString("1"));

    // An edit keeps the partner's class, creation date, hide flag and position, even when the
    // list window had another class selected; it saves unchanged without colliding.
    Data().Exec("update picuslink set FHide=1 where FItemID=?", {first});
    // A later day, so that an edit writing the creation date anew would show 2024-06-01.
    SetFixedNow(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    TFieldTexts e = ReadCustomerRecord(first);
    QCOMPARE(e.Value("fbianma"), QString("DF-01"));
    e.Set("FZHEKOU", "0.9");
    e.Set("FTYPE", kSupplierKind);
    e.Set("fphone", "020-1234");
    // Class 9 is passed although the partner belongs to class 1; the comparison below still
    // expects 1.
    QVERIFY(SaveCustomer(e, false, first, 9).ok);
    QCOMPARE(row(first, "FParentID||'|'||FZHEKOU||'|'||FTYPE||'|'||fphone||'|'||fadddate||'|'||FHide||'|'||FIndex"),
             QString("1|0.9|供应商|020-1234|2024-05-18|1|1"));
    QVERIFY(env.messages.all.isEmpty());
    DeleteCustomer(first);
    // An update that finds no row has to throw, as the caller would otherwise take the record for
    // saved; the count after it shows that the row was not inserted again.
    QVERIFY_THROWS_EXCEPTION(DbError, SaveCustomer(e, false, first, 1)); // deleted meanwhile
    QCOMPARE(CountRows("picuslink", "FItemID", "where FItemID=?", {first}), 0);
    QCOMPARE(CustomerGroups(), QStringList{""});
    QCOMPARE(CountRows("picuslink", "FItemID", "where fgroup is null or fhttp is null"), 0); // empty texts are '', never NULL
}

// Goes through the ends of a delete: answered No, refused for a partner in the class, done, and
// refused for the last class. Each step clears the recorded messages first, so the texts compared
// belong to that step.
void TestCustomerStore::classDeleteRefusals()
{
    TestEnv env;
    const int hidden = save(partner("隐藏客户"), 2);
    // A hidden partner blocks the delete like a shown one; otherwise its row would be left
    // pointing to a class that is gone.
    Data().Exec("update picuslink set FHide=1 where FItemID=?", {hidden});

    // No answer has been queued, and the question then counts as answered with No.
    QVERIFY(!DeleteCustomerClass(classRow(2))); // No
    QCOMPARE(env.messages.texts(), QStringList{"确实要删除商户分类【供应商】吗？"});
    QCOMPARE(env.messages.all.first().icon, int(MsgNone));

    env.messages.clear();
    env.messages.answers = {true};
    QVERIFY(!DeleteCustomerClass(classRow(2)));
    QCOMPARE(env.messages.last(), QString("商户分类【供应商】下存在商户名单，不能删除此商户分类！"));

    env.messages.clear();
    env.messages.answers = {true};
    // Class 1 has no partners and class 2 remains, so neither refusal applies.
    QVERIFY(DeleteCustomerClass(classRow(1)));
    QCOMPARE(CountRows("picuslink", "FItemID", "where FItemID=1"), 0);

    // With its partner gone class 2 is empty, which leaves being the last class as the one reason
    // to refuse.
    DeleteCustomer(hidden);
    env.messages.clear();
    env.messages.answers = {true};
    QVERIFY(!DeleteCustomerClass(classRow(2))); // refused after the question, not before
    QCOMPARE(env.messages.texts(),
             (QStringList{"确实要删除商户分类【供应商】吗？", "商户分类必须至少有一个，不能删除最后一个商户分类！"}));
    QCOMPARE(CountRows("picuslink", "FItemID"), 1);
}

// The partner boxes list the shown partners of their kind: no class row, no hidden partner.
void TestCustomerStore::shownPartnerTexts()
{
    TestEnv env;
    Data().Exec("delete from picuslink");
    // The class row carries the customer kind too, so the kind alone would not keep it out.
    // Partners 3 and 6 share the code JIA.
    Data().Exec("insert into picuslink (FItemID, FParentID, FName, FBianma, FTYPE, FHide) values"
                " (1, 0, '客户类', '', '客户', 0), (2, 1, '乙公司', 'YI', '客户', 0), (3, 1, '甲公司', 'JIA', '客户', 0),"
                " (4, 1, '旧客户', 'OLD', '客户', 1), (5, 1, '丙铜业', 'BING', '供应商', 0), (6, 1, '丁公司', 'JIA', '客户', 0)");
    // The test does not depend on the order of the list, so both sides are compared sorted.
    QStringList names = ShownPartnerTexts(kCustomerKind, "fname");
    names.sort();
    QCOMPARE(names, (QStringList{"丁公司", "乙公司", "甲公司"}));
    QStringList codes = ShownPartnerTexts(kCustomerKind, "fbianma");
    codes.sort();
    // JIA is listed once for its two partners, and OLD of the hidden one is missing.
    QCOMPARE(codes, (QStringList{"JIA", "YI"}));
    QCOMPARE(ShownPartnerTexts(kSupplierKind, "fname"), QStringList{"丙铜业"});
    // The field name becomes part of the statement and cannot be bound as an argument, so a text
    // that is no plain column name must throw.
    QVERIFY_THROWS_EXCEPTION(DbError, ShownPartnerTexts(kCustomerKind, "fname from picuslink; --"));
}

// Starts a QCoreApplication without the GUI, so the test runs on a machine without a display.
QTEST_GUILESS_MAIN(TestCustomerStore)
#include "tst_customerstore.moc"
