/*
 * Shows the opening balances of customers or suppliers in a grid and passes additions, edits and
 * deletions on to the opening-balance functions. The radio buttons are the one place where the
 * chosen side is kept, and Side() reads it from them for each action. load() fills the grid and
 * puts the row id into column 1, which has no width; selectedId() reads it back from there for
 * editing and deleting. The actions check the permission first, and the list is read again after a
 * change.
 */
#include "finance/uniINIyingshou.h"
#include "platform/ui/TitlePicture.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "finance/core/OpeningBalance.h"
#include "finance/uniINIyingshouADD.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace norix {

// The order of steps matters: widgets are built first, signals connected next, and the first load
// comes last, when the grid it fills exists.
TfrmINIyingshou::TfrmINIyingshou(QWidget *parent) : QWidget(parent)
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowTitle(QStringLiteral("应收应付余额初始化"));
    setMinimumWidth(794);
    resize(960, 560);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("aptitle"));
    // A plain QWidget needs this attribute to paint the background that its style sheet gives it.
    title->setAttribute(Qt::WA_StyledBackground);
    title->setStyleSheet(QStringLiteral(
        "#aptitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d6fb0, stop:1 #24508c); }"
        "#aptitle QLabel, #aptitle QRadioButton { color: white; }"));
    title->setFixedHeight(40);
    auto *tl = new QHBoxLayout(title);
    tl->setContentsMargins(10, 0, 8, 0);
    auto *caption = new QLabel(QStringLiteral(" 应收应付余额初始化"), title);
    caption->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    tl->addWidget(caption);
    tl->addSpacing(30);
    rbcs = new QRadioButton(QStringLiteral("客户应收款余额"), title);
    rbcs->setObjectName(QStringLiteral("rbcs"));
    rbgys = new QRadioButton(QStringLiteral("供应商应付款余额"), title);
    rbgys->setObjectName(QStringLiteral("rbgys"));
    // Checked before the toggled signal is connected, so this starts no load; advgrid is still
    // null here.
    rbcs->setChecked(true);
    tl->addWidget(rbcs);
    tl->addWidget(rbgys);
    tl->addStretch();
    spnewbill = new QPushButton(QStringLiteral("新增"), title);
    spnewbill->setObjectName(QStringLiteral("spnewbill"));
    sbdelete = new QPushButton(QStringLiteral("删除"), title);
    sbdelete->setObjectName(QStringLiteral("sbdelete"));
    sbexcel = new QPushButton(QStringLiteral("导出"), title);
    sbexcel->setObjectName(QStringLiteral("sbexcel"));
    for (QPushButton *b : {spnewbill, sbdelete, sbexcel})
        tl->addWidget(b);
    box->addWidget(title);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    advgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    advgrid->setToolTip(QStringLiteral("双击进行编辑"));
    advgrid->horizontalHeader()->setToolTip(QStringLiteral("双击进行修改"));
    box->addWidget(advgrid, 1);

    const QString top = TitlePictureUrl(QStringLiteral("billtop.jpg"));
    // The added rule has the same selector and comes later, so its picture replaces the gradient.
    // Without a picture the gradient stays.
    if (!top.isEmpty())
        title->setStyleSheet(title->styleSheet() + QStringLiteral("#aptitle { background-image: %1; }").arg(top));

    // A switch of side makes both buttons emit toggled, one with false and one with true; the test
    // on the value keeps it to one load.
    connect(rbcs, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            LoadReceivableOpenings();
    });
    connect(rbgys, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            LoadPayableOpenings();
    });
    connect(spnewbill, &QPushButton::clicked, this, &TfrmINIyingshou::spnewbillClick);
    connect(sbdelete, &QPushButton::clicked, this, &TfrmINIyingshou::sbdeleteClick);
    connect(sbexcel, &QPushButton::clicked, this, &TfrmINIyingshou::sbexcelClick);
    connect(advgrid, &TStringGridView::cellDblClicked, this, &TfrmINIyingshou::advgridDblClickCell);
    LoadReceivableOpenings();
}

// Only rbgys is asked: the two buttons exclude each other, and whatever is not payable counts as
// receivable.
TOpeningSide TfrmINIyingshou::Side() const { return rbgys->isChecked() ? TOpeningSide::Payable : TOpeningSide::Receivable; }

// These two fill the list without moving the radio buttons, while edit, delete and export go by
// Side(). A caller has to keep the buttons in step with the side it loads.
void TfrmINIyingshou::LoadReceivableOpenings() { load(TOpeningSide::Receivable); }
void TfrmINIyingshou::LoadPayableOpenings() { load(TOpeningSide::Payable); }
void TfrmINIyingshou::reload() { load(Side()); }

