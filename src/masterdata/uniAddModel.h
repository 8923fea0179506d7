#pragma once
// The second-level product class dialog "物料分类": adds a class under a top-level class,
// or renames one and may move it under another top-level class.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace norix {

class TfrmAddModel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddModel(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_ClassID;  // the class edited
    QString l_ParentID; // its top-level class, selected in the tree when editing
    QString l_Name;
    bool l_IFOK = false; // out: saved

    QLineEdit *edModel = nullptr;
    QTreeWidget *tvproduct = nullptr; // the top-level classes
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
