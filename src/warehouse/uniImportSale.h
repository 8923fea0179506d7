#pragma once
// The picker of the stock-out bills' 引入: the picker of open lines configured for the
// delivery-note lines not yet out of stock (warehouse/core/SaleLineImport.h).
#include "bills/OpenLinePickerDialog.h"

namespace norix {

class TfrmImportSale : public TOpenLinePicker {
    Q_OBJECT
public:
    // l_type: the ftype of the lines offered, 1 delivery notes (what the stock-out bills
    // use), 2 sales returns.
    explicit TfrmImportSale(QWidget *parent = nullptr, int type = 1);

    const int l_type;
};

} // namespace norix
