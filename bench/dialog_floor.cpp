// The floor of the start-up: a bare Qt dialog, shown and (with NORIX_CLOSE_WHEN_SHOWN set)
// closed once painted, as the program's login dialog is. Timed beside the program with
// farm-bench (README.md).
#include "platform/ui/CloseWhenShown.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    norix::TCloseWhenShown::InstallIfAsked();
    QDialog d;
    auto *box = new QVBoxLayout(&d);
    box->addWidget(new QLabel(QStringLiteral("用户")));
    box->addWidget(new QLineEdit);
    box->addWidget(new QPushButton(QStringLiteral("登录")));
    d.exec();
    return 0;
}
