/*
 * Maintains finance accounts and income and expense items in one window: a tree picks the table, a
 * grid lists its rows. The current tree node is the only record of the choice; selected() turns
 * its text back into a table for each action. A change of node reloads the grid, whose column 1
 * has no width and carries the row id for editing and deleting. Add and edit share runEditor(),
 * which opens the dialog of the table and then reads the list again.
 */
#include "finance/unicwset.h"
#include "core/uniFunctionPerm.h"
#include "finance/core/FinanceMaster.h"
#include "finance/uniaddcwaccount.h"
#include "finance/uniaddcwszitem.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norix {

// The grid must exist and the signals be connected before the last step selects a node, because
// that selection is what loads the first list.
Tfrmcwset::Tfrmcwset(QWidget *parent) : QWidget(parent)
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowTitle(QStringLiteral("财务资料设置"));
    resize(900, 560);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *split = new QSplitter(this);
    box->addWidget(split);

    tvcwset = new QTreeWidget(split);
    tvcwset->setObjectName(QStringLiteral("tvcwset"));
    tvcwset->setHeaderHidden(true);
    tvcwset->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    // Nodes take their text from FinanceNodeText, the same function selected() compares with, so
    // the two cannot drift apart.
    for (TFinanceTable t : {TFinanceTable::Accounts, TFinanceTable::Items})
        new QTreeWidgetItem(tvcwset, {FinanceNodeText(t)});
    for (int i = 0; i < tvcwset->topLevelItemCount(); ++i)
        tvcwset->topLevelItem(i)->setIcon(0, folder);
    tvcwset->setMinimumWidth(160);

    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(0);
    auto *bar = new QWidget(right);
    bar->setObjectName(QStringLiteral("pbar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#pbar { background: #dfe8f3; border-bottom: 1px solid #c5d3e4; }"));
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(6, 4, 6, 4);
    auto *heading = new QLabel(QStringLiteral("   财务资料列表"), bar);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: #1d3f72;"));
    bl->addWidget(heading);
    bl->addStretch();
    sbAddLinker = new QPushButton(QStringLiteral("新增"), bar);
    sbAddLinker->setObjectName(QStringLiteral("sbAddLinker"));
    sbdeleteLinker = new QPushButton(QStringLiteral("删除"), bar);
    sbdeleteLinker->setObjectName(QStringLiteral("sbdeleteLinker"));
    sbexcel = new QPushButton(QStringLiteral("导出"), bar);
    sbexcel->setObjectName(QStringLiteral("sbexcel"));
    for (QPushButton *b : {sbAddLinker, sbdeleteLinker, sbexcel})
        bl->addWidget(b);
    rl->addWidget(bar);
    advgrid = new TStringGridView(right);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    rl->addWidget(advgrid, 1);
    // Only the right pane stretches, so a wider window gives its space to the grid. The start
    // sizes 180 and 720 add up to the window's width of 900.
    split->setStretchFactor(1, 1);
    split->setSizes({180, 720});

    connect(tvcwset, &QTreeWidget::currentItemChanged, this, [this] { tvcwsetChange(); });
    connect(sbAddLinker, &QPushButton::clicked, this, &Tfrmcwset::sbAddLinkerClick);
    connect(sbdeleteLinker, &QPushButton::clicked, this, &Tfrmcwset::sbdeleteLinkerClick);
    connect(sbexcel, &QPushButton::clicked, this, &Tfrmcwset::sbexcelClick);
    connect(advgrid, &TStringGridView::cellDblClicked, this, [this] { advgridDblClick(); });

    // Opening shows the accounts.
    if (tvcwset->topLevelItemCount() > 1)
        tvcwset->setCurrentItem(tvcwset->topLevelItem(0));
}

// Making a node current triggers the load through currentItemChanged. Choosing the node that is
// already current emits no signal and so reloads nothing, and an unknown text leaves the choice as
// it was.
void Tfrmcwset::SelectNode(const QString &text)
{
    for (int i = 0; i < tvcwset->topLevelItemCount(); ++i)
        if (tvcwset->topLevelItem(i)->text(0) == text)
            tvcwset->setCurrentItem(tvcwset->topLevelItem(i));
}

QString Tfrmcwset::nodeText() const { return tvcwset->currentItem() ? tvcwset->currentItem()->text(0) : QString(); }

// Sets table only when it returns true. Callers declare theirs without a value, so they must not
// use it after false.
bool Tfrmcwset::selected(TFinanceTable &table) const
{
    const QString text = nodeText();
    for (TFinanceTable t : {TFinanceTable::Accounts, TFinanceTable::Items})
        if (text == FinanceNodeText(t)) {
            table = t;
            return true;
        }
    return false;
}

// Empties the grid and gives it the columns of one table: six for accounts, four for items. The ID
// stands in column 1 and the name in column 2 for both, which editing and deleting rely on.
void Tfrmcwset::InitGrid(TFinanceTable table)
{
    TStringGridPlus &g = advgrid->Grid();
    g.BeginUpdate();
    g.SetFooterVisible(false);
    // Two rows are the header and one blank data row; this list has no footer.
    g.SetRowCount(2);
    g.ClearRows(1, 1);
    if (table == TFinanceTable::Accounts)
        g.SetHeaderRow({QString(), QStringLiteral("ID"), QStringLiteral("开户名称"), QStringLiteral("开户行"),
                        QStringLiteral("账号"), QStringLiteral("初始余额")},
                       {35, 0, 150, 180, 200, 100});
    else
        g.SetHeaderRow({QString(), QStringLiteral("ID"), QStringLiteral("项目名称"), QStringLiteral("项目类型")},
                       {35, 0, 200, 200});
    for (int c = 1; c < g.ColCount(); ++c) {
        g.SetCellAlignment(c, 0, TGridAlign::Center);
        g.SetColAlignment(c, TGridAlign::Left);
    }
    // Must follow the loop, which has just set every column from 1 on to the left. Column 5 exists
    // for accounts only and holds the opening balance.
    if (table == TFinanceTable::Accounts) {
        g.SetColAlignment(5, TGridAlign::Right);
        g.SetColType(5, TColType::Number);
    }
    g.EndUpdate();
}

