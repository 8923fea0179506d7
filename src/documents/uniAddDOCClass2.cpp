/*
 * Sets up the base dialog with one bundle of texts and two functions, LoadDocClassTree for the
 * tree of top-level classes and SaveDocSubClass for saving. The constructor itself adds only the
 * object name.
 */
#include "documents/uniAddDOCClass2.h"
#include "documents/core/DocumentStore.h"
#include "platform/ui/TreeLoaders.h"

namespace norix {

namespace {
TSubClassTexts docClassTexts()
{
    TSubClassTexts t;
    t.caption = QStringLiteral("公司文档分类");
    t.label = QStringLiteral("文档分类:");
    t.hint = QStringLiteral("提示：在上面输入文档分类的名称，在右边选择它所属的文档大类。"
                            "编辑时选择另一个文档大类，可把此分类移到那个大类下。");
    t.treeHeader = QStringLiteral("请选择文档大类");
    return t;
}
} // namespace

TfrmAddDOCClass2::TfrmAddDOCClass2(QWidget *parent)
    : TSubClassNameDialog(docClassTexts(), LoadDocClassTree, SaveDocSubClass, parent)
{
    setObjectName(QStringLiteral("frmAddDOCClass2"));
}

} // namespace norix
