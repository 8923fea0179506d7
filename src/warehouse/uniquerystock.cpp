/*
 * Hosts the shared stock panel as a plain widget, with the setup switches that make it the general
 * query. The setup is complete before the panel is constructed from it, and the panel's FormShow
 * runs at the first show event.
 */
#include "warehouse/uniquerystock.h"
#include "warehouse/StockViewPanel.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include <QVBoxLayout>

namespace norix {

Tfrmquerystock::Tfrmquerystock(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmquerystock"));
    setWindowTitle(QStringLiteral("仓库存货查询"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    TStockViewPanelSetup setup;
    setup.modelLabel = QStringLiteral("型号:");
    setup.partialBox = true;
    setup.keepsCallerTexts = false;
    setup.specsOfModelPart = true;
    setup.costs = true;
    setup.colorsByField = true;
    setup.gridSettingsCaption = QStringLiteral("表格设置-存货查询");
    panel = new TStockViewPanel(setup, this);
    root->addWidget(panel);
    setMinimumWidth(794);
}

void Tfrmquerystock::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Later show events, as after hiding the widget, skip the start-up.
    if (!shown) {
        shown = true;
        RunReported([this] { panel->FormShow(); });
    }
}

} // namespace norix
