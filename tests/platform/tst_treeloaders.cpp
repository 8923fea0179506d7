/*
 * Checks the loaders that fill a QTreeWidget from the class tables. Each test inserts its own
 * rows, calls a Load function for the top level and, where there is one, the matching Expand
 * function for the children, then compares the outcome as short strings built by captions(). The
 * node data read back through NodeBases and the picture roles is compared with the inserted rows.
 * init() has to run first, because it sets up the environment and empties the tables that the
 * expected lists rely on.
 */
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "platform/ui/TreeLoaders.h"
#include <QTreeWidget>
#include <QtTest>

using namespace norix;

namespace {

// Each test writes its own rows into the class tables of the created database.
void emptyTable(const QString &table) { Data().Exec(QStringLiteral("delete from ") + table); }

// Gives one string per top-level node, with the captions of its children in brackets, such as
// "电线(铝芯,铜芯)". It looks just two levels deep, so a grandchild would not show up in a comparison.
QStringList captions(QTreeWidget &t)
{
    QStringList out;
    for (int i = 0; i < t.topLevelItemCount(); ++i) {
        QTreeWidgetItem *n = t.topLevelItem(i);
        QString s = n->text(0);
        // A node without children gets no brackets, so a node not yet expanded and one with
        // nothing to show read the same.
        if (n->childCount()) {
            QStringList kids;
            for (int k = 0; k < n->childCount(); ++k)
                kids << n->child(k)->text(0);
            s += QStringLiteral("(") + kids.join(QLatin1Char(',')) + QStringLiteral(")");
        }
        out << s;
    }
    return out;
}

} // namespace

