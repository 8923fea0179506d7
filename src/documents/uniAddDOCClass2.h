#pragma once
// The second-level document class dialog "公司文档分类": adds a class under a top-level class,
// or renames one and may move it under another top-level class.
#include "masterdata/ClassNameDialog.h"

namespace norix {

class TfrmAddDOCClass2 : public TSubClassNameDialog {
    Q_OBJECT
public:
    explicit TfrmAddDOCClass2(QWidget *parent = nullptr);
};

} // namespace norix
