#pragma once
// The purchase bill list "查找历史单据(采购)": purchase bills or purchase returns of a date
// range and search words, per line or per bill (the parameter 查单界面数据展示方式), on the
// layout bill-list frame; opens bills in their forms (a return in the return form), starts
// new ones, deletes and voids them with their generated material stock bill (the permission
// is tested before the stored status), audits and un-audits, exports, and edits and saves the
// layout.
#include "lists/LayoutBillList.h"
#include "procurement/core/PurchaseBillList.h"

namespace norix {

class TfrmProcureManagement : public TKindBillList<BillListKind, &PurchaseListKinds> {
    Q_OBJECT
public:
    explicit TfrmProcureManagement(QWidget *parent = nullptr);

    QComboBox *edcs = nullptr; // 检索内容, with the supplier names

protected:
    void Fill(TStringGridPlus &grid, QDate from, QDate to, bool perBill, bool subtotals) override;
    void FillLists() override;
};

} // namespace norix
