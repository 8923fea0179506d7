#pragma once
// The finance bill list "查找历史单据(财务)": the income, expense, receipt and payment bills
// of a date range, one kind at a time, on the bill-list frame; opens them in their forms,
// starts new ones, deletes, un-audits, voids and exports, each action on a row in the kind the
// rows were listed under (lists/BillListFrame.h).
#include "finance/core/MoneyBillStore.h"
#include "lists/BillListFrame.h"

class QAction;
class QComboBox;

namespace norix {

struct TMoneyBillKind;

class Tfrmfinancebillmanagement : public TBillListFrame {
    Q_OBJECT
public:
    explicit Tfrmfinancebillmanagement(QWidget *parent = nullptr);

    // edtype: 收入单, 支出单, 销售收款单, 采购付款单
    QAction *nfanshen = nullptr;
    QAction *nzuofei = nullptr;

    // The kind the kind box names.
    const TMoneyBillKind &Kind() const;
    // The kind the grid's rows were listed under; null while it lists none.
    const TMoneyBillKind *Listed() const;

    void FormShow() override;
    void sbsearchClick() override;
    void advgridDblClick() override;
    void sbnewbillClick();
    void sbdeleteClick();
    void nfanshenClick();
    void nzuofeiClick();
    void sbexcelClick();

protected:
    // The status column of the listed kind's list layout.
    int StatusColumn() const override;

private:
    // 反审本单 and 作废本单: the permission, the selected bill, then the row of the status-action
    // table (the refusal or the question, the change).
    void statusAction(int action);
};

} // namespace norix
