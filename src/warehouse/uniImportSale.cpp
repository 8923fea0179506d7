/*
 * Builds the open-line picker from the specification SaleLinePickerSpec returns for the line type.
 */
#include "warehouse/uniImportSale.h"
#include "warehouse/core/SaleLineImport.h"

namespace norix {

TfrmImportSale::TfrmImportSale(QWidget *parent, int type)
    : TOpenLinePicker(SaleLinePickerSpec(type), parent), l_type(type)
{
    setObjectName(QStringLiteral("frmImportSale"));
}

} // namespace norix
