#pragma once
// The sales return (销售退货单): the line-bill frame configured for bill kind 105, with its
// header boxes, the tool bar of the product picker and the barcode box, and its commands.
// The line computation, the save (signs, generated stock-in bill) and the load are the
// framework's, run on the kind's row of LineBillKinds().
#include "bills/LineBillFrame.h"

namespace norix {

class TfrmSaleBillTuihuo : public TLineBillFrame {
    Q_OBJECT
public:
    explicit TfrmSaleBillTuihuo(QWidget *parent = nullptr);
    ~TfrmSaleBillTuihuo() override;

    void edcsExit(); // the customer's details into the header

protected:
    void ApplyEditMode(bool edit) override;
    QStringList NewBillEmpties() const override;
    void OnNewBill() override;
    void OnBoxLeft(const QString &name) override;

private:
    void FormShow();
};

} // namespace norix
