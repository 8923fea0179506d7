#pragma once
// The sales bill list "查找历史单据(销售)": delivery notes, sales returns and customer orders of
// a date range and keywords, per line or per bill (the parameter 查单界面数据展示方式), on the
// bill-list frame; opens bills in their forms, starts new ones, deletes, audits, un-audits,
// voids, signs back and prints delivery notes, opens the batch window, exports, and edits
// and saves the grid's layout.
#include "lists/BillListFrame.h"
#include "sales/core/SaleListActions.h"

class QAction;
class QCheckBox;
class QComboBox;

namespace norix {

class Tfrmsalebillmanagement : public TBillListFrame {
    Q_OBJECT
public:
    explicit Tfrmsalebillmanagement(QWidget *parent = nullptr);

    QComboBox *edcs = nullptr;   // 检索内容
    QComboBox *edtype = nullptr; // 销售送货单, 销售退货单, 销售订单
    QCheckBox *cbshowxiaoji = nullptr;
    QPushButton *sbnewbill = nullptr;
    QPushButton *sbdelete = nullptr;
    QPushButton *sbexcel = nullptr;
    QMenu *pmmore = nullptr;
    QAction *nprint = nullptr;
    QAction *nqianhui = nullptr;
    QAction *nbatchprint = nullptr;
    QAction *nbatchqianhui = nullptr;
    QAction *ngridsetting = nullptr;
    QAction *nsavegridproperty = nullptr;
    QAction *nAUDIT = nullptr;
    QAction *nfanshen = nullptr;
    QAction *nzuofei = nullptr;

    // The kind the kind box names.
    const SaleListKind &Kind() const;
    int IdColumn() const override;

    void FormShow() override;
    void sbsearchClick() override;
    void advgridDblClick() override;
    void sbnewbillClick();
    void sbdeleteClick();
    void nAUDITClick();
    void nfanshenClick();
    void nzuofeiClick();
    void nqianhuiClick();
    void nprintClick();
    void nbatchprintClick();
    void nbatchqianhuiClick();
    void sbexcelClick();
    void ngridsettingClick();
    void nsavegridpropertyClick();

private:
    // 审核, 反审, 作废, 签回: the permission, the selected bill, the refusal or the question,
    // the change, the status cell.
    void statusAction(SaleListAction action, int permission);
    void setStatusCell(const QString &status);
    void batch(int mode);
};

} // namespace norix
