// Products and product classes without widgets: the new-product defaults, the field checks
// of the editor with their messages and order, the in-use tests, the class numbering and
// names, and the refusals of a class delete.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "masterdata/core/ProductClassStore.h"
#include "masterdata/core/ProductStore.h"
#include "platform/Messages.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

// A product as the editor's boxes hold it: a model, a specification and a unit.
TFieldTexts product(const QString &model, const QString &guige, const QString &unit = QStringLiteral("米"))
{
    TFieldTexts v;
    // Each box is set to an empty text first, so the record has every field of the editor and not
    // just the three filled in below.
    for (const QString &f : ProductBoxFields())
        v.Set(f, QString());
    v.Set("FXinghao", model);
    v.Set("FGuige", guige);
    v.Set("FUnit", unit);
    return v;
}

// Stores the product without calling CheckProduct, so the setup does not depend on the repeat
// setting and raises no question. Gives the id of the new product.
int addProduct(const QString &model, const QString &guige, int classId = 1, const QString &code = {},
               const QString &barcode = {})
{
    TFieldTexts v = product(model, guige);
    v.Set("FBianma", code);
    v.Set("ftiaoma", barcode);
    return SaveProduct(v, true, 0, classId);
}

// Returned as a QVariant so that a test can tell NULL from an empty text and read the photo as
// bytes. A missing product gives an invalid QVariant, which also answers isNull() with true and
// toInt() with 0, so use it with an id known to exist.
QVariant column(int modelId, const QString &field)
{
    QSqlQuery q = Data().Exec("select " + field + " from cqproduct where FModelID=?", {modelId});
    return q.next() ? q.value(0) : QVariant();
}

// A class that does not exist gives an untouched TBases with FClassID 0; the delete test uses this
// to see that a class is gone. The parent is read as well, because top-level classes (parent 0)
// and second-level ones are deleted under different rules.
TBases classRow(int id)
{
    QSqlQuery q = Data().Exec("select FClassID, FParentID, FName from cqproductclass where FClassID=?", {id});
    TBases b;
    if (q.next()) {
        b.FClassID = q.value(0).toInt();
        b.FParentID = q.value(1).toInt();
        b.FName = q.value(2).toString();
    }
    return b;
}

// Compares with regard to letter case, since class names that differ in nothing else may stand
// side by side.
int classIdOf(const QString &name)
{
    return LookupField("cqproductclass", "FClassID", "where FName=? collate binary", {name}).toInt();
}

} // namespace

// Each test builds its own TestEnv and starts without products, which is why ids can be compared
// with fixed numbers such as 1 and 2.
class TestProductStore : public QObject {
    Q_OBJECT
private slots:
    void newProductDefaults();
    void fieldChecks_data();
    void fieldChecks();
    void inUseTests_data();
    void inUseTests();
    void editedProductKeepsItsPlace();
    void classNumbering();
    void classNames();
    void classDeleteRefusals();
    void byBarcode();
};

