#include "masterdata/uniAddClass.h"
#include "masterdata/core/ProductClassStore.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

TfrmAddClass::TfrmAddClass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddClass"));
    setWindowTitle(QStringLiteral("物料大类"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(18, 18, 18, 12);
    box->setSpacing(14);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("大类名称:"), this));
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

void TfrmAddClass::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        FormShow();
    }
}

void TfrmAddClass::FormShow()
{
    setWindowTitle(QStringLiteral("物料大类") + (l_IFNEW ? QStringLiteral(" - 新增") : QStringLiteral(" - 编辑")));
    if (!l_IFNEW)
        edClass->setText(l_Name);
    edClass->setFocus();
}

void TfrmAddClass::btnYESClick()
{
    if (!SaveProductTopClass(l_IFNEW, l_ClassID.toInt(), edClass->text()).ok) {
        edClass->setFocus();
        return;
    }
    l_IFOK = true;
    accept();
}

} // namespace norix
