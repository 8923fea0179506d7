/*
 * Adds the product commands to the master list: classes on two levels, the products below them and
 * the export. The texts passed to the constructor decide the wording, the log functions and the
 * class deletion messages, so the library and the picker share this code and one setup. A command
 * checks its permission, runs its dialog or store call and stops if nothing was changed. Class
 * changes then go through LoadTree and SetTreeExpanded, in that order, and product changes through
 * Refresh, before the log row is written. The text of sbtvce doubles as the record of whether the
 * tree is expanded.
 */
#include "masterdata/ProductListFrame.h"
#include "core/uniFunctionPerm.h"
#include "masterdata/core/ProductStore.h"
#include "masterdata/uniAddClass.h"
#include "masterdata/uniAddGuige.h"
#include "masterdata/uniAddModel.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/TreeLoaders.h"
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace norix {

namespace {
// kNewEdit covers adding and editing of both classes and products, kDelete the deletion of either,
// kExport the export.
constexpr int kNewEdit = 100011;
constexpr int kDelete = 100012;
constexpr int kExport = 100013;
} // namespace

const TProductListTexts &ProductLibraryTexts()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const TProductListTexts t = [] {
        TProductListTexts x;
        x.caption = QStringLiteral("物料库");
        x.heading = QStringLiteral("  管理物料资料");
        x.listTitle = QStringLiteral("   物料资料列表");
        x.searchHint = QStringLiteral("可输入: 物料编码、物料名称、物料型号或规格. 如果有多个条件, 请使用空格分隔.");
        // One literal serves as tool tip and as log function here; rewording the tip also changes
        // what is written to the log.
        x.hintAddClass = x.logAddClass = QStringLiteral("新增物料大类");
        x.hintAddModel = x.logAddModel = QStringLiteral("新增物料分类");
        x.hintEdit = QStringLiteral("编辑物料分类");
        x.logEditTop = QStringLiteral("编辑物料大类");
        x.logEditSub = QStringLiteral("编辑物料分类");
        x.hintDelete = x.logDeleteClass = QStringLiteral("删除物料分类");
        x.captionAddGuige = QStringLiteral("新增");
        x.hintAddGuige = x.logAddProduct = QStringLiteral("新增物料");
        x.addNeedsClass = QStringLiteral("请先在左边选择一个物料分类，新增的物料将放在这个分类下。");
        x.hintDeleteGuige = x.logDeleteProduct = QStringLiteral("删除物料");
        x.askDeleteProduct = QStringLiteral("确实要删除物料【%1】吗？");
        x.hintExcel = QStringLiteral("导出EXCEL");
        x.sheetName = QStringLiteral("物料列表");
        x.logExport = QStringLiteral("导出物料资料");
        // Holds an address, not a copy, so the object behind it must live as long as these texts.
        x.classDelete = &LibraryClassDeleteTexts();
        return x;
    }();
    return t;
}

const TProductListTexts &ProductPickerTexts()
{
    static const TProductListTexts t = [] {
        TProductListTexts x;
        x.caption = QStringLiteral("产品库");
        x.heading = QStringLiteral("  选择产品资料");
        x.listTitle = QStringLiteral("   产品资料列表 ");
        x.searchHint = QStringLiteral("可输入: 产品编码、产品描述、产品名称或规格. 如果有多个条件, 请使用空格分隔.");
        x.hintAddClass = x.logAddClass = QStringLiteral("新增产品大类");
        x.hintAddModel = x.logAddModel = QStringLiteral("新增产品分类");
        x.hintEdit = QStringLiteral("编辑");
        x.logEditTop = QStringLiteral("编辑产品大类");
        x.logEditSub = QStringLiteral("编辑产品分类");
        // Tip and log function are set apart here, unlike in the library texts: the tip is a bare
        // verb, while the log row has to say what was deleted.
        x.hintDelete = QStringLiteral("删除");
        x.logDeleteClass = QStringLiteral("删除产品分类");
        x.hintAddGuige = x.logAddProduct = QStringLiteral("新增产品");
        x.addNeedsClass = QStringLiteral("请先在左边选择一个产品分类，新增的产品将放在这个分类下。");
        x.hintDeleteGuige = x.logDeleteProduct = QStringLiteral("删除产品");
        x.askDeleteProduct = QStringLiteral("确实要删除产品【%1】吗？");
        x.hintExcel = QStringLiteral("导出EXCEL");
        x.sheetName = QStringLiteral("产品列表");
        x.logExport = QStringLiteral("导出产品资料");
        x.classDelete = &PickerClassDeleteTexts();
        return x;
    }();
    return t;
}

