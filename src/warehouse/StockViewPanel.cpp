/*
 * Builds the stock query body from its setup and runs the searches that fill its grid. The
 * constructor creates the widgets and handlers but reads no stock data; FormShow must follow it to
 * fill the lists and run the first search. From then on the search button and leaving the
 * specification box both end in sbsearchClick, which turns the current state of the boxes into a
 * TStockViewFilter for FillProductStock. Leaving the model or option box only resets the
 * specification box. The grid handlers look at rows and columns when called, because each search
 * rebuilds the grid.
 */
#include "warehouse/StockViewPanel.h"
#include "platform/ui/TitlePicture.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "masterdata/MasterListFrame.h"
#include "warehouse/core/ProductStockView.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unigridsetting.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace norix {

namespace {
// Serves as the window title and also as the first argument of LogOperation, so a new caption
// changes the logged text too.
const QString kTitle = QStringLiteral(" 仓库存货查询");
constexpr int kCostPermission = 130720;
} // namespace

TStockViewPanel::TStockViewPanel(const TStockViewPanelSetup &s, QWidget *parent) : QWidget(parent), setup(s)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 4);
    root->setSpacing(4);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("ptop"));
    // Lets the style sheet that FormShow sets on this bar paint its background, the picture as
    // border-image included.
    top->setAttribute(Qt::WA_StyledBackground);
    auto *topBox = new QHBoxLayout(top);
    topBox->setContentsMargins(8, 6, 8, 6);
    ptitle = new QLabel(kTitle, top);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    topBox->addWidget(ptitle);
    topBox->addStretch(1);
    topBox->addWidget(new QLabel(setup.modelLabel, top));
    edxinghao = new QComboBox(top);
    edxinghao->setObjectName(QStringLiteral("edxinghao"));
    edxinghao->setEditable(true);
    // Typed text is a search text; without NoInsert, Enter would add it to the list of models.
    edxinghao->setInsertPolicy(QComboBox::NoInsert);
    edxinghao->setMinimumWidth(160);
    topBox->addWidget(edxinghao);
    // Without partialBox the pointer stays null, so its users have to test it first, as
    // sbsearchClick does.
    if (setup.partialBox) {
        cbXINGHAOMOHU = new QCheckBox(QStringLiteral("模糊"), top);
        cbXINGHAOMOHU->setObjectName(QStringLiteral("cbXINGHAOMOHU"));
        cbXINGHAOMOHU->setChecked(true);
        topBox->addWidget(cbXINGHAOMOHU);
    }
    topBox->addWidget(new QLabel(QStringLiteral("规格:"), top));
    edguige = new QComboBox(top);
    edguige->setObjectName(QStringLiteral("edguige"));
    edguige->setEditable(true);
    edguige->setInsertPolicy(QComboBox::NoInsert);
    edguige->setMinimumWidth(140);
    topBox->addWidget(edguige);
    sbsearch = new QToolButton(top);
    sbsearch->setObjectName(QStringLiteral("sbsearch"));
    sbsearch->setText(QStringLiteral("搜索"));
    sbsearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sbsearch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button takes no focus, so pressing it from the model box causes no focus-out there.
    // Otherwise edxinghaoExit would empty the specification just before the search reads it.
    sbsearch->setFocusPolicy(Qt::NoFocus);
    topBox->addWidget(sbsearch);
    root->addWidget(top);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pbar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#pbar { background: #dfe8f3; } QLabel#ptitle2 { color: #1f3f68; font-weight: bold; }"));
    auto *barBox = new QHBoxLayout(bar);
    barBox->setContentsMargins(4, 3, 8, 3);
    auto *title2 = new QLabel(QStringLiteral("   存货数据列表"), bar);
    title2->setObjectName(QStringLiteral("ptitle2"));
    barBox->addWidget(title2);
    barBox->addStretch(1);
    barBox->addWidget(new QLabel(QStringLiteral("仓库:"), bar));
    edstock = new QComboBox(bar);
    edstock->setObjectName(QStringLiteral("edstock"));
    edstock->setMinimumWidth(110);
    barBox->addWidget(edstock);
    barBox->addWidget(new QLabel(QStringLiteral("展示选项:"), bar));
    edxx = new QComboBox(bar);
    edxx->setObjectName(QStringLiteral("edxx"));
    edxx->setMinimumWidth(150);
    // The entries must keep the order of StockViewOptions, since sbsearchClick passes the bare
    // index of this box as the option.
    for (const TStockViewOption &o : StockViewOptions())
        edxx->addItem(o.caption);
    barBox->addWidget(edxx);
    cb21 = new QCheckBox(QStringLiteral("存货数量为零不显示"), bar);
    cb21->setObjectName(QStringLiteral("cb21"));
    cb21->setChecked(true);
    barBox->addWidget(cb21);
    sbexcel = new QToolButton(bar);
    sbexcel->setObjectName(QStringLiteral("sbexcel"));
    sbexcel->setToolTip(QStringLiteral("导出EXCEL"));
    sbexcel->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    sbexcel->setAutoRaise(true);
    sbexcel->setFocusPolicy(Qt::NoFocus);
    barBox->addWidget(sbexcel);
    root->addWidget(bar);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetEditing(false);
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    root->addWidget(advgrid, 1);

    if (setup.colorsByField) {
        // Name, model and specification grey, the quantity light yellow on the data rows.
        advgrid->OnGetCellColor = [this](int col, int row, TGridCellStyle &style) {
            const TStringGridPlus &g = advgrid->Grid();
            // Column 0 holds the line number and the last row is left to the footer, so both stay
            // uncoloured.
            if (row < g.FirstDataRow() || row >= g.RowCount() - 1 || col <= 0)
                return;
            // A column without a definition gives an empty field name, which matches none of the
            // cases below.
            const TCols *c = g.Cols(col);
            const QString field = c ? c->ffieldname.toUpper() : QString();
            // FromBgr takes blue in the highest byte: 0x9BFFFF is blue 9B, green FF, red FF, a
            // light yellow. Read as RGB it would be a light cyan.
            if (field == QLatin1String("FNAME") || field == QLatin1String("FXINGHAO") || field == QLatin1String("FGUIGE"))
                style.background = TGridColor::FromBgr(0xCDCDCD);
            else if (field == QLatin1String("FQTY"))
                style.background = TGridColor::FromBgr(0x9BFFFF);
        };
        advgrid->OnGetAlignment = [this](int, int row, TGridAlign &align) {
            if (row < advgrid->Grid().FirstDataRow())
                align = TGridAlign::Center;
        };
    } else {
        // Colours and alignment by grid position: columns 1 to 3 grey and 6 light yellow on
        // the data rows; titles centred; column 6 right and 7 centred on the data rows.
        advgrid->OnGetCellColor = [this](int col, int row, TGridCellStyle &style) {
            const TStringGridPlus &g = advgrid->Grid();
            if (row < g.FirstDataRow() || row >= g.RowCount() - 1)
                return;
            // These positions are fixed: if the layout moves a column, the colour stays at the
            // position and does not follow the field.
            if (col >= 1 && col <= 3)
                style.background = TGridColor::FromBgr(0xCDCDCD);
            else if (col == 6)
                style.background = TGridColor::FromBgr(0x9BFFFF);
        };
        advgrid->OnGetAlignment = [this](int col, int row, TGridAlign &align) {
            const TStringGridPlus &g = advgrid->Grid();
            if (row < g.FirstDataRow())
                align = TGridAlign::Center;
            else if (row <= g.LastDataRow() && col == 6)
                align = TGridAlign::Right;
            else if (row <= g.LastDataRow() && col == 7)
                align = TGridAlign::Center;
        };
    }

    // With an empty caption pmgrid and mgridsetting both stay null.
    if (!setup.gridSettingsCaption.isEmpty()) {
        pmgrid = new QMenu(this);
        pmgrid->setObjectName(QStringLiteral("pmgrid"));
        mgridsetting = pmgrid->addAction(QStringLiteral("表格设置"));
        mgridsetting->setObjectName(QStringLiteral("mgridsetting"));
        advgrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(advgrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { pmgrid->popup(advgrid->mapToGlobal(p)); });
        connect(mgridsetting, &QAction::triggered, this, [this] { RunReported([this] { mgridsettingClick(); }); });
    }

    EnterMovesFocus(this);
    // An editable combo box is the focus proxy of its line edit, so the focus-out reaches the box
    // itself and can be caught here. The warehouse box and the zero check box are not watched: a
    // change there shows at the next search.
    for (QWidget *w : {static_cast<QWidget *>(edxinghao), static_cast<QWidget *>(edguige), static_cast<QWidget *>(edxx)})
        w->installEventFilter(this);
    // FillProductStock lets database errors propagate, and an exception must not escape from a
    // slot into Qt's event loop, hence the RunReported wrapper.
    connect(sbsearch, &QToolButton::clicked, this, [this] { RunReported([this] { sbsearchClick(); }); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { RunReported([this] { sbexcelClick(); }); });
}

