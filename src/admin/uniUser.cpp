/*
 * Four dialogs for managing user accounts and their permissions, opened from the user list in
 * TfrmUser. The list reads its rows in the constructor and hands the current row's id and name to
 * the store functions, then reloads after a change that succeeded. TfrmModule and
 * TfrmPermissionCopy take the user through l_UserID and l_UserName, which must be set between
 * construction and the first show, because FormShow reads them there. In TfrmModule a tree node
 * decides which permission items fill the grid, and storedTicks remembers the state last read or
 * granted, so that changing node or closing can ask before ticks are lost. Slots run inside
 * RunReported, and the store functions do the reading and writing.
 */
#include "admin/uniUser.h"
#include "platform/ui/OkCancelRow.h"
#include "admin/core/UserStore.h"
#include "core/uniFunctionPerm.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/TreeLoaders.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norix {

namespace {

// QDialog makes its push buttons auto-default, so Enter could press one of them. Turning that off
// keeps Enter from starting, say, a deletion or a grant from the tool row.
QPushButton *ToolButton(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(64);
    return b;
}

// The object name is set to the member's name; masked switches the box to password echo.
QLineEdit *Edit(QWidget *parent, const char *name, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

// ======================================================================================
// TfrmUser

TfrmUser::TfrmUser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("用户权限管理"));
    setProperty("HelpKeyword", kFunctionKeyword);
    menu = new QMenuBar(this);
    QMenu *op = menu->addMenu(QStringLiteral("操作"));
    N4 = op->addAction(QStringLiteral("清除当前用户密码"));
    N4->setObjectName(QStringLiteral("N4"));
    N6 = op->addAction(QStringLiteral("设置当前用户为生效"));
    N6->setObjectName(QStringLiteral("N6"));
    N7 = op->addAction(QStringLiteral("设置当前用户为失效"));
    N7->setObjectName(QStringLiteral("N7"));
    op->addSeparator();
    N9 = op->addAction(QStringLiteral("关闭"));
    N9->setObjectName(QStringLiteral("N9"));
    QMenu *perm = menu->addMenu(QStringLiteral("权限管理"));
    nfenpeiper = perm->addAction(QStringLiteral("分配权限"));
    nfenpeiper->setObjectName(QStringLiteral("nfenpeiper"));
    N3 = perm->addAction(QStringLiteral("权限复制"));
    N3->setObjectName(QStringLiteral("N3"));

    snnew = ToolButton(this, QStringLiteral("新增"), "snnew");
    sbdelete = ToolButton(this, QStringLiteral("删除"), "sbdelete");
    sbexcel = ToolButton(this, QStringLiteral("导出"), "sbexcel");
    sbexit = ToolButton(this, QStringLiteral("退出"), "sbexit");
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {snnew, sbdelete, sbexcel, sbexit})
        bar->addWidget(b);
    bar->addStretch(1);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    // Row 0 is the heading row; column 4 holds the validity check box.
    advgrid->OnGetAlignment = [](int col, int row, TGridAlign &align) {
        if (row == 0 || col == 4)
            align = TGridAlign::Center;
    };
    // No cell can be edited here: validity changes through N6 and N7, which write to the store and
    // then reload.
    advgrid->OnCanEditCell = [](int, int, bool &canEdit) { canEdit = false; };

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 0, 6, 6);
    root->setMenuBar(menu);
    root->addLayout(bar);
    root->addWidget(advgrid, 1);
    resize(720, 440);

    // Turns a member function without parameters into a slot that runs it inside RunReported. The
    // returned lambda takes no arguments, so the bool sent by clicked and triggered is dropped.
    // SetValidClick has a parameter and does not fit this pointer type, which is why N6 and N7 get
    // their own lambdas.
    const auto reported = [this](void (TfrmUser::*f)()) { return [this, f] { RunReported([this, f] { (this->*f)(); }); }; };
    connect(snnew, &QPushButton::clicked, this, reported(&TfrmUser::snnewClick));
    connect(sbdelete, &QPushButton::clicked, this, reported(&TfrmUser::sbdeleteClick));
    connect(sbexcel, &QPushButton::clicked, this, reported(&TfrmUser::sbexcelClick));
    connect(sbexit, &QPushButton::clicked, this, &QDialog::reject);
    connect(N9, &QAction::triggered, this, &QDialog::reject);
    connect(N4, &QAction::triggered, this, reported(&TfrmUser::N4Click));
    connect(N6, &QAction::triggered, this, [this] { RunReported([this] { SetValidClick(true); }); });
    connect(N7, &QAction::triggered, this, [this] { RunReported([this] { SetValidClick(false); }); });
    connect(nfenpeiper, &QAction::triggered, this, reported(&TfrmUser::nfenpeiperClick));
    connect(N3, &QAction::triggered, this, reported(&TfrmUser::N3Click));
    // Row 0 is the heading, so a double click there opens nothing. The handler works on the grid's
    // current row, not on the row passed in.
    connect(advgrid, &TStringGridView::cellDblClicked, this, [this](int, int row) {
        if (row > 0)
            RunReported([this] { nfenpeiperClick(); });
    });
    // The list depends on no caller-set field, so it can load here already; it needs advgrid,
    // which is built above.
    RunReported([this] { LoadUsers(); });
}

