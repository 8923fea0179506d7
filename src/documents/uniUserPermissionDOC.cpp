/*
 * Lets the user choose who may view one document class, given by l_ClassID, which must be set
 * before the dialog is shown. The first show fills the left grid with the users on offer and the
 * right grid with the class's present viewers. Double-clicks copy a user to the right or take one
 * out, which changes the grids alone. Nothing is stored until btnYES hands the ids in the right
 * grid to SaveClassViewers.
 */
#include "documents/uniUserPermissionDOC.h"
#include "platform/ui/OkCancelRow.h"
#include "documents/core/DocumentStore.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

namespace {

// The id column gets width 0 in initGrid, but the duplicate check and the save both read it, so it
// must stay filled.
constexpr int kIdCol = 1;
constexpr int kNameCol = 2;

void initGrid(TStringGridView *g)
{
    g->Grid().SetHeaderRow({QString(), QStringLiteral("职员ID"), QStringLiteral("姓名")}, {30, 0, 150});
    g->Grid().SetRowCount(2);
    g->SetRowSelect(true);
    g->SetEditing(false);
}

// Puts the users into the grid, one row each; an empty list leaves one empty row.
void fillGrid(TStringGridView *g, const QList<TDocUser> &users)
{
    TStringGridPlus &grid = g->Grid();
    // One data row is kept even without users: none gives max(1, 0) = 1 blank row, three give
    // three. The clearing then removes texts left by an earlier fill.
    grid.SetRowCount(grid.FirstDataRow() + std::max<int>(1, users.size()));
    grid.ClearRows(grid.FirstDataRow(), grid.DataRowCount());
    for (int i = 0; i < users.size(); ++i) {
        const int r = grid.FirstDataRow() + i;
        grid.SetCells(kIdCol, r, QString::number(users[i].id));
        grid.SetCells(kNameCol, r, users[i].name);
    }
    grid.Renumber();
}

} // namespace

TfrmUserPermissionDOC::TfrmUserPermissionDOC(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserPermissionDOC"));
    setWindowTitle(QStringLiteral("允许查看该目录的用户"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(12, 12, 12, 10);
    auto *grids = new QGridLayout;
    grids->addWidget(new QLabel(QStringLiteral("所有用户列表"), this), 0, 0);
    grids->addWidget(new QLabel(QStringLiteral("允许用户列表"), this), 0, 1);
    NONPRICEGRID = new TStringGridView(this);
    NONPRICEGRID->setObjectName(QStringLiteral("NONPRICEGRID"));
    NONPRICEGRID->setToolTip(QStringLiteral("双击选择"));
    ALLEMPLOYEEGRID = new TStringGridView(this);
    ALLEMPLOYEEGRID->setObjectName(QStringLiteral("ALLEMPLOYEEGRID"));
    ALLEMPLOYEEGRID->setToolTip(QStringLiteral("双击删除"));
    initGrid(NONPRICEGRID);
    initGrid(ALLEMPLOYEEGRID);
    grids->addWidget(NONPRICEGRID, 1, 0);
    grids->addWidget(ALLEMPLOYEEGRID, 1, 1);
    box->addLayout(grids, 1);
    auto *note = new QLabel(QStringLiteral("说明: 未设置允许用户表示所有用户都可浏览"), this);
    note->setObjectName(QStringLiteral("lnote"));
    note->setStyleSheet(QStringLiteral("color: #b03020;"));
    QHBoxLayout *bottom = OkCancelRow(this, btnYES, btnNO);
    bottom->insertWidget(0, note, 1);
    box->addLayout(bottom);
    resize(520, 400);

    // The column is dropped, since a double-click anywhere in a row means that row's user.
    connect(NONPRICEGRID, &TStringGridView::cellDblClicked, this,
            [this](int, int row) { RunReported([this, row] { NONPRICEGRIDDblClick(row); }); });
    connect(ALLEMPLOYEEGRID, &TStringGridView::cellDblClicked, this,
            [this](int, int row) { RunReported([this, row] { ALLEMPLOYEEGRIDDblClick(row); }); });
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
}

// The grids are loaded at the first show only; loading again at a later show would overwrite
// choices not yet saved.
void TfrmUserPermissionDOC::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmUserPermissionDOC::FormShow()
{
    const QString name = DocClassName(l_ClassID);
    setWindowTitle(QStringLiteral("允许查看该目录的用户  【") + name + QStringLiteral("】"));
    fillGrid(NONPRICEGRID, DocListableUsers());
    fillGrid(ALLEMPLOYEEGRID, ClassViewers(l_ClassID));
}

void TfrmUserPermissionDOC::NONPRICEGRIDDblClick(int row)
{
    const TStringGridPlus &from = NONPRICEGRID->Grid();
    if (row < from.FirstDataRow() || row > from.LastDataRow())
        return;
    const QString id = from.Cells(kIdCol, row).trimmed();
    if (id.isEmpty())
        return;
    TStringGridPlus &to = ALLEMPLOYEEGRID->Grid();
    int target = -1;
    // One pass does two things: it stops when the user is already listed, and it remembers the
    // first blank row. With ids 7, blank, 9 on the right, choosing 9 changes nothing, while
    // choosing 12 fills the blank row.
    for (int r = to.FirstDataRow(); r <= to.LastDataRow(); ++r) {
        const QString have = to.Cells(kIdCol, r).trimmed();
        if (have == id)
            return;
        if (have.isEmpty() && target < 0)
            target = r;
    }
    if (target < 0)
        target = to.AddRow();
    to.SetCells(kIdCol, target, id);
    to.SetCells(kNameCol, target, from.Cells(kNameCol, row));
    to.Renumber();
}

void TfrmUserPermissionDOC::ALLEMPLOYEEGRIDDblClick(int row)
{
    TStringGridPlus &g = ALLEMPLOYEEGRID->Grid();
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return;
    // The last remaining row is emptied instead of removed, so the grid keeps a blank row, which
    // the next chosen user fills.
    if (g.DataRowCount() > 1)
        g.RemoveRows(row, 1);
    else
        g.ClearRows(row, 1);
    g.Renumber();
}

void TfrmUserPermissionDOC::btnYESClick()
{
    const TStringGridPlus &g = ALLEMPLOYEEGRID->Grid();
    QList<int> ids;
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r) {
        // Blank rows are passed over; without the test, toInt would turn the row left in an empty
        // list into a user id of 0.
        const QString id = g.Cells(kIdCol, r).trimmed();
        if (!id.isEmpty())
            ids << id.toInt();
    }
    // The save comes before accept(), so an exception from it leaves the dialog open with the
    // choices still in the grid.
    SaveClassViewers(l_ClassID, ids);
    accept();
}

} // namespace norix
