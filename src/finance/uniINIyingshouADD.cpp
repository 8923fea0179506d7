/*
 * Enters or edits one opening balance, for a customer or a supplier by the side given at
 * construction. The caller sets the mode and id, and the first show runs FormShow(), which fills
 * the lists and, for an edit, the stored values. Loading also yields a stamp that goes back with
 * the id on saving, so that the save can tell which row was meant. A refused save leaves the
 * dialog open with the input intact.
 */
#include "finance/uniINIyingshouADD.h"
#include "platform/ui/OkCancelRow.h"
#include "platform/ui/DateBox.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

// The side is set in the initializer list because caption() and the partner label below already
// depend on it.
TOpeningDialog::TOpeningDialog(TOpeningSide s, QWidget *parent) : QDialog(parent), side(s)
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowTitle(caption());
    // A fixed border without title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto *box = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    edcs = new QComboBox(this);
    edyewuyuan = new QComboBox(this);
    // The boxes accept typed text beside the listed names, and NoInsert keeps such text out of the
    // list. What may be stored is decided by SaveOpening, not here.
    for (QComboBox *c : {edcs, edyewuyuan}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(260);
    }
    // Object names are more than labels: btnYESClick() looks up the box of a refused value by
    // them, so renaming one breaks the focus move.
    edcs->setObjectName(QStringLiteral("edcs"));
    edyewuyuan->setObjectName(QStringLiteral("edyewuyuan"));
    edamount = new QLineEdit(this);
    edamount->setObjectName(QStringLiteral("edamount"));
    eddate = new TDateBox(this);
    eddate->setObjectName(QStringLiteral("eddate"));
    eddate->setCalendarPopup(true);
    eddate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edmemo = new QLineEdit(this);
    edmemo->setObjectName(QStringLiteral("edmemo"));
    form->addRow(side == TOpeningSide::Payable ? QStringLiteral("供方名称:") : QStringLiteral("客户名称:"), edcs);
    form->addRow(QStringLiteral("业  务  员:"), edyewuyuan);
    form->addRow(QStringLiteral("初始余额:"), edamount);
    form->addRow(QStringLiteral("初始日期:"), eddate);
    form->addRow(QStringLiteral("备注说明:"), edmemo);
    box->addLayout(form);
    // OkCancelRow sets btnYES and btnNO, so they can be used only from here on.
    box->addLayout(OkCancelRow(this, btnYES, btnNO, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)")));
    btnYES->setAutoDefault(false);
    btnNO->setAutoDefault(false);
    connect(btnYES, &QPushButton::clicked, this, &TOpeningDialog::btnYESClick);
    EnterMovesFocus(this); // Enter never presses 确定
}

QString TOpeningDialog::caption() const
{
    return side == TOpeningSide::Payable ? QStringLiteral("供应商应付款初始化") : QStringLiteral("客户应收款初始化");
}

// Showing the dialog again after it was hidden does not run FormShow() a second time, which would
// overwrite what was typed.
void TOpeningDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown)
        FormShow();
}

// Sets the flag itself, so a direct call before the dialog is shown also counts as the first run.
// Today's date is put in first and remains unless an edit loads a valid one.
void TOpeningDialog::FormShow()
{
    shown = true;
    eddate->setDate(Today());
    setWindowTitle(caption() + (l_IFNEW ? QStringLiteral(" 【新增】") : QStringLiteral(" 【编辑】")));
    RunReported([this] {
        const TMoneyPartner partner = side == TOpeningSide::Payable ? TMoneyPartner::Supplier : TMoneyPartner::Customer;
        edyewuyuan->addItems(OpeningSalespersons(side));
        edcs->addItems(PartnerNames(partner));
        // Filling an empty combo box selects its first entry; clearing the text keeps a new
        // opening from starting with a partner nobody chose.
        edcs->setEditText(QString());
        edyewuyuan->setEditText(QString());
        if (l_IFNEW)
            return;
        // If no row comes back, the boxes keep their blank start values. The stamp is kept for the
        // save.
        if (const auto e = LoadOpening(side, l_InterID, &loadedStamp)) {
            edcs->setEditText(e->partner);
            edyewuyuan->setEditText(e->salesperson);
            edamount->setText(e->amount);
            edmemo->setText(e->memo);
            // Only the first ten characters are parsed, so a stored 2024-03-01 00:00:00 is read as
            // 2024-03-01.
            const QDate d = QDate::fromString(e->date.left(10), QStringLiteral("yyyy-MM-dd"));
            if (d.isValid())
                eddate->setDate(d);
        }
    });
}

void TOpeningDialog::btnYESClick()
{
    const QDate date = eddate->TakeDate();
    if (!date.isValid())
        return; // said: nothing stored
    RunReported([&] {
        const TOpeningEntry e{edcs->currentText(), edyewuyuan->currentText(), edamount->text(), DateText(date),
                              edmemo->text()};
        // A new row passes an empty reference; an edit passes the id together with the stamp read
        // at loading.
        const TOpeningSave r = SaveOpening(side, l_IFNEW ? TBillRef() : TBillRef{l_InterID, loadedStamp}, e);
        if (r.refusal) {
            MessageInfo(r.refusal->text);
            // A refusal may name no box, and then only its text is shown; a name that matches no
            // widget leaves the focus where it is.
            if (QWidget *w = r.refusal->box.isEmpty() ? nullptr : findChild<QWidget *>(r.refusal->box))
                w->setFocus();
            return;
        }
        // Both results are set before accept() ends the modal run, since the caller reads them
        // right after it.
        l_InterID = r.id;
        l_IFOK = true;
        accept();
    });
}

} // namespace norix