const TMasterListSetup &ProductListSetup()
{
    static const TMasterListSetup setup = [] {
        TMasterListSetup s;
        s.table = QStringLiteral("cqproduct");
        s.layout = QStringLiteral("cqproduct");
        s.filter = QStringLiteral("fhide=0");
        s.classField = QStringLiteral("FClassID");
        s.classOrder = QStringLiteral("findex,FModelID asc");
        s.searchOrder = QStringLiteral("fxinghao asc,fguige asc");
        s.searchColumns = {QStringLiteral("FName"), QStringLiteral("FBianma"), QStringLiteral("ftiaoma"),
                           QStringLiteral("FXinghao"), QStringLiteral("FGuige")};
        // CurrentKey reads this field from the grid row, and its value is the id that editing and
        // deletion act on. The grid therefore needs to carry the field.
        s.keyField = QStringLiteral("FModelID");
        return s;
    }();
    return setup;
}

namespace {
TMasterListConfig productConfig(const TProductListTexts &t)
{
    TMasterListConfig c;
    c.setup = ProductListSetup();
    c.treeName = QStringLiteral("tvproduct");
    // Loading comes before expanding, because the node handed to the expander is the first one the
    // loader created.
    c.loadTree = [](QTreeWidget *tree) {
        LoadProductClassTree(tree);
        ExpandProductClassTree(tree, tree->topLevelItem(0));
    };
    c.heading = t.heading;
    c.listTitle = t.listTitle;
    c.searchHint = t.searchHint;
    // The base class logs exports under this module; the commands here log under texts.caption,
    // which is the same text, so the rows stay together.
    c.logModule = t.caption;
    return c;
}
} // namespace

// The base is constructed before the member texts, which is why productConfig is given the
// parameter t and not the member.
TProductListFrame::TProductListFrame(const TProductListTexts &t, QWidget *parent)
    : TMasterListFrame(productConfig(t), parent), texts(t)
{
    QStyle *s = style();
    sbaddclass = AddTreeButton(QStringLiteral("sbaddclass"), QString(), texts.hintAddClass, s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbaddmodel = AddTreeButton(QStringLiteral("sbaddmodel"), QString(), texts.hintAddModel, s->standardIcon(QStyle::SP_FileIcon));
    sbedit = AddTreeButton(QStringLiteral("sbedit"), QString(), texts.hintEdit, s->standardIcon(QStyle::SP_FileDialogDetailedView));
    sbdelete = AddTreeButton(QStringLiteral("sbdelete"), QString(), texts.hintDelete, s->standardIcon(QStyle::SP_TrashIcon));
    sbtvce = AddTreeButton(QStringLiteral("sbtvce"), QStringLiteral("收起"), QString(), QIcon());
    sbAddGuige = AddListButton(QStringLiteral("sbAddGuige"), texts.captionAddGuige, texts.hintAddGuige,
                               s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbdeleteGuige = AddListButton(QStringLiteral("sbdeleteGuige"), QStringLiteral("删除"), texts.hintDeleteGuige,
                                  s->standardIcon(QStyle::SP_TrashIcon));
    sbexcel = AddListButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), texts.hintExcel,
                            s->standardIcon(QStyle::SP_DialogSaveButton));

    // Turns a member function into a click handler that runs inside RunReported. The pointer is
    // captured by value, since handler is gone when bind returns.
    auto bind = [this](QToolButton *b, void (TProductListFrame::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { RunReported([this, handler] { (this->*handler)(); }); });
    };
    bind(sbaddclass, &TProductListFrame::sbaddclassClick);
    bind(sbaddmodel, &TProductListFrame::sbaddmodelClick);
    bind(sbedit, &TProductListFrame::sbeditClick);
    bind(sbdelete, &TProductListFrame::sbdeleteClick);
    bind(sbtvce, &TProductListFrame::sbtvceClick);
    bind(sbAddGuige, &TProductListFrame::sbAddGuigeClick);
    bind(sbdeleteGuige, &TProductListFrame::sbdeleteGuigeClick);
    bind(sbexcel, &TProductListFrame::sbexcelClick);
}

void TProductListFrame::LoadTree()
{
    ReloadTree();
    // The loader expands the tree, so the button has to offer collapsing again, whatever it
    // offered before the reload.
    sbtvce->setText(QStringLiteral("收起"));
}

void TProductListFrame::SetTreeExpanded(bool expanded)
{
    if (expanded)
        tree->expandAll();
    else
        tree->collapseAll();
    // The caption names what the next click will do: an expanded tree shows 收起, a collapsed one
    // 展开. sbtvceClick compares against this very text, so both places must change together.
    sbtvce->setText(expanded ? QStringLiteral("收起") : QStringLiteral("展开"));
}

void TProductListFrame::sbaddclassClick()
{
    if (!Allowed(kNewEdit))
        return;
    if (!RunClassDialog<TfrmAddClass>(this, true, TBases{}))
        return;
    // LoadTree resets the expansion and the button text, so SetTreeExpanded has to follow it.
    // Collapsed, the tree shows the top-level classes, the new one among them.
    LoadTree();
    SetTreeExpanded(false);
    LogOperation(texts.caption, texts.logAddClass);
}