// Saves three products, two in class 1 and one in class 7, in the order the editor uses:
// CheckProduct first, which may fill in boxes, then SaveProduct with the same record.
void TestProductStore::newProductDefaults()
{
    TestEnv env;
    Data().Exec("insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values (7, 1, '电缆', 0, 1)");
    TFieldTexts v = product("YJV", "3*4");
    // A limit of 0 and an empty one both mean that there is none; each is expected in the table as
    // -1.
    v.Set("FMinStock", "0");
    v.Set("FMaxStock", "");
    v.Set("FSalePrice1", "12.50");
    // The record is passed to be changed: the empty FJIANQTY comes back as 0, as the next
    // comparison shows.
    QVERIFY(CheckProduct(v, true, 0).ok);
    QCOMPARE(v.Value("FJIANQTY"), QString("0")); // the editor shows the "0" it stores
    const int first = SaveProduct(v, true, 0, 1);
    QCOMPARE(first, 1);
    QCOMPARE(column(first, "FClassID").toInt(), 1);
    QCOMPARE(column(first, "FIndex").toInt(), 1);
    QCOMPARE(column(first, "FHide").toInt(), 0);
    QCOMPARE(column(first, "FMinStock").toDouble(), -1.0);
    QCOMPARE(column(first, "FMaxStock").toDouble(), -1.0);
    QCOMPARE(column(first, "FJIANQTY").toDouble(), 0.0);
    QCOMPARE(column(first, "FSalePrice1").toString(), QString("12.50")); // prices stay texts as typed
    // Other than the text columns, the photo of a new product is NULL and not an empty value.
    QVERIFY(column(first, "FPhoto").isNull());
    QCOMPARE(CountRows("cqproduct", "FModelID", "where FBianma is null or FMemo20 is null"), 0); // '', never NULL

    // The id runs over the table, the position within the class.
    TFieldTexts w = product("YJV", "3*6");
    w.Set("FMinStock", "5");
    // The blanks do not stop the check, and the number stored is 200.
    w.Set("FMaxStock", " 200 ");
    w.Set("FJIANQTY", "100");
    QVERIFY(CheckProduct(w, true, 0).ok);
    const int second = SaveProduct(w, true, 0, 1);
    // The third product gets id 3 after 1 and 2, but position 1, being the first in class 7.
    const int third = addProduct("VV", "2*1.5", 7);
    QCOMPARE(second, 2);
    QCOMPARE(third, 3);
    QCOMPARE(column(second, "FIndex").toInt(), 2);
    QCOMPARE(column(third, "FIndex").toInt(), 1);
    QCOMPARE(column(third, "FClassID").toInt(), 7);
    QCOMPARE(column(second, "FMinStock").toDouble(), 5.0);
    QCOMPARE(column(second, "FMaxStock").toDouble(), 200.0);
    QCOMPARE(column(second, "FJIANQTY").toDouble(), 100.0);

    // The row a picker hands on holds every column by name.
    const TFieldTexts row = ReadProductRecord(second);
    QCOMPARE(row.Value("fmodelid"), QString("2"));
    QCOMPARE(row.Value("FGuige"), QString("3*6"));
    QCOMPARE(row.Value("FJIANQTY"), QString("100"));
    // The photo is left out of the record, so saving a record that was read cannot carry it along.
    QVERIFY(!row.Has("FPhoto"));
    // An unknown id is no error here; the caller has to test for an empty record.
    QVERIFY(ReadProductRecord(99).IsEmpty());
    // This product was saved without FName, and the text expected is its model and guige after a
    // leading blank.
    QCOMPARE(ProductLogName(second), QString(" YJV 3*6"));
}

