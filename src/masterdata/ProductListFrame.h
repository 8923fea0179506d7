#pragma once
// The product list of the product library window and of the product picker: the class tree
// of cqproductclass, the products of cqproduct, the class and product commands. The two
// windows word their hints, questions, refusals and log rows differently (TProductListTexts).
#include "masterdata/MasterListFrame.h"
#include "masterdata/core/ProductClassStore.h"

namespace norix {

struct TProductListTexts {
    QString caption;        // the window caption, the module of every log row
    QString heading;        // top bar
    QString listTitle;      // title above the list
    QString searchHint;
    QString hintAddClass, logAddClass;
    QString hintAddModel, logAddModel;
    QString hintEdit, logEditTop, logEditSub;
    QString hintDelete, logDeleteClass;
    QString captionAddGuige, hintAddGuige, logAddProduct;
    QString addNeedsClass; // a new product asked for while no class is chosen
    QString hintDeleteGuige, askDeleteProduct, logDeleteProduct; // askDeleteProduct: "%1" = name, model and specification
    QString hintExcel, sheetName, logExport;
    const TProductClassDeleteTexts *classDelete = nullptr;
};
const TProductListTexts &ProductLibraryTexts();
const TProductListTexts &ProductPickerTexts();

// The list setup of products: cqproduct under the layout cqproduct, rows with fhide 0, a
// class's rows by findex, search results by model and specification, searched in name,
// code, barcode, model and specification.
const TMasterListSetup &ProductListSetup();

class TProductListFrame : public TMasterListFrame {
    Q_OBJECT
public:
    TProductListFrame(const TProductListTexts &texts, QWidget *parent = nullptr);

    const TProductListTexts &Texts() const { return texts; }

    QToolButton *sbaddclass = nullptr;
    QToolButton *sbaddmodel = nullptr;
    QToolButton *sbedit = nullptr;
    QToolButton *sbdelete = nullptr;
    QToolButton *sbtvce = nullptr; // "收起" / "展开": the action of its next click
    QToolButton *sbAddGuige = nullptr;
    QToolButton *sbdeleteGuige = nullptr;
    QToolButton *sbexcel = nullptr;

    // Loads the tree and expands its second level ("收起" on sbtvce).
    void LoadTree();
    void SetTreeExpanded(bool expanded);

    void sbaddclassClick();
    void sbaddmodelClick();
    void sbeditClick();
    void sbdeleteClick();
    void sbtvceClick();
    void sbAddGuigeClick();
    // Edits the product of the current row (the library's double-click).
    void EditProduct();
    void sbdeleteGuigeClick();
    void sbexcelClick();

private:
    TProductListTexts texts;
};

} // namespace norix
