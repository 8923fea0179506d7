#pragma once
// The customer order (销售订单): the line-bill frame configured for bill kind 102, with its
// header boxes, the frame's product bar and its commands. The lines run the reduced profile of the
// line engine; the save is SaveOrderBill (sales/core/uniOrderBillSave.h).
#include "bills/LineBillFrame.h"

namespace norix {

class TfrmOrderBill : public TLineBillFrame {
    Q_OBJECT
public:
    explicit TfrmOrderBill(QWidget *parent = nullptr);
    ~TfrmOrderBill() override;

    bool SaveBill() override; // through SaveOrderBill

protected:
    void ApplyEditMode(bool edit) override;
    QStringList NewBillEmpties() const override;
    void OnNewBill() override;
    void OnBoxLeft(const QString &name) override;

private:
    void FormShow();
    void fillLists();
    void edcsExit();
};

} // namespace norix