// Each row changes a few boxes of a product that would pass. Where two boxes are wrong, the
// message and the focus belong to the one checked first: model and guige, unit, weight, pieces,
// the prices, then the commission rate.
void TestProductStore::fieldChecks_data()
{
    QTest::addColumn<QStringList>("boxes"); // "field=value" set on top of model YJV, guige 3*4, unit 米
    QTest::addColumn<QString>("message");   // "" when the checks pass
    QTest::addColumn<QString>("focus");

    // The guige is a single blank, which counts as empty; the focus goes to the model although
    // both boxes are at fault.
    QTest::newRow("model and guige empty") << QStringList{"FXinghao=", "FGuige= "} << "【物料型号】和 【规格】必须录入一个！"
                                          << "FXinghao";
    QTest::newRow("guige alone is enough") << QStringList{"FXinghao="} << "" << "";
    QTest::newRow("model alone is enough") << QStringList{"FGuige="} << "" << "";
    QTest::newRow("unit empty") << QStringList{"FUnit=  "} << "必须输入【单位】！" << "FUnit";
    QTest::newRow("model before unit") << QStringList{"FXinghao=", "FGuige=", "FUnit="} << "【物料型号】和 【规格】必须录入一个！"
                                       << "FXinghao";
    QTest::newRow("unit before numbers") << QStringList{"FUnit=", "FWeight=x"} << "必须输入【单位】！" << "FUnit";
    QTest::newRow("weight") << QStringList{"FWeight=1.2kg"} << "【重量】输入错误！" << "FWeight";
    QTest::newRow("weight before pieces") << QStringList{"FWeight=a", "FJIANQTY=b"} << "【重量】输入错误！" << "FWeight";
    QTest::newRow("pieces") << QStringList{"FJIANQTY=十"} << "【件数】输入错误！" << "FJIANQTY";
    // A thousands separator is not accepted, so 1,200 is refused instead of being read as 1200 or
    // 1.2.
    QTest::newRow("factory price with separator") << QStringList{"FFactoryPrice=1,200"} << "【厂价】输入错误！" << "FFactoryPrice";
    QTest::newRow("sale price 3") << QStringList{"FSalePrice3=3.4.5"} << "【销售价3】输入错误！" << "FSalePrice3";
    QTest::newRow("sale price 5 before purchase") << QStringList{"FSalePrice5=x", "FProcurePrice=y"} << "【销售价5】输入错误！"
                                                  << "FSalePrice5";
    QTest::newRow("purchase price") << QStringList{"FProcurePrice=y"} << "【采购进货价】输入错误！" << "FProcurePrice";
    // A sign without digits is not a number. Both prices are wrong here, and the stock price is
    // reported.
    QTest::newRow("stock price before cost") << QStringList{"FStockPrice=-", "FCBPrice=+"} << "【存货价格】输入错误！"
                                             << "FStockPrice";
    QTest::newRow("cost price") << QStringList{"FCBPrice=1 2"} << "【销售成本价】输入错误！" << "FCBPrice";
    QTest::newRow("minimum stock") << QStringList{"FMinStock=少"} << "【最小库存】输入错误！" << "FMinStock";
    QTest::newRow("maximum stock") << QStringList{"FMaxStock=多"} << "【最大库存】输入错误！" << "FMaxStock";
    // A sign, a missing digit before or after the point, surrounding blanks and an exponent are
    // all accepted; a memo box takes any text.
    QTest::newRow("numbers that pass") << QStringList{"FWeight=-0.5", "FJIANQTY=.5", "FFactoryPrice= 12. ",
                                                      "FMinStock=1e2", "FTCL=0.03", "FMemo3=任何"}
                                       << "" << "";
    // The commission rate is a fraction: 1 (all of the amount) at most, and a number.
    QTest::newRow("rate of 1") << QStringList{"FTCL=1"} << "" << "";
    // Typed as a percentage, 3 would mean 300% of the amount. The message repeats the typed value
    // and shows how 3% is written.
    QTest::newRow("rate typed as percent") << QStringList{"FTCL=3"}
                                           << "【提成率】3 大于 1！提成率是小数，0.03 表示 3%，请重新输入。" << "FTCL";
    QTest::newRow("rate just above 1") << QStringList{"FTCL=1.0001"}
                                       << "【提成率】1.0001 大于 1！提成率是小数，0.03 表示 3%，请重新输入。" << "FTCL";
    // Not a number at all, so the message is the input error, but with the hint about fractions
    // that the other boxes do not have.
    QTest::newRow("rate with percent sign") << QStringList{"FTCL=3%"} << "【提成率】输入错误！提成率是小数，0.03 表示 3%。"
                                            << "FTCL";
    // The rate of 5 is too large as well, but the prices are checked before it.
    QTest::newRow("prices before rate") << QStringList{"FTCL=5", "FCBPrice=x"} << "【销售成本价】输入错误！" << "FCBPrice";
}

// Runs the checks for a new product on an empty product table, so the in-use tests find nothing
// and the message comes from the field checks.
void TestProductStore::fieldChecks()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestEnv env;
    TFieldTexts v = product("YJV", "3*4");
    // The text before the first equals sign is the field, all after it the value; "FUnit="
    // therefore empties the box.
    for (const QString &b : boxes)
        v.Set(b.section('=', 0, 0), b.section('=', 1));
    const TCheckResult r = CheckProduct(v, true, 0);
    QCOMPARE(r.ok, message.isEmpty());
    QCOMPARE(r.focus, focus);
    QCOMPARE(env.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(env.messages.all.first().icon, int(MsgInfo));
    QCOMPARE(CountRows("cqproduct", "FModelID"), 0); // checks write nothing
}