void TfrmUser::LoadUsers()
{
    TStringGridPlus &g = advgrid->Grid();
    // The namespace has to be written out: inside the class, plain LoadUsers() would find this
    // method and recurse. Reading comes before BeginUpdate, so a read that fails leaves the old
    // rows standing and no update open.
    const QList<TUserRow> users = norix::LoadUsers();
    g.BeginUpdate();
    // Shrinking to the heading and one row drops the old rows, and clearing row 1 removes the text
    // of the one that remains. Without this a shorter or empty list could still show an earlier
    // user.
    g.SetRowCount(2);
    g.ClearRows(1, 1);
    // Captions and widths pair up by position. Column 1 has width 0: the id is out of sight but
    // still there for cell(1).
    g.SetHeaderRow({QString(), QStringLiteral("FUserID"), QStringLiteral("用户编码"), QStringLiteral("用户名称"),
                    QStringLiteral("是否生效"), QStringLiteral("用户类型"), QStringLiteral("说明")},
                   {36, 0, 90, 120, 70, 90, 220});
    // At least one data row is kept. With 3 users this gives 4 rows, with none it gives 2, the
    // second being a blank row whose cells read as empty.
    g.SetRowCount(std::max<qsizetype>(users.size(), 1) + 1);
    for (int i = 0; i < users.size(); ++i) {
        const TUserRow &u = users.at(i);
        const int r = i + 1;
        g.SetCells(0, r, QString::number(r));
        g.SetCells(1, r, u.FUserID);
        g.SetCells(2, r, u.FUsreCode);
        g.SetCells(3, r, u.FUserName);
        g.AddCheckBox(4, r, u.FValid);
        // The type is stored as display text, and nfenpeiperClick and N3Click compare cell(5) with
        // the same constant. Changing what is written here means changing those checks too.
        g.SetCells(5, r, u.FIfAdmin ? kAdminTypeText : kUserTypeText);
        g.SetCells(6, r, u.FDescription);
    }
    g.EndUpdate();
}

// Reads from the selected line of the grid. Callers use column 1 for the id, 3 for the name and 5
// for the type text, so moving a column in LoadUsers means changing these numbers.
QString TfrmUser::cell(int col) const { return advgrid->Grid().Cells(col, advgrid->Row()).trimmed(); }

void TfrmUser::snnewClick()
{
    auto *dlg = new TfrmUserEdit(this);
    // RunModal returns once the dialog is closed. The explicit delete matters because the dialog
    // has this window as parent and would otherwise live as long as it does. The list reloads
    // whether or not a user was added.
    RunModal(dlg);
    delete dlg;
    LoadUsers();
}

void TfrmUser::sbdeleteClick()
{
    // A false result leaves the grid untouched, so the current row stays as it was; N4Click and
    // SetValidClick follow the same pattern.
    if (DeleteUser(cell(1), cell(3)))
        LoadUsers();
}

void TfrmUser::N4Click()
{
    if (ClearUserPassword(cell(1), cell(3)))
        LoadUsers();
}

void TfrmUser::SetValidClick(bool valid)
{
    if (SetUserValid(cell(1), cell(3), valid))
        LoadUsers();
}

