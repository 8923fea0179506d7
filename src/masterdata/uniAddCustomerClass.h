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
    // The dialog on another two-level table, under another caption.
    TfrmAddCustomerClass(const QString &table, const QString &caption, QWidget *parent);
    void showEvent(QShowEvent *e) override;

private:
    QString table;
    QString caption;
    bool shown = false;
};

// The contact class dialog "联系人分类": the same dialog on piperlink.
class TfrmAddLinkerClass : public TfrmAddCustomerClass {
    Q_OBJECT
public:
    explicit TfrmAddLinkerClass(QWidget *parent = nullptr);
};

} // namespace norix