// The setting 1 refuses a repeated model and guige, 2 asks and 0 does not test them. They are
// compared joined: AB with C and the stored A with BC both give ABC. The rows with FGuige=9 avoid
// that collision, so that the barcode and the code are reached.
void TestProductStore::inUseTests_data()
{
    QTest::addColumn<QString>("repeatHint"); // SysParas.cprepeathint
    QTest::addColumn<QStringList>("boxes");   // on top of the new product YJV / 3*4
    // The answers for the questions a row raises, in their order; a row that expects a plain
    // refusal or no message has none.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("passes");

    // Stored: "A"/"BC" code "ab" barcode "TM-1"; "yjv"/"3*4" (lower case model).
    QTest::newRow("joined model and guige collide") << "1" << QStringList{"FXinghao=AB", "FGuige=C"} << QList<bool>{}
                                                   << "【物料型号+规格】已经使用，系统不允许有重复的物料型号+规格存在，请重新输入！" << false;
    // The new YJV with 3*4 meets the stored yjv with 3*4.
    QTest::newRow("letter case ignored") << "1" << QStringList{} << QList<bool>{}
                                         << "【物料型号+规格】已经使用，系统不允许有重复的物料型号+规格存在，请重新输入！" << false;
    QTest::newRow("asked, No") << "2" << QStringList{} << QList<bool>{false} << "【物料型号+规格】已经使用，是否继续保存？"
                               << false;
    QTest::newRow("asked, Yes") << "2" << QStringList{} << QList<bool>{true} << "【物料型号+规格】已经使用，是否继续保存？"
                                << true;
    QTest::newRow("not tested") << "0" << QStringList{} << QList<bool>{} << "" << true;
    QTest::newRow("barcode in another case") << "1" << QStringList{"FGuige=9", "ftiaoma=tm-1"} << QList<bool>{}
                                             << "【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！" << false;
    // The code is compared exactly, unlike the barcode: AB may be used beside the stored ab.
    QTest::newRow("code in another case passes") << "1" << QStringList{"FGuige=9", "FBianma=AB"} << QList<bool>{} << ""
                                                 << true;
    QTest::newRow("same code") << "1" << QStringList{"FGuige=9", "FBianma=ab"} << QList<bool>{}
                               << "【物料编码】已经使用，请重新输入！" << false;
    QTest::newRow("barcode before code") << "1" << QStringList{"FGuige=9", "ftiaoma=TM-1", "FBianma=ab"} << QList<bool>{}
                                         << "【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！" << false;
    // The stored yjv product has neither code nor barcode, so it would collide with this one if
    // empty texts were compared.
    QTest::newRow("empty code and barcode are shared") << "1" << QStringList{"FGuige=9"} << QList<bool>{} << "" << true;
}

