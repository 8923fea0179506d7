/*
 * Sets up the class name dialog for the two-level tables; both public constructors go through the
 * protected one, which ties the save function to a table.
 */
#include "masterdata/uniAddCustomerClass.h"
#include "masterdata/core/CustomerStore.h"

namespace norix {

TfrmAddCustomerClass::TfrmAddCustomerClass(QWidget *parent)
    : TfrmAddCustomerClass(QStringLiteral("picuslink"), QStringLiteral("商户分类"), parent)
{
    setObjectName(QStringLiteral("frmAddCustomerClass"));
}

TfrmAddLinkerClass::TfrmAddLinkerClass(QWidget *parent)
    : TfrmAddCustomerClass(QStringLiteral("piperlink"), QStringLiteral("联系人分类"), parent)
{
    setObjectName(QStringLiteral("frmAddLinkerClass"));
}

TfrmAddCustomerClass::TfrmAddCustomerClass(const QString &table, const QString &caption, QWidget *parent)
    : TClassNameDialog(caption, QStringLiteral("分类名称:"), 340,
                       [table](bool isNew, int classId, const QString &name) {
                           // The lambda holds its own copy of table, as it is called after the
                           // constructor's reference parameter has gone.
                           return SaveTwoLevelClass(table, isNew, classId, name);
                       },
                       parent)
{
}

} // namespace norix
