// Company documents without widgets: class names and refusals, viewing lists in the class
// listing and in the search, a file stored and written out byte for byte, stored file names
// that try to leave their folder, and failures that are reported instead of claimed done.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "documents/core/DocumentStore.h"
#include "platform/Clock.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

int addClerk(const QString &name)
{
    Data().Exec("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values (?, '', 1, 0)", {name});
    return LookupField("cq_user", "FUserID", "where FUserName=?", {name}).toInt();
}

void signIn(int userId, bool admin)
{
    SysParas.UserID = QString::number(userId);
    SysParas.UserName = admin ? "admin" : LookupField("cq_user", "FUserName", "where FUserID=?", {userId});
    SysParas.IfAdmin = admin ? "1" : "0";
}

int classId(const QString &name)
{
    return LookupField("cq_doc_doc_class", "FClassID", "where FName=? collate binary", {name}).toInt();
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int addDocument(const QString &name, int cls, const QString &file)
{
    int id = 0;
    return SaveDocument(true, 0, cls, name, file, "说明", &id).ok ? id : 0;
}

QStringList names(const QList<TDocRow> &rows)
{
    QStringList out;
    for (const TDocRow &r : rows)
        out << r.FName;
    return out;
}

} // namespace

class TestDocumentStore : public QObject {
    Q_OBJECT
private slots:
    void classNames();
    void classDeleteRefusals();
    void viewingRights();
    void storeAndExtract();
    void documentRefusals();
    void safeFileNames_data();
    void safeFileNames();
    void writeFailureReported();
    void dialogReads();
};

void TestDocumentStore::classNames()
{
    TestEnv env;
    signIn(1, true);
    QVERIFY(SaveDocTopClass(true, 0, " 合同 ").ok);
    QVERIFY(SaveDocTopClass(true, 0, "图纸").ok);
    const int contracts = classId("合同");
    QCOMPARE(QueryFirstValue("select FParentID||'/'||FIndex||'/'||ifnull(FPermission,'') from cq_doc_doc_class where FClassID=?", {contracts}),
             QString("0/1/")); // open to every user
    QCOMPARE(LookupField("cq_doc_doc_class", "FIndex", "where FName='图纸'"), QString("2"));

    // exact names: a clash is refused, a different letter case is not
    QVERIFY(!SaveDocTopClass(true, 0, "合同").ok);
    QCOMPARE(env.messages.last(), QString("【大类名称】已经使用，请重新输入！"));
    QVERIFY(!SaveDocTopClass(true, 0, "  ").ok);
    QCOMPARE(env.messages.last(), QString("必须输入【大类名称】！"));
    QVERIFY(SaveDocTopClass(true, 0, "Price").ok);
    QVERIFY(SaveDocTopClass(true, 0, "price").ok);
    QVERIFY(SaveDocTopClass(false, contracts, "合同").ok); // an edit keeps its own name

    // second level: unique per parent only; may bear a top-level name
    QVERIFY(!SaveDocSubClass(true, 0, "销售", 0).ok);
    QCOMPARE(env.messages.last(), QString("必须选择【文档大类】！"));
    QVERIFY(SaveDocSubClass(true, 0, "销售", contracts).ok);
    QVERIFY(!SaveDocSubClass(true, 0, "销售", contracts).ok);
    QCOMPARE(env.messages.last(), QString("【文档分类】已经使用，请重新输入！"));
    QVERIFY(SaveDocSubClass(true, 0, "销售", classId("图纸")).ok);
    QVERIFY(SaveDocSubClass(true, 0, "图纸", contracts).ok);

    // moving a second-level class takes its documents with it and keeps its FIndex
    const int sub = LookupField("cq_doc_doc_class", "FClassID", "where FName='图纸' and FParentID=?", {contracts}).toInt();
    const QString index = LookupField("cq_doc_doc_class", "FIndex", "where FClassID=?", {sub});
    QVERIFY(SaveDocSubClass(false, sub, "旧图纸", classId("Price")).ok);
    QCOMPARE(QueryFirstValue("select FName||'/'||FParentID||'/'||FIndex from cq_doc_doc_class where FClassID=?", {sub}),
             QString("旧图纸/%1/%2").arg(classId("Price")).arg(index));
}