void TestProductStore::inUseTests()
{
    QFETCH(QString, repeatHint);
    QFETCH(QStringList, boxes);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    QFETCH(bool, passes);
    TestEnv env;
    // CheckProduct reads this setting, so it has to be set before the check runs.
    SysParas.cprepeathint = repeatHint;
    // These two are the stored products the data rows refer to; just the first has a code and a
    // barcode.
    addProduct("A", "BC", 1, "ab", "TM-1");
    addProduct("yjv", "3*4");
    TFieldTexts v = product("YJV", "3*4");
    for (const QString &b : boxes)
        v.Set(b.section('=', 0, 0), b.section('=', 1));
    for (bool a : answers)
        env.messages.answers.push_back(a);
    const TCheckResult r = CheckProduct(v, true, 0);
    // A question answered with Yes passes and still leaves a message, so the result cannot be
    // derived from the message as in fieldChecks.
    QCOMPARE(r.ok, passes);
    QCOMPARE(env.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

// Follows one product of class 7 through an edit: what is not in the boxes must survive, its own
// row is no duplicate, and a save after its deletion fails.
void TestProductStore::editedProductKeepsItsPlace()
{
    TestEnv env;
    // Repeats are refused without a question, so the checks below need no queued answer.
    SysParas.cprepeathint = "1";
    Data().Exec("insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values (7, 1, '电缆', 0, 1)");
    const int id = addProduct("YJV", "3*4", 7, "C-1", "TM-1");
    addProduct("YJV", "3*6", 7);
    // Neither value is a default, so an edit that reset the hide flag or the photo would be
    // noticed.
    Data().Exec("update cqproduct set FHide=1, FPhoto=x'FFD8' where FModelID=?", {id});

    // Saved unchanged, a product never collides with itself.
    TFieldTexts v = ReadProductRecord(id);
    QVERIFY(CheckProduct(v, false, id).ok);
    v.Set("FName", "交联电缆");
    v.Set("FMaxStock", "0");
    // The last argument is class 1, which counts for new products only; the product stays in class
    // 7 at position 1.
    QCOMPARE(SaveProduct(v, false, id, 1), id); // opened from another class: not moved
    QCOMPARE(column(id, "FClassID").toInt(), 7);
    QCOMPARE(column(id, "FIndex").toInt(), 1);
    QCOMPARE(column(id, "FHide").toInt(), 1);
    // The record that was saved has no FPhoto, so the save must leave that column alone and not
    // empty it.
    QCOMPARE(column(id, "FPhoto").toByteArray(), QByteArray("\xFF\xD8"));
    QCOMPARE(column(id, "FName").toString(), QString("交联电缆"));
    // The default for a limit of 0 holds for an edit as for a new product.
    QCOMPARE(column(id, "FMaxStock").toDouble(), -1.0);

    // Editing into another product's model and specification collides.
    v.Set("FGuige", "3*6");
    // YJV with 3*6 is the second product of the setup. The id passed exempts the edited row alone.
    QVERIFY(!CheckProduct(v, false, id).ok);
    // A product deleted meanwhile is not saved (and not said to be).
    DeleteProduct(id);
    // Back to its own guige, so that the missing row is the only thing in the way of the save.
    v.Set("FGuige", "3*4");
    QVERIFY_THROWS_EXCEPTION(DbError, SaveProduct(v, false, id, 7));
    // The one product left is the second; the failed save did not insert the deleted one again.
    QCOMPARE(CountRows("cqproduct", "FModelID"), 1);
}

// Builds a small tree from an empty table and compares all of it in one text, each class as
// id:parent:position:hidden. Then one class is moved.
void TestProductStore::classNumbering()
{
    TestEnv env;
    Data().Exec("delete from cqproductclass");
    // The first class in an empty table gets id 1 and position 1.
    QVERIFY(SaveProductTopClass(true, 0, "  电线 ").ok);
    QCOMPARE(classRow(1).FName, QString("电线"));
    QCOMPARE(LookupField("cqproductclass", "FIndex", "where FClassID=1"), QString("1"));
    QVERIFY(SaveProductSubClass(true, 0, "BV线", 1).ok);
    QVERIFY(SaveProductTopClass(true, 0, "电缆").ok);
    // The parent 3 is the id 电缆 has just received, after 电线 with 1 and BV线 with 2.
    QVERIFY(SaveProductSubClass(true, 0, "YJV", 3).ok);
    QVERIFY(SaveProductSubClass(true, 0, "RVV线", 1).ok);
    // Ids run over the table; positions among the siblings.
    QCOMPARE(QueryFirstValue("select group_concat(FClassID||':'||FParentID||':'||FIndex||':'||FHide, ' ') from "
                             "(select * from cqproductclass order by FClassID)"),
             QString("1:0:1:0 2:1:1:0 3:0:2:0 4:3:1:0 5:1:2:0"));

    // Moving a second-level class under another top-level class keeps its position, and
    // takes its products along.
    const int product = addProduct("BV", "1.5", 2);
    // Class 2 goes from parent 1 to parent 3 and keeps position 1, which YJV has there already;
    // positions are therefore not unique among siblings after a move.
    QVERIFY(SaveProductSubClass(false, 2, "BV线", 3).ok);
    QCOMPARE(QueryFirstValue("select FParentID||':'||FIndex from cqproductclass where FClassID=2"), QString("3:1"));
    // The product refers to its class by id alone, so a move needs no change to the product rows.
    QCOMPARE(column(product, "FClassID").toInt(), 2);
    QVERIFY(env.messages.all.isEmpty());
}

// Top-level and second-level names are two separate sets, each compared with regard to letter
// case. A second-level name has to be unique under all parents, not just its own.
void TestProductStore::classNames()
{
    TestEnv env;
    QVERIFY(SaveProductTopClass(true, 0, "电线").ok);    // 2
    QVERIFY(SaveProductSubClass(true, 0, "BV", 1).ok);  // 3
    env.messages.clear();

    // The two saves take different arguments, so each case holds its call as a function that runs
    // in the loop and not while the table is built.
    struct Case {
        const char *what;
        std::function<TCheckResult()> save;
        const char *message;
        const char *focus;
    };
    // The order counts: names that pass are stored and remain for the cases after them. To begin
    // with there are 默认分类 with id 1, 电线 with id 2 and the second-level BV with id 3.
    const Case cases[] = {
        {"empty top", [] { return SaveProductTopClass(true, 0, "  "); }, "必须输入【大类名称】！", "edClass"},
        {"top in use", [] { return SaveProductTopClass(true, 0, "电线"); }, "【大类名称】已经使用，请重新输入！", "edClass"},
        {"top in use on edit", [] { return SaveProductTopClass(false, 1, "电线"); }, "【大类名称】已经使用，请重新输入！",
         "edClass"},
        {"top in other case", [] { return SaveProductTopClass(true, 0, "Bv"); }, "", ""},
        {"top as a sub's name", [] { return SaveProductTopClass(true, 0, "BV"); }, "", ""},
        {"top renamed to itself", [] { return SaveProductTopClass(false, 2, "电线"); }, "", ""},
        {"empty sub", [] { return SaveProductSubClass(true, 0, "", 1); }, "必须输入【物料分类】！", "edModel"},
        {"sub without parent", [] { return SaveProductSubClass(true, 0, "VV", 0); }, "必须选择【物料大类】！", "tvproduct"},
        {"sub in use under another parent", [] { return SaveProductSubClass(true, 0, "BV", 2); },
         "【物料分类】已经使用，请重新输入！", "edModel"},
        {"sub in other case", [] { return SaveProductSubClass(true, 0, "bv", 2); }, "", ""},
        {"sub renamed to itself", [] { return SaveProductSubClass(false, 3, "BV", 1); }, "", ""},
    };
    for (const Case &c : cases) {
        env.messages.clear();
        const TCheckResult r = c.save();
        // The cases share one test function, so the failure text has to name the case.
        QVERIFY2(r.ok == (QString::fromUtf8(c.message).isEmpty()), c.what);
        QCOMPARE(r.focus, QString::fromLatin1(c.focus));
        QCOMPARE(env.messages.texts(), QString::fromUtf8(c.message).isEmpty() ? QStringList()
                                                                               : QStringList{QString::fromUtf8(c.message)});
    }
    QCOMPARE(CountRows("cqproductclass", "FClassID"), 6); // 默认分类, 电线, BV, Bv, BV (top), bv
}

// Goes from the bottom of the tree to the top: a class with products, one with subclasses, an
// empty one and the last top-level class. One Yes is queued for each delete, as a refusal is a
// message and needs no answer.
void TestProductStore::classDeleteRefusals()
{
    TestEnv env;
    QVERIFY(SaveProductSubClass(true, 0, "BV", 1).ok);       // 2 under 默认分类
    QVERIFY(SaveProductSubClass(true, 0, "RVV", 1).ok);      // 3
    const int hidden = addProduct("BV", "1.5", 2);
    // The hidden product has to count, or its class could be deleted from under it.
    Data().Exec("update cqproduct set FHide=1 where FModelID=?", {hidden});
    const TProductClassDeleteTexts &lib = LibraryClassDeleteTexts();

    // No: nothing asked further, nothing deleted.
    QVERIFY(!DeleteProductClass(classRow(3), lib));
    // The question is the only message; whether the class may go is tested after a Yes.
    QCOMPARE(env.messages.texts(), QStringList{"确实要删除分类【RVV】吗？"});

    // A second-level class with (hidden) products.
    env.messages.clear();
    env.messages.answers = {true};
    QVERIFY(!DeleteProductClass(classRow(2), lib));
    QCOMPARE(env.messages.texts(), (QStringList{"确实要删除分类【BV】吗？", "物料分类【BV】下存在物料规格，不能删除此物料分类！"}));

    // A top-level class with second-level classes.
    env.messages.clear();
    env.messages.answers = {true};
    // Class 1 has parent 0, so the texts speak of a 大类, and its subclasses are what blocks the
    // delete.
    QVERIFY(!DeleteProductClass(classRow(1), lib));
    QCOMPARE(env.messages.texts(),
             (QStringList{"确实要删除大类【默认分类】吗？", "物料大类【默认分类】下存在物料分类，不能删除此物料大类！"}));

    // An empty second-level class goes.
    env.messages.clear();
    env.messages.answers = {true};
    QVERIFY(DeleteProductClass(classRow(3), lib));
    // classRow finds no row and hands back an empty class.
    QCOMPARE(classRow(3).FClassID, 0);

    // The only top-level class stays, once it is empty; the picker has no such refusal.
    Data().Exec("delete from cqproduct");
    // Removes what blocked class 1 before, so that the refusal below can come from its being the
    // last one.
    Data().Exec("delete from cqproductclass where FParentID<>0");
    env.messages.clear();
    env.messages.answers = {true};
    QVERIFY(!DeleteProductClass(classRow(1), lib));
    QCOMPARE(env.messages.last(), QString("物料大类必须至少有一个，不能删除最后一个物料大类！"));
    QVERIFY(SaveProductTopClass(true, 0, "电缆").ok);
    env.messages.clear();
    env.messages.answers = {true};
    QVERIFY(DeleteProductClass(classRow(1), lib)); // with a second top-level class it goes
    env.messages.clear();
    env.messages.answers = {true};
    // Looked up by name, since the id of the new class depends on the ids in use when it was
    // saved.
    const TBases last = classRow(classIdOf("电缆"));
    // The same class that the library texts would refuse as the last one is deleted with the
    // picker's texts, so the choice of texts also decides on that rule.
    QVERIFY(DeleteProductClass(last, PickerClassDeleteTexts()));
    QCOMPARE(env.messages.texts(), QStringList{"确实要删除产品大类【电缆】吗？"});
    // Nothing is left, which shows that the picker may empty the class table.
    QCOMPARE(CountRows("cqproductclass", "FClassID"), 0);
}

// The barcode has to match as a whole: the beginning 690 of a stored code finds nothing, which is
// reported as id 0.
void TestProductStore::byBarcode()
{
    TestEnv env;
    // The ids are given here and do not start at 1, so the result 7 must come from the row and not
    // from a count.
    Data().Exec("insert into cqproduct (FModelID, FClassID, FName, ftiaoma) values (7, 1, '铜芯线', '6901234'), (8, 1, '护套线', '')");
    QCOMPARE(ProductIdByBarcode("6901234"), 7);
    QCOMPARE(ProductIdByBarcode("690"), 0);
}

QTEST_GUILESS_MAIN(TestProductStore)
#include "tst_productstore.moc"
