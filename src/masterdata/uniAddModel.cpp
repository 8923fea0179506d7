#include "masterdata/uniAddModel.h"
#include "masterdata/core/ProductClassStore.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/TreeLoaders.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norix {

TfrmAddModel::TfrmAddModel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddModel"));
    setWindowTitle(QStringLiteral("物料分类"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(14, 14, 14, 12);
    box->setSpacing(12);

    auto *left = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("物料分类:"), this));
    edModel = new QLineEdit(this);
    edModel->setObjectName(QStringLiteral("edModel"));
    row->addWidget(edModel, 1);
    left->addLayout(row);
    auto *hint = new QLabel(QStringLiteral("提示：在上面输入物料分类的名称，在右边选择它所属的物料大类。"
                                           "编辑时选择另一个物料大类，可把此分类移到那个大类下。"),
                            this);
    hint->setObjectName(QStringLiteral("lhint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #5a6a7d;"));
    left->addWidget(hint);
    left->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnYES->setDefault(true);
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    left->addLayout(buttons);
    box->addLayout(left, 3);

    tvproduct = new QTreeWidget(this);
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    tvproduct->setHeaderLabel(QStringLiteral("请选择物料大类"));
    tvproduct->setRootIsDecorated(false);
    box->addWidget(tvproduct, 2);
    resize(520, 260);

    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddModel::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmAddModel::FormShow()
{
    LoadProductClassTree(tvproduct);
    setWindowTitle(QStringLiteral("物料分类") + (l_IFNEW ? QStringLiteral(" - 新增") : QStringLiteral(" - 编辑")));
    if (!l_IFNEW) {
        edModel->setText(l_Name);
        for (int i = 0; i < tvproduct->topLevelItemCount(); ++i)
            if (QString::number(NodeBases(tvproduct->topLevelItem(i)).FClassID) == l_ParentID.trimmed())
                tvproduct->setCurrentItem(tvproduct->topLevelItem(i));
    }
    edModel->setFocus();
}

void TfrmAddModel::btnYESClick()
{
    QTreeWidgetItem *parent = tvproduct->currentItem();
    const TCheckResult r =
        SaveProductSubClass(l_IFNEW, l_ClassID.toInt(), edModel->text(), parent ? NodeBases(parent).FClassID : 0);
    if (!r.ok) {
        if (r.focus == QLatin1String("tvproduct"))
            tvproduct->setFocus();
        else
            edModel->setFocus();
        return;
    }
    l_IFOK = true;
    accept();
}

} // namespace norix
