#pragma once
// The open-order picker of the delivery note: the picker of open lines configured for the
// order lines not yet delivered in full (sales/core/uniOrderLines.h).
#include "bills/OpenLinePickerDialog.h"

namespace norix {

class TfrmImportOrder : public TOpenLinePicker {
    Q_OBJECT
public:
    explicit TfrmImportOrder(QWidget *parent = nullptr);
};

} // namespace norix
