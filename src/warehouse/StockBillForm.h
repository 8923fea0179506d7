#pragma once
// The forms of the stock/purchase profile: the four stock bills (产品进仓单, 产品出仓单, 材料进库单,
// 材料出库单) and the purchase bill and return (procurement/), the line-bill frame configured
// for their kind. What differs between them is data: their row of the line-bill kinds (kind,
// ftype, sign, price column, layout, warehouse, loading, save) and their form description
// (TStockFormSpec: header boxes, lists, movement kinds); each form class is a thin
// configuration of this one.
#include "bills/LineBillFrame.h"

class QComboBox;

namespace norix {

// What a form of the profile shows of its own.
struct TStockFormSpec {
    int kind;
    std::vector<THeaderBox> header; // the header above the grid
    QStringList disabledInView;     // the boxes view mode disables
    QStringList readOnlyInView;     // and those it makes read-only
    QStringList clearedByNew;       // the boxes 新增 empties
    // The entries of the list boxes besides the warehouse (FillStockList), by box name: the
    // kind's core routine.
    QList<QPair<QString, QStringList>> (*lists)();
    // The movement kind beside the totals with maker and handler (stock bills): its label
    // and entries; null: none (maker and handler are header boxes).
    const char *styleLabel = nullptr;
    std::vector<const char *> styles = {};
    QStringList totalCaptions = {}; // the captions of the totals; empty: the frame's
    const char *importFocus = nullptr; // the header box that takes the focus before 引入
    // An FSTOCKPLACE column lists the warehouse places (stock bills); false: an empty list.
    bool placeList = true;
};

class TStockBillForm : public TLineBillFrame {
    Q_OBJECT
public:
    ~TStockBillForm() override;

    // 引入 of the stock-out bills: lines from delivery notes through TfrmImportSale.
    void spImportClick();

    QWidget *pfunction = nullptr;     // maker, handler and movement kind

protected:
    TStockBillForm(int kindId, const char *objectName, QWidget *parent);
    TStockBillForm(const TStockFormSpec &spec, const char *objectName, QWidget *parent);

    void ApplyEditMode(bool edit) override;
    QStringList NewBillEmpties() const override;
    QStringList CellList(const TCols &column, int row) override;

private:
    const TStockFormSpec &spec;
    void FormShow();
    void fillLists();
};

} // namespace norix
