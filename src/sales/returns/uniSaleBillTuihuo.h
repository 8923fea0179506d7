#pragma once
// The sales return (销售退货单): the line-bill frame configured for bill kind 105, with its
// header boxes, the tool bar of the product picker and the barcode box, and its commands.
// The line computation, the save (signs, generated stock-in bill) and the load are the
// framework's, run on the kind's row of LineBillKinds().
#include "bills/LineBillFrame.h"

class QLineEdit;

namespace norix {

class TfrmSaleBillTuihuo : public TLineBillFrame {
    Q_OBJECT
public:
    explicit TfrmSaleBillTuihuo(QWidget *parent = nullptr);
    ~TfrmSaleBillTuihuo() override;

    void GetBillStatus() override;
    void LoadBill();
    bool SaveBill();

    // Commands (the handlers of the buttons and menu items).
    void spnewbillClick();
    void spsavebillClick();
    void ncopyClick();
    void spauditClick();
    void nfanshenClick();
    void nzuofeiClick();
    void spselectproductClick();
    void sbsearchClick();
    void edcsExit();

    QWidget *ptools = nullptr; // the tool bar: product picker and barcode box
    QLineEdit *edsearch = nullptr;

protected:
    void ApplyEditMode(bool edit) override;
    void OnKeyF9() override;
    void OnBoxLeft(const QString &name) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void newNumber();
    void statusAction(int action);
    QLabel *lsearch = nullptr;
};

} // namespace norix