void TfrmUser::nfenpeiperClick()
{
    // The blank row of an empty list has neither id nor name, so there is nobody to open the
    // editor for.
    if (cell(1).isEmpty() || cell(3).isEmpty())
        return;
    if (cell(5) == kAdminTypeText) {
        MessageInfo(QStringLiteral("系统管理员无须分配权限。"));
        return;
    }
    auto *dlg = new TfrmModule(this);
    // Both fields must be set before RunModal, since the first show builds the title from the name
    // and the id selects whose grants are read and saved.
    dlg->l_UserID = cell(1);
    dlg->l_UserName = cell(3);
    RunModal(dlg);
    delete dlg;
}

void TfrmUser::N3Click()
{
    if (cell(1).isEmpty() || cell(3).isEmpty())
        return;
    if (cell(5) == kAdminTypeText) {
        MessageInfo(QStringLiteral("系统管理员权限不允许复制！"));
        return;
    }
    auto *dlg = new TfrmPermissionCopy(this);
    dlg->l_UserID = cell(1);
    dlg->l_UserName = cell(3);
    RunModal(dlg);
    delete dlg;
}

void TfrmUser::sbexcelClick()
{
    // Button and grid stay disabled while the export runs, so a click handled meanwhile cannot
    // start a second one or change the current row.
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    RunReported([this] { ExportGridToExcel(advgrid->Grid(), TSAVEGRID{QString(), QStringLiteral("用户及权限管理")}); });
    sbexcel->setEnabled(true);
    advgrid->setEnabled(true);
}

// ======================================================================================
// TfrmUserEdit

TfrmUserEdit::TfrmUserEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserEdit"));
    setWindowTitle(QStringLiteral("新建用户"));
    setProperty("HelpKeyword", kFunctionKeyword);
    edusercode = Edit(this, "edusercode");
    edusername = Edit(this, "edusername");
    edpw1 = Edit(this, "edpw1", true);
    edpw2 = Edit(this, "edpw2", true);
    cbtype = new QComboBox(this);
    cbtype->setObjectName(QStringLiteral("cbtype"));
    // The first entry becomes the current one, so a new user is an ordinary user unless the type
    // is changed. The text itself, not the index, goes to AddUser.
    cbtype->addItems({kUserTypeText, kAdminTypeText});
    eddescription = Edit(this, "eddescription");
    cbvalid = new QCheckBox(QStringLiteral("是否生效"), this);
    cbvalid->setObjectName(QStringLiteral("cbvalid"));
    cbvalid->setChecked(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户代码:"), edusercode);
    form->addRow(QStringLiteral("用户名称:"), edusername);
    form->addRow(QStringLiteral("密码:"), edpw1);
    form->addRow(QStringLiteral("确认密码:"), edpw2);
    form->addRow(QStringLiteral("用户类型:"), cbtype);
    form->addRow(QStringLiteral("说明:"), eddescription);
    form->addRow(QString(), cbvalid);
    // This call fills btnYES and btnNO, so it must come before btnYES is connected below.
    QHBoxLayout *buttons = OkCancelRow(this, btnYES, btnNO);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 12);
    root->addLayout(form);
    root->addLayout(buttons);
    resize(340, 300);
    EnterMovesFocus(this);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
}

void TfrmUserEdit::btnYESClick()
{
    // The entries go to AddUser as typed, and the checking happens there. On refusal the dialog
    // stays open with its contents, and r.focus names the box to correct: "cbtype" or "edpw1",
    // with edusername taking every other value.
    const TAdminCheck r = AddUser(edusercode->text(), edusername->text(), edpw1->text(), edpw2->text(),
                                  cbtype->currentText(), eddescription->text(), cbvalid->isChecked());
    if (!r.ok) {
        if (r.focus == QLatin1String("cbtype"))
            cbtype->setFocus();
        else
            (r.focus == QLatin1String("edpw1") ? edpw1 : edusername)->setFocus();
        return;
    }
    accept();
}

// ======================================================================================
// TfrmModule

