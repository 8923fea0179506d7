#pragma once
// The 采购进库单: the form of the stock/purchase profile for purchase bills, with the money
// panel that shows the bill's unpaid amount and pays the supplier from the bill.
#include "warehouse/StockBillForm.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace norix {

class TfrmProcureBill : public TStockBillForm {
    Q_OBJECT
public:
    explicit TfrmProcureBill(QWidget *parent = nullptr);

    void GetBillStatus() override;
    // The save; an amount typed in edwei is said to be unpaid (saving pays nothing).
    bool SaveBill() override;

    // The money panel: shown with its permission, edwei then showing the unpaid amount of
    // the number in edBillNo; hidden without it.
    void RefreshMoneyPanel();
    // 付款: the payment permission, then MakePayment of the bill held (HeldBill).
    void btnshoukuanClick();
    // Pays the amount in edwei by the method in edstyle on the stored bill held.
    void MakePayment(const TBillRef &bill);

    QWidget *pkuan = nullptr;
    QComboBox *edstyle = nullptr;
    QLineEdit *edwei = nullptr;
    QToolButton *btnshoukuan = nullptr;
    bool amountTyped = false; // edwei typed into since the panel last showed the unpaid amount

protected:
    void ApplyEditMode(bool edit) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace norix
