/*
 * Edits the name and type of one income or expense item in a modal dialog. The first show loads
 * the row for an edit, and the confirm button passes name and type to SaveFinanceItem, which may
 * refuse them. The dialog closes as accepted only after a save.
 */
#include "finance/uniaddcwszitem.h"
#include "platform/ui/OkCancelRow.h"
#include "finance/core/FinanceMaster.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

Tfrmaddcwszitem::Tfrmaddcwszitem(QWidget *parent) : QDialog(parent)
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowTitle(QStringLiteral("收支项目"));
    auto *box = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    edname = new QLineEdit(this);
    edname->setObjectName(QStringLiteral("edname"));
    edname->setMinimumWidth(220);
    edtype = new QComboBox(this);
    edtype->setObjectName(QStringLiteral("edtype"));
    // These two texts are also what is saved and what a loaded type is matched against, so
    // changing them would part the box from rows already stored.
    edtype->addItems({QStringLiteral("收入"), QStringLiteral("支出")});
    form->addRow(QStringLiteral("项目名称:"), edname);
    form->addRow(QStringLiteral("收支类型:"), edtype);
    box->addLayout(form);
    box->addLayout(OkCancelRow(this, btnYES, btnNO));
    // Enter confirms here, unlike in the account editor, where it moves the focus.
    btnYES->setDefault(true);
    btnNO->setAutoDefault(false);
    connect(btnYES, &QPushButton::clicked, this, &Tfrmaddcwszitem::btnYESClick);
}

void Tfrmaddcwszitem::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        FormShow();
    }
}

// A new item starts with the first type, 收入, and returns before any loading.
void Tfrmaddcwszitem::FormShow()
{
    shown = true;
    edtype->setCurrentIndex(0);
    if (l_IFNEW) {
        setWindowTitle(l_Title + QStringLiteral(" - 新增"));
        return;
    }
    RunReported([this] {
        if (const auto i = LoadFinanceItem(l_ItemID)) {
            edname->setText(i->name);
            edtype->setCurrentIndex(edtype->findText(i->type)); // neither text: no selection
        }
    });
    setWindowTitle(l_Title + QStringLiteral(" - 编辑"));
}

void Tfrmaddcwszitem::btnYESClick()
{
    RunReported([this] {
        // With no type selected an empty one is passed, so it is left to SaveFinanceItem to judge
        // it. An empty id asks for a new row.
        const auto refused = SaveFinanceItem({edname->text(), edtype->currentIndex() < 0 ? QString() : edtype->currentText()},
                                             l_IFNEW ? QString() : l_ItemID);
        if (refused) {
            MessageInfo(refused->text);
            // The box is found by object name; if none matches, only the message is shown.
            if (QWidget *w = findChild<QWidget *>(refused->box))
                w->setFocus();
            return;
        }
        accept();
    });
}

} // namespace norix