TfrmModule::TfrmModule(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModule"));
    setWindowTitle(QStringLiteral("权限设置"));
    setProperty("HelpKeyword", kFunctionKeyword);
    setSizeGripEnabled(true);
    sbedit = ToolButton(this, QStringLiteral("授权"), "sbedit");
    sbexcel = ToolButton(this, QStringLiteral("导出"), "sbexcel");
    sbexit = ToolButton(this, QStringLiteral("退出"), "sbexit");
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {sbedit, sbexcel, sbexit})
        bar->addWidget(b);
    bar->addStretch(1);

    EllipsLabel1 = new QLabel(QStringLiteral("  用户权限设置"), this);
    EllipsLabel1->setObjectName(QStringLiteral("EllipsLabel1"));
    EllipsLabel1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; padding: 4px; background: #e8eef6;"));
    // QLabel has no double-click signal, so eventFilter watches the label instead.
    EllipsLabel1->installEventFilter(this);

    tvproduct = new QTreeWidget(this);
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    tvproduct->setHeaderHidden(true);
    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetEditing(true);
    // Only the tick column can be changed. The ids in column 1 therefore stay as loaded, which
    // sbeditClick relies on when it turns them back into numbers.
    advgrid->OnCanEditCell = [](int col, int, bool &canEdit) { canEdit = col == 2; };
    advgrid->OnGetAlignment = [](int col, int row, TGridAlign &align) {
        if (row == 0 || col == 2)
            align = TGridAlign::Center;
    };
    TStringGridPlus &g = advgrid->Grid();
    g.SetHeaderRow({QString(), QStringLiteral("权限ID"), QStringLiteral("是/否"), QStringLiteral("权限名称")}, {36, 70, 50, 240});
    g.SetRowCount(2);

    // The item generator over the grid.
    pqxgn = new QFrame(advgrid);
    pqxgn->setObjectName(QStringLiteral("pqxgn"));
    pqxgn->setFrameShape(QFrame::Box);
    pqxgn->setAutoFillBackground(true);
    auto *pg = new QGridLayout(pqxgn);
    auto *title = new QLabel(QStringLiteral("选择需生成权限项"), pqxgn);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *close = new QPushButton(QStringLiteral("关闭"), pqxgn);
    close->setObjectName(QStringLiteral("btnclosepanel"));
    pg->addWidget(title, 0, 0);
    pg->addWidget(close, 0, 1, Qt::AlignRight);
    const char *const captions[] = {"查看", "编辑", "删除", "打印", "特殊项1", "特殊项2", "特殊项3", "特殊项4", "特殊项4"};
    const char *const presets[] = {"查看", "编辑", "删除", "打印(导出)", "", "", "", "", ""};
    // Index i gives the names P10+i and edP10+i, from P10 for i = 0 to P18 for i = 8. Both lists
    // grow in the same pass, so P.at(i) and edP.at(i) belong together, as Button1Click expects.
    // Layout row 0 holds the title, so the items take rows 1 to 9 and the button row 10.
    for (int i = 0; i < 9; ++i) {
        auto *c = new QCheckBox(QString::fromUtf8(captions[i]), pqxgn);
        c->setObjectName(QStringLiteral("P%1").arg(10 + i));
        auto *e = new QLineEdit(QString::fromUtf8(presets[i]), pqxgn);
        e->setObjectName(QStringLiteral("edP%1").arg(10 + i));
        P << c;
        edP << e;
        pg->addWidget(c, i + 1, 0);
        pg->addWidget(e, i + 1, 1);
    }
    Button1 = new QPushButton(QStringLiteral("生成(&S)"), pqxgn);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    pg->addWidget(Button1, 10, 1, Qt::AlignRight);
    pqxgn->adjustSize();
    // The panel is a child of the grid and in no layout, so its position is relative to the grid
    // and it floats over the cells.
    pqxgn->move(40, 30);
    pqxgn->hide();

    auto *split = new QSplitter(this);
    split->addWidget(tvproduct);
    split->addWidget(advgrid);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 420});
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addLayout(bar);
    root->addWidget(EllipsLabel1);
    root->addWidget(split, 1);
    resize(720, 500);

    connect(sbedit, &QPushButton::clicked, this, [this] { RunReported([this] { sbeditClick(); }); });
    connect(sbexcel, &QPushButton::clicked, this, [this] { RunReported([this] { sbexcelClick(); }); });
    connect(sbexit, &QPushButton::clicked, this, &QDialog::reject);
    connect(close, &QPushButton::clicked, pqxgn, &QWidget::hide);
    connect(Button1, &QPushButton::clicked, this, [this] { RunReported([this] { Button1Click(); }); });
    // The tree has already moved to the new node when this runs. The question therefore comes
    // after the move, and a refusal has to move the selection back.
    connect(tvproduct, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node, QTreeWidgetItem *before) {
        if (confirmDropTicks()) {
            RunReported([this, node] { NodeSelected(node); });
            return;
        }
        // The clerk stays on the module: it becomes current again once the click that left
        // it has been handled.
        QTimer::singleShot(0, this, [this, before] {
            // Without the blocker, going back would emit currentItemChanged again and, with the
            // ticks still differing, ask the same question a second time.
            const QSignalBlocker quiet(tvproduct);
            tvproduct->setCurrentItem(before);
        });
    });
}

