/*
 * Shows one tree node for each entry of AssistantLists() and the rows of the selected one in a
 * grid, where they can be added, edited, deleted and exported. A node carries its table name in a
 * TBases; that name picks the list setup, the table the dialog saves to and the table deleted
 * from. openEntry copies the node and row into the dialog's public fields before showing it,
 * because the dialog reads them in FormShow on its first show. The dialog saves through
 * SaveAssistant, and the window reloads the grid once the dialog has closed.
 */
#include "masterdata/uniAssistant.h"
#include "platform/ui/OkCancelRow.h"
#include "core/uniFunctionPerm.h"
#include "masterdata/core/AssistantStore.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/TreeLoaders.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norix {

namespace {
const QString kCaption = QStringLiteral("辅助资料");
// One number covers both adding and editing, so a user who may not add cannot open an entry by
// double click either.
constexpr int kNewEdit = 100911;
constexpr int kDelete = 100912;
constexpr int kExport = 100913;

void loadAssistantTree(QTreeWidget *tree)
{
    tree->clear();
    int id = 0;
    for (const TAssistantList &l : AssistantLists()) {
        TBases b;
        // The class id is only the position in AssistantLists(): the first list gets 1, the second
        // 2. It shifts if the lists are reordered, so code that needs the list itself goes by
        // TableName.
        b.FClassID = ++id;
        b.FName = l.caption;
        b.TableName = l.table;
        auto *item = new QTreeWidgetItem(tree, {l.caption});
        item->setData(0, kTreeBasesRole, QVariant::fromValue(b));
        item->setData(0, kTreeImageRole, 0);
        item->setData(0, kTreeSelectedImageRole, 1);
        item->setIcon(0, tree->style()->standardIcon(QStyle::SP_DirIcon));
    }
}

TMasterListConfig assistantConfig()
{
    TMasterListConfig c;
    c.setup = AssistantListSetup(QStringLiteral("cqUnit"));
    c.treeName = QStringLiteral("tvAssist");
    c.loadTree = loadAssistantTree;
    c.heading = QStringLiteral("  管理辅助资料");
    c.listTitle = QStringLiteral("   辅助资料列表");
    c.logModule = kCaption;
    c.searchBox = false;
    // Each node has its own table, so the setup is rebuilt from the node's TableName; the cqUnit
    // setup above is the one the frame is constructed with.
    c.nodeSetup = [](const TBases &node) { return AssistantListSetup(node.TableName); };
    return c;
}
} // namespace

// ---- the entry dialog ----------------------------------------------------------------

TfrmAddAssistant::TfrmAddAssistant(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddAssistant"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(18, 18, 18, 12);
    box->setSpacing(12);
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("名称:"), this), 0, 0);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    form->addWidget(edName, 0, 1);
    lstock = new QLabel(this);
    lstock->setObjectName(QStringLiteral("lstock"));
    edstock = new QComboBox(this);
    edstock->setObjectName(QStringLiteral("edstock"));
    edstock->setEditable(false);
    form->addWidget(lstock, 1, 0);
    form->addWidget(edstock, 1, 1);
    box->addLayout(form);
    box->addLayout(OkCancelRow(this, btnOK, btnCancel));
    btnOK->setDefault(true);
    resize(330, 150);
    connect(btnOK, &QPushButton::clicked, this, [this] { RunReported([this] { btnOKClick(); }); });
}

// A dialog can receive more than one show event; the flag keeps a later one from running FormShow
// again and overwriting what the user has typed.
void TfrmAddAssistant::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

// Picks one of three variants by l_Title: a place gets a warehouse list, a warehouse gets a list
// of kinds, and other titles lose the second row and get a lower window. The public fields must
// therefore be set before the dialog is shown.
void TfrmAddAssistant::FormShow()
{
    edstock->clear();
    if (l_Title == kPlaceCaption) {
        lstock->setText(QStringLiteral("所属仓库:"));
        edstock->addItems(WarehouseNames());
        // Filling an empty combo box selects its first item. Clearing the selection leaves the
        // warehouse blank, so a new place is not put in the first warehouse unnoticed.
        edstock->setCurrentIndex(-1);
    } else if (l_Title == kWarehouseCaption) {
        lstock->setText(QStringLiteral("仓库类型:"));
        edstock->addItems(WarehouseKinds());
        edstock->setCurrentIndex(0);
    } else {
        lstock->hide();
        edstock->hide();
        setFixedHeight(118);
    }
    if (l_IFNEW) {
        setWindowTitle(l_Title + QStringLiteral(" - 新增"));
    } else {
        edName->setText(l_Name);
        // findText returns -1 when the stored text is not in the list, which leaves the box blank.
        // In the variant without a list the box is empty, so the result is -1 there too.
        edstock->setCurrentIndex(edstock->findText(l_Stock, Qt::MatchExactly));
        setWindowTitle(l_Title + QStringLiteral(" - 编辑"));
    }
    edName->setFocus();
}