void TestDocumentStore::classDeleteRefusals()
{
    TestEnv env;
    signIn(1, true);
    QVERIFY(SaveDocTopClass(true, 0, "合同").ok);
    const int top = classId("合同");
    QVERIFY(SaveDocSubClass(true, 0, "销售合同", top).ok);
    const int sub = classId("销售合同");
    const QString file = writeFile(env.folder() + "a.txt", "abc");
    QVERIFY(addDocument("合同一", sub, file) > 0);

    TBases topNode;
    topNode.FClassID = top;
    topNode.FName = "合同";
    TBases subNode;
    subNode.FClassID = sub;
    subNode.FParentID = top;
    subNode.FName = "销售合同";
    env.messages.answers = {false};
    QVERIFY(!DeleteDocClass(subNode));
    QCOMPARE(env.messages.last(), QString("确实要删除公司文档分类【销售合同】吗？"));
    env.messages.answers = {true};
    QVERIFY(!DeleteDocClass(topNode));
    QCOMPARE(env.messages.texts().mid(1), QStringList({"确实要删除公司文档大类【合同】吗？",
                                                       "公司文档大类【合同】下存在公司文档分类，不能删除此公司文档大类！"}));
    env.messages.answers = {true};
    QVERIFY(!DeleteDocClass(subNode));
    QCOMPARE(env.messages.last(), QString("公司文档分类【销售合同】下存在公司文档文件，不能删除此公司文档分类！"));
    DeleteDocument(LookupField("cq_doc_doc", "FItemID", "where FName='合同一'").toInt());
    env.messages.answers = {true, true};
    QVERIFY(DeleteDocClass(subNode));
    QVERIFY(DeleteDocClass(topNode));
    QCOMPARE(CountRows("cq_doc_doc_class", "FClassID"), 0);
}

// A class's viewing list lets its users (and administrators) see its documents, in the
// class listing and in the search; an empty list opens the class to all; a second-level
// class has its own list.
void TestDocumentStore::viewingRights()
{
    TestEnv env;
    const int li = addClerk("李四");
    const int wang = addClerk("王五");
    signIn(1, true);
    QVERIFY(SaveDocTopClass(true, 0, "合同").ok);
    QVERIFY(SaveDocTopClass(true, 0, "价格表").ok);
    const int contracts = classId("合同");
    const int prices = classId("价格表");
    QVERIFY(SaveDocSubClass(true, 0, "采购合同", contracts).ok);
    const int purchase = classId("采购合同");
    const QString file = writeFile(env.folder() + "a.txt", "abc");
    QVERIFY(addDocument("销售合同 2024", contracts, file));
    QVERIFY(addDocument("采购合同 2024", purchase, file));
    QVERIFY(addDocument("价格表 2024", prices, file));
    SaveClassViewers(contracts, {li});
    SaveClassViewers(purchase, {wang, li});
    QCOMPARE(LookupField("cq_doc_doc_class", "FPermission", "where FClassID=?", {purchase}), QString("%1,%2").arg(wang).arg(li));

    // the viewing list shows only listable users; an administrator named in it is dropped
    Data().Exec("update cq_user set FIfAdmin=1 where FUserID=?", {wang});
    QCOMPARE(ClassViewers(purchase).size(), 1);
    QCOMPARE(ClassViewers(purchase).first().name, QString("李四"));
    QCOMPARE(DocListableUsers().size(), 1);
    Data().Exec("update cq_user set FIfAdmin=0 where FUserID=?", {wang});

    signIn(li, false);
    QVERIFY(MayViewClass(contracts));
    QVERIFY(MayViewClass(purchase));
    QVERIFY(MayViewClass(prices));
    QCOMPARE(names(SearchDocuments("2024")), QStringList({"销售合同 2024", "采购合同 2024", "价格表 2024"}));

    signIn(wang, false);
    QVERIFY(!MayViewClass(contracts)); // on the list of the second-level class only
    QVERIFY(MayViewClass(purchase));
    QCOMPARE(names(SearchDocuments("2024")), QStringList({"采购合同 2024", "价格表 2024"}));
    QCOMPARE(names(SearchDocuments("合同  2024")), QStringList({"采购合同 2024"}));
    QCOMPARE(names(ClassDocuments(purchase)), QStringList({"采购合同 2024"})); // only its own documents

    // an id that only contains the user's id is not the user's id
    SaveClassViewers(contracts, {wang * 10 + wang});
    QVERIFY(!MayViewClass(contracts));
    // an emptied list opens the class again
    SaveClassViewers(contracts, {});
    QCOMPARE(LookupField("cq_doc_doc_class", "FPermission", "where FClassID=?", {contracts}), QString(""));
    QVERIFY(MayViewClass(contracts));

    signIn(1, true);
    SaveClassViewers(contracts, {li});
    QVERIFY(MayViewClass(contracts));
    QCOMPARE(SearchDocuments("2024").size(), 3);
    QVERIFY(SearchDocuments("   ").isEmpty());
}

