/*
 * Builds and drives the two modal dialogs that add or rename a class. The caller sets the l_
 * fields after construction and before the first show; that show runs FormShow, which turns them
 * into the title and the box contents. The yes button passes the entered values to the store
 * function given at construction. A result with ok set raises l_IFOK and closes the dialog, while
 * a refusal keeps it open with the focus on a box to correct.
 */
#include "masterdata/ClassNameDialog.h"
#include "platform/ui/OkCancelRow.h"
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

TClassNameDialog::TClassNameDialog(const QString &c, const QString &label, int width, Saver s, QWidget *parent)
    : QDialog(parent), caption(c), save(std::move(s))
{
    // Just the bare caption for now: l_IFNEW is set after construction, so FormShow adds the
    // suffix.
    setWindowTitle(caption);
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(18, 18, 18, 12);
    box->setSpacing(14);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    edClass = new QLineEdit(this);
    edClass->setObjectName(QStringLiteral("edClass"));
    row->addWidget(edClass, 1);
    box->addLayout(row);
    box->addLayout(OkCancelRow(this, btnYES, btnNO));
    btnYES->setDefault(true);
    resize(width, 120);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
}

void TClassNameDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog can be shown more than once; the flag keeps a later show from overwriting typed
    // text with l_Name.
    if (!shown) {
        shown = true;
        FormShow();
    }
}

void TClassNameDialog::FormShow()
{
    setWindowTitle(caption + (l_IFNEW ? QStringLiteral(" - 新增") : QStringLiteral(" - 编辑")));
    if (!l_IFNEW)
        edClass->setText(l_Name);
    edClass->setFocus();
}

void TClassNameDialog::btnYESClick()
{
    // For a new class RunClassDialog leaves l_ClassID empty, and toInt() makes that 0.
    if (!save(l_IFNEW, l_ClassID.toInt(), edClass->text()).ok) {
        edClass->setFocus();
        return;
    }
    l_IFOK = true;
    accept();
}

TSubClassNameDialog::TSubClassNameDialog(const TSubClassTexts &texts, Loader l, Saver s, QWidget *parent)
    : QDialog(parent), caption(texts.caption), loadTree(std::move(l)), save(std::move(s))
{
    setWindowTitle(caption);
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(14, 14, 14, 12);
    box->setSpacing(12);

    auto *left = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(texts.label, this));
    edModel = new QLineEdit(this);
    edModel->setObjectName(QStringLiteral("edModel"));
    row->addWidget(edModel, 1);
    left->addLayout(row);
    auto *hint = new QLabel(texts.hint, this);
    hint->setObjectName(QStringLiteral("lhint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #5a6a7d;"));
    left->addWidget(hint);
    left->addStretch(1);
    left->addLayout(OkCancelRow(this, btnYES, btnNO));
    btnYES->setDefault(true);
    box->addLayout(left, 3);

    tvproduct = new QTreeWidget(this);
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    tvproduct->setHeaderLabel(texts.treeHeader);
    tvproduct->setRootIsDecorated(false);
    box->addWidget(tvproduct, 2);
    resize(520, 260);

    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
}

void TSubClassNameDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        // The flag is already set, so a tree load that fails here is not tried again on a later
        // show.
        RunReported([this] { FormShow(); });
    }
}

void TSubClassNameDialog::FormShow()
{
    // Must come first: the parent search below walks the items this call creates.
    loadTree(tvproduct);
    setWindowTitle(caption + (l_IFNEW ? QStringLiteral(" - 新增") : QStringLiteral(" - 编辑")));
    if (!l_IFNEW) {
        edModel->setText(l_Name);
        // Looks through top-level nodes by id as text, so l_ParentID "12" picks the node with
        // FClassID 12. Without a match the current item stays as the loader left it.
        for (int i = 0; i < tvproduct->topLevelItemCount(); ++i)
            if (QString::number(NodeBases(tvproduct->topLevelItem(i)).FClassID) == l_ParentID.trimmed())
                tvproduct->setCurrentItem(tvproduct->topLevelItem(i));
    }
    edModel->setFocus();
}

void TSubClassNameDialog::btnYESClick()
{
    QTreeWidgetItem *parent = tvproduct->currentItem();
    // With no node chosen the parent id is 0, and it is left to the store function to accept or
    // refuse that.
    const TCheckResult r = save(l_IFNEW, l_ClassID.toInt(), edModel->text(), parent ? NodeBases(parent).FClassID : 0);
    if (!r.ok) {
        // The store function names the box to correct by its object name; other values, an empty
        // one included, lead to the name box.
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
