#pragma once
// The warehouse bill list "查找历史单据": the stock bills of one of the four kinds in a date
// range, by warehouse, department and use, per line or per bill (the parameter
// 查单界面数据展示方式), on the layout bill-list frame; opens bills in their forms, starts new
// ones, deletes (a finished-goods stock-out bill gives the delivery notes it drew on their
// delivered quantities back; the stored status is tested before the permission), audits,
// un-audits (never a generated bill) and voids, exports, and edits and saves the layout.
#include "lists/LayoutBillList.h"
#include "warehouse/core/StockBillList.h"

class QLineEdit;

namespace norix {

class Tfrmckcpbillmanagement : public TKindBillList<BillListKind, &StockListKinds> {
    Q_OBJECT
public:
    explicit Tfrmckcpbillmanagement(QWidget *parent = nullptr);

    QComboBox *edstock = nullptr;      // 仓库
    QComboBox *eddepartment = nullptr; // 部门
    QLineEdit *eduse = nullptr;        // 用途

protected:
    void Fill(TStringGridPlus &grid, QDate from, QDate to, bool perBill, bool subtotals) override;
    void FillLists() override;
};

} // namespace norix
