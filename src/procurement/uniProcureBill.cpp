/*
 * Adds a payment panel to the stock bill form for purchases. The edwei box shows the unpaid amount
 * until the user types in it, and amountTyped remembers the typing. Status changes, saves and a
 * double click go through RefreshMoneyPanel, which resets both. The pay button checks a permission
 * and then passes the held bill, the amount and the method to PayPurchaseBill, whose result is put
 * back into the box.
 */
#include "procurement/uniProcureBill.h"
#include "core/BillKind.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "platform/Messages.h"
#include "procurement/ProcureBillForm.h"
#include "procurement/core/PurchasePayment.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

namespace norix {

TfrmProcureBill::TfrmProcureBill(QWidget *parent)
    : TStockBillForm(ProcureFormSpec(BillKindId::Purchase), "frmProcureBill", parent)
{
    // Money panel: the payment method, the amount (the unpaid amount until one is typed) and
    // the pay label.
    QGridLayout *money = nullptr;
    pkuan = NewMoneyPanel(money, edstyle, QString());
    edwei = new QLineEdit(pkuan);
    edwei->setToolTip(QStringLiteral("本单未收款金额，双击刷新"));
    edwei->setMinimumWidth(110);
    RegisterBox(QStringLiteral("edwei"), edwei, QString());
    // Qt emits textEdited for the user's input and not for setText, so showing the unpaid amount
    // does not count as typing.
    connect(edwei, &QLineEdit::textEdited, this, [this] { amountTyped = true; });
    btnshoukuan = new QToolButton(pkuan);
    btnshoukuan->setObjectName(QStringLiteral("btnshoukuan"));
    btnshoukuan->setText(QStringLiteral("付\n款"));
    btnshoukuan->setAutoRaise(true);
    btnshoukuan->setCursor(Qt::PointingHandCursor);
    btnshoukuan->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #8b0000;"));
    money->addWidget(new QLabel(QStringLiteral("付款方式:"), pkuan), 0, 0, Qt::AlignRight);
    money->addWidget(edstyle, 0, 1);
    money->addWidget(new QLabel(QStringLiteral("付款金额:"), pkuan), 1, 0, Qt::AlignRight);
    money->addWidget(edwei, 1, 1);
    money->addWidget(btnshoukuan, 0, 2, 2, 1);
    apbottom->layout()->addWidget(pkuan);
    OnClick(btnshoukuan, [this] { btnshoukuanClick(); });

    RefreshMoneyPanel();
    // Virtual calls made by the base constructor do not reach this class's ApplyEditMode, so the
    // panel takes the current edit state here.
    pkuan->setEnabled(b_IfEdit);
}

void TfrmProcureBill::RefreshMoneyPanel()
{
    if (!pkuan)
        return;
    const bool shown = HasPermission(Kind().Permission(LineAction::MoneyPanel));
    pkuan->setVisible(shown);
    // Without the permission no balance is looked up and the hidden box keeps its text.
    if (shown)
        edwei->setText(PurchaseBillUnpaid(BoxText(QStringLiteral("edBillNo"))));
    amountTyped = false;
}

void TfrmProcureBill::GetBillStatus()
{
    TStockBillForm::GetBillStatus();
    RefreshMoneyPanel();
}

bool TfrmProcureBill::SaveBill()
{
    // Text and flag are taken before the save, because the refresh overwrites the one and clears
    // the other. A typed 500 brings the notice after the save; an empty text or 0 brings none.
    const QString typed = edwei ? edwei->text().trimmed() : QString();
    const bool typedHere = amountTyped;
    if (!TStockBillForm::SaveBill())
        return false;
    RefreshMoneyPanel();
    // Saving pays nothing: an amount typed before the save is said to be unpaid, not left
    // to look paid.
    if (typedHere && TryCellNumber(typed).value_or(0) != 0)
        MessageInfo(QStringLiteral("付款金额【") + typed +
                    QStringLiteral("】没有付款入账，保存单据不付款。如需付款，请编辑本单后点击【付款】。"));
    return true;
}

void TfrmProcureBill::ApplyEditMode(bool edit)
{
    TStockBillForm::ApplyEditMode(edit);
    if (pkuan)
        pkuan->setEnabled(edit);
}

void TfrmProcureBill::btnshoukuanClick()
{
    // This is the edit permission of payment bills, separate from the one that shows the panel.
    if (!CheckPermission(BillKindPermission(BillKindId::Payment, LineAction::Edit)))
        return;
    MakePayment(HeldBill());
}

void TfrmProcureBill::MakePayment(const TBillRef &bill)
{
    const TPurchasePayment paid = PayPurchaseBill(bill, edwei->text(), edstyle->currentText());
    if (paid.refusal) {
        MessageInfo(paid.refusal->text);
        // The refusal names the box as it was registered in the constructor; refusals about the
        // bill name none.
        if (QWidget *box = Box(paid.refusal->box))
            box->setFocus();
        return;
    }
    edwei->setText(paid.unpaid);
    // The typed amount has now been paid, so a later save must not say that it was not.
    amountTyped = false;
    MessageInfo(QStringLiteral("成功付款！本次付款后，本单剩余未付款:") + paid.unpaid);
}

bool TfrmProcureBill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edwei && event->type() == QEvent::MouseButtonDblClick) {
        RunReported([this] { RefreshMoneyPanel(); });
        // The double click ends here; passed on, it would make the line edit select a word of the
        // refreshed amount.
        return true;
    }
    return TStockBillForm::eventFilter(watched, event);
}

} // namespace norix