void TfrmAddAssistant::btnOKClick()
{
    // isHidden reports the explicit hide() done in FormShow, not whether the dialog is on screen
    // at the moment. Without the list an empty extra value is passed on.
    const bool withList = !edstock->isHidden();
    const TCheckResult r = SaveAssistant(l_Table, l_IFNEW, l_ItemID.toInt(), edName->text(),
                                         withList ? edstock->currentText() : QString());
    // A refused entry keeps the dialog open with its input and puts the focus on the box the check
    // names; a name other than edstock leads to edName.
    if (!r.ok) {
        (r.focus == QLatin1String("edstock") ? static_cast<QWidget *>(edstock) : edName)->setFocus();
        return;
    }
    accept();
}

// ---- the window ----------------------------------------------------------------------

TfrmAssistant::TfrmAssistant(QWidget *parent) : TMasterListFrame(assistantConfig(), parent)
{
    setObjectName(QStringLiteral("frmAssistant"));
    setWindowTitle(kCaption);
    setProperty("HelpKeyword", kFunctionKeyword);
    QStyle *s = style();
    sbAddLinker = AddListButton(QStringLiteral("sbAddLinker"), QStringLiteral("新增"), QString(),
                                s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbdeleteLinker = AddListButton(QStringLiteral("sbdeleteLinker"), QStringLiteral("删除"), QString(),
                                   s->standardIcon(QStyle::SP_TrashIcon));
    sbexcel = AddListButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                            s->standardIcon(QStyle::SP_DialogSaveButton));
    // Wraps each handler in RunReported, so the buttons share one route for running their member
    // function.
    auto bind = [this](QToolButton *b, void (TfrmAssistant::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { RunReported([this, handler] { (this->*handler)(); }); });
    };
    bind(sbAddLinker, &TfrmAssistant::sbAddLinkerClick);
    bind(sbdeleteLinker, &TfrmAssistant::sbdeleteLinkerClick);
    bind(sbexcel, &TfrmAssistant::sbexcelClick);
    connect(this, &TMasterListFrame::rowDoubleClicked, this, [this] { RunReported([this] { advgridDblClick(); }); });
}

void TfrmAssistant::showEvent(QShowEvent *e)
{
    TMasterListFrame::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmAssistant::openEntry(bool isNew)
{
    if (!HasClass())
        return;
    const TBases node = SelectedClass();
    TfrmAddAssistant d(this);
    d.l_IFNEW = isNew;
    d.l_Title = node.FName;
    d.l_Table = node.TableName;
    if (!isNew) {
        d.l_ItemID = CurrentField(QStringLiteral("FItemID"));
        d.l_Name = CurrentField(QStringLiteral("FName"));
        // The name of the extra column depends on the list; an empty name means the list has none,
        // and l_Stock then stays empty.
        const QString extra = AssistantListOf(node.TableName)->extraField;
        if (!extra.isEmpty())
            d.l_Stock = CurrentField(extra);
    }
    RunModal(&d);
    ListClass();
    LogOperation(kCaption, isNew ? QStringLiteral("新增辅助资料") : QStringLiteral("编辑辅助资料"), node.FName);
}

void TfrmAssistant::sbAddLinkerClick()
{
    if (Allowed(kNewEdit))
        openEntry(true);
}

void TfrmAssistant::advgridDblClick()
{
    if (Allowed(kNewEdit) && CurrentKey() != 0)
        openEntry(false);
}

void TfrmAssistant::sbdeleteLinkerClick()
{
    if (!Allowed(kDelete) || !HasClass())
        return;
    const int id = CurrentKey();
    if (id == 0)
        return;
    // Node and name are read before the deletion, since the question and the log entry both need
    // them and ListClass reloads the grid in between.
    const TBases node = SelectedClass();
    const QString name = CurrentField(QStringLiteral("FName"));
    if (!AskYesNo(QStringLiteral("确实要删除") + node.FName + QStringLiteral("【") + name + QStringLiteral("】吗？")))
        return;
    DeleteAssistant(node.TableName, id);
    ListClass();
    LogOperation(kCaption, QStringLiteral("删除辅助资料"), node.FName + QStringLiteral("-") + name);
}

void TfrmAssistant::sbexcelClick()
{
    if (!Allowed(kExport) || !HasClass())
        return;
    // The export is logged only when ExportShownGrid returns true.
    if (ExportShownGrid(sbexcel, advgrid, QStringLiteral("辅助资料")))
        LogOperation(kCaption, QStringLiteral("导出辅助资料"), SelectedClass().FName);
}

} // namespace norix
