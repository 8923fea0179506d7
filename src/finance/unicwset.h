#pragma once
// The finance settings window "财务资料设置": the finance accounts and the income and
// expense items, chosen in a tree, listed in a grid, added, edited, deleted and exported.
#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace norix {

class TStringGridView;
enum class TFinanceTable;

class Tfrmcwset : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmcwset(QWidget *parent = nullptr);

    QTreeWidget *tvcwset = nullptr;
    TStringGridView *advgrid = nullptr;
    QPushButton *sbAddLinker = nullptr;   // 新增
    QPushButton *sbdeleteLinker = nullptr; // 删除
    QPushButton *sbexcel = nullptr;       // 导出

    // Selects a node by its text ("银行账户" or "收支项目"), which reloads the list.
    void SelectNode(const QString &text);
    void tvcwsetChange();
    void sbAddLinkerClick();
    void advgridDblClick();
    void sbdeleteLinkerClick();
    void sbexcelClick();

private:
    // The table of the selected node; false when no node is selected.
    bool selected(TFinanceTable &table) const;
    QString nodeText() const;
    void InitGrid(TFinanceTable table);
    void loadRows(TFinanceTable table);
    // Runs the editor of the node for a new row (id empty) or an edit.
    void runEditor(TFinanceTable table, const QString &id);
};

} // namespace norix
