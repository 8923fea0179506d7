/*
 * Empties groups of business tables, one group per button of the clearing dialog. A fixed list,
 * built on first use, holds each group's tables, question and optional row condition; a caller
 * finds its group by button name and passes it to the clearing. The clearing deletes table by
 * table through a pump and either commits the whole group or rethrows the failure. It opens its
 * own transaction only when the caller has none open.
 */
#include "admin/core/DataClearing.h"
#include "core/uniData.h"
#include "core/LongWorkPump.h"
#include "platform/WorkProgress.h"
#include <algorithm>
#include <optional>

namespace norix {

namespace {

// Builds one group from UTF-8 literals. Without a warning of its own, a group gets the standard
// one, which names its content and advises a backup first.
TClearGroup Group(const char *button, const char *what, QStringList tables, const char *warning = nullptr,
                  const char *condition = "")
{
    const QString w = QString::fromUtf8(what);
    const QString second = warning ? QString::fromUtf8(warning)
                                   : QStringLiteral("注意：所有") + w + QStringLiteral("被删除后将不可恢复，谨慎操作，建议先备份！");
    // The caption stays empty here and is filled in by position in ClearGroups().
    return TClearGroup{QLatin1String(button), QString(), QStringLiteral("确实要清空") + w + QStringLiteral("吗？\n") + second,
                       std::move(tables), QString::fromUtf8(condition), w};
}

} // namespace

// The list is built once and lives until the program ends, so references and pointers into it stay
// valid.
const QList<TClearGroup> &ClearGroups()
{
    static const QList<TClearGroup> groups = [] {
        QList<TClearGroup> g = {
            Group("b1", "物料资料", {QStringLiteral("cqproduct"), QStringLiteral("cqproductclass")}),
            Group("b2", "商户资料", {QStringLiteral("picuslink")}),
            Group("b3", "职员资料", {QStringLiteral("piperlink")}),
            Group("b4", "送货单打印模板", {QStringLiteral("cq_doc_template")}, nullptr, "FGONGNENG=103"),
            Group("b7", "销售数据", {QStringLiteral("cqsalequote"), QStringLiteral("cqorderbill"), QStringLiteral("cqsalebill")}),
            Group("b10", "仓存数据", {QStringLiteral("cqstockbill"), QStringLiteral("cqstockbillWJ")}),
            Group("b12", "采购数据", {QStringLiteral("cqcgbill")}),
            Group("b8", "收付款数据", {QStringLiteral("cqsaleshoukuan"), QStringLiteral("cqcgfukuan")}),
            Group("b11", "收入支出数据", {QStringLiteral("piperfinance"), QStringLiteral("cqcwaccount")}),
            Group("bclearlog", "操作日志", {QStringLiteral("piOperation")}, "注意：清空操作日志后将不能查询到以前的操作记录！"),
        };
        // Matched to the groups above by index alone: a group inserted, moved or removed needs the
        // same change here, or the buttons show each other's captions.
        const char *const captions[] = {"清空 : 物料资料", "清空 : 商户资料", "清空 : 职员资料", "清空 : 送货单打印模板",
                                        "清空 : 销售数据", "清空 : 仓存数据(含初始化)", "清空 : 采购数据",
                                        "清空 : 收付款数据(含初始化)", "清空 : 收入支出数据", "清空操作日志"};
        for (int i = 0; i < g.size(); ++i)
            g[i].caption = QString::fromUtf8(captions[i]);
        return g;
    }();
    return groups;
}

// The match is exact and case-sensitive. The pointer leads into the static list, so the caller
// must not delete it; an unknown button gives null.
const TClearGroup *FindClearGroup(const QString &button)
{
    for (const TClearGroup &g : ClearGroups())
        if (g.button == button)
            return &g;
    return nullptr;
}

int ClearDataGroup(const TClearGroup &group)
{
    // The bar moves table by table (a stop rolls the whole clearing back). Each delete, and
    // the commit that writes and syncs every page it freed, runs aside while the window
    // paints; inside a transaction of the caller the clearing is a part of that one.
    LongWorkPump pump(Data().Db());
    // Read before any BEGIN, since the answer decides who commits and who rolls back.
    const bool own = Data().TransactionDepth() == 0;
    std::optional<DbTransaction> within;
    // IMMEDIATE takes SQLite's write lock at the start, so another writer is met here and not
    // halfway through the deletes.
    if (own)
        pump.RunAside(QStringLiteral("BEGIN IMMEDIATE"));
    else
        within.emplace();
    const QString doing = QStringLiteral("正在清空") + group.what + QStringLiteral("……");
    int rows = 0;
    try {
        for (int i = 0; i < group.tables.size(); ++i) {
            WorkStep(doing, i, group.tables.size());
            // A stop requested by the user becomes an exception, so it leaves through the same
            // rollback as a failed statement.
            if (!pump.Turn(true))
                throw DbError(QStringLiteral("已取消清空%1，数据没有改变。").arg(group.what));
            // Table names cannot be bound as values, so they are joined into the text; they must
            // come from the fixed list, never from input.
            QString sql = QStringLiteral("delete from ") + group.tables.at(i);
            // The condition applies to the first table only. For "b4" the statement becomes
            // "delete from cq_doc_template where FGONGNENG=103"; later tables of a group would be
            // emptied completely.
            if (i == 0 && !group.condition.isEmpty())
                sql += QStringLiteral(" where ") + group.condition;
            // A negative count adds nothing to the total.
            rows += int(std::max<qint64>(0, pump.RunAside(sql)));
        }
        WorkStep(doing, group.tables.size(), group.tables.size());
        if (own)
            pump.RunAside(QStringLiteral("COMMIT"));
        else
            within->commit();
    } catch (...) {
        // (a delete that was interrupted rolled it back already)
        if (own && pump.InTransaction())
            Data().TryExec(QStringLiteral("ROLLBACK"));
        // Rethrown so that the caller learns that the clearing did not finish.
        throw;
    }
    return rows;
}

// For 销售数据 and 12 rows the text is "已清空销售数据，共删除 12 条记录。".
QString ClearDoneText(const TClearGroup &group, int rows)
{
    return QStringLiteral("已清空%1，共删除 %2 条记录。").arg(group.what).arg(rows);
}

} // namespace norix
