#pragma once
// The stock query "仓库存货查询": the stock on hand of every product, by warehouse, model and
// specification (the model as a part or whole), in five display options, with the cost price
// and the stock value for users holding 130720, footer sums, export and the grid settings.
// The main window opens it (存货查询, permission 130710). Its body is the one the stock view
// of a bill line uses (TStockViewPanel).
#include <QWidget>

namespace norix {

class TStockViewPanel;

class Tfrmquerystock : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmquerystock(QWidget *parent = nullptr);

    TStockViewPanel *panel = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
