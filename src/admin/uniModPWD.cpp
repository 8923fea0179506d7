/*
 * Lets the signed-in user set a new password in one form that has two states. The constructor
 * builds the normal state; AskAfterSignIn, called on the finished form, hides the old password and
 * shows the note. In both states btnYESClick hands the texts to ChangeOwnPassword and closes the
 * form only on success, so a refusal leaves it open for another try.
 */
#include "admin/uniModPWD.h"
#include "platform/ui/OkCancelRow.h"
#include "admin/core/UserStore.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

TfrmModPWD::TfrmModPWD(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModPWD"));
    setWindowTitle(QStringLiteral("更改密码"));
    setProperty("HelpKeyword", kFunctionKeyword);
    const auto edit = [this](const char *name, bool masked) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edusername = edit("edusername", false);
    // Display only: the name is not passed to ChangeOwnPassword.
    edusername->setReadOnly(true);
    edusername->setEnabled(false);
    edusername->setText(SysParas.UserName);
    foldpw = edit("foldpw", true);
    edpw1 = edit("edpw1", true);
    edpw2 = edit("edpw2", true);

    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("用户名称:"), edusername);
    auto *box = new QGroupBox(QStringLiteral("更改密码"), this);
    passwords = new QFormLayout(box);
    passwords->addRow(QStringLiteral("原密码:"), foldpw);
    passwords->addRow(QStringLiteral("密码:"), edpw1);
    passwords->addRow(QStringLiteral("确认密码:"), edpw2);
    lnote = new QLabel(this);
    lnote->setObjectName(QStringLiteral("lnote"));
    lnote->setWordWrap(true);
    lnote->setStyleSheet(QStringLiteral("color: #a00000;"));
    lnote->hide();

    // Sets btnYES, which is null until then, so it must run before the connect below.
    QHBoxLayout *buttons = OkCancelRow(this, btnYES, btnNO);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 12);
    root->addWidget(lnote);
    root->addLayout(top);
    root->addWidget(box);
    root->addLayout(buttons);
    resize(340, 230);
    EnterMovesFocus(this);

    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
}

void TfrmModPWD::AskAfterSignIn()
{
    lnote->setText(QStringLiteral("您的登录密码是空的，请设置新的登录密码。"));
    lnote->show();
    // Hides the caption along with the field. The untouched foldpw stays empty, and btnYESClick
    // still passes that empty text as the old password.
    passwords->setRowVisible(foldpw, false);
    edpw1->setFocus();
}

void TfrmModPWD::btnYESClick()
{
    const TAdminCheck r = ChangeOwnPassword(foldpw->text(), edpw1->text(), edpw2->text());
    // Focus goes to foldpw only when the result names it; any other value puts the cursor in
    // edpw1, so both new entries can be typed again from the first.
    if (!r.ok) {
        (r.focus == QLatin1String("foldpw") ? foldpw : edpw1)->setFocus();
        return;
    }
    accept();
}

} // namespace norix
