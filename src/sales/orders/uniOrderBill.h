#pragma once
// The customer order (销售订单): the line-bill frame configured for bill kind 102, with its
// header boxes, its barcode bar and its commands. The lines run the reduced profile of the
// line engine; the save is SaveOrderBill (sales/core/uniOrderBillSave.h).
#include "bills/LineBillFrame.h"

class QLineEdit;
class QToolButton;

namespace norix {

class TfrmOrderBill : public TLineBillFrame {
    Q_OBJECT
public:
    explicit TfrmOrderBill(QWidget *parent = nullptr);
    ~TfrmOrderBill() override;

    void GetBillStatus() override;
    void LoadBill();
    bool SaveBill();

    // The barcode bar: quick entry, the barcode box and its search button.
    QWidget *ptools = nullptr;
    QToolButton *spselectproduct = nullptr;
    QLineEdit *edsearch = nullptr;
    QLabel *lsearch = nullptr;
    QToolButton *sbsearch = nullptr;

protected:
    void ApplyEditMode(bool edit) override;
    void OnKeyF9() override;
    void OnBoxLeft(const QString &name) override;

private:
    void FormShow();
    void fillLists();
    // Commands the frame does not handle.
    void spnewbillClick();
    void spsavebillClick();
    void ncopyClick();
    void spselectproductClick();
    void edcsExit();
    void statusAction(int action);
};

} // namespace norix
