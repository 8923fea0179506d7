// A contact's photo and name as the contact dialog and the contacts window read them,
// without any widget.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "masterdata/core/ContactStore.h"
#include <QFile>
#include <QtTest>

using namespace norix;

class TestContactStore : public QObject {
    Q_OBJECT
private slots:
    void photoAndName();
    void editKeepsItsClass();
};

// A contact found through a search is saved while another class is selected in the tree:
// it stays in its own class.
void TestContactStore::editKeepsItsClass()
{
    test::TestEnv env;
    Data().Exec("insert into piperlink (FItemID, FParentID, FName, FHide, FIndex) values (501, 0, '甲组', 0, 1), (502, 0, '乙组', 0, 2)");
    TFieldTexts values;
    values.Set("fname", "张三");
    int id = 0;
    QVERIFY(SaveContact(values, true, 0, 501, &id).ok);
    values.Set("fmobile", "13800000000");
    QVERIFY(SaveContact(values, false, id, 502).ok);
    QCOMPARE(QueryFirstValue("select FParentID || '|' || fmobile from piperlink where FItemID=?", {id}),
             QString("501|13800000000"));
}

// A photo stored from a file, written to the cache file, cleared; the name the log gives.
void TestContactStore::photoAndName()
{
    test::TestEnv env;
    TFieldTexts values;
    values.Set("fname", "李四");
    int id = 0;
    QVERIFY(SaveContact(values, true, 0, 1, &id).ok);
    QCOMPARE(RecordName("piperlink", id), QString("李四"));
    QCOMPARE(RecordName("piperlink", id + 1), QString());
    QVERIFY(!ContactHasPhoto(id));

    const QString file = env.folder() + "face.jpg";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xD8 photo");
    f.close();
    QVERIFY(StoreContactPhoto(id, file));
    QVERIFY(!StoreContactPhoto(id, env.folder() + "missing.jpg"));
    QVERIFY(ContactHasPhoto(id));
    const QString cache = ContactPhotoCacheFile();
    QVERIFY(ExtractContactPhoto(id, cache));
    QFile c(cache);
    QVERIFY(c.open(QIODevice::ReadOnly));
    QCOMPARE(c.readAll(), QByteArray("\xFF\xD8 photo"));
    c.close();

    ClearContactPhoto(id);
    QVERIFY(!ContactHasPhoto(id));
    QVERIFY(!ExtractContactPhoto(id, cache));
    QVERIFY(!QFile::exists(cache));
}

QTEST_GUILESS_MAIN(TestContactStore)
#include "tst_contactstore.moc"
