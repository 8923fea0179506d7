// The floor of the start-up: a bare Qt dialog, shown and (with NORIX_CLOSE_WHEN_SHOWN set)
// closed once painted, as the program's login dialog is. It shows what the login shows - the
// same texts (so the same CJK font is found and drawn) in a window of the login's size - but
// with Qt's own look: no style sheet, no font of its own, no program around it. Timed beside
// the program as README.md says.
#include "platform/ui/CloseWhenShown.h"
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    norix::TCloseWhenShown::InstallIfAsked();
    QDialog d;
    d.setWindowTitle(QStringLiteral("登录系统"));
    d.setFixedSize(440, 290);
    auto *box = new QVBoxLayout(&d);
    box->addWidget(new QLabel(QStringLiteral("澄犀电线行业管理系统")));
    box->addWidget(new QLabel(QStringLiteral("销售/采购/仓库/财务一体化管理")));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名称:")), 0, 0);
    grid->addWidget(new QLineEdit(QStringLiteral("澄犀科技")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("登录密码:")), 1, 0);
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    grid->addWidget(password, 1, 1);
    box->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("登录(&L)")));
    buttons->addWidget(new QPushButton(QStringLiteral("退出(&E)")));
    box->addLayout(buttons);
    box->addWidget(new QLabel(QStringLiteral("NORIX 2013 电线管理系统")));
    password->setFocus();
    d.exec();
    return 0;
}
