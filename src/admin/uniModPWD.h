#pragma once
// The password change of the signed-in user "更改密码".
#include <QDialog>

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

    void btnYESClick();
};

} // namespace norix
