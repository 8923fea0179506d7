#pragma once
// The top-level product class dialog "物料大类": adds a class or renames one.
#include "masterdata/ClassNameDialog.h"

namespace norix {

class TfrmAddClass : public TClassNameDialog {
    Q_OBJECT
public:
    explicit TfrmAddClass(QWidget *parent = nullptr);
};

} // namespace norix
