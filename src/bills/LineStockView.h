#pragma once
// The stock view a bill line opens on a double-click: the warehouse's window, which stands
// above the bill frame, so the warehouse hands it over when its windows are registered.
#include <QString>

class QWidget;

namespace norix {

// Shows the stock of a model and specification; true when it was shown.
using TLineStockView = bool (*)(QWidget *parent, const QString &model, const QString &guige);

void SetLineStockView(TLineStockView view);
// The stock view of a line; false (nothing shown) when none was handed over.
bool ShowLineStock(QWidget *parent, const QString &model, const QString &guige);

} // namespace norix
