#pragma once
// The bill lists whose columns come from a grid layout per kind and view and whose actions are
// the common ones (the warehouse and the purchase list): the kind box, the subtotal box, the
// buttons 新增, 删除, 导出 and the menu 更多 (审核, 反审, 作废, the layout dialog, saving the
// layout), the search flow (a refused or failed search empties the grid, so no action can
// reach rows of an earlier search), opening bills by their registered form, the status
// actions (permission, selected bill, then the kind's row of the status-action table,
// bills/core/LineStatusActions.h, and the status cell) and the delete (bills/core/LineBillDelete.h).
// A list derives from it and gives its kinds, its filters and its delete question.
#include "lists/BillListFrame.h"
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;

namespace norix {

struct LineBillKind;
class TStringGridPlus;

class TLayoutBillList : public TBillListFrame {
    Q_OBJECT
public:
    QComboBox *edtype = nullptr; // the kinds
    QCheckBox *cbshowxiaoji = nullptr;
    QPushButton *sbnewbill = nullptr;
    QPushButton *sbdelete = nullptr;
    QPushButton *sbexcel = nullptr;
    QMenu *pmmore = nullptr;
    QAction *nAUDIT = nullptr;
    QAction *nfanshen = nullptr;
    QAction *nzuofei = nullptr;
    QAction *ngridsetting = nullptr;
    QAction *nsavegridproperty = nullptr;

    int IdColumn() const override { return LayoutIdColumn(); }
    void FormShow() override;
    void sbsearchClick() override;
    void advgridDblClick() override;
    void sbnewbillClick();
    void sbdeleteClick();
    void nAUDITClick();
    void nfanshenClick();
    void nzuofeiClick();
    void sbexcelClick();
    void ngridsettingClick();
    void nsavegridpropertyClick();

protected:
    // kindTexts: the kind box's items; logModule: the module of the layout-saving log row;
    // deleteStatusFirst: the delete tests the stored status before the permission.
    TLayoutBillList(const QString &windowCaption, const QString &titleText, const QStringList &kindTexts,
                    const QString &logModule, bool deleteStatusFirst, QWidget *parent);

    int KindIndex() const;
    // What each list gives, for the chosen kind:
    virtual const LineBillKind &KindBill() const = 0;     // permissions, table, log caption
    virtual QString FormClass() const = 0;                 // the bill form it opens
    virtual QString Layout(bool perBill) const = 0;
    virtual void Fill(TStringGridPlus &grid, bool perBill, bool subtotals) = 0; // the search
    virtual void FillLists() {}                            // the filters' lists, at start
    virtual QString DeleteQuestion(const QString &id) const = 0;

private:
    void statusAction(int lineAction);
    QString logModule;
    bool deleteStatusFirst;
};

} // namespace norix
