#include "masterdata/uniAddCustomerClass.h"
#include "masterdata/core/CustomerStore.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

TfrmAddCustomerClass::TfrmAddCustomerClass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddCustomerClass"));
    setWindowTitle(QStringLiteral("商户分类"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(18, 18, 18, 12);
    box->setSpacing(14);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("分类名称:"), this));
    edClass = new QLineEdit(this);
    edClass->setObjectName(QStringLiteral("edClass"));
    row->addWidget(edClass, 1);
    box->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnYES->setDefault(true);
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    box->addLayout(buttons);
    resize(340, 120);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddCustomerClass::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        FormShow();
    }
}

void TfrmAddCustomerClass::FormShow()
{
    setWindowTitle(QStringLiteral("商户分类") + (l_IFNEW ? QStringLiteral(" - 新增") : QStringLiteral(" - 编辑")));
    if (!l_IFNEW)
        edClass->setText(l_Name);
    edClass->setFocus();
}

void TfrmAddCustomerClass::btnYESClick()
{
    if (!SaveCustomerClass(l_IFNEW, l_ClassID.toInt(), edClass->text()).ok) {
        edClass->setFocus();
        return;
    }
    l_IFOK = true;
    accept();
}

} // namespace norix