void TestDocumentStore::storeAndExtract()
{
    TestEnv env;
    signIn(1, true);
    SetFixedNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    QVERIFY(SaveDocTopClass(true, 0, "图纸").ok);
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i * 7 % 256));
    QDir().mkpath(env.folder() + "src");
    const QString file = writeFile(env.folder() + "src/线材图.bin", bytes);
    const int id = addDocument("线材图", classId("图纸"), file);
    QVERIFY(id > 0);
    QCOMPARE(QueryFirstValue("select FFileName||'|'||FCreateMan||'|'||FCreateDate||'|'||FDescription from cq_doc_doc where FItemID=?", {id}),
             QString("线材图.bin|admin|2024-03-05 14:07:09|说明"));

    const QString path = ExtractDocument(id, env.folder() + "tmp");
    QCOMPARE(path, env.folder() + "tmp/线材图.bin");
    QCOMPARE(readFile(path), bytes);
    // written again over an older copy
    QVERIFY(writeFile(path, "old") == path);
    QCOMPARE(readFile(ExtractDocument(id, env.folder() + "tmp")), bytes);

    // an upload replaces content and file name; an empty file is stored as an empty file
    const QString empty = writeFile(env.folder() + "src/empty.htm", QByteArray());
    StoreDocumentFile(id, empty);
    const TDocFile f = ReadDocumentFile(id);
    QVERIFY(f.hasContent);
    QCOMPARE(f.fileName, QString("empty.htm"));
    QCOMPARE(f.content.size(), 0);

    // a document without a stored file gives no copy
    Data().Exec("update cq_doc_doc set FContent=null where FItemID=?", {id});
    QCOMPARE(ExtractDocument(id, env.folder() + "tmp"), QString());
    QCOMPARE(ExtractDocument(id + 100, env.folder() + "tmp"), QString());
    SetFixedNow({});
}

void TestDocumentStore::documentRefusals()
{
    TestEnv env;
    signIn(1, true);
    QVERIFY(SaveDocTopClass(true, 0, "合同").ok);
    const int cls = classId("合同");
    const QString file = writeFile(env.folder() + "a.doc", "x");
    const int id = addDocument("Contract A", cls, file);
    QVERIFY(id > 0);

    struct Case {
        bool isNew;
        QString name;
        QString file;
        QString message;
        QString focus;
    };
    const QList<Case> cases = {
        {true, " ", file, "必须输入【文档名称】！", "edname"},
        {true, "contract a", file, "【文档名称】已经使用，请重新输入！", "edname"},
        {true, "Contract B", env.folder() + "missing.doc", "文件不存在，请重新选择！", "edfilename"},
        {true, "Contract B", env.folder(), "文件不存在，请重新选择！", "edfilename"},
    };
    for (const Case &c : cases) {
        env.messages.clear();
        const TCheckResult r = SaveDocument(c.isNew, 0, cls, c.name, c.file, {});
        QVERIFY2(!r.ok, qPrintable(c.name));
        QCOMPARE(r.focus, c.focus);
        QCOMPARE(env.messages.last(), c.message);
    }
    QCOMPARE(CountRows("cq_doc_doc", "FItemID"), 1);

    // an edit never asks for the file and keeps the stored one
    QVERIFY(SaveDocument(false, id, cls, "CONTRACT A", QString(), "新说明").ok);
    QCOMPARE(QueryFirstValue("select FName||'|'||FDescription||'|'||hex(FContent) from cq_doc_doc where FItemID=?", {id}),
             QString("CONTRACT A|新说明|78"));

    // a file that cannot be read is reported and nothing is written
    QVERIFY(test::WithoutRootRights::HandOver(env.folder()));
    test::WithoutRootRights nobody;
    const QString locked = writeFile(env.folder() + "locked.doc", "secret");
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission");
    env.messages.clear();
    QVERIFY(!SaveDocument(true, 0, cls, "Locked", locked, {}).ok);
    QVERIFY(env.messages.last().contains("无法读取"));
    QCOMPARE(CountRows("cq_doc_doc", "FItemID"), 1);
    QVERIFY_THROWS_EXCEPTION(NorixError, StoreDocumentFile(id, locked));
    QCOMPARE(QueryFirstValue("select FFileName||hex(FContent) from cq_doc_doc where FItemID=?", {id}), QString("a.doc78"));
}

