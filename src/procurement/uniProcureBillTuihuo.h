#pragma once
// The 采购退货单: the form of the stock/purchase profile for purchase returns (no money panel).
#include "warehouse/StockBillForm.h"

namespace norix {

class TfrmProcureBillTuihuo : public TStockBillForm {
    Q_OBJECT
public:
    explicit TfrmProcureBillTuihuo(QWidget *parent = nullptr);
};

} // namespace norix
