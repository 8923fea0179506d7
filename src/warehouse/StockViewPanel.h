#pragma once
// The stock on hand window body that the stock view of a bill line (TfrmCPCStock) and the
// stock query (Tfrmquerystock) share: the title bar with the model and specification boxes
// and 搜索, the bar "存货数据列表" with warehouse, display option, "存货数量为零不显示" and
// export, and the grid under the layout QUERYSTOCK (FillProductStock). What differs between
// the two windows is the setup.
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QToolButton;

namespace norix {

class TStringGridView;

struct TStockViewPanelSetup {
    QString modelLabel;           // "产品名称:" or "型号:"
    bool partialBox = false;      // the check box "模糊" (ticked: model as a part; else whole)
    bool keepsCallerTexts = true; // at show the boxes keep the model and specification set by the caller
    bool specsOfModelPart = false; // leaving the model box lists the specs of every model containing it
    bool costs = false;           // cost price and stock value with permission 130720, value summed in the footer
    bool colorsByField = false;   // colours by field (FNAME, FXINGHAO, FGUIGE grey, FQTY yellow), else by position
    QString gridSettingsCaption;  // "": no grid popup; else its 表格设置 opens the editor for administrators
};

class TStockViewPanel : public QWidget {
    Q_OBJECT
public:
    TStockViewPanel(const TStockViewPanelSetup &setup, QWidget *parent);

    QLabel *ptitle = nullptr; // " 仓库存货查询"
    QComboBox *edxinghao = nullptr;
    QComboBox *edguige = nullptr;
    QCheckBox *cbXINGHAOMOHU = nullptr; // only with partialBox
    QToolButton *sbsearch = nullptr;
    QComboBox *edstock = nullptr;
    QComboBox *edxx = nullptr;
    QCheckBox *cb21 = nullptr;
    QToolButton *sbexcel = nullptr;
    TStringGridView *advgrid = nullptr;
    QMenu *pmgrid = nullptr;            // only with a grid settings caption
    QAction *mgridsetting = nullptr;

    void FormShow();
    void sbsearchClick();
    // Leaving the model box or the option box: the specification box is emptied and lists
    // the specifications of the model (nothing happens for an empty model in the stock query).
    void edxinghaoExit();
    void edguigeExit();
    void sbexcelClick();
    void mgridsettingClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TStockViewPanelSetup setup;
};

} // namespace norix
