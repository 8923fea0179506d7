#pragma once
// The password change of the signed-in user "更改密码"; the login also opens it, before the
// main window, for a user whose password was cleared.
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

    // The form the login opens: the sign-in has just shown the password to be empty, so the
    // old password is not asked; a note says why a new one is asked.
    void AskAfterSignIn();
    void btnYESClick();

private:
    QFormLayout *passwords = nullptr;
};

} // namespace norix
