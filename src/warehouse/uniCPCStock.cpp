/*
 * Wraps the shared stock panel in a dialog and opens it for a bill line. The constructor builds
 * the panel and publishes its controls as the dialog's own members, and the click and exit methods
 * pass straight on to the panel. ShowProductStock tests its conditions, fills in the two search
 * texts and runs the dialog modally; the panel's FormShow then runs at the first show.
 */
#include "warehouse/uniCPCStock.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "warehouse/StockViewPanel.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include <QComboBox>
#include <QVBoxLayout>
#include <memory>

namespace norix {

namespace {
constexpr int kMinWidth = 794;
} // namespace

TfrmCPCStock::TfrmCPCStock(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCPCStock"));
    setWindowTitle(QStringLiteral("仓库存货查询"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    TStockViewPanelSetup setup;
    setup.modelLabel = QStringLiteral("产品名称:");
    panel = new TStockViewPanel(setup, this);
    root->addWidget(panel);
    // These pointers are aliases of the panel's controls, so they are valid as long as the panel
    // is.
    ptitle = panel->ptitle;
    edxinghao = panel->edxinghao;
    edguige = panel->edguige;
    sbsearch = panel->sbsearch;
    edstock = panel->edstock;
    edxx = panel->edxx;
    cb21 = panel->cb21;
    sbexcel = panel->sbexcel;
    advgrid = panel->advgrid;
    setMinimumWidth(kMinWidth);
    resize(980, 520);
}

void TfrmCPCStock::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog hidden and shown again gets a second show event; the flag keeps the panel's
    // start-up work to the first.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmCPCStock::FormShow() { panel->FormShow(); }
void TfrmCPCStock::sbsearchClick() { panel->sbsearchClick(); }
void TfrmCPCStock::edxinghaoExit() { panel->edxinghaoExit(); }
void TfrmCPCStock::edguigeExit() { panel->edguigeExit(); }
void TfrmCPCStock::sbexcelClick() { panel->sbexcelClick(); }

bool ShowProductStock(QWidget *parent, const QString &model, const QString &guige)
{
    if (model.trimmed().isEmpty() && guige.trimmed().isEmpty())
        return false;
    if (SysParas.EJECTSTOCKINFO != QLatin1String("1") || !HasPermission(130710))
        return false;
    std::unique_ptr<TfrmCPCStock> view(new TfrmCPCStock(parent));
    // The texts must be in place before RunModal, since showing the dialog starts FormShow.
    view->edxinghao->setEditText(model.trimmed());
    view->edguige->setEditText(guige.trimmed());
    RunModal(view.get());
    return true;
}

} // namespace norix