// Rows without an id are skipped, so the blank placeholder row adds nothing. Two items with only
// the first ticked give "10"; an empty grid gives an empty string, equal to the initial
// storedTicks, so closing it asks nothing. The string holds no ids, so it can only be compared
// with one taken from the same loaded rows.
QString TfrmModule::ticks() const
{
    const TStringGridPlus &g = advgrid->Grid();
    QString out;
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        if (!g.Cells(1, r).trimmed().isEmpty())
            out += g.CheckBoxState(2, r) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

bool TfrmModule::confirmDropTicks()
{
    // A cell still being edited is committed first, so that the comparison sees its latest state.
    advgrid->CommitEditor();
    if (ticks() == storedTicks)
        return true;
    return AskYesNo(QStringLiteral("权限设置尚未授权，是否放弃？"), MsgQuestion);
}

// accept, reject, Escape and the window's close button all arrive here through QDialog. Not
// calling the base method leaves the dialog open.
void TfrmModule::done(int result)
{
    if (confirmDropTicks())
        QDialog::done(result);
}

void TfrmModule::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog can receive further show events, for instance after being minimised. The flag keeps
    // those from loading the tree again and losing the clerk's place.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

bool TfrmModule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EllipsLabel1 && event->type() == QEvent::MouseButtonDblClick) {
        // Each double click on the title toggles the panel, and raise puts it above the other
        // children of the grid. Returning true ends the handling of the event here.
        pqxgn->setVisible(!pqxgn->isVisible());
        pqxgn->raise();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmModule::FormShow()
{
    setWindowTitle(QStringLiteral("权限设置 - 【") + l_UserName + QStringLiteral("】"));
    LoadModuleTree(tvproduct);
    if (tvproduct->topLevelItemCount() > 0)
        ExpandModuleTree(tvproduct, tvproduct->topLevelItem(0));
}

void TfrmModule::NodeSelected(QTreeWidgetItem *node)
{
    // The current item is null when the tree has none, for instance once it is cleared.
    if (!node)
        return;
    const TBases b = NodeBases(node);
    // A node with a parent id other than 0 is a single module and shows its own items. A node with
    // parent id 0 is a group and shows the items of its modules together; if it has none, the grid
    // keeps what it showed.
    if (b.FParentID != 0) {
        showmodulepermission(QString::number(b.FClassID));
        return;
    }
    const QString ids = GroupModuleIds(b.FClassID);
    if (!ids.isEmpty())
        showmodulepermission(ids);
}

void TfrmModule::showmodulepermission(const QString &moduleIds)
{
    const QList<TPermissionItem> items = ModulePermissions(moduleIds, l_UserID);
    TStringGridPlus &g = advgrid->Grid();
    g.BeginUpdate();
    g.SetRowCount(2);
    g.ClearRows(1, 1);
    // Row 1 survives the shrink above, so its check box is removed separately from its text. With
    // no items found, the row would otherwise offer a tick that belongs to nothing.
    g.RemoveCheckBox(2, 1);
    g.SetRowCount(std::max<qsizetype>(items.size(), 1) + 1);
    for (int i = 0; i < items.size(); ++i) {
        const int r = i + 1;
        g.SetCells(0, r, QString::number(r));
        g.SetCells(1, r, QString::number(items.at(i).FPerssionID));
        g.AddCheckBox(2, r, items.at(i).granted);
        g.SetCells(3, r, items.at(i).FName);
    }
    g.EndUpdate();
    // Taken only after the rows are filled, this is the baseline for confirmDropTicks. Taken
    // earlier, it would describe the previous module and raise the question with nothing changed.
    storedTicks = ticks();
}

void TfrmModule::sbeditClick()
{
    advgrid->CommitEditor();
    const TStringGridPlus &g = advgrid->Grid();
    QList<TPermissionItem> items;
    // Every row with an id is sent, ticked or not, so SaveGrants also learns which permissions are
    // to be withdrawn. The blank placeholder row is left out.
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r) {
        const QString id = g.Cells(1, r).trimmed();
        if (id.isEmpty())
            continue;
        TPermissionItem item;
        item.FPerssionID = id.toInt();
        item.granted = g.CheckBoxState(2, r);
        items << item;
    }
    // The baseline moves only when saving succeeded. After a failure the ticks still differ from
    // it, so leaving the module or closing asks again.
    if (SaveGrants(l_UserID, items))
        storedTicks = ticks();
}