void TProductListFrame::sbaddmodelClick()
{
    if (!Allowed(kNewEdit))
        return;
    if (!RunClassDialog<TfrmAddModel>(this, true, TBases{}))
        return;
    LoadTree();
    // Expanded here, because a new second-level class would be hidden in a collapsed tree.
    SetTreeExpanded(true);
    LogOperation(texts.caption, texts.logAddModel);
}

void TProductListFrame::sbeditClick()
{
    if (!Allowed(kNewEdit) || !HasClass())
        return;
    // A copy taken before LoadTree drops the selection; the log row names the class as it was
    // called before the edit.
    const TBases cls = SelectedClass();
    // The parent id decides the level: a class with FParentID 0 is top-level and opens
    // TfrmAddClass, one with FParentID 3 opens TfrmAddModel with class 3 as its parent.
    if (cls.FParentID == 0) {
        if (!RunClassDialog<TfrmAddClass>(this, false, cls))
            return;
        LoadTree();
        SetTreeExpanded(false);
        LogOperation(texts.caption, texts.logEditTop, cls.FName);
    } else {
        if (!RunClassDialog<TfrmAddModel>(this, false, cls))
            return;
        LoadTree();
        SetTreeExpanded(true);
        LogOperation(texts.caption, texts.logEditSub, cls.FName);
    }
}

void TProductListFrame::sbdeleteClick()
{
    if (!Allowed(kDelete) || !HasClass())
        return;
    const TBases cls = SelectedClass();
    // False means the class is still there, so the tree, its selection and the log stay untouched.
    if (!DeleteProductClass(cls, *texts.classDelete))
        return;
    LoadTree();
    SetTreeExpanded(true);
    LogOperation(texts.caption, texts.logDeleteClass, cls.FName);
}

// Shows 展开: passes true, the tree opens and the caption becomes 收起, so the next click passes
// false.
void TProductListFrame::sbtvceClick() { SetTreeExpanded(sbtvce->text() == QStringLiteral("展开")); }

void TProductListFrame::sbAddGuigeClick()
{
    if (!Allowed(kNewEdit))
        return;
    // Unlike the other commands, which return silently without a class, this one tells the user to
    // choose the class the product will be filed under.
    if (!HasClass()) {
        MessageInfo(texts.addNeedsClass);
        return;
    }
    const TBases cls = SelectedClass();
    TfrmAddGuige d(this);
    // The dialog's fields are its input and must be set before RunModal; "0" stands for a product
    // that has no id yet.
    d.l_IFNEW = true;
    d.l_ModelID = QStringLiteral("0");
    d.l_ClassID = QString::number(cls.FClassID);
    d.l_ClassName = cls.FName;
    RunModal(&d);
    if (!d.l_IFOK)
        return;
    // With text in the search box this searches again, so a new product shows up just when it
    // matches that text.
    Refresh();
    LogOperation(texts.caption, texts.logAddProduct);
}

void TProductListFrame::EditProduct()
{
    if (!Allowed(kNewEdit) || !HasClass())
        return;
    const int id = CurrentKey();
    // No current data row, or one without a usable key: there is nothing to edit.
    if (id == 0)
        return;
    const TBases cls = SelectedClass();
    TfrmAddGuige d(this);
    d.l_IFNEW = false;
    d.l_ModelID = QString::number(id);
    d.l_ClassID = QString::number(cls.FClassID);
    d.l_ClassName = cls.FName;
    RunModal(&d);
    if (!d.l_IFOK)
        return;
    Refresh();
    // ProductLogName is called with the id after the save, so the row is not tied to the grid's
    // old texts.
    LogOperation(texts.caption, QStringLiteral("编辑物料"), ProductLogName(id));
}

void TProductListFrame::sbdeleteGuigeClick()
{
    if (!Allowed(kDelete) || !HasClass())
        return;
    const int id = CurrentKey();
    if (id == 0)
        return;
    // Put together before the deletion, as Refresh replaces the row, and used for both the
    // question and the log. Fields "A", "B" and "C" give "A B C"; an empty middle field leaves two
    // spaces.
    const QString name = CurrentField(QStringLiteral("FName")) + QLatin1Char(' ') + CurrentField(QStringLiteral("FXinghao")) +
                         QLatin1Char(' ') + CurrentField(QStringLiteral("FGuige"));
    if (!AskYesNo(texts.askDeleteProduct.arg(name)))
        return;
    DeleteProduct(id);
    Refresh();
    LogOperation(texts.caption, texts.logDeleteProduct, name);
}

void TProductListFrame::sbexcelClick()
{
    if (!Allowed(kExport))
        return;
    // No log call is needed here: Export writes the row itself, and just when the file was
    // written.
    Export(sbexcel, texts.sheetName, texts.logExport);
}

} // namespace norix
