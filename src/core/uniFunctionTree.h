#pragma once
// Class trees: the rows behind the two-level trees of products, customers and suppliers,
// contacts, documents and permission modules. The tree views are filled by the loaders of
// platform/ui/TreeLoaders.h.
#include <QList>
#include <QMetaType>
#include <QString>

namespace norix {

// Data of one tree node: the row it stands for.
struct TBases {
    int FClassID = 0;  // id of the row
    int FParentID = 0; // 0 for a top-level node
    QString FName;     // also the node's caption
    QString TableName;
    QString STR1;
    QString STR2;
    QString STR3;
};

enum class ClassTreeKind {
    Customer, // picuslink, one level
    Staff,    // piperlink, one level
    Product,  // cqproductclass
    Doc,      // cq_doc_doc_class
    Module,   // cq_Module
};

struct TClassTreeRow {
    TBases data;
    int imageIndex = 0;
    int selectedIndex = 0;
};

// The top-level rows of a tree (parent id 0; hidden rows left out where the table has a
// hide flag), in FIndex order.
QList<TClassTreeRow> ClassTreeTopRows(ClassTreeKind kind);
// The second-level rows under a parent; always empty for the one-level trees.
QList<TClassTreeRow> ClassTreeChildRows(ClassTreeKind kind, int parentId);
bool ClassTreeHasSecondLevel(ClassTreeKind kind);

} // namespace norix

Q_DECLARE_METATYPE(norix::TBases)
