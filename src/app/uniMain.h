#pragma once
// The main window: an MDI frame whose first show opens the login.
#include <QMainWindow>

class QMdiArea;

namespace norix {

class TFRMLOGIN;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    QMdiArea *mdi = nullptr;

    // Runs after the login: the start-up of the signed-in program.
    void AfterLogin();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void firstShow();
    bool shownOnce = false;
    TFRMLOGIN *login = nullptr;
};

} // namespace norix
