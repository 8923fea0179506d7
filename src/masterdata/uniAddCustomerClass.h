#pragma once
// The partner class dialog "商户分类": adds a class of customers and suppliers or renames one.
#include "masterdata/ClassNameDialog.h"

namespace norix {

class TfrmAddCustomerClass : public TClassNameDialog {
    Q_OBJECT
public:
    explicit TfrmAddCustomerClass(QWidget *parent = nullptr);

protected:
    // The dialog on another two-level table, under another caption.
    TfrmAddCustomerClass(const QString &table, const QString &caption, QWidget *parent);
};

// The contact class dialog "联系人分类": the same dialog on piperlink.
class TfrmAddLinkerClass : public TfrmAddCustomerClass {
    Q_OBJECT
public:
    explicit TfrmAddLinkerClass(QWidget *parent = nullptr);
};

} // namespace norix
