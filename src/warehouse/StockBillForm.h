#pragma once
// The four stock bills (产品进仓单, 产品出仓单, 材料进库单, 材料出库单): the line-bill frame
// configured for a stock kind. What differs between the four is data: their row of the
// line-bill kinds (kind, ftype, sign, price column, layout, warehouse, loading) and their row
// of the table of movement kinds in StockBillForm.cpp; each form class is a thin
// configuration of this one.
#include "bills/LineBillFrame.h"

class QComboBox;

namespace norix {

class TStockBillForm : public TLineBillFrame {
    Q_OBJECT
public:
    ~TStockBillForm() override;

    QWidget *pfunction = nullptr;     // maker, handler and movement kind

protected:
    TStockBillForm(int kindId, const char *objectName, QWidget *parent);

    void ApplyEditMode(bool edit) override;
    QStringList NewBillEmpties() const override;
    QString CellListSql(const TCols &column, int row, QVariantList &args) override;

private:
    void FormShow();
    void fillLists();
};

} // namespace norix