// Resets the grid before it asks for the rows, so a failure in FinanceRows leaves an empty list
// under the right headings, not rows of the table shown before.
void Tfrmcwset::loadRows(TFinanceTable table)
{
    InitGrid(table);
    TStringGridPlus &g = advgrid->Grid();
    const QList<QStringList> rows = FinanceRows(table);
    g.BeginUpdate();
    int n = 0;
    for (const QStringList &cells : rows) {
        // The first record goes into the blank row 1, later ones into added rows; with no records
        // row 1 stays blank.
        const int row = n == 0 ? 1 : g.AddRow();
        ++n;
        g.SetCells(0, row, QString::number(n));
        // Column 0 holds the running number, so each value moves one to the right: the id at index
        // 0 lands in column 1, the name at index 1 in column 2.
        for (int c = 0; c < cells.size(); ++c)
            g.SetCells(c + 1, row, cells.at(c));
    }
    g.EndUpdate();
}

// Without a recognised node the grid keeps what it shows.
void Tfrmcwset::tvcwsetChange()
{
    TFinanceTable t;
    if (selected(t))
        RunReported([&] { loadRows(t); });
}

// An empty id means a new row. The dialog lives on the stack of its branch and is gone before the
// list is read again.
void Tfrmcwset::runEditor(TFinanceTable table, const QString &id)
{
    const bool isNew = id.isEmpty();
    if (table == TFinanceTable::Accounts) {
        Tfrmaddcwaccount dlg(this);
        // The fields are set before RunModal because the dialog reads them on its first show.
        dlg.l_IFNEW = isNew;
        dlg.l_Title = nodeText();
        dlg.l_Table = FinanceTableName(table);
        dlg.l_ItemID = id;
        RunModal(&dlg);
    } else {
        Tfrmaddcwszitem dlg(this);
        dlg.l_IFNEW = isNew;
        dlg.l_Title = nodeText();
        dlg.l_Table = FinanceTableName(table);
        dlg.l_ItemID = id;
        RunModal(&dlg);
    }
    // Reads the list again however the dialog ended, since its result is not looked at.
    RunReported([&] { loadRows(table); });
}

void Tfrmcwset::sbAddLinkerClick()
{
    if (!CheckPermission(FinanceSetting::Edit))
        return;
    TFinanceTable t;
    if (!selected(t))
        return;
    runEditor(t, QString());
    RunReported([this] { LogOperation(FinanceSetting::LogModule, QStringLiteral("新增财务资料"), nodeText()); });
}

void Tfrmcwset::advgridDblClick()
{
    if (!CheckPermission(FinanceSetting::Edit))
        return;
    TFinanceTable t;
    if (!selected(t))
        return;
    const int row = advgrid->Row();
    // Rules out the header and the case of no current row. No upper limit is tested, as there is
    // no footer here.
    if (row < advgrid->Grid().FirstDataRow())
        return;
    // The blank row of an empty list gets past the row test and is stopped by its empty id.
    const QString id = advgrid->Grid().Cells(1, row).trimmed();
    if (id.isEmpty())
        return;
    runEditor(t, id);
    RunReported([this] { LogOperation(FinanceSetting::LogModule, QStringLiteral("编辑财务资料"), nodeText()); });
}

void Tfrmcwset::sbdeleteLinkerClick()
{
    if (!CheckPermission(FinanceSetting::Delete))
        return;
    TFinanceTable t;
    if (!selected(t))
        return;
    const int row = advgrid->Row();
    // The cell is read only for a data row; otherwise the id stays empty and the method ends
    // below.
    const QString id = row >= advgrid->Grid().FirstDataRow() ? advgrid->Grid().Cells(1, row).trimmed() : QString();
    if (id.isEmpty())
        return;
    // Column 2 is the name in both layouts, so the question can name the row whichever table is
    // shown.
    const QString name = advgrid->Grid().Cells(2, row).trimmed();
    if (!AskYesNo(QStringLiteral("确实要删除") + nodeText() + QStringLiteral("【") + name + QStringLiteral("】吗？")))
        return;
    // Deletion and reload share one block: if the deletion throws, the reload is skipped and the
    // list stays as it was.
    RunReported([&] {
        DeleteFinanceRow(t, id, name);
        loadRows(t);
    });
}

void Tfrmcwset::sbexcelClick()
{
    if (!CheckPermission(FinanceSetting::Export))
        return;
    // Disabled during the export so that neither a second export nor an edit by double click can
    // begin from here.
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    RunReported([this] {
        ExportGridToExcel(advgrid->Grid(), TSAVEGRID{QString(), QStringLiteral("财务资料")}, this);
        // Comes after the export within the same block, so an export that throws leaves no log
        // entry.
        LogOperation(FinanceSetting::LogModule, QStringLiteral("导出财务资料"), nodeText());
    });
    sbexcel->setEnabled(true);
    advgrid->setEnabled(true);
}

} // namespace norix
