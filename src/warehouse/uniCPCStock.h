#pragma once
// The stock view "仓库存货查询": the stock on hand of the products matching a model and a
// specification, summed from the stock bills and grouped as the display option says.
//
// How a bill window opens it on a double-click on a line:
//     ShowProductStock(this, line model, line specification);
// which checks permission 130710, the parameter EJECTSTOCKINFO and that model and
// specification are not both empty, then shows the window modally and frees it.
// By hand: create it, set edxinghao->setEditText(model) and edguige->setEditText(guige),
// RunModal it and free it.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

namespace norix {

class TStringGridView;
class TStockViewPanel;

class TfrmCPCStock : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCPCStock(QWidget *parent = nullptr);

    TStockViewPanel *panel = nullptr; // the body shared with the stock query
    // The panel's controls.
    QLabel *ptitle = nullptr;     // " 仓库存货查询"
    QComboBox *edxinghao = nullptr; // 产品名称 (the model)
    QComboBox *edguige = nullptr;   // 规格
    QToolButton *sbsearch = nullptr;
    QComboBox *edstock = nullptr;   // 仓库
    QComboBox *edxx = nullptr;      // 展示选项
    QCheckBox *cb21 = nullptr;      // 存货数量为零不显示
    QToolButton *sbexcel = nullptr;
    TStringGridView *advgrid = nullptr;

    void FormShow();
    void sbsearchClick();
    // Leaving the model box or the option box: the specification box is emptied and lists
    // the specifications of the model.
    void edxinghaoExit();
    void edguigeExit();
    void sbexcelClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

// Opens the stock view for a bill line when the user has permission 130710, EJECTSTOCKINFO
// is "1" and the trimmed model and specification are not both empty; true when it was shown.
bool ShowProductStock(QWidget *parent, const QString &model, const QString &guige);

} // namespace norix
