/*
 * Keeps one view function for the whole program; a later SetLineStockView call replaces the
 * earlier one.
 */
#include "bills/LineStockView.h"

namespace norix {

namespace {
TLineStockView lineStockView = nullptr;
}

void SetLineStockView(TLineStockView view)
{
    lineStockView = view;
}

bool ShowLineStock(QWidget *parent, const QString &model, const QString &guige)
{
    return lineStockView && lineStockView(parent, model, guige);
}

} // namespace norix