bool TStockViewPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a box for another control of the window (not the window losing the focus, nor
    // the box's own list opening).
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == edxinghao || watched == edxx)
            RunReported([this] { edxinghaoExit(); });
        else if (watched == edguige)
            RunReported([this] { edguigeExit(); });
    }
    // The filter only observes; the event goes on, so the box still does its own focus-out
    // handling.
    return QWidget::eventFilter(watched, event);
}

void TStockViewPanel::FormShow()
{
    // Set before the search at the end, which reads it. Index 2 is the third option, the one that
    // groups without colour and packing.
    edxx->setCurrentIndex(DefaultStockViewOption());
    // Found by the object name given in the constructor; the style sheets below select by the same
    // name, so it has to change in all these places together.
    QWidget *top = findChild<QWidget *>(QStringLiteral("ptop"));
    const QString picture = TitlePictureUrl(QStringLiteral("querytop.jpg"));
    if (!picture.isEmpty())
        top->setStyleSheet(QStringLiteral("#ptop { border-image: %1; }").arg(picture));
    else
        top->setStyleSheet(QStringLiteral("#ptop { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2f5f98, "
                                          "stop:1 #6f9fd8); } #ptop QLabel, #ptop QCheckBox { color: white; } "
                                          "#ptop QLabel#ptitle { font-size: 16px; font-weight: bold; }"));
    // The stock view keeps the caller's texts while the lists fill; the stock query starts
    // with empty boxes and the lists of every model and specification.
    const QString model = setup.keepsCallerTexts ? edxinghao->currentText() : QString();
    const QString guige = setup.keepsCallerTexts ? edguige->currentText() : QString();
    // clear() also empties the edit text, which is why the caller's texts were read first. Adding
    // entries to an empty box selects the first one, so the index goes back to -1 before the text
    // is restored.
    edxinghao->clear();
    edxinghao->addItems(StockViewModels());
    edxinghao->setCurrentIndex(-1);
    edxinghao->setEditText(model);
    if (!setup.keepsCallerTexts) {
        edguige->clear();
        edguige->addItems(StockViewAllSpecs());
        edguige->setCurrentIndex(-1);
    }
    edguige->setEditText(guige);
    edstock->clear();
    edstock->addItems(StockViewWarehouses());
    edstock->insertItem(0, QString());
    // This box is not editable, so without -1 it would show an entry. Both -1 and the blank first
    // entry give an empty warehouse text, and the blank one lets the user return to that state.
    edstock->setCurrentIndex(-1);
    sbsearchClick();
}