// Rebuilds the whole grid for one side. The rows are fetched before the grid is touched, so a
// failure in that call leaves the old list standing.
void TfrmINIyingshou::load(TOpeningSide side)
{
    RunReported([&] {
        const QList<TOpeningListRow> rows = OpeningRows(side);
        const bool payable = side == TOpeningSide::Payable;
        TStringGridPlus &g = advgrid->Grid();
        g.BeginUpdate();
        g.SetFooterVisible(false);
        // Three rows are the header, one data row and the footer. With no openings the data row
        // stays blank, and selectedId() then finds no id in it.
        g.SetRowCount(3);
        g.ClearRows(1, 2);
        // The ID column has width 0: it is not seen, but edit and delete depend on its text. The
        // widths stand in the same order as the captions.
        g.SetHeaderRow({QString(), QStringLiteral("ID"), payable ? QStringLiteral("供应商") : QStringLiteral("客户"),
                        QStringLiteral("业务员"), payable ? QStringLiteral("初始应付余额") : QStringLiteral("初始应收余额"),
                        QStringLiteral("初始日期"), QStringLiteral("备注说明")},
                       {35, 0, 250, 60, 120, 80, 200});
        for (int c = 0; c < g.ColCount(); ++c)
            g.SetCellAlignment(c, 0, TGridAlign::Center);
        g.SetColAlignment(4, TGridAlign::Right);
        g.SetColType(4, TColType::Number);
        g.SetFooterVisible(true);
        int n = 0;
        for (const TOpeningListRow &r : rows) {
            // The first record uses the blank data row and later ones add their own: three records
            // call AddRow twice and are numbered 1 to 3.
            const int row = n == 0 ? g.FirstDataRow() : g.AddRow();
            ++n;
            // The order must match the header: index 1 is the id that selectedId() reads, index 4
            // the amount that is summed below.
            const QStringList cells{QString::number(n), r.id, r.partner, r.salesperson,
                                    FormatFloat(SysParas.jineround, r.amount), r.date, r.memo};
            for (int c = 0; c < cells.size(); ++c)
                g.SetCells(c, row, cells.at(c));
        }
        // The total is taken from the grid's own column 4, so this has to come after the loop that
        // fills it.
        g.SetCells(4, g.FooterRow(), FormatFloat(SysParas.jineround, g.ColumnSum(4)));
        g.SetCellAlignment(4, g.FooterRow(), TGridAlign::Right);
        g.EndUpdate();
    });
}

// Gives the id of the grid's current row, or an empty string when that row is the header, the
// footer, outside the data or blank. Callers take empty as nothing to act on. However many rows
// are selected, just this one counts.
QString TfrmINIyingshou::selectedId() const
{
    const TStringGridPlus &g = advgrid->Grid();
    const int row = advgrid->Row();
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return {};
    return g.Cells(1, row).trimmed();
}

// The side picks the dialog class; the rest works through the shared base. The dialog has this
// window as parent but is deleted by the unique_ptr on return, after its l_IFOK has been read.
void TfrmINIyingshou::runDialog(bool isNew, const QString &id)
{
    std::unique_ptr<TOpeningDialog> dlg;
    if (Side() == TOpeningSide::Payable)
        dlg = std::make_unique<TfrmINIyingfuADD>(this);
    else
        dlg = std::make_unique<TfrmINIyingshouADD>(this);
    // Both fields must be set before the dialog runs, because it reads them when first shown.
    dlg->l_IFNEW = isNew;
    dlg->l_InterID = isNew ? QStringLiteral("0") : id;
    RunModal(dlg.get());
    if (dlg->l_IFOK)
        reload();
}

void TfrmINIyingshou::spnewbillClick()
{
    if (!CheckPermission(OpeningPermission::Edit))
        return;
    runDialog(true, QString());
}

void TfrmINIyingshou::advgridDblClickCell(int, int)
{
    if (!CheckPermission(OpeningPermission::Edit))
        return;
    // A double click on the header, the total or a blank row gives no id and opens nothing.
    const QString id = selectedId();
    if (!id.isEmpty())
        runDialog(false, id);
}

void TfrmINIyingshou::sbdeleteClick()
{
    if (!CheckPermission(OpeningPermission::Delete))
        return;
    const QString id = selectedId();
    if (id.isEmpty())
        return;
    // The question is put inside RunReported because its text is itself fetched for the side and
    // id.
    RunReported([&] {
        if (AskYesNo(OpeningDeleteQuestion(Side(), id)))
            DeleteOpening(Side(), id);
    });
    // Stands outside the block, so the list is read again after a No as well as after a deletion.
    reload();
}

void TfrmINIyingshou::sbexcelClick()
{
    if (!CheckPermission(OpeningPermission::Export))
        return;
    // Grid and button are disabled during the export, so that no second export and no edit by
    // double click can start from them meanwhile.
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    RunReported([this] {
        ExportGridToExcel(advgrid->Grid(),
                          TSAVEGRID{QString(), Side() == TOpeningSide::Payable ? QStringLiteral("供应商应付款初始化余额")
                                                                               : QStringLiteral("客户应收款初始化余额")},
                          this);
    });
    sbexcel->setEnabled(true);
    advgrid->setEnabled(true);
}

} // namespace norix