void TestDocumentStore::safeFileNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "价格表.xls" << "价格表.xls";
    QTest::newRow("parent") << "../../setting.ini" << "setting.ini";
    QTest::newRow("windows path") << "..\\..\\data\\norix.db" << "norix.db";
    QTest::newRow("absolute") << "/etc/passwd" << "passwd";
    QTest::newRow("dots") << ".." << "document";
    QTest::newRow("folder only") << "docs/" << "document";
    QTest::newRow("empty") << "" << "document";
    QTest::newRow("drive") << "C:evil.doc" << "Cevil.doc";
}

void TestDocumentStore::safeFileNames()
{
    QFETCH(QString, stored);
    QFETCH(QString, safe);
    QCOMPARE(SafeDocFileName(stored), safe);
}

// A stored file name that leads out of its folder is written inside it; a copy that cannot be
// written raises an error, and the older file stays whole.
void TestDocumentStore::writeFailureReported()
{
    TestEnv env;
    signIn(1, true);
    QVERIFY(SaveDocTopClass(true, 0, "合同").ok);
    const int id = addDocument("A", classId("合同"), writeFile(env.folder() + "a.doc", "new content"));
    Data().Exec("update cq_doc_doc set FFileName='../setting.ini' where FItemID=?", {id});
    QDir().mkpath(env.folder() + "tmp");
    const QString path = ExtractDocument(id, env.folder() + "tmp");
    QCOMPARE(path, env.folder() + "tmp/setting.ini");
    QCOMPARE(readFile(path), QByteArray("new content"));

    QVERIFY(test::WithoutRootRights::HandOver(env.folder()));
    test::WithoutRootRights nobody;
    QVERIFY(nobody.ok());
    const QString ro = env.folder() + "ro";
    QDir().mkpath(ro);
    const QString old = writeFile(ro + "/setting.ini", "old");
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFile(ro + "/probe").open(QIODevice::WriteOnly))
        QSKIP("this user writes into read-only folders");
    QVERIFY_THROWS_EXCEPTION(NorixError, ExtractDocument(id, ro));
    QCOMPARE(readFile(old), QByteArray("old"));
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// What the document dialog and the viewing-list dialog show: a document's name, file name and
// remark, a class's name; nothing for rows that are not there.
void TestDocumentStore::dialogReads()
{
    TestEnv env;
    signIn(1, true);
    QVERIFY(SaveDocTopClass(true, 0, "合同").ok);
    const int id = addDocument("合同A", classId("合同"), writeFile(env.folder() + "a.txt", "x"));
    const TDocEntry e = ReadDocumentEntry(id);
    QVERIFY(e.found);
    QCOMPARE(QStringList({e.name, e.fileName, e.description}), QStringList({"合同A", "a.txt", "说明"}));
    QVERIFY(!ReadDocumentEntry(id + 1).found);
    QCOMPARE(DocClassName(classId("合同")), QString("合同"));
    QCOMPARE(DocClassName(999), QString());
}

QTEST_GUILESS_MAIN(TestDocumentStore)
#include "tst_documentstore.moc"
