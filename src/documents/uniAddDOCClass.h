#pragma once
// The top-level document class dialog "公司文档大类": adds a class or renames one.
#include "masterdata/ClassNameDialog.h"

namespace norix {

class TfrmAddDOCClass : public TClassNameDialog {
    Q_OBJECT
public:
    explicit TfrmAddDOCClass(QWidget *parent = nullptr);
};

} // namespace norix
