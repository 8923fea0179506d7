/*
 * Opens the shared open-line picker with the specification for customer order lines.
 */
#include "sales/salebill/uniImportOrder.h"
#include "sales/core/uniOrderLines.h"

namespace norix {

TfrmImportOrder::TfrmImportOrder(QWidget *parent) : TOpenLinePicker(OpenOrderPickerSpec(), parent)
{
    setObjectName(QStringLiteral("frmImportOrder"));
}

} // namespace norix