class TestTreeLoaders : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void init()
    {
        // The environment comes before the deletes, which need its database.
        env = std::make_unique<test::TestEnv>();
        emptyTable(QStringLiteral("cqproductclass"));
        emptyTable(QStringLiteral("picuslink"));
        emptyTable(QStringLiteral("piperlink"));
        emptyTable(QStringLiteral("cq_doc_doc_class"));
        emptyTable(QStringLiteral("cq_Module"));
    }
    void cleanup() { env.reset(); }

    void productClasses()
    {
        // The columns are FClassID, FName, FParentID, FHide and FIndex. FIndex runs against the
        // order of the ids among visible siblings, so sorting by id would fail the comparisons
        // below.
        const char *rows[][5] = {
            {"1", "电线", "0", "0", "2"},   {"2", "电缆", "0", "0", "1"},   {"3", "旧类", "0", "1", "3"},
            {"4", "铜芯", "1", "0", "2"},   {"5", "铝芯", "1", "0", "1"},   {"6", "停用", "1", "1", "3"},
            {"7", "隐藏子", "2", "1", "1"},
        };
        for (const auto &r : rows)
            Data().Exec(QStringLiteral("insert into cqproductclass (FClassID, FName, FParentID, FHide, FIndex) values (?,?,?,?,?)"),
                        {r[0], QString::fromUtf8(r[1]), r[2], r[3], r[4]});
        QTreeWidget tree;
        QVERIFY(LoadProductClassTree(&tree));
        // 电缆 has FIndex 1 and 电线 has 2, while 旧类 is hidden. 电线 shows no brackets although it has
        // visible children, because loading adds the top level alone.
        QCOMPARE(captions(tree), (QStringList{"电缆", "电线"}));
        // This pointer is good until the tree is loaded again, since clearing a QTreeWidget
        // deletes its items.
        QTreeWidgetItem *first = tree.topLevelItem(0);
        QCOMPARE(first->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
        const TBases b = NodeBases(tree.topLevelItem(1));
        QCOMPARE(b.FClassID, 1);
        QCOMPARE(b.FParentID, 0);
        QCOMPARE(b.FName, QStringLiteral("电线"));
        QCOMPARE(b.TableName, QStringLiteral("cqproductclass"));
        QCOMPARE(first->data(0, kTreeImageRole).toInt(), 0);
        QCOMPARE(first->data(0, kTreeSelectedImageRole).toInt(), 1);

        // Expanding starts at the given node and goes on to its later siblings: called with 电缆, it
        // also fills 电线.
        QVERIFY(ExpandProductClassTree(&tree, first));
        QVERIFY(ExpandProductClassTree(&tree, first)); // twice adds nothing
        // A class whose sub-classes are all hidden shows none.
        QCOMPARE(captions(tree), (QStringList{"电缆", "电线(铝芯,铜芯)"}));
        QVERIFY(tree.topLevelItem(1)->isExpanded());
        QTreeWidgetItem *child = tree.topLevelItem(1)->child(0);
        QCOMPARE(NodeBases(child).FParentID, 1);
        // Sub-classes carry pictures 21 and 22, where the top level has 0 and 1.
        QCOMPARE(child->data(0, kTreeImageRole).toInt(), 21);
        QCOMPARE(child->data(0, kTreeSelectedImageRole).toInt(), 22);

        // Loading again clears the tree first: only the current state is shown.
        Data().Exec(QStringLiteral("update cqproductclass set FHide=1 where FClassID=2"));
        QVERIFY(LoadProductClassTree(&tree));
        QCOMPARE(captions(tree), QStringList{"电线"});
    }

    void oneLevelTrees()
    {
        // Row 3 is hidden and row 10 belongs to class 1, so neither may appear at the top level.
        Data().Exec(QStringLiteral("insert into picuslink (FItemID, FName, FParentID, FHide, FIndex) values"
                                   " (1, '客户', 0, 0, 1), (2, '供应商', 0, 0, 2), (3, '停用', 0, 1, 3), (10, '甲公司', 1, 0, 1)"));
        Data().Exec(QStringLiteral("insert into piperlink (FItemID, FName, FParentID, FHide, FIndex) values"
                                   " (1, '职员', 0, 0, 1), (5, '张三', 1, 0, 1)"));
        QTreeWidget tree;
        QVERIFY(LoadCustomerClassTree(&tree));
        QCOMPARE(captions(tree), (QStringList{"客户", "供应商"}));
        QCOMPARE(NodeBases(tree.topLevelItem(0)).TableName, QStringLiteral("picuslink"));
        // The same tree is reused on purpose: the customer classes must be gone once the staff
        // classes are loaded.
        QVERIFY(LoadStaffClassTree(&tree));
        QCOMPARE(captions(tree), QStringList{"职员"});
        QCOMPARE(NodeBases(tree.topLevelItem(0)).TableName, QStringLiteral("piperlink"));
    }

    void documentsAndModules()
    {
        Data().Exec(QStringLiteral("insert into cq_doc_doc_class (FClassID, FName, FParentID, FIndex) values"
                                   " (1, '制度', 0, 1), (2, '合同', 0, 2), (3, '人事', 1, 1)"));
        // Each module row names its own pictures in FICON1 and FICON2; the checks at the end
        // expect the 21 and 22 of row 1101.
        Data().Exec(QStringLiteral("insert into cq_Module (FModuleID, FName, FParentID, FIndex, FICON1, FICON2) values"
                                   " (10, '系统维护', 0, 1, 0, 1), (11, '销售管理', 0, 2, 0, 1),"
                                   " (1101, '销售订单', 11, 1, 21, 22), (1000, '物料资料', 10, 1, 23, 24)"));
        QTreeWidget tree;
        QVERIFY(LoadDocClassTree(&tree));
        QVERIFY(ExpandDocClassTree(&tree, tree.topLevelItem(0)));
        QCOMPARE(captions(tree), (QStringList{"制度(人事)", "合同"}));
        QCOMPARE(NodeBases(tree.topLevelItem(0)->child(0)).TableName, QStringLiteral("cq_doc_doc_class"));
        QVERIFY(LoadModuleTree(&tree));
        // Expanding from the second node leaves the ones before it alone.
        QVERIFY(ExpandModuleTree(&tree, tree.topLevelItem(1)));
        QCOMPARE(captions(tree), (QStringList{"系统维护", "销售管理(销售订单)"}));
        // This pass also reaches the second node, filled above, and must not add 销售订单 again.
        QVERIFY(ExpandModuleTree(&tree, tree.topLevelItem(0)));
        QCOMPARE(captions(tree), (QStringList{"系统维护(物料资料)", "销售管理(销售订单)"}));
        QTreeWidgetItem *m = tree.topLevelItem(1)->child(0);
        QCOMPARE(NodeBases(m).FClassID, 1101);
        QCOMPARE(m->data(0, kTreeImageRole).toInt(), 21);
        QCOMPARE(m->data(0, kTreeSelectedImageRole).toInt(), 22);
        // A null start node counts as success.
        QVERIFY(ExpandModuleTree(&tree, nullptr));
    }

    // A failed query must reach the caller as DbError and still leave the tree usable: painting is
    // on, and the old node is gone rather than shown as if it were current.
    void databaseErrorsPropagate()
    {
        Data().Exec(QStringLiteral("drop table cq_doc_doc_class"));
        QTreeWidget tree;
        new QTreeWidgetItem(&tree, QStringList{QStringLiteral("old")});
        QVERIFY_THROWS_EXCEPTION(DbError, LoadDocClassTree(&tree));
        QVERIFY(tree.updatesEnabled());
        QCOMPARE(tree.topLevelItemCount(), 0);
    }
};

// The tree widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestTreeLoaders)
#include "tst_treeloaders.moc"
