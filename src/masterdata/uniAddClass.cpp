/*
 * Sets up the shared class name dialog for top-level product classes, with SaveProductTopClass as
 * its save function.
 */
#include "masterdata/uniAddClass.h"
#include "masterdata/core/ProductClassStore.h"

namespace norix {

TfrmAddClass::TfrmAddClass(QWidget *parent)
    : TClassNameDialog(QStringLiteral("物料大类"), QStringLiteral("大类名称:"), 340, SaveProductTopClass, parent)
{
    setObjectName(QStringLiteral("frmAddClass"));
}

} // namespace norix
