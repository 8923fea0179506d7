/*
 * Serves several small name tables through one set of functions driven by a static table of
 * descriptions. Setup, name query, save and delete look their table up there by name and build on
 * the entry found, so lists with and without an extra column share the same code. An unknown table
 * name throws DbError before any SQL runs. A save checks the typed texts first, then tests for a
 * duplicate and writes inside one transaction.
 */
#include "masterdata/core/AssistantStore.h"
#include "core/uniFunctionQuery.h"
#include "platform/Messages.h"

namespace norix {

namespace {
// Shows the message at once and returns the failure with the control to focus, so a check can
// refuse in a single return statement.
TCheckResult refuse(const QString &message, const QString &focus)
{
    MessageInfo(message);
    return TCheckResult::Fail(focus);
}

// Turns the nullptr of AssistantListOf into a DbError, so callers can use the reference unchecked.
// They take the table name from the entry, not from the argument: "CQUNIT" is queried as cqUnit.
const TAssistantList &listOf(const QString &table)
{
    const TAssistantList *list = AssistantListOf(table);
    if (!list)
        throw DbError(QStringLiteral("no auxiliary list %1").arg(table));
    return *list;
}
} // namespace

const QList<TAssistantList> &AssistantLists()
{
    // Static, so the pointers and references handed out by the lookups stay valid after the call
    // returns.
    static const QList<TAssistantList> lists = {
        {QStringLiteral("计量单位"), QStringLiteral("cqUnit"), {}, {}},
        {QStringLiteral("颜色设置"), QStringLiteral("cqColor"), {}, {}},
        {QStringLiteral("包装设置"), QStringLiteral("cqPack"), {}, {}},
        {QStringLiteral("部门设置"), QStringLiteral("cqdepartment"), {}, {}},
        {kWarehouseCaption, QStringLiteral("cqstock"), QStringLiteral("FType"), QStringLiteral("仓库类别")},
        {kPlaceCaption, QStringLiteral("cqstockplace"), QStringLiteral("FStock"), QStringLiteral("所属仓库")},
    };
    return lists;
}

const TAssistantList *AssistantListOf(const QString &table)
{
    for (const TAssistantList &l : AssistantLists())
        if (l.table.compare(table, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

TMasterListSetup AssistantListSetup(const QString &table)
{
    const TAssistantList &list = listOf(table);
    TMasterListSetup s;
    s.table = list.table;
    s.columns = {{QStringLiteral("FItemID"), QStringLiteral("ID"), 0}, {QStringLiteral("FName"), QStringLiteral("名称"), 200}};
    // cqstock gets FType as a third column, cqUnit stops after FName.
    if (!list.extraField.isEmpty())
        s.columns << TListColumn{list.extraField, list.extraCaption, 200};
    s.filter = QStringLiteral("1=1");
    s.classOrder = s.searchOrder = QStringLiteral("FItemID");
    s.keyField = QStringLiteral("FItemID");
    return s;
}

QStringList WarehouseKinds() { return {QStringLiteral("产品类型"), QStringLiteral("材料类型")}; }

QStringList AssistantNames(const QString &table)
{
    return QueryTexts(QStringLiteral("select FName from ") + listOf(table).table + QStringLiteral(" order by FItemID"));
}

QStringList WarehouseNames() { return AssistantNames(QStringLiteral("cqstock")); }

QStringList WarehousePlaceNames() { return QueryTexts(QStringLiteral("select distinct fname from cqstockplace")); }

TCheckResult SaveAssistant(const QString &table, bool isNew, int itemId, const QString &typed, const QString &extraTyped)
{
    const TAssistantList &list = listOf(table);
    const QString name = typed.trimmed();
    const QString extra = SqlText(extraTyped.trimmed());
    if (name.isEmpty())
        return refuse(QStringLiteral("必须输入【名称】！"), QStringLiteral("edName"));
    if (list.caption == kWarehouseCaption && extra.isEmpty())
        return refuse(QStringLiteral("必须选择【仓库类型】！"), QStringLiteral("edstock"));
    // The binary collation makes the test exact: "Box" and "box" may both exist in one table.
    QString where = QStringLiteral("where FName=? collate binary");
    SqlArgs args{name};
    // An edit leaves its own row out of the count; otherwise saving entry 5 with its name
    // unchanged would be refused as a duplicate of itself.
    if (!isNew) {
        where += QStringLiteral(" and FItemID<>?");
        args << itemId;
    }
    DbTransaction t;
    if (CountRows(list.table, QStringLiteral("FItemID"), where, args) > 0)
        return refuse(QStringLiteral("【名称】已经使用，请重新输入！"), QStringLiteral("edName"));
    // This flag picks both the SQL text and the argument list below. The two must stay in step, in
    // number and order: three placeholders for a new warehouse, two for a new unit.
    const bool withExtra = !list.extraField.isEmpty();
    if (isNew) {
        const int id = NextId(list.table, QStringLiteral("FItemID")).toInt();
        Data().Exec(QStringLiteral("insert into ") + list.table + QStringLiteral(" (FItemID,FName") +
                        (withExtra ? QStringLiteral(",") + list.extraField + QStringLiteral(") values (?,?,?)")
                                   : QStringLiteral(") values (?,?)")),
                    withExtra ? SqlArgs{id, name, extra} : SqlArgs{id, name});
    } else {
        Data().Exec(QStringLiteral("update ") + list.table + QStringLiteral(" set FName=?") +
                        (withExtra ? QStringLiteral(",") + list.extraField + QStringLiteral("=?") : QString()) +
                        QStringLiteral(" where FItemID=?"),
                    withExtra ? SqlArgs{name, extra, itemId} : SqlArgs{name, itemId});
    }
    t.commit();
    return TCheckResult::Pass();
}

void DeleteAssistant(const QString &table, int itemId)
{
    Data().Exec(QStringLiteral("delete from ") + listOf(table).table + QStringLiteral(" where FItemID=?"), {itemId});
}

} // namespace norix
