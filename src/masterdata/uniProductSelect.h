#pragma once
// The product picker "产品库": the product library as a dialog through which bill windows
// put products into their lines. Every pick hands the product to the bill window and the
// picker stays open for further picks; "退出" or Esc closes it.
//
// How a bill window uses it (the picker frees itself when it closes):
//     auto *p = new TfrmProductSelect(this);
//     p->l_Select = true;
//     p->l_BILLHANDLE = this;                         // the window that receives the picks
//     p->l_OnPicked = [this](const TFieldTexts &product) { AddProductLine(product); };
//     p->l_SQLSTR = typedCode;                        // optional: searched at once
//     p->ptitle->setText(QStringLiteral("   产品资料列表 (操作方法:双击某个产品进行选择)"));
//     RunModal(p);
// A pick (double-click on a product, or Enter) reads the product's cqproduct row and posts
// it: l_OnPicked runs on l_BILLHANDLE when the event loop next turns (while the picker is
// still open), never inside the picker's own handler. product.Value("FModelID") is the id;
// every other column is there by its name (FBianma, FName, FXinghao, FGuige, FUnit, ...).
#include "masterdata/core/MasterRecord.h"
#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace norix {

class TProductListFrame;
class TStringGridView;

// What a bill window does with a picked product: its cqproduct row as texts.
using TProductPickHandler = std::function<void(const TFieldTexts &product)>;

// Hands a product to a window as the picker does: reads the row now and calls the handler
// on the receiver once control returns to the event loop (posted, never sent). Nothing
// happens for an unknown product, or when the receiver is gone by then. A bill window's
// barcode box uses it to add the product it found. Database errors propagate.
void PostProductPicked(QObject *receiver, const TProductPickHandler &handler, int modelId);

class TfrmProductSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProductSelect(QWidget *parent = nullptr);
    ~TfrmProductSelect() override;

    bool l_Select = false;          // pick mode
    QPointer<QObject> l_BILLHANDLE; // the window that receives the picks
    TProductPickHandler l_OnPicked; // what it does with each pick
    QString l_SQLSTR;               // searched at once when not empty

    TProductListFrame *frame = nullptr;
    QLabel *ptitle = nullptr; // "   产品资料列表 "
    QTreeWidget *tvproduct = nullptr;
    TStringGridView *advgrid = nullptr;
    QLineEdit *edsearch = nullptr;
    QToolButton *sbexit = nullptr;

    void FormShow();
    // Posts the product of the current row (nothing for a row without an id).
    void Pick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool shown = false;
};

// The open picker, cleared when it is freed.
extern QPointer<TfrmProductSelect> frmProductSelect;

} // namespace norix
