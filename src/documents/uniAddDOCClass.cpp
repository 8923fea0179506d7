/*
 * Sets up the base name dialog with its texts and hands it SaveDocTopClass for saving.
 */
#include "documents/uniAddDOCClass.h"
#include "documents/core/DocumentStore.h"

namespace norix {

TfrmAddDOCClass::TfrmAddDOCClass(QWidget *parent)
    : TClassNameDialog(QStringLiteral("公司文档大类"), QStringLiteral("大类名称:"), 360, SaveDocTopClass, parent)
{
    setObjectName(QStringLiteral("frmAddDOCClass"));
}

} // namespace norix
