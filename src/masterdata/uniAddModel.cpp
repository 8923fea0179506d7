/*
 * Hands the shared sub-class name dialog its wording, the loader that fills the product class tree
 * and the function that saves a product sub-class, adding only an object name of its own.
 */
#include "masterdata/uniAddModel.h"
#include "masterdata/core/ProductClassStore.h"
#include "platform/ui/TreeLoaders.h"

namespace norix {

namespace {
TSubClassTexts modelTexts()
{
    TSubClassTexts t;
    t.caption = QStringLiteral("物料分类");
    t.label = QStringLiteral("物料分类:");
    t.hint = QStringLiteral("提示：在上面输入物料分类的名称，在右边选择它所属的物料大类。"
                            "编辑时选择另一个物料大类，可把此分类移到那个大类下。");
    t.treeHeader = QStringLiteral("请选择物料大类");
    return t;
}
} // namespace

TfrmAddModel::TfrmAddModel(QWidget *parent)
    : TSubClassNameDialog(modelTexts(), LoadProductClassTree, SaveProductSubClass, parent)
{
    setObjectName(QStringLiteral("frmAddModel"));
}

} // namespace norix
