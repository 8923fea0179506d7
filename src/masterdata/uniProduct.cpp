/*
 * Adds to the shared product list frame what only the product library window has: the import and
 * batch price commands and a tree menu that changes the unit or name of a whole class. The class
 * commands first check that a class is selected, then ask for confirmation, write through the
 * product store and list the class again. The two sheet dialogs work differently: they signal
 * imported, and the window refreshes while they are still open. Every command is started through
 * RunReported.
 */
#include "masterdata/uniProduct.h"
#include "core/uniFunctionPerm.h"
#include "masterdata/core/ProductStore.h"
#include "masterdata/uniImportSheet.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace norix {

TfrmProduct::TfrmProduct(QWidget *parent) : TProductListFrame(ProductLibraryTexts(), parent)
{
    setObjectName(QStringLiteral("frmProduct"));
    setWindowTitle(Texts().caption);
    setProperty("HelpKeyword", kFunctionKeyword);
    sbImport = AddListButton(QStringLiteral("sbImport"), QStringLiteral("批量导入 -  物料资料"), QStringLiteral("批量导入产品资料"),
                             style()->standardIcon(QStyle::SP_ArrowDown));
    connect(sbImport, &QToolButton::clicked, this, [this] { RunReported([this] { sbImportClick(); }); });
    AddMoreMenu(QStringLiteral("表格设置-物料资料"));
    nbatchprice = pmmore->addAction(QStringLiteral("批量更新价格"));
    nbatchprice->setObjectName(QStringLiteral("nbatchprice"));
    connect(nbatchprice, &QAction::triggered, this, [this] { RunReported([this] { nbatchpriceClick(); }); });
    connect(this, &TMasterListFrame::rowDoubleClicked, this, [this] { RunReported([this] { EditProduct(); }); });

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    // Makes one unit entry. The inner lambda copies unit, because it runs long after this call has
    // returned.
    auto unitItem = [this](const char *name, const QString &unit) {
        QAction *a = pm->addAction(QStringLiteral("批量更改计量单位: ") + unit);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, unit] { RunReported([this, unit] { SetClassUnit(unit); }); });
        return a;
    };
    mniN4 = unitItem("mniN4", QStringLiteral("扎"));
    tokm = unitItem("tokm", QStringLiteral("KM"));
    togl = unitItem("togl", QStringLiteral("公里"));
    toqm = unitItem("toqm", QStringLiteral("千米"));
    tom = unitItem("tom", QStringLiteral("M"));
    tomi = unitItem("tomi", QStringLiteral("米"));
    pm->addSeparator();
    N2 = pm->addAction(QStringLiteral("批量更改产品名称"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N2, &QAction::triggered, this, [this] { RunReported([this] { N2Click(); }); });
    // A right click opens the menu without changing the selection.
    tree->viewport()->installEventFilter(this);
    // The signal gives the point in viewport coordinates, so it is the viewport, not the tree,
    // that maps it to the screen.
    connect(tree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pm->popup(tree->viewport()->mapToGlobal(p)); });
}

void TfrmProduct::showEvent(QShowEvent *e)
{
    TProductListFrame::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

// Swallows right presses before the tree can act on them; the context menu request is a separate
// event and still arrives. The second press of a quick pair comes as a double click, so that type
// is caught too. The menu commands therefore act on the selected class, whichever class lies under
// the pointer.
bool TfrmProduct::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tree->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    return TProductListFrame::eventFilter(watched, event);
}

void TfrmProduct::SetClassUnit(const QString &unit)
{
    if (!HasClass())
        return;
    const TBases cls = SelectedClass();
    // The two-argument arg fills both places in one pass, so a class name that itself contains %2
    // is not altered.
    if (!AskYesNo(QStringLiteral("物料分类【%1】下所有物料的计量单位将被更改为【%2】，确认继续吗？").arg(cls.FName, unit)))
        return;
    SetClassProductsUnit(cls.FClassID, unit);
    ListClass();
}

// Cancelling the input box stops here, whereas accepting it blank is a real choice that clears the
// names. Input of spaces only is trimmed to empty and counts as blank, which is why that case has
// its own question.
void TfrmProduct::N2Click()
{
    if (!HasClass())
        return;
    const TBases cls = SelectedClass();
    QInputDialog input(this);
    input.setWindowTitle(QStringLiteral("提示"));
    input.setLabelText(QStringLiteral("请输入物料名称"));
    input.setObjectName(QStringLiteral("inputname"));
    if (RunModal(&input) != QDialog::Accepted)
        return;
    const QString name = input.textValue().trimmed();
    const QString question =
        name.isEmpty()
            ? QStringLiteral("你没有输入任何文字，物料分类【%1】下所有物料的物料名称将被清空，确认继续吗？").arg(cls.FName)
            : QStringLiteral("物料分类【%1】下所有物料的物料名称将被更改为【%2】，确认继续吗？").arg(cls.FName, name);
    if (!AskYesNo(question))
        return;
    SetClassProductsName(cls.FClassID, name);
    ListClass();
}

void TfrmProduct::sbImportClick()
{
    if (!Allowed(100011) || !HasClass())
        return;
    // The class is read once, before the dialog opens, so the import target stays the same while
    // it runs.
    const TBases cls = SelectedClass();
    TfrmImportProduct d(this);
    d.l_ClassID = QString::number(cls.FClassID);
    d.l_ClassName = cls.FName;
    // Refreshes on the signal rather than after RunModal, so the list is current while the dialog
    // is still open. The log entry below waits until the dialog closes.
    connect(&d, &TImportSheetDialog::imported, this, [this] { RunReported([this] { Refresh(); }); });
    RunModal(&d);
    LogOperation(Texts().caption, QStringLiteral("批量导入物料资料"));
}

// Unlike the import, this needs no selected class, as none is handed to the dialog.
void TfrmProduct::nbatchpriceClick()
{
    if (!Allowed(100011))
        return;
    TfrmBatchProductPrice d(this);
    connect(&d, &TImportSheetDialog::imported, this, [this] { RunReported([this] { Refresh(); }); });
    RunModal(&d);
    LogOperation(Texts().caption, QStringLiteral("批量更新物料价格"));
}

} // namespace norix
