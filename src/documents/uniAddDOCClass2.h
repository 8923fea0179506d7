#pragma once
// The second-level document class dialog "公司文档分类": adds a class under a top-level class,
// or renames one and may move it under another top-level class.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace norix {

class TfrmAddDOCClass2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddDOCClass2(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_ClassID;  // the class edited
    QString l_Name;     // its name, shown when editing
    QString l_ParentID; // its current top-level class, selected when editing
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
