#pragma once
// The product library window "物料库": product classes in a tree, the products of the
// chosen class (or of a search) in the grid, the class and product commands, the batch
// changes of a class's units and names, and the list's column settings.
#include "masterdata/ProductListFrame.h"

class QAction;
class QMenu;

namespace norix {

class TfrmProduct : public TProductListFrame {
    Q_OBJECT
public:
    explicit TfrmProduct(QWidget *parent = nullptr);

    QMenu *pm = nullptr;        // the tree's menu
    QAction *mniN4 = nullptr;   // 批量更改计量单位: 扎
    QAction *tokm = nullptr;    // ... KM
    QAction *togl = nullptr;    // ... 公里
    QAction *toqm = nullptr;    // ... 千米
    QAction *tom = nullptr;     // ... M
    QAction *tomi = nullptr;    // ... 米
    QAction *N2 = nullptr;      // 批量更改产品名称

    // Sets the unit of every product filed directly under the selected class, after a Yes.
    void SetClassUnit(const QString &unit);
    // Asks for a name and sets it on every product filed directly under the selected class.
    void N2Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool shown = false;
};

} // namespace norix
