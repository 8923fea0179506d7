#pragma once
// The pickers and views a line-bill form opens, as hooks that the master-data windows set
// when they register. While a hook is empty the form opens nothing there.
#include <QString>
#include <functional>

class QWidget;

namespace norix {

struct TBillPickers {
    // The product picker, modal, with a search text; every product the user picks is handed
    // to `picked` by its id (cqproduct.FModelID) while the picker stays open.
    std::function<void(QWidget *billForm, const QString &searchText, const std::function<void(qint64)> &picked)> product;
    // The customer picker, modal, with a search text; returns the name picked ("" for none).
    std::function<QString(QWidget *billForm, const QString &searchText)> customer;
    // The stock view of one product (model, specification), modal.
    std::function<void(QWidget *billForm, const QString &model, const QString &spec)> stockView;
};

TBillPickers &BillPickers();

} // namespace norix
