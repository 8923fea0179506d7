#pragma once
// The sales bill list "查找历史单据(销售)": delivery notes, sales returns and customer orders of
// a date range and keywords, per line or per bill (the parameter 查单界面数据展示方式), on the
// layout bill-list frame; opens bills in their forms, starts new ones, deletes, audits,
// un-audits and voids them (the frame's flow), signs back and prints delivery notes, opens the
// batch window, exports, and edits and saves the grid's layout. The items of delivery notes in
// 更多 are off while the kind they would take (the rows' for 打印 and 签回, the kind box's for
// the batch items) is not delivery notes. Delivery notes of other makers are listed with the
// permission 110218 only.
#include "lists/LayoutBillList.h"
#include "sales/core/SaleBillList.h"

namespace norix {

class Tfrmsalebillmanagement : public TKindBillList<BillListKind, &SaleListKinds> {
    Q_OBJECT
public:
    explicit Tfrmsalebillmanagement(QWidget *parent = nullptr);

    QComboBox *edcs = nullptr; // 检索内容, with the customer names
    QAction *nprint = nullptr;
    QAction *nqianhui = nullptr;
    QAction *nbatchprint = nullptr;
    QAction *nbatchqianhui = nullptr;

    void nqianhuiClick();
    void nprintClick();
    void nbatchprintClick();
    void nbatchqianhuiClick();

protected:
    QString LayoutCaption(bool perBill) const override;
    void Fill(TStringGridPlus &grid, QDate from, QDate to, bool perBill, bool subtotals) override;
    void FillLists() override;

private:
    void batch(int mode);
};

} // namespace norix
