#pragma once
// The class tree loaders: a loader fills the top level of a tree view, an expander adds the
// second level under the top-level nodes. Each node carries the TBases of its row.
#include "core/uniFunctionTree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace norix {

// Node data roles: the TBases of the node and its image indexes.
inline constexpr int kTreeBasesRole = 0x0100;         // Qt::UserRole
inline constexpr int kTreeImageRole = 0x0101;         // image index
inline constexpr int kTreeSelectedImageRole = 0x0102; // selected image index

// Loaders: clear the tree and add the top-level rows. Always true; database errors propagate
// (the nodes added so far stay).
bool LoadCustomerClassTree(QTreeWidget *tree);
bool LoadStaffClassTree(QTreeWidget *tree);
bool LoadProductClassTree(QTreeWidget *tree);
bool LoadDocClassTree(QTreeWidget *tree);
bool LoadModuleTree(QTreeWidget *tree);

// Expanders: for the given node and every following top-level sibling without children,
// add its second-level rows and expand it. Calling one twice adds nothing. Always true.
bool ExpandProductClassTree(QTreeWidget *tree, QTreeWidgetItem *first);
bool ExpandDocClassTree(QTreeWidget *tree, QTreeWidgetItem *first);
bool ExpandModuleTree(QTreeWidget *tree, QTreeWidgetItem *first);

// The row a node stands for.
TBases NodeBases(const QTreeWidgetItem *node);

} // namespace norix
