#pragma once
// The partner class dialog "商户分类": adds a class of customers and suppliers or renames one.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace norix {

class TfrmAddCustomerClass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddCustomerClass(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_ClassID; // FItemID of the class edited
    QString l_Name;
    bool l_IFOK = false; // out: saved

    QLineEdit *edClass = nullptr;
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
