/*
 * Runs two small edit dialogs in the same way: the constructor builds the controls, the first show
 * event calls FormShow to load the record, and btnYES calls btnYESClick to save it. The caller
 * sets the public fields, l_IFNEW with ITEMID or TYPEID, before showing the dialog, because
 * FormShow reads them at that moment. A refused save keeps the dialog open and moves the focus to
 * an entry; a successful one ends in accept().
 */
#include "admin/uniPrintEdit.h"
#include "platform/ui/OkCancelRow.h"
#include "admin/core/SettingStore.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

TfrmPrintEdit::TfrmPrintEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintEdit"));
    setWindowTitle(QStringLiteral("打印参数"));
    setProperty("HelpKeyword", kFunctionKeyword);
    edname = new QLineEdit(this);
    edname->setObjectName(QStringLiteral("edname"));
    edname->setMaxLength(50);
    edvalue = new QPlainTextEdit(this);
    edvalue->setObjectName(QStringLiteral("edvalue"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("参数名称:"), edname);
    form->addRow(QStringLiteral("打印文本:"), edvalue);
    auto *root = new QVBoxLayout(this);
    root->addLayout(form);
    // Assigns btnYES and btnNO, which are null until here, so it has to run before the connect on
    // btnYES.
    root->addLayout(OkCancelRow(this, btnYES, btnNO));
    resize(420, 260);
    // Enter in the name moves to the text; in the text it starts a new line.
    connect(edname, &QLineEdit::returnPressed, edvalue, qOverload<>(&QWidget::setFocus));
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
}

void TfrmPrintEdit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog can get more than one show event; loading again would overwrite what the user has
    // typed.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmPrintEdit::FormShow()
{
    // A new text starts with blank boxes, so ITEMID is not needed for loading.
    if (l_IFNEW)
        return;
    const TPrintText t = LoadPrintText(ITEMID);
    edname->setText(t.FName);
    edvalue->setPlainText(t.FValue);
}

void TfrmPrintEdit::btnYESClick()
{
    const TAdminCheck r = SavePrintText(l_IFNEW, ITEMID, edname->text(), edvalue->toPlainText());
    // The result names the box to correct. A name other than edvalue, an empty one included, puts
    // the focus on edname.
    if (!r.ok) {
        if (r.focus == QLatin1String("edvalue"))
            edvalue->setFocus();
        else
            edname->setFocus();
        return;
    }
    accept();
}

TfrmBillInfoEdit::TfrmBillInfoEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBillInfoEdit"));
    setWindowTitle(QStringLiteral("单据编号名称 - 编辑"));
    setProperty("HelpKeyword", kFunctionKeyword);
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edcaptionname = edit("edcaptionname");
    edprefix = edit("edprefix");
    eddescription = edit("eddescription");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("显示名称:"), edcaptionname);
    form->addRow(QStringLiteral("编号前缀:"), edprefix);
    form->addRow(QStringLiteral("说    明:"), eddescription);
    auto *root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(OkCancelRow(this, btnYES, btnNO));
    resize(360, 170);
    EnterMovesFocus(this);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
}

void TfrmBillInfoEdit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The flag is set before loading, so a load that throws is not repeated at the next show.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmBillInfoEdit::FormShow()
{
    const TBillKindRow k = LoadBillKindRow(TYPEID);
    edcaptionname->setText(k.FCaptionName);
    edprefix->setText(k.FPrefix);
    eddescription->setText(k.FDescription);
}

void TfrmBillInfoEdit::btnYESClick()
{
    // Saves by TYPEID; there is no branch for a new record. If the save is refused, a focus name
    // other than edprefix leads to edcaptionname, even when it names the description.
    const TAdminCheck r = SaveBillKind(TYPEID, edcaptionname->text(), edprefix->text(), eddescription->text());
    if (!r.ok) {
        (r.focus == QLatin1String("edprefix") ? edprefix : edcaptionname)->setFocus();
        return;
    }
    accept();
}

} // namespace norix
