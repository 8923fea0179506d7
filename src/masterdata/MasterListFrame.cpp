/*
 * Shows a class tree beside a grid of records and keeps the two in step. Choosing a node runs
 * ListClass, the search box runs Search, and both fill the grid through the setup held in current,
 * which also tells CurrentKey which field to read. FormShow has to run once to load the tree and
 * give the grid its columns. ReloadTree raises the reloading flag so that rebuilding the tree does
 * not list classes on the way. Refresh repeats whichever of search or listing applies after a
 * change.
 */
#include "masterdata/MasterListFrame.h"
#include "platform/ui/ToolButton.h"
#include "core/uniFunctionPerm.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/TreeLoaders.h"
#include "platform/ui/grid/unigridsetting.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace norix {

namespace {

// The list's buttons are clicked, never reached by Tab.
QToolButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint, const QIcon &icon)
{
    QToolButton *b = MakeToolButton(parent, name, caption, hint, icon);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(20, 20));
    return b;
}

} // namespace

TMasterListFrame::TMasterListFrame(const TMasterListConfig &cfg, QWidget *parent)
    : QWidget(parent), config(cfg), current(cfg.setup)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    if (!config.heading.isEmpty()) {
        ptop = new QLabel(config.heading, this);
        ptop->setObjectName(QStringLiteral("ptop"));
        ptop->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2f5f98, "
                                           "stop:1 #6f9fd8); color: white; font-size: 16px; font-weight: bold; "
                                           "padding: 8px 6px; }"));
        root->addWidget(ptop);
    }

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    root->addWidget(split, 1);

    auto *left = new QWidget(split);
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(4, 4, 2, 4);
    leftBox->setSpacing(2);
    treeBar = new QHBoxLayout;
    treeBar->setSpacing(1);
    // This stretch stays the last item of the bar; AddTreeButton relies on that when it inserts at
    // count() - 1.
    treeBar->addStretch(1);
    leftBox->addLayout(treeBar);
    tree = new QTreeWidget(left);
    tree->setObjectName(config.treeName);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    leftBox->addWidget(tree, 1);

    auto *right = new QWidget(split);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(2, 4, 4, 4);
    rightBox->setSpacing(2);
    ptitle = new QLabel(config.listTitle, right);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    ptitle->setStyleSheet(QStringLiteral("QLabel { background: #dfe8f3; color: #1f3f68; font-weight: bold; padding: 5px 2px; }"));
    rightBox->addWidget(ptitle);
    listBar = new QHBoxLayout;
    listBar->setSpacing(2);
    // Splits the bar: buttons from AddListButton go in front of this stretch, and the search
    // label, box and button follow it at the right edge.
    listBar->addStretch(1);
    auto *searchLabel = new QLabel(QStringLiteral("搜索:"), right);
    edsearch = new QLineEdit(right);
    edsearch->setObjectName(QStringLiteral("edsearch"));
    edsearch->setToolTip(config.searchHint);
    edsearch->setPlaceholderText(config.searchHint);
    edsearch->setMinimumWidth(300);
    sbsearch = makeButton(right, QStringLiteral("sbsearch"), QString(), QStringLiteral("搜索"),
                          style()->standardIcon(QStyle::SP_FileDialogContentsView));
    listBar->addWidget(searchLabel);
    listBar->addWidget(edsearch);
    listBar->addWidget(sbsearch);
    searchLabel->setVisible(config.searchBox);
    edsearch->setVisible(config.searchBox);
    sbsearch->setVisible(config.searchBox);
    rightBox->addLayout(listBar);
    advgrid = new TStringGridView(right);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetEditing(false);
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    rightBox->addWidget(advgrid, 1);

    split->addWidget(left);
    split->addWidget(right);
    // With factors 0 and 1 the extra width of a growing window goes to the grid, while the tree
    // keeps about its starting width.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 800});

    connect(tree, &QTreeWidget::currentItemChanged, this, [this] {
        // Rebuilding the tree changes the current item too; without this test ReloadTree would run
        // queries for nodes nobody chose and replace the grid's rows.
        if (!reloading)
            RunReported([this] { ListClass(); });
    });
    connect(sbsearch, &QToolButton::clicked, this, [this] { RunReported([this] { Search(); }); });
    connect(edsearch, &QLineEdit::returnPressed, this, [this] { RunReported([this] { Search(); }); });
    connect(advgrid, &TStringGridView::cellDblClicked, this, [this](int, int row) {
        // Double-clicks on rows outside the data, such as the header, are dropped, so receivers
        // can take the current row as a record.
        if (row >= advgrid->Grid().FirstDataRow() && row <= advgrid->Grid().LastDataRow())
            emit rowDoubleClicked();
    });
}

QToolButton *TMasterListFrame::AddTreeButton(const QString &name, const QString &caption, const QString &hint, const QIcon &icon)
{
    QToolButton *b = makeButton(tree->parentWidget(), name, caption, hint, icon);
    // Inserts just before the trailing stretch, so buttons appear in call order: with one button
    // present count() is 2 and the next one goes to index 1.
    treeBar->insertWidget(treeBar->count() - 1, b);
    return b;
}

QToolButton *TMasterListFrame::AddListButton(const QString &name, const QString &caption, const QString &hint, const QIcon &icon)
{
    QToolButton *b = makeButton(advgrid->parentWidget(), name, caption, hint, icon);
    // listButtons counts the buttons added so far and is the index of the stretch: the first goes
    // to 0, the second to 1, each pushing the stretch and the search box to the right.
    listBar->insertWidget(listButtons++, b);
    return b;
}

