// The auxiliary lists without widgets: the entry checks with their messages, numbering,
// what a warehouse and a place keep, and the list setup of each table.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "masterdata/core/AssistantStore.h"
#include "platform/Messages.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

// Checks saving, numbering, deleting and list building of the auxiliary tables by calling the
// store functions directly and reading the tables back. Each test opens its own TestEnv, so the
// expected numbers count from the rows that environment starts with: two warehouses, some units
// and no colours. Changing those starting rows shifts the literal ids and names expected here.
class TestAssistantStore : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void savesAndDeletes();
    void listSetups();
    void names();
};

// Qt Test runs this before refusals() and calls that once per row, fetching the values by column
// name. The message column decides which branch is checked.
void TestAssistantStore::refusals_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("itemId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("focus");

    const QString empty = "必须输入【名称】！", used = "【名称】已经使用，请重新输入！", kind = "必须选择【仓库类型】！";
    QTest::newRow("empty name") << "cqColor" << true << 0 << "  " << "" << empty << "edName";
    // The surrounding blanks must not hide the duplicate: " 米 " is refused because 米 is already
    // there.
    QTest::newRow("unit in use") << "cqUnit" << true << 0 << " 米 " << "" << used << "edName";
    // Names are compared by exact letter case, so "m" is accepted as new although unit 2 is "M".
    QTest::newRow("other letter case") << "cqUnit" << true << 0 << "m" << "" << QString() << QString();
    // The duplicate check must leave out the row being edited, or saving unit 2 unchanged would be
    // refused.
    QTest::newRow("editing keeps its own name") << "cqUnit" << false << 2 << "M" << "" << QString() << QString();
    QTest::newRow("editing to another's name") << "cqUnit" << false << 2 << "KM" << "" << used << "edName";
    QTest::newRow("warehouse without kind") << "cqstock" << true << 0 << "三号仓" << "" << kind << "edstock";
    // Unlike a warehouse, which needs its kind, a place may be saved with the extra value empty.
    QTest::newRow("place without warehouse") << "cqstockplace" << true << 0 << "A-01" << "" << QString() << QString();
}

void TestAssistantStore::refusals()
{
    QFETCH(QString, table);
    QFETCH(bool, isNew);
    QFETCH(int, itemId);
    QFETCH(QString, name);
    QFETCH(QString, extra);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestEnv env;
    // Counted before the save, so that a refusal can be shown to add no row and an edit to change
    // one in place.
    const int before = CountRows(table, "FItemID");
    const TCheckResult r = SaveAssistant(table, isNew, itemId, name, extra);
    QCOMPARE(r.ok, message.isEmpty());
    QCOMPARE(r.focus, focus);
    if (message.isEmpty()) {
        QVERIFY(env.messages.all.isEmpty());
        QCOMPARE(CountRows(table, "FItemID"), before + (isNew ? 1 : 0));
    } else {
        QCOMPARE(env.messages.last(), message);
        QCOMPARE(env.messages.all.last().icon, int(MsgInfo));
        QCOMPARE(CountRows(table, "FItemID"), before);
    }
}

void TestAssistantStore::savesAndDeletes()
{
    TestEnv env;
    QVERIFY(SaveAssistant("cqColor", true, 0, " 红 ", "").ok);
    QVERIFY(SaveAssistant("cqColor", true, 0, "蓝", "").ok);
    // Numbers start at 1 in an empty table, and " 红 " is stored without its blanks.
    QCOMPARE(QueryFirstValue("select group_concat(FItemID || ':' || FName, ' ') from cqColor"), QString("1:红 2:蓝"));
    QVERIFY(SaveAssistant("cqstock", true, 0, "三号仓", "材料类型").ok);
    // The third warehouse gets number 3 after the two present; the extra value lands in FType
    // here, but in FStock for a place.
    QCOMPARE(LookupField("cqstock", "FItemID || FType", "where FName='三号仓'"), QString("3材料类型"));
    QVERIFY(SaveAssistant("cqstockplace", true, 0, "A-01", "三号仓").ok);
    QVERIFY(SaveAssistant("cqstockplace", false, 1, "A-02", "成品仓库").ok);
    QCOMPARE(LookupField("cqstockplace", "FName || '|' || FStock", "where FItemID=1"), QString("A-02|成品仓库"));
    // Deleting a warehouse leaves its places naming it.
    DeleteAssistant("cqstock", 1);
    QCOMPARE(LookupField("cqstockplace", "FStock", "where FItemID=1"), QString("成品仓库"));
    QCOMPARE(WarehouseNames(), (QStringList{"原材仓库", "三号仓"}));
}

void TestAssistantStore::listSetups()
{
    TestEnv env;
    QCOMPARE(AssistantLists().size(), 6);
    TMasterListSetup s = AssistantListSetup("cqUnit");
    QCOMPARE(MasterListColumns(s), QString("FItemID,FName"));
    // The number column is hidden by zero width but stays in the query.
    QCOMPARE(s.columns.first().width, 0);
    QCOMPARE(MasterClassQuery(s, 0).sql, QString("select FItemID,FName from cqUnit where 1=1 order by FItemID"));
    s = AssistantListSetup("cqstockplace");
    QCOMPARE(s.columns.last().caption, QString("所属仓库"));
    TStringGridPlus g;
    FillMasterGrid(g, AssistantListSetup("cqstock"), MasterClassQuery(AssistantListSetup("cqstock"), 0));
    QCOMPARE(g.RowTexts(0), (QStringList{"", "ID", "名称", "仓库类别"}));
    QCOMPARE(g.RowTexts(2), (QStringList{"2", "2", "原材仓库", "材料类型"}));
    QCOMPARE(g.CellByField("FType", 1), QString("产品类型"));
    QCOMPARE(g.ColWidth(1), 0);
    FillMasterGrid(g, AssistantListSetup("cqColor"), MasterClassQuery(AssistantListSetup("cqColor"), 0));
    // An empty table still leaves one blank data row, so a count of 1 does not prove an entry.
    QCOMPARE(g.DataRowCount(), 1);
    QCOMPARE(g.RowTexts(1).join(""), QString());
}

// The entries the bill forms offer: in the order of the list, places each name once.
void TestAssistantStore::names()
{
    TestEnv env;
    // Inserted out of number order: sorting by FItemID gives 蓝, 红, A, while insertion order would
    // start with 红.
    Data().Exec("insert into cqColor (FItemID, FName) values (2, '红'), (1, '蓝'), (3, 'A')");
    QCOMPARE(AssistantNames("cqcolor"), (QStringList{"蓝", "红", "A"}));
    QCOMPARE(AssistantNames("cqstock"), (QStringList{"成品仓库", "原材仓库"}));
    // A table outside the auxiliary lists throws instead of returning an empty list.
    QVERIFY_THROWS_EXCEPTION(DbError, AssistantNames("cqproduct"));
    // B-02 stands in two warehouses; it is offered once, at its first position, ahead of A-01.
    Data().Exec("insert into cqstockplace (FItemID, FName, FStock) values (1, 'B-02', '成品仓库'), (2, 'A-01', '成品仓库'),"
                " (3, 'B-02', '原材仓库')");
    QCOMPARE(WarehousePlaceNames(), (QStringList{"B-02", "A-01"}));
}

QTEST_GUILESS_MAIN(TestAssistantStore)
#include "tst_assistantstore.moc"