void TStockViewPanel::sbsearchClick()
{
    TStockViewFilter f;
    f.model = edxinghao->currentText();
    f.guige = edguige->currentText();
    f.warehouse = edstock->currentText();
    // An index outside the list, such as -1, makes FillProductStock use the default option.
    f.option = edxx->currentIndex();
    f.hideZero = cb21->isChecked();
    // True only where the check box exists and is unticked; a window without it matches the model
    // as a part.
    f.modelWhole = cbXINGHAOMOHU && !cbXINGHAOMOHU->isChecked();
    f.valueFooter = setup.costs;
    // Both conditions are needed: without the permission FillProductStock reads no cost prices and
    // writes no price or value cells.
    f.costs = setup.costs && HasPermission(kCostPermission);
    TStringGridPlus &g = advgrid->Grid();
    FillProductStock(g, f);
    // A footer sum wider than its column's stored width widens the column, so that it reads whole.
    const QFontMetrics fm(advgrid->font());
    // Has to come after the fill, which reloads the stored widths and writes the footer sums
    // measured here.
    for (const char *field : {"FQTY", "FAMOUNT"}) {
        const int c = GridColumnOf(g, QString::fromLatin1(field));
        // The 12 pixels are room around the text: a sum 70 wide needs 82, so a column of 64 grows
        // to 82 and one of 100 stays.
        const int need = c > 0 ? fm.horizontalAdvance(g.Cells(c, g.FooterRow())) + 12 : 0;
        // Width 0 marks a hidden column, which must not be brought back by widening.
        if (c > 0 && g.ColWidth(c) > 0 && g.ColWidth(c) < need)
            g.SetColWidth(c, need);
    }
    // Reached only when the fill did not throw. The search that FormShow starts is logged as well.
    LogOperation(kTitle, QStringLiteral("查询"), QStringLiteral("库存查询"));
}

void TStockViewPanel::edxinghaoExit()
{
    const QString model = edxinghao->currentText().trimmed();
    // With specsOfModelPart an empty model leaves the box and its list as they are; without it,
    // the specification is emptied and its list stays empty.
    if (setup.specsOfModelPart && model.isEmpty())
        return;
    edguige->clear();
    edguige->setEditText(QString());
    if (!model.isEmpty()) {
        // With specsOfModelPart the model A12 is looked up as like '%A12%', so the specifications
        // of A12B are listed too; without it only those of A12 itself.
        edguige->addItems(StockViewSpecs(model, setup.specsOfModelPart));
        // Undoes the automatic choice of the first entry, which would otherwise narrow the next
        // search to one specification.
        edguige->setCurrentIndex(-1);
        edguige->setEditText(QString());
    }
}

// Searches on each exit, whether or not the text has changed.
void TStockViewPanel::edguigeExit() { sbsearchClick(); }

// Hands over the grid as last filled; boxes changed since then have no effect, as no search runs
// here.
void TStockViewPanel::sbexcelClick() { ExportShownGrid(sbexcel, advgrid, QStringLiteral("仓库存货表")); }

void TStockViewPanel::mgridsettingClick()
{
    if (!CheckPermission(0))
        return;
    Tfrmgridsetting d(this);
    d.setWindowTitle(setup.gridSettingsCaption);
    // The same key under which FillProductStock loads the layout. Nothing is refilled after the
    // dialog closes, so a changed layout is picked up by the next search.
    d.l_tn = QStringLiteral("QUERYSTOCK");
    d.l_flag = QStringLiteral("BASE");
    RunModal(&d);
}

} // namespace norix