void TfrmModule::sbexcelClick()
{
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    RunReported([this] { ExportGridToExcel(advgrid->Grid(), TSAVEGRID{QString(), QStringLiteral("用户权限-") + l_UserName}); });
    sbexcel->setEnabled(true);
    advgrid->setEnabled(true);
}

void TfrmModule::Button1Click()
{
    if (!CheckPermission(0))
        return;
    QTreeWidgetItem *node = tvproduct->currentItem();
    if (!node)
        return;
    const TBases b = NodeBases(node);
    QList<TGeneratorRow> rows;
    // All nine rows are passed on, each with its checked state, not just the checked ones. For i =
    // 0 the row starts with 10 and 1 and ends with false; for i = 4 it starts with 14 and 5 and
    // ends with true, as do the rows after it, the ones without a preset name.
    for (int i = 0; i < P.size(); ++i)
        rows << TGeneratorRow{10 + i, i + 1, P.at(i)->isChecked(), edP.at(i)->text(), i >= 4};
    GeneratePermissionItems(b.FClassID, node->text(0), rows);
    // Reading the items again brings the generated ones into the grid and renews storedTicks to
    // match.
    showmodulepermission(QString::number(b.FClassID));
}

// ======================================================================================
// TfrmPermissionCopy

TfrmPermissionCopy::TfrmPermissionCopy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPermissionCopy"));
    setWindowTitle(QStringLiteral("权限复制"));
    setProperty("HelpKeyword", kFunctionKeyword);
    lHINT = new QLabel(this);
    lHINT->setObjectName(QStringLiteral("lHINT"));
    LB = new QListWidget(this);
    LB->setObjectName(QStringLiteral("LB"));
    LB->setToolTip(QStringLiteral("选择一个用户"));
    QHBoxLayout *buttons = OkCancelRow(this, btnYES, btnNO);
    auto *root = new QVBoxLayout(this);
    root->addWidget(lHINT);
    root->addWidget(new QLabel(QStringLiteral("选择一个用户"), this));
    root->addWidget(LB, 1);
    root->addLayout(buttons);
    resize(320, 360);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
}

void TfrmPermissionCopy::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        // Waits for the first show because the hint and the list of targets depend on fields the
        // caller sets after construction.
        RunReported([this] { FormShow(); });
    }
}

void TfrmPermissionCopy::FormShow()
{
    lHINT->setText(QStringLiteral("将用户【") + l_UserName + QStringLiteral("】的权限复制到:"));
    LB->clear();
    LB->addItems(CopyTargets(l_UserID));
}

void TfrmPermissionCopy::btnYESClick()
{
    // A list can have a current item that is not selected, for example after merely receiving
    // focus. Both are required, so that nobody becomes the target without being visibly chosen;
    // otherwise an empty name is passed on. The dialog closes only when CopyPermissions returns
    // true.
    const QString target = LB->currentItem() && LB->currentItem()->isSelected() ? LB->currentItem()->text() : QString();
    if (CopyPermissions(l_UserID, l_UserName, target))
        accept();
}

} // namespace norix
