/*
 * Fills class trees in two steps: a loader rebuilds the top level from the class rows of its kind,
 * then an expander adds second-level rows beneath. Both store the row's TBases in each node, and
 * the expander reads it back through NodeBases to find which class to query. Both run with
 * redrawing suspended.
 */
#include "platform/ui/TreeLoaders.h"
#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace norix {

namespace {

// Redrawing is suspended while the tree fills and resumed however the fill ends.
struct NoRedraw {
    QTreeWidget *tree;
    explicit NoRedraw(QTreeWidget *t) : tree(t) { tree->setUpdatesEnabled(false); }
    ~NoRedraw() { tree->setUpdatesEnabled(true); }
};

// Odd and even pick between two icons within each group: 0 gives a closed folder, 1 an open one,
// 20 a file link and 21 a plain file.
QIcon iconFor(int index)
{
    QStyle *s = QApplication::style();
    // Class images are folders; second-level images (20 and up) are plain entries.
    if (index >= 20)
        return s->standardIcon(index % 2 ? QStyle::SP_FileIcon : QStyle::SP_FileLinkIcon);
    return s->standardIcon(index % 2 ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
}

void setNode(QTreeWidgetItem *item, const TClassTreeRow &row)
{
    item->setText(0, row.data.FName);
    item->setData(0, kTreeBasesRole, QVariant::fromValue(row.data));
    item->setData(0, kTreeImageRole, row.imageIndex);
    item->setData(0, kTreeSelectedImageRole, row.selectedIndex);
    item->setIcon(0, iconFor(row.imageIndex));
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool load(QTreeWidget *tree, ClassTreeKind kind)
{
    NoRedraw guard(tree);
    // Clearing deletes every item, so pointers to nodes of this tree held by callers are dead
    // after a load.
    tree->clear();
    const QList<TClassTreeRow> rows = ClassTreeTopRows(kind);
    for (const TClassTreeRow &row : rows)
        setNode(new QTreeWidgetItem(tree), row);
    return true;
}

bool expand(QTreeWidget *tree, QTreeWidgetItem *first, ClassTreeKind kind)
{
    if (!first)
        return true;
    NoRedraw guard(tree);
    QTreeWidgetItem *parent = first->parent();
    // The walk starts at first itself and covers its later siblings, not earlier ones; with three
    // top-level nodes and first at index 1, nodes 1 and 2 are visited.
    const int start = parent ? parent->indexOfChild(first) : tree->indexOfTopLevelItem(first);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = start; i < count; ++i) {
        QTreeWidgetItem *node = parent ? parent->child(i) : tree->topLevelItem(i);
        const TBases b = NodeBases(node);
        // Only nodes with a zero parent ID and no children are filled, which is why a repeated
        // call adds no duplicates.
        if (b.FParentID != 0 || node->childCount() > 0)
            continue;
        for (const TClassTreeRow &row : ClassTreeChildRows(kind, b.FClassID))
            setNode(new QTreeWidgetItem(node), row);
        node->setExpanded(true);
    }
    return true;
}

} // namespace

bool LoadCustomerClassTree(QTreeWidget *tree) { return load(tree, ClassTreeKind::Customer); }
bool LoadStaffClassTree(QTreeWidget *tree) { return load(tree, ClassTreeKind::Staff); }
bool LoadProductClassTree(QTreeWidget *tree) { return load(tree, ClassTreeKind::Product); }
bool LoadDocClassTree(QTreeWidget *tree) { return load(tree, ClassTreeKind::Doc); }
bool LoadModuleTree(QTreeWidget *tree) { return load(tree, ClassTreeKind::Module); }

bool ExpandProductClassTree(QTreeWidget *tree, QTreeWidgetItem *first) { return expand(tree, first, ClassTreeKind::Product); }
bool ExpandDocClassTree(QTreeWidget *tree, QTreeWidgetItem *first) { return expand(tree, first, ClassTreeKind::Doc); }
bool ExpandModuleTree(QTreeWidget *tree, QTreeWidgetItem *first) { return expand(tree, first, ClassTreeKind::Module); }

// A null node, or one that setNode never filled, yields a default-constructed TBases.
TBases NodeBases(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTreeBasesRole).value<TBases>() : TBases();
}

} // namespace norix
