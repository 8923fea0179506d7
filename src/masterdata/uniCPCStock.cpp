/*
 * Queries product stock by model, specification, warehouse and display option, and shows the
 * result in a read-only grid. The constructor only builds the controls; FormShow fills the lists
 * on the first show and runs the first search. Later searches come from the search button or from
 * leaving the specification box, which eventFilter notices, and sbsearchClick gathers the filter
 * from the controls each time. ShowProductStock is the entry for callers that already have a
 * product: it checks whether the window may open, presets the two text boxes and runs it modally.
 */
#include "masterdata/uniCPCStock.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "masterdata/MasterListFrame.h"
#include "masterdata/core/ProductStockView.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace norix {

namespace {
const QString kTitle = QStringLiteral(" 仓库存货查询");
constexpr int kMinWidth = 794;
} // namespace

TfrmCPCStock::TfrmCPCStock(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCPCStock"));
    setWindowTitle(QStringLiteral("仓库存货查询"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 4);
    root->setSpacing(4);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("ptop"));
    top->setAttribute(Qt::WA_StyledBackground);
    auto *topBox = new QHBoxLayout(top);
    topBox->setContentsMargins(8, 6, 8, 6);
    ptitle = new QLabel(kTitle, top);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    topBox->addWidget(ptitle);
    topBox->addStretch(1);
    topBox->addWidget(new QLabel(QStringLiteral("产品名称:"), top));
    edxinghao = new QComboBox(top);
    edxinghao->setObjectName(QStringLiteral("edxinghao"));
    edxinghao->setEditable(true);
    // The box accepts free text, but text confirmed with Enter is not added to the list, which
    // keeps holding just the loaded models.
    edxinghao->setInsertPolicy(QComboBox::NoInsert);
    edxinghao->setMinimumWidth(160);
    topBox->addWidget(edxinghao);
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
    // Without a focus policy a click leaves the focus in the current box, so no exit handler runs
    // ahead of the search. If the button took the focus, clicking it from edxinghao would empty
    // edguige before sbsearchClick reads it.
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
    // The captions go in unsorted because sbsearchClick passes on the row index as the option;
    // item positions have to match StockViewOptions().
    for (const TStockViewOption &o : StockViewOptions())
        edxx->addItem(o.caption);
    barBox->addWidget(edxx);
    cb21 = new QCheckBox(QStringLiteral("存货数量为零不显示"), bar);
    cb21->setObjectName(QStringLiteral("cb21"));
    // Ticked from the start, so the first search in FormShow already has hideZero set.
    cb21->setChecked(true);
    barBox->addWidget(cb21);
    sbexcel = new QToolButton(bar);
    sbexcel->setObjectName(QStringLiteral("sbexcel"));
    sbexcel->setToolTip(QStringLiteral("导出EXCEL"));
    sbexcel->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    sbexcel->setAutoRaise(true);
    // As with the search button, a click must not take the focus: leaving edguige would run a new
    // search before the export.
    sbexcel->setFocusPolicy(Qt::NoFocus);
    barBox->addWidget(sbexcel);
    root->addWidget(bar);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetEditing(false);
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    root->addWidget(advgrid, 1);

    // Colours and alignment by grid position: columns 1 to 3 grey and 6 light yellow on the
    // data rows; titles centred; column 6 right and 7 centred on the data rows.
    advgrid->OnGetCellColor = [this](int col, int row, TGridCellStyle &style) {
        const TStringGridPlus &g = advgrid->Grid();
        // The title rows and the very last grid row keep their colours. With FirstDataRow() 1 and
        // RowCount() 10, rows 1 to 8 are coloured and rows 0 and 9 are not.
        if (row < g.FirstDataRow() || row >= g.RowCount() - 1)
            return;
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

    setMinimumWidth(kMinWidth);
    resize(980, 520);
    EnterMovesFocus(this);
    for (QWidget *w : {static_cast<QWidget *>(edxinghao), static_cast<QWidget *>(edguige), static_cast<QWidget *>(edxx)})
        w->installEventFilter(this);
    connect(sbsearch, &QToolButton::clicked, this, [this] { RunReported([this] { sbsearchClick(); }); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { RunReported([this] { sbexcelClick(); }); });
}

void TfrmCPCStock::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

// Turns the loss of focus by a filtered box into the matching exit handler. The event type is
// tested first because only then is the cast to QFocusEvent valid.
bool TfrmCPCStock::eventFilter(QObject *watched, QEvent *event)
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
    // The event goes on to the base class rather than being swallowed, so the box still handles
    // its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void TfrmCPCStock::FormShow()
{
    edxx->setCurrentIndex(DefaultStockViewOption());
    // The header picture is optional: if it is not in the program folder, a colour gradient with
    // white labels takes its place.
    const QString picture = ProgramFolder() + QStringLiteral("resource/querytop.jpg");
    if (QFileInfo::exists(picture))
        findChild<QWidget *>(QStringLiteral("ptop"))
            ->setStyleSheet(QStringLiteral("#ptop { border-image: url(%1); }").arg(picture));
    else
        findChild<QWidget *>(QStringLiteral("ptop"))
            ->setStyleSheet(QStringLiteral("#ptop { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2f5f98, "
                                           "stop:1 #6f9fd8); } #ptop QLabel { color: white; } #ptop QLabel#ptitle { "
                                           "font-size: 16px; font-weight: bold; }"));
    // The caller's texts stay while the lists fill.
    const QString model = edxinghao->currentText();
    // Both texts are saved before the lists are touched, because clear() and setCurrentIndex(-1)
    // also wipe the edit line of an editable box. They are put back last, so a model preset by
    // ShowProductStock survives even when it is not in the list.
    const QString guige = edguige->currentText();
    edxinghao->clear();
    edxinghao->addItems(StockViewModels());
    edxinghao->setCurrentIndex(-1);
    edxinghao->setEditText(model);
    edguige->setEditText(guige);
    edstock->clear();
    edstock->addItems(StockViewWarehouses());
    // The blank first row lets the user return to no warehouse after choosing one. The index -1
    // set below gives the same empty text, so the first search starts without a warehouse.
    edstock->insertItem(0, QString());
    edstock->setCurrentIndex(-1);
    // Runs last, since the search reads the option, texts and warehouse set above.
    sbsearchClick();
}

void TfrmCPCStock::sbsearchClick()
{
    TStockViewFilter f;
    f.model = edxinghao->currentText();
    f.guige = edguige->currentText();
    f.warehouse = edstock->currentText();
    f.option = edxx->currentIndex();
    f.hideZero = cb21->isChecked();
    FillProductStock(advgrid->Grid(), f);
    LogOperation(kTitle, QStringLiteral("查询"), QStringLiteral("库存查询"));
}

// Replaces the specification list with the one belonging to the model now entered. A blank model
// leaves the list empty.
void TfrmCPCStock::edxinghaoExit()
{
    edguige->clear();
    edguige->setEditText(QString());
    const QString model = edxinghao->currentText().trimmed();
    if (!model.isEmpty()) {
        edguige->addItems(StockViewSpecs(model));
        // addItems selects the first specification of an empty box; deselecting it and clearing
        // the edit line keeps the next search from being narrowed to a specification nobody chose.
        edguige->setCurrentIndex(-1);
        edguige->setEditText(QString());
    }
}

void TfrmCPCStock::edguigeExit() { sbsearchClick(); }

void TfrmCPCStock::sbexcelClick() { ExportShownGrid(sbexcel, advgrid, QStringLiteral("仓库存货表")); }

// Opens the window preset to a product and returns true once it has been closed again; false means
// it was not opened. For example, model " A12 " with a blank specification opens a search for
// "A12", while two blank texts return false.
bool ShowProductStock(QWidget *parent, const QString &model, const QString &guige)
{
    if (model.trimmed().isEmpty() && guige.trimmed().isEmpty())
        return false;
    // Both must hold: the system parameter is exactly "1" and the user has the permission.
    if (SysParas.EJECTSTOCKINFO != QLatin1String("1") || !HasPermission(130710))
        return false;
    std::unique_ptr<TfrmCPCStock> view(new TfrmCPCStock(parent));
    // The texts must be set before RunModal, because FormShow picks them up on the first show and
    // searches with them.
    view->edxinghao->setEditText(model.trimmed());
    view->edguige->setEditText(guige.trimmed());
    RunModal(view.get());
    return true;
}

} // namespace norix