void TMasterListFrame::AddMoreMenu(const QString &caption)
{
    // Kept because the settings dialog is created at each click, long after this call. The button
    // itself takes its place by call order among the AddListButton calls.
    gridSettingsCaption = caption;
    sbmore = AddListButton(QStringLiteral("sbmore"), QStringLiteral("更多"), QStringLiteral("更多其它功能"),
                           style()->standardIcon(QStyle::SP_FileDialogListView));
    pmmore = new QMenu(this);
    pmmore->setObjectName(QStringLiteral("pmmore"));
    mgridsetting = pmmore->addAction(QStringLiteral("表格设置"));
    mgridsetting->setObjectName(QStringLiteral("mgridsetting"));
    connect(sbmore, &QToolButton::clicked, this, [this] { pmmore->popup(QCursor::pos()); });
    connect(mgridsetting, &QAction::triggered, this, [this] { RunReported([this] { mgridsettingClick(); }); });
}

void TMasterListFrame::mgridsettingClick()
{
    if (!Allowed(0))
        return;
    Tfrmgridsetting d(this);
    d.setWindowTitle(gridSettingsCaption);
    d.l_tn = config.setup.layout;
    d.l_flag = QStringLiteral("BASE");
    RunModal(&d);
}

void TMasterListFrame::FormShow()
{
    ReloadTree();
    int nodes = 0;
    // Counting stops at 2, since it matters just whether there is more than one node. The iterator
    // also visits child nodes, so one top-level class with one sub-class counts as 2.
    for (QTreeWidgetItemIterator it(tree); *it && nodes < 2; ++it)
        ++nodes;
    // ReloadTree left no current item, so this is a real change and fires currentItemChanged,
    // which lists the class through ListClass. A tree with a single node or none gets the empty
    // query instead.
    if (nodes > 1)
        tree->setCurrentItem(tree->topLevelItem(0));
    else
        fill(MasterEmptyQuery(current)); // the columns, no rows, until a class is chosen
    advgrid->setFocus();
}

void TMasterListFrame::ReloadTree()
{
    reloading = true;
    // The destructor lowers the flag on every way out, including an exception from loadTree; a
    // flag left raised would stop the tree from listing classes at all.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{reloading};
    config.loadTree(tree);
    // Done while the flag is still raised, so dropping the current item does not reach ListClass.
    // HasClass is false from here until a node is chosen.
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
}

bool TMasterListFrame::HasClass() const { return tree->currentItem() != nullptr; }

TBases TMasterListFrame::SelectedClass() const { return NodeBases(tree->currentItem()); }

void TMasterListFrame::ListClass()
{
    // Emptied even when no class is selected. clear() does not emit returnPressed, so it starts no
    // search.
    edsearch->clear();
    if (!HasClass())
        return;
    // The setup may depend on the node. It has to be replaced before fill, because the query, the
    // grid columns and later CurrentKey all work from current.
    if (config.nodeSetup)
        current = config.nodeSetup(SelectedClass());
    fill(MasterClassQuery(current, SelectedClass().FClassID));
}

bool TMasterListFrame::Search()
{
    // Uses the setup of the class listed last. On empty text the grid and its current row are left
    // alone.
    if (!FillMasterSearch(advgrid->Grid(), current, edsearch->text().trimmed()))
        return false;
    advgrid->SetCurrentCell(1, advgrid->Grid().FirstDataRow());
    advgrid->setFocus();
    return true;
}

void TMasterListFrame::Refresh()
{
    // Trimmed as in Search, so a box holding just spaces lists the class again, which also clears
    // those spaces.
    if (!edsearch->text().trimmed().isEmpty())
        Search();
    else
        ListClass();
}

void TMasterListFrame::fill(const TSqlText &query)
{
    // The query must have been built from the same current that is passed here, as the columns and
    // the rows have to agree.
    FillMasterGrid(advgrid->Grid(), current, query);
    advgrid->SetCurrentCell(1, advgrid->Grid().FirstDataRow());
}

QString TMasterListFrame::CurrentField(const QString &field) const
{
    const TStringGridPlus &g = advgrid->Grid();
    const int row = advgrid->Row();
    // Keeps header rows and an unset row from being read as data; the empty result becomes 0 in
    // CurrentKey, which the commands take as "no record".
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return {};
    return g.CellByField(field, row).trimmed();
}

int TMasterListFrame::CurrentKey() const { return CurrentField(current.keyField).toInt(); }

bool ExportShownGrid(QWidget *button, TStringGridView *grid, const QString &sheetName)
{
    button->setEnabled(false);
    grid->setEnabled(false);
    // Runs after the return expression has been evaluated, so button and grid stay disabled for
    // the whole export and come back even when it throws. Both are simply enabled, whatever their
    // state was before the call.
    struct Enable {
        QWidget *a;
        QWidget *b;
        ~Enable()
        {
            a->setEnabled(true);
            b->setEnabled(true);
        }
    } enable{button, grid};
    return ExportGridToExcel(grid->Grid(), TSAVEGRID{QString(), sheetName}, grid);
}

// An empty logFunction exports without writing a log row.
void TMasterListFrame::Export(QToolButton *button, const QString &sheetName, const QString &logFunction)
{
    // A cancelled or failed export is not logged as done.
    if (ExportShownGrid(button, advgrid, sheetName) && !logFunction.isEmpty())
        LogOperation(config.logModule, logFunction);
}

bool TMasterListFrame::Allowed(int permissionId) { return CheckPermission(permissionId); }

} // namespace norix
