/*
 * Maps five class tables onto one row type for trees of at most two levels. treeTable describes a
 * kind by its table, id column and flags; readRows builds the select from that description and
 * copies each record into a TClassTreeRow. Nothing is cached: a call that reads rows runs its own
 * query on the connection of Data().
 */
#include "core/uniFunctionTree.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include <QSqlRecord>

namespace norix {

namespace {

struct TreeTable {
    QString table;
    QString idColumn;
    bool hideFilter;
    bool secondLevel;
    bool iconsFromRow; // FICON1 / FICON2 of the row
};

TreeTable treeTable(ClassTreeKind kind)
{
    switch (kind) {
    case ClassTreeKind::Customer: return {QStringLiteral("picuslink"), QStringLiteral("FItemID"), true, false, false};
    case ClassTreeKind::Staff: return {QStringLiteral("piperlink"), QStringLiteral("FItemID"), true, false, false};
    case ClassTreeKind::Product: return {QStringLiteral("cqproductclass"), QStringLiteral("FClassID"), true, true, false};
    case ClassTreeKind::Doc: return {QStringLiteral("cq_doc_doc_class"), QStringLiteral("FClassID"), false, true, false};
    case ClassTreeKind::Module: return {QStringLiteral("cq_Module"), QStringLiteral("FModuleID"), false, true, true};
    }
    // Reached only by a value outside the enumerators: both names are then empty and the flags
    // false.
    return {};
}

int intValue(const QSqlRecord &r, const QString &name)
{
    // A column the table lacks has index -1; that, NULL and text that is no number all give 0.
    const int i = r.indexOf(name);
    return i < 0 ? 0 : r.value(i).toInt();
}

QList<TClassTreeRow> readRows(const TreeTable &t, int parentId, bool child)
{
    // A table name cannot be bound, so it is joined in from the fixed texts of treeTable; only the
    // parent id is bound. FHide=0 also drops rows whose FHide is NULL.
    const QString sql = QStringLiteral("select * from ") + t.table + QStringLiteral(" where ") +
                        (t.hideFilter ? QStringLiteral("FHide=0 and ") : QString()) +
                        QStringLiteral("FParentID=? order by FIndex");
    QSqlQuery q = Data().Exec(sql, {parentId});
    QList<TClassTreeRow> out;
    while (q.next()) {
        const QSqlRecord r = q.record();
        TClassTreeRow row;
        row.data.FClassID = intValue(r, t.idColumn);
        row.data.FParentID = intValue(r, QStringLiteral("FParentID"));
        row.data.FName = VariantToText(r.value(QStringLiteral("FName")));
        row.data.TableName = t.table;
        if (t.iconsFromRow) {
            row.imageIndex = intValue(r, QStringLiteral("FICON1"));
            row.selectedIndex = intValue(r, QStringLiteral("FICON2"));
        } else {
            // The level picks the icons only here; with iconsFromRow the child flag has no effect.
            row.imageIndex = child ? 21 : 0;
            row.selectedIndex = child ? 22 : 1;
        }
        out << row;
    }
    return out;
}

} // namespace

QList<TClassTreeRow> ClassTreeTopRows(ClassTreeKind kind) { return readRows(treeTable(kind), 0, false); }

QList<TClassTreeRow> ClassTreeChildRows(ClassTreeKind kind, int parentId)
{
    const TreeTable t = treeTable(kind);
    if (!t.secondLevel)
        return {};
    return readRows(t, parentId, true);
}

bool ClassTreeHasSecondLevel(ClassTreeKind kind) { return treeTable(kind).secondLevel; }

} // namespace norix
