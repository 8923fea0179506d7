// What the line-bill forms read beside a bill's rows, without widgets: the cell lists by
// column, list switch and line, the texts typed before into a header column, the stored
// status an edit depends on and the print query of a kind without print view.
#include "TestEnv.h"
#include "bills/core/LineFormStore.h"
#include "core/uniFunction.h"
#include "core/uniFunctionParams.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

// The looked-up pointer is dereferenced unchecked, so only ids present in the kind table may be
// passed.
const LineBillKind &kindOf(int id) { return *FindLineBillKind(id); }

// Products 2 and 3 share the name a线, products 2 and 5 the model BVR, so a list that kept repeats
// would show. The names are stored as b, a, a, 护套, d but expected as a, b, d, 护套, which tells a
// sorted list from one in stored order.
void products()
{
    // id, name, model, spec
    const char *rows[][4] = {{"1", "b线", "BV", "2.5"}, {"2", "a线", "BVR", "1.5"}, {"3", "a线", "BVV", "4"},
                             {"4", "护套", "RVV", "1.5"}, {"5", "d线", "BVR", "2.5"}};
    for (const auto &r : rows)
        Data().Exec(QStringLiteral("insert into cqproduct (FModelID, FClassID, FName, FXinghao, FGuige) values (?, 1, ?, ?, ?)"),
                    {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3])});
}

// Delivery-note lines: name, model, spec, company, remark (in the order stored).
void saleLines()
{
    // The third model differs from the first only in letter case, the second line has an empty
    // company and remark, and 乙厂 and 加急 come twice. The lists expected in cellLists_data depend on
    // these details, so a change here changes them too.
    const char *rows[][5] = {{"z线", "YJV", "3*4", "乙厂", "加急"}, {"b线", "BV", "6", "", ""}, {"z线", "yjv", "3*6", "甲厂", "加急"},
                             {"c线", "KVV", "2", "乙厂", "送到门口"}};
    // Counted up before use, so the notes get the ids 1 to 4; editRefusalByStoredStatus relies on
    // 1 and 2 existing and on 99 being free.
    int id = 0;
    for (const auto &r : rows)
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, FName, FXinghao, FGuige, fcompany,"
                                   " fdescription) values (?, 1, 1, ?, ?, ?, ?, ?)"),
                    {++id, QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                     QString::fromUtf8(r[3]), QString::fromUtf8(r[4])});
}

} // namespace

class TestLineFormStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Qt Test runs this before each test function and again before each data row, so a row's
    // changes to the data do not reach the next one. The environment has to exist before the
    // parameters are read and the rows inserted.
    void init()
    {
        env = std::make_unique<TestEnv>();
        LoadSystemParameters();
        products();
        saleLines();
    }
    void cleanup() { env.reset(); }

    void cellLists_data()
    {
        QTest::addColumn<QString>("listSwitch"); // the delivery note's xsdqslzy
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("remarks");
        QTest::addColumn<QString>("remarkSwitch"); // REMSALEMEMO
        QTest::addColumn<QString>("items");        // joined by "|"

        QTest::newRow("names of the products") << "1" << "FName" << "" << "" << false << "0" << "a线|b线|d线|护套";
        // The blanks and small letters around the field name check that it is trimmed and matched
        // without regard to case.
        QTest::newRow("names of earlier notes") << "2" << " fname " << "" << "" << false << "0" << "b线|c线|z线";
        QTest::newRow("no source, no names") << "0" << "FNAME" << "" << "" << false << "0" << "";
        QTest::newRow("every model") << "1" << "FXinghao" << "" << "" << false << "0" << "BV|BVR|BVV|RVV";
        // Part of a name is enough: "a" finds both a线 products and so their two models.
        QTest::newRow("models of the line's name") << "1" << "FXINGHAO" << "a" << "" << false << "0" << "BVR|BVV";
        QTest::newRow("specifications of the line's model, letter case ignored")
            << "1" << "FGUIGE" << "" << "bvr" << false << "0" << "1.5|2.5";
        QTest::newRow("specifications of earlier notes' model") << "2" << "FGUIGE" << "" << "YJV" << false << "0"
                                                                << "3*4|3*6";
        QTest::newRow("specifications of earlier notes' model, letter case ignored")
            << "2" << "FGUIGE" << "" << "yjv" << false << "0" << "3*4|3*6";
        QTest::newRow("units in their order, whatever the source") << "0" << "FUNIT2" << "" << "" << false << "0"
                                                                   << "米|M|KM|公里|千米|扎";
        // Stored order, not sorted: 乙厂, the empty company of note 2, then 甲厂; the second 乙厂 is
        // dropped. The empty value stays as an entry of its own, hence the double bar.
        QTest::newRow("companies as stored") << "0" << "fcompany" << "" << "" << false << "0" << "乙厂||甲厂";
        // Unlike the companies, remarks come sorted: the empty one leads although note 1 with 加急
        // is stored before it. Both the form's flag and the switch must be on, as the next two
        // rows show.
        QTest::newRow("earlier remarks") << "0" << "FDescription" << "" << "" << true << "1" << "|加急|送到门口";
        QTest::newRow("remarks not offered by the form") << "0" << "FDescription" << "" << "" << false << "1" << "";
        QTest::newRow("remarks switched off") << "0" << "FDescription" << "" << "" << true << "0" << "";
        QTest::newRow("a quantity has no list") << "1" << "FQty" << "" << "" << false << "1" << "";
    }
    void cellLists()
    {
        QFETCH(QString, listSwitch);
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(bool, remarks);
        QFETCH(QString, remarkSwitch);
        QFETCH(QString, items);
        SysParas.xsdqslzy = listSwitch;
        SysParas.REMSALEMEMO = remarkSwitch;
        const QStringList got = LineCellList(kindOf(BillKindId::SaleBill), {field, name, model, remarks});
        QCOMPARE(got.join(QLatin1Char('|')), items);
        // Joining gives "" both for no items and for a single empty item; comparing the emptiness
        // tells the two apart.
        QCOMPARE(got.isEmpty(), items.isEmpty());
    }

    // Each non-empty value once, in the order stored (not sorted); program text only.
    void earlierTexts()
    {
        // Row 4 has another ftype and its 阿李 is still expected, so the texts are gathered over the
        // whole table and not per kind.
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, fjingshou) values"
                                   " (1, 1, 1, '老张'), (2, 1, 1, ''), (3, 1, 1, NULL), (4, 1, 2, '阿李'), (5, 1, 1, '老张')"));
        QCOMPARE(EarlierTexts(QStringLiteral("cqstockbill"), QStringLiteral("fjingshou")),
                 (QStringList{QStringLiteral("老张"), QStringLiteral("阿李")}));
        // The column name becomes part of the statement, so a text that is more than a name has to
        // end in DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, EarlierTexts(QStringLiteral("cqstockbill"), QStringLiteral("fjingshou from x;")));
    }

    void editRefusalByStoredStatus()
    {
        Data().Exec(QStringLiteral("update cqsalebill set FBillStatus='已审核' where FInterID=1"));
        Data().Exec(QStringLiteral("update cqsalebill set FBillStatus='未审核' where FInterID=2"));
        const LineBillKind &note = kindOf(BillKindId::SaleBill);
        QCOMPARE(StoredEditRefusal(note, QStringLiteral("1")), note.EditRefusal(QStringLiteral("已审核")));
        // Without this check the comparison above would also hold if both sides were empty.
        QVERIFY(!StoredEditRefusal(note, QStringLiteral("1")).isEmpty());
        QCOMPARE(StoredEditRefusal(note, QStringLiteral("2")), QString());
        // A bill that is not stored has no status to refuse by, so the answer is empty.
        QCOMPARE(StoredEditRefusal(note, QStringLiteral("99")), QString());
    }

    void printQuery()
    {
        QCOMPARE(LineBillPrintQuery(kindOf(BillKindId::SaleBill), QStringLiteral("1")), QString()); // its views
        // The doubled quote is SQL escaping: the stored value is 甲'厂. The query expected below
        // must double it again, because the value is written into the statement as a literal, with
        // the parameter's name as column title.
        Data().Exec(QStringLiteral("insert into cqprintpara (FName, FValue) values ('公司', '甲''厂')"));
        const QString q = LineBillPrintQuery(kindOf(BillKindId::Purchase), QStringLiteral("7"));
        QCOMPARE(q, QStringLiteral("select '' as 空白内容,'甲''厂' as \"公司\", * from cqcgbill where FInterID=7"));
        // An id that is no number reads as 0: nothing but a number reaches the statement.
        QVERIFY(LineBillPrintQuery(kindOf(BillKindId::Purchase), QStringLiteral("7 or 1=1")).endsWith(" FInterID=0"));
    }
};

QTEST_GUILESS_MAIN(TestLineFormStore)
#include "tst_lineformstore.moc"
