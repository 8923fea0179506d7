/*
 * Edits one finance account in a modal dialog. The caller sets the mode, title and id before
 * showing it; the first show loads the row, and the confirm button passes the four texts to
 * SaveFinanceAccount. A refusal is shown and the dialog stays open.
 */
#include "finance/uniaddcwaccount.h"
#include "platform/ui/OkCancelRow.h"
#include "finance/core/FinanceMaster.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

Tfrmaddcwaccount::Tfrmaddcwaccount(QWidget *parent) : QDialog(parent)
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowTitle(QStringLiteral("银行账户"));
    // No close box: the dialog ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *box = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    edname = new QLineEdit(this);
    edbank = new QLineEdit(this);
    edaccount = new QLineEdit(this);
    edbalance = new QLineEdit(this);
    const std::pair<QLineEdit *, const char *> fields[] = {
        {edname, "edname"}, {edbank, "edbank"}, {edaccount, "edaccount"}, {edbalance, "edbalance"}};
    // The object names serve btnYESClick(), which finds the box of a refused value by name.
    for (const auto &[e, name] : fields) {
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(260);
    }
    form->addRow(QStringLiteral("开户名称:"), edname);
    form->addRow(QStringLiteral("开户银行:"), edbank);
    form->addRow(QStringLiteral("账    号:"), edaccount);
    form->addRow(QStringLiteral("初始余额:"), edbalance);
    box->addLayout(form);
    box->addLayout(OkCancelRow(this, btnYES, btnNO));
    // Push buttons in a QDialog are autoDefault and would react to Enter; here Enter is meant to
    // move between the boxes.
    btnYES->setAutoDefault(false);
    btnNO->setAutoDefault(false);
    connect(btnYES, &QPushButton::clicked, this, &Tfrmaddcwaccount::btnYESClick);
    EnterMovesFocus(this);
}

void Tfrmaddcwaccount::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        FormShow();
    }
}

// Replaces the constructor's caption by l_Title with the mode added. A new account returns early
// with blank boxes; an edit whose row is not found leaves them blank too.
void Tfrmaddcwaccount::FormShow()
{
    shown = true;
    if (l_IFNEW) {
        setWindowTitle(l_Title + QStringLiteral(" - 新增"));
        return;
    }
    RunReported([this] {
        if (const auto a = LoadFinanceAccount(l_ItemID)) {
            edname->setText(a->name);
            edbank->setText(a->bank);
            edaccount->setText(a->account);
            edbalance->setText(a->balance);
        }
    });
    setWindowTitle(l_Title + QStringLiteral(" - 编辑"));
}

void Tfrmaddcwaccount::btnYESClick()
{
    RunReported([this] {
        // The texts go by position: name, bank, account, balance. An empty id asks for a new row.
        const auto refused = SaveFinanceAccount({edname->text(), edbank->text(), edaccount->text(), edbalance->text()},
                                                l_IFNEW ? QString() : l_ItemID);
        if (refused) {
            MessageInfo(refused->text);
            if (QWidget *w = findChild<QWidget *>(refused->box))
                w->setFocus();
            return;
        }
        // Reached only when nothing was refused, so an accepted dialog means a stored row.
        accept();
    });
}

} // namespace norix
