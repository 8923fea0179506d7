#pragma once
// The auxiliary lists: units, colours, packings, departments, warehouses and warehouse
// places, six short name tables (FItemID, FName, and for warehouses their kind FType, for
// places their warehouse FStock) that the bill forms offer in their choice boxes.
#include "masterdata/core/MasterList.h"
#include "masterdata/core/MasterRecord.h"
#include <QList>

namespace norix {

struct TAssistantList {
    QString caption;      // the tree node: "计量单位" ...
    QString table;        // cqUnit ...
    QString extraField;   // FType (warehouses), FStock (places), or empty
    QString extraCaption; // "仓库类别", "所属仓库"
};
// The six lists in the order of the tree.
const QList<TAssistantList> &AssistantLists();
// The list of a table (letter case ignored); nullptr for none.
const TAssistantList *AssistantListOf(const QString &table);

inline const QString kWarehouseCaption = QStringLiteral("仓库设置");
inline const QString kPlaceCaption = QStringLiteral("仓位设置");

// The list setup of a table: every row in FItemID order, columns "ID" (hidden), "名称" and
// the kind or warehouse column.
TMasterListSetup AssistantListSetup(const QString &table);

// The warehouse kinds a warehouse may have.
QStringList WarehouseKinds();
// The names of an auxiliary list (cqUnit, cqColor, cqPack, cqdepartment, cqstock) in
// FItemID order: the entries of the bill forms' choice boxes and cell lists. Throws DbError
// for a table that is no auxiliary list.
QStringList AssistantNames(const QString &table);
// The names of every warehouse, in FItemID order.
QStringList WarehouseNames();
// The names of the warehouse places, each once, in the order of the places.
QStringList WarehousePlaceNames();

// Saves an entry of the table (trimmed name; extra = the warehouse kind or the place's
// warehouse). Refusals, information icon: an empty name ("必须输入【名称】！", focus
// edName); a warehouse without kind ("必须选择【仓库类型】！", focus edstock); a name another
// row of the table has exactly, letter case counted ("【名称】已经使用，请重新输入！", focus
// edName). A new entry takes the next FItemID of the table. One transaction.
TCheckResult SaveAssistant(const QString &table, bool isNew, int itemId, const QString &name, const QString &extra);

// Removes the entry (nothing that names it is looked at).
void DeleteAssistant(const QString &table, int itemId);

} // namespace norix
