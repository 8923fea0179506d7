#pragma once
// The second-level product class dialog "物料分类": adds a class under a top-level class,
// or renames one and may move it under another top-level class.
#include "masterdata/ClassNameDialog.h"

namespace norix {

class TfrmAddModel : public TSubClassNameDialog {
    Q_OBJECT
public:
    explicit TfrmAddModel(QWidget *parent = nullptr);
};

} // namespace norix
