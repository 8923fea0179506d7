/*
 * Lets the user edit the three ABC limits, which are shown as they stand in SysParas when the
 * dialog is built. Confirming first checks the texts and then saves them; a failure in either step
 * shows a message and leaves the dialog open with the entered texts.
 */
#include "reports/uniMODABCCALSS.h"
#include "platform/ui/OkCancelRow.h"
#include "core/NorixError.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include "reports/core/AbcLimits.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

TfrmMODABCCALSS::TfrmMODABCCALSS(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMODABCCALSS"));
    setWindowTitle(QStringLiteral("ABC分类设定"));
    setProperty("HelpKeyword", kFunctionKeyword);
    // CustomizeWindowHint drops the default title bar buttons, so only the title itself is left.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const auto row = [&](int r, const char *name, const char *label, const char *explain, const QString &value) {
        auto *e = new QLineEdit(value, this);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(80);
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        grid->addWidget(e, r, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(explain), this), r, 2);
        return e;
    };
    // By these labels each limit is an inclusive upper bound: with 70, 90 and 100, a cumulative
    // share of 70 is A, 85 is B and 95 is C.
    edA = row(0, "edA", "A类:", "占累计比列A%的归为A类(含A%)", SysParas.ABC_A);
    edB = row(1, "edB", "B类:", "占累计比列A%~B%的归为B类(含B%)", SysParas.ABC_B);
    edC = row(2, "edC", "C类:", "占累计比列B%~C%的归为C类(含C%) - 一般C项为100", SysParas.ABC_C);

    QHBoxLayout *buttons = OkCancelRow(this, btnYES, btnNO);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 12);
    root->addLayout(grid);
    root->addSpacing(8);
    root->addLayout(buttons);
    // The size is fixed only after the rows and buttons are in the layout, because sizeHint
    // depends on them.
    setFixedSize(sizeHint());
    EnterMovesFocus(this);

    connect(btnYES, &QPushButton::clicked, this, [this] { btnYESClick(); });
}

void TfrmMODABCCALSS::btnYESClick()
{
    // The fault names the box at error, which gets the focus; a name other than edA or edB leads
    // to edC.
    if (const auto fault = CheckAbcLimitTexts(edA->text(), edB->text(), edC->text())) {
        MessageInfo(fault->message);
        (fault->box == QLatin1String("edA") ? edA : fault->box == QLatin1String("edB") ? edB : edC)->setFocus();
        return;
    }
    // Saving can still throw after the check has passed. The return in the handler keeps accept
    // from being reached.
    try {
        SaveAbcLimits(edA->text(), edB->text(), edC->text());
    } catch (const NorixError &) {
        MessageInfo(QStringLiteral("输入错误，请检查！"));
        edA->setFocus();
        return;
    }
    accept();
}

} // namespace norix
