#pragma once
// The password change of the signed-in user "更改密码"; the login also opens it, before
// the main window, for a user whose stored password must be set anew.
#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace norix {

class TfrmModPWD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModPWD(QWidget *parent = nullptr);

    QLineEdit *edusername = nullptr;
    QLineEdit *foldpw = nullptr;
    QLineEdit *edpw1 = nullptr;
    QLineEdit *edpw2 = nullptr;
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;
    QLabel *lnote = nullptr; // shown after a sign-in only

    // The form the login opens: the sign-in has just tested the password, so the old
    // password is not asked; a note says why a new one is needed.
    void AskAfterSignIn();
    void btnYESClick();

private:
    QFormLayout *passwords = nullptr;
    bool afterSignIn = false;
};

} // namespace norix
