/*
 * Lists the notices in a grid and leads to adding, editing, deleting and exporting them. The radio
 * buttons choose which notices LoadNotices reads, and each load rebuilds the grid from its header
 * down. The notice id travels in grid column 1, from which double-click and delete take it. Adding
 * and editing run the TfrmggADD dialog, and the list is loaded again and the action logged only
 * when that dialog reports a save through l_IFOK.
 */
#include "documents/unigg.h"
#include "platform/ui/ToolButton.h"
#include "core/uniFunctionPerm.h"
#include "documents/core/NoticeStore.h"
#include "documents/uniggADD.h"
#include "masterdata/MasterListFrame.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace norix {

namespace {

const QString kCaption = QStringLiteral("公告管理");
// Numbers handed to CheckPermission. Adding and editing share kNewEdit, and the export asks for
// kOpen.
constexpr int kOpen = 101010;
constexpr int kNewEdit = 101011;
constexpr int kDelete = 101012;
constexpr int kRowHeight = 60;

} // namespace

Tfrmgg::Tfrmgg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmgg"));
    setWindowTitle(kCaption);
    setProperty("HelpKeyword", kFunctionKeyword);
    QStyle *s = style();
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("ptopbar"));
    top->setStyleSheet(QStringLiteral("#ptopbar { background: #2f5d8a; } #ptopbar QLabel, #ptopbar QRadioButton, "
                                      "#ptopbar QToolButton { color: white; } #ptopbar QLabel { font-weight: bold; }"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(6, 6, 8, 6);
    ptop = new QLabel(QStringLiteral("  管理公告"), top);
    ptop->setObjectName(QStringLiteral("ptop"));
    row->addWidget(ptop);
    row->addSpacing(30);
    // Each button joins the row as it is made, so the order of the calls below is the order on
    // screen from left to right.
    auto button = [&](const QString &name, const QString &caption, QStyle::StandardPixmap icon) {
        QToolButton *b = MakeToolButton(top, name, caption, QString(), s->standardIcon(icon));
        row->addWidget(b);
        return b;
    };
    sbAddGuige = button(QStringLiteral("sbAddGuige"), QStringLiteral("新增"), QStyle::SP_FileDialogNewFolder);
    sbdeleteGuige = button(QStringLiteral("sbdeleteGuige"), QStringLiteral("删除"), QStyle::SP_TrashIcon);
    sbexcel = button(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStyle::SP_DialogSaveButton);
    row->addStretch(1);
    rball = new QRadioButton(QStringLiteral("所有"), top);
    rball->setObjectName(QStringLiteral("rball"));
    // The three radio buttons share one parent, so Qt keeps them exclusive. With this one checked
    // at the start, LoadNotices finds a mode at the first show.
    rball->setChecked(true);
    rbvalid = new QRadioButton(QStringLiteral("生效"), top);
    rbvalid->setObjectName(QStringLiteral("rbvalid"));
    rbdisvalid = new QRadioButton(QStringLiteral("失效"), top);
    rbdisvalid->setObjectName(QStringLiteral("rbdisvalid"));
    for (QRadioButton *r : {rball, rbvalid, rbdisvalid})
        row->addWidget(r);
    box->addWidget(top);
    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetEditing(false);
    advgrid->setWordWrap(true);
    box->addWidget(advgrid, 1);
    InitGrid();

    connect(sbAddGuige, &QToolButton::clicked, this, [this] { RunReported([this] { sbAddGuigeClick(); }); });
    connect(sbdeleteGuige, &QToolButton::clicked, this, [this] { RunReported([this] { sbdeleteGuigeClick(); }); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { RunReported([this] { sbexcelClick(); }); });
    // The clicked signal comes once per choice. With toggled, moving from one button to another
    // would load twice, once for the button switched off and once for the one switched on.
    for (QRadioButton *r : {rball, rbvalid, rbdisvalid})
        connect(r, &QRadioButton::clicked, this, [this] { RunReported([this] { LoadNotices(); }); });
    connect(advgrid, &TStringGridView::cellDblClicked, this,
            [this](int, int row) { RunReported([this, row] { advgridDblClick(row); }); });
}

void Tfrmgg::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show loads by itself; later loads come from the radio buttons or follow a
    // change to a notice.
    if (!shown) {
        shown = true;
        RunReported([this] { LoadNotices(); });
    }
}

// Brings the grid back to its header and one blank data row. The headings and the widths are
// parallel lists of ten, and columns with width 0, such as FItemID, carry values for the code.
void Tfrmgg::InitGrid()
{
    TStringGridPlus &g = advgrid->Grid();
    g.SetHeaderRow({QString(), QStringLiteral("FItemID"), QStringLiteral("FValid"), QStringLiteral("标题"),
                    QStringLiteral("开始日期"), QStringLiteral("结束日期"), QStringLiteral("内容"),
                    QStringLiteral("公告用户"), QStringLiteral("编辑人"), QStringLiteral("编辑时间")},
                   {30, 0, 0, 200, 0, 0, 420, 100, 60, 90}); // 编辑时间 wide enough for a whole date
    for (int c = 0; c < g.ColCount(); ++c)
        g.SetCellAlignment(c, 0, TGridAlign::Center);
    g.SetRowCount(g.FirstDataRow() + 1);
    g.ClearRows(g.FirstDataRow(), 1);
}

void Tfrmgg::LoadNotices()
{
    // Resetting first shrinks the grid to one blank row, so a mode without notices leaves that row
    // and no texts of the former list.
    InitGrid();
    // rball needs no test of its own: when neither of the other two is checked, the mode is All.
    const TNoticeMode mode = rbvalid->isChecked() ? TNoticeMode::Valid
                             : rbdisvalid->isChecked() ? TNoticeMode::Withdrawn
                                                       : TNoticeMode::All;
    const QList<TNoticeRow> rows = LoadNoticeRows(mode);
    TStringGridPlus &g = advgrid->Grid();
    g.SetRowCount(g.FirstDataRow() + std::max<int>(1, rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const int r = g.FirstDataRow() + i;
        const TNoticeRow &n = rows[i];
        // The order must follow the headings set in InitGrid. Column 1 matters most, because
        // editing and deleting read the notice id from it.
        const QStringList cells = {QString::number(i + 1), QString::number(n.FItemID), QString::number(n.FValid),
                                   n.FCaption, n.fbegdate, n.fenddate, n.FContent, n.addressees, n.fcreateman, n.fcreatedate};
        for (int c = 0; c < cells.size(); ++c)
            g.SetCells(c, r, cells[c]);
    }
    // setRowHeight counts data rows from 0 while r counts grid rows, hence the subtraction: with a
    // first data row of 1, grid row 3 is view row 2.
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        advgrid->setRowHeight(r - g.FirstDataRow(), kRowHeight);
}

void Tfrmgg::sbAddGuigeClick()
{
    if (!CheckPermission(kNewEdit))
        return;
    TfrmggADD d(this);
    d.l_IFNEW = true;
    // The id "0" goes with l_IFNEW for a notice that is not stored yet.
    d.l_ItemID = QStringLiteral("0");
    RunModal(&d);
    // l_IFOK starts false and is set by a successful save alone, so a cancelled dialog causes
    // neither a reload nor a log entry.
    if (!d.l_IFOK)
        return;
    LoadNotices();
    LogOperation(kCaption, QStringLiteral("新增公告"));
}

void Tfrmgg::advgridDblClick(int row)
{
    if (!CheckPermission(kNewEdit))
        return;
    const TStringGridPlus &g = advgrid->Grid();
    // Rows outside the data, such as the header, are ignored, and so is the blank row of an empty
    // list, whose id cell is empty.
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return;
    const QString id = g.Cells(1, row).trimmed();
    if (id.isEmpty())
        return;
    TfrmggADD d(this);
    d.l_IFNEW = false;
    d.l_ItemID = id;
    RunModal(&d);
    if (!d.l_IFOK)
        return;
    LoadNotices();
    // The title is read from the store after saving, so the log carries the title as it is after
    // the edit.
    LogOperation(kCaption, QStringLiteral("编辑公告"), NoticeCaption(id.toInt()));
}

void Tfrmgg::sbdeleteGuigeClick()
{
    if (!CheckPermission(kDelete))
        return;
    const TStringGridPlus &g = advgrid->Grid();
    const int row = advgrid->Row();
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return;
    // toInt gives 0 for an empty cell, so the blank row of an empty list ends here before the user
    // is asked.
    const int id = g.Cells(1, row).trimmed().toInt();
    if (id == 0)
        return;
    // The title is fetched before the deletion because both the question and the later log entry
    // need it.
    const QString caption = NoticeCaption(id);
    if (!AskYesNo(QStringLiteral("确实要删除公告【%1】吗？").arg(caption)))
        return;
    DeleteNotice(id);
    LogOperation(kCaption, QStringLiteral("删除公告"), caption);
    LoadNotices();
}

void Tfrmgg::sbexcelClick()
{
    if (!CheckPermission(kOpen))
        return;
    ExportShownGrid(sbexcel, advgrid, QStringLiteral("公告列表"));
}

} // namespace norix
