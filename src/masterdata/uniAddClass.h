#pragma once
// The top-level product class dialog "物料大类": adds a class or renames one.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace norix {

class TfrmAddClass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddClass(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_ClassID; // the class edited
    QString l_Name;    // its name, shown when editing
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
