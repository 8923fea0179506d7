#pragma once
// The stock on hand of the products matching a model and a specification: the non-void rows
// of cqstockbill summed by the columns a display option keeps, shown in a grid under the
// layout QUERYSTOCK. The stock view window of the bill lines shows it.
#include "core/grid/TStringGridPlus.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace norix {

struct TStockViewOption {
    QString caption;        // the entry of the option list
    QStringList groupBy;    // the columns the sums are grouped by
    bool keepsColorPack = true;
    bool keepsBatch = true;
    bool keepsStock = true; // warehouse and place
};

// The five display options in the order of the list ("" first).
const QList<TStockViewOption> &StockViewOptions();
// The option the window opens with: "忽略: 包装与颜色".
int DefaultStockViewOption();

struct TStockViewFilter {
    QString model;     // matched as a part of fxinghao ("" matches all)
    QString guige;      // matched as a part of fguige
    QString warehouse; // matched as a part of fstock
    int option = DefaultStockViewOption();
    bool hideZero = true;    // "存货数量为零不显示"
    bool modelWhole = false; // the model matched whole ("" then matches only an empty model)
    bool valueFooter = false; // the footer also sums the stock value FAMOUNT
    bool costs = false;       // cost price FPRICE and stock value FAMOUNT filled (StockCostPrice)
};

// Rebuilds the grid from the layout QUERYSTOCK (footer shown) and fills one line per stock
// group, ordered by model and specification: name, model and specification in bold, colour
// and packing, batch, warehouse and place only where the option keeps them (the other
// columns emptied and hidden), segment quantities only when not 0 (centred), the quantity
// with the quantity pattern (right), the unit centred. With hideZero, lines whose quantity
// reads as 0 ("," removed) or is empty are removed and the lines renumbered. With costs,
// every line gets the cost price of its model and specification and the value price x
// quantity, both with the price pattern (right). The footer sums the quantity (and with
// valueFooter the value). A layout without one of the fields skips it. Database errors
// propagate.
void FillProductStock(TStringGridPlus &grid, const TStockViewFilter &filter);

// The lists of the window's boxes: the models of cqstockbill, the specifications of one
// model (exact, or of every model containing the text), of all models, the warehouses.
QStringList StockViewModels();
QStringList StockViewSpecs(const QString &model, bool modelPart = false);
QStringList StockViewAllSpecs();
QStringList StockViewWarehouses();

} // namespace norix
