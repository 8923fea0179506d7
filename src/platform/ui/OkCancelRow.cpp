/*
 * Builds two buttons owned by the dialog, hands them back through the reference parameters and
 * returns their row without a parent, so the caller must add it to a layout of the dialog.
 */
#include "platform/ui/OkCancelRow.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace norix {

QHBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&yes, QPushButton *&no, const QString &yesText,
                         const QString &noText)
{
    yes = new QPushButton(yesText, dialog);
    yes->setObjectName(QStringLiteral("btnYES"));
    no = new QPushButton(noText, dialog);
    no->setObjectName(QStringLiteral("btnNO"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(yes);
    row->addWidget(no);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

} // namespace norix
