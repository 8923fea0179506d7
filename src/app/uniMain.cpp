#include "app/uniMain.h"
#include "app/UNILOGIN.h"
#include "core/uniType.h"
#include <QApplication>
#include <QMdiArea>
#include <QTimer>

namespace norix {

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kAppTitle);
    setMinimumSize(768, 625);
    mdi = new QMdiArea(this);
    setCentralWidget(mdi);
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!shownOnce) {
        shownOnce = true;
        QTimer::singleShot(0, this, &TfrmMain::firstShow);
    }
}

void TfrmMain::firstShow()
{
    if (!RunLogin(this, &login)) {
        QCoreApplication::exit(0);
        return;
    }
    AfterLogin();
}

void TfrmMain::AfterLogin()
{
    setWindowTitle(SysParas.SoftName + QStringLiteral(" - ") + SysParas.UserName + QStringLiteral(" - ") + SysParas.EngName);
}

} // namespace norix
