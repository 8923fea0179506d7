/*
 * Wraps the product list frame in a dialog that passes picked products to a bill window. A double
 * click or Enter leads to Pick, which takes the current row's key and lets PostProductPicked read
 * the record and queue the handler on the receiver. Picking never closes the dialog, so several
 * products can be taken in a row. The dialog deletes itself on closing, and frmProductSelect
 * follows the picker created last.
 */
#include "masterdata/uniProductSelect.h"
#include "masterdata/ProductListFrame.h"
#include "masterdata/core/ProductStore.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norix {

QPointer<TfrmProductSelect> frmProductSelect;

void PostProductPicked(QObject *receiver, const TProductPickHandler &handler, int modelId)
{
    if (!receiver || !handler)
        return;
    const TFieldTexts product = ReadProductRecord(modelId);
    if (product.IsEmpty())
        return;
    // The lambda owns copies of the handler and the row, so it does not depend on the picker. With
    // receiver as the context object, Qt drops the queued call if the receiver is destroyed first.
    QMetaObject::invokeMethod(receiver, [handler, product] { RunReported([&] { handler(product); }); }, Qt::QueuedConnection);
}

TfrmProductSelect::TfrmProductSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProductSelect"));
    setWindowTitle(QStringLiteral("产品库"));
    setAttribute(Qt::WA_DeleteOnClose);
    frmProductSelect = this;
    frame = new TProductListFrame(ProductPickerTexts(), this);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(frame);
    ptitle = frame->ptitle;
    tvproduct = frame->tree;
    advgrid = frame->advgrid;
    edsearch = frame->edsearch;
    sbexit = frame->AddListButton(QStringLiteral("sbexit"), QStringLiteral("退出"), QString(),
                                  style()->standardIcon(QStyle::SP_DialogCloseButton));
    resize(960, 600);

    connect(frame, &TMasterListFrame::rowDoubleClicked, this, [this] { RunReported([this] { Pick(); }); });
    connect(sbexit, &QToolButton::clicked, this, &QDialog::reject);
    // The dialog sees Enter before its controls do.
    installEventFilter(this);
    // Covers only the children that exist now, so this must stay after the frame and sbexit have
    // been created.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

TfrmProductSelect::~TfrmProductSelect()
{
    // A newer picker may have taken over the pointer; only the picker it still names clears it.
    if (frmProductSelect == this)
        frmProductSelect = nullptr;
}

void TfrmProductSelect::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

// With a preset search text only the tree is loaded before the search runs; otherwise the frame
// does its usual start. The focus ends on the grid, so Enter picks at once.
void TfrmProductSelect::FormShow()
{
    if (!l_SQLSTR.isEmpty()) {
        frame->LoadTree();
        ptitle->setText(QStringLiteral("   产品资料列表 (操作方法:双击某个产品进行选择)"));
        edsearch->setText(l_SQLSTR);
        frame->Search();
    } else {
        frame->FormShow();
    }
    advgrid->setFocus();
}

void TfrmProductSelect::Pick()
{
    if (!l_Select)
        return;
    const int id = frame->CurrentKey();
    if (id == 0)
        return;
    PostProductPicked(l_BILLHANDLE, l_OnPicked, id);
}

bool TfrmProductSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Pick comes first so that it takes the row current before the search changes the
            // list. Returning true keeps Enter from reaching the controls or a default button.
            RunReported([this, watched] {
                Pick();
                if (watched == edsearch)
                    frame->Search();
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace norix
