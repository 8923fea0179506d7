#pragma once
// The partner record dialog "商户资料": adds a customer or supplier to a class, or edits one.
// It reports nothing back; its caller refreshes its list whenever it closes.
#include <QDialog>
#include "masterdata/FieldBoxes.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace norix {

class TfrmModCustomer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModCustomer(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_ItemID;     // FItemID of the partner edited
    QString l_ParentID;   // the class a new partner is filed under
    QString l_ParentName; // that class's name (not shown)

    QTabWidget *pcinfo = nullptr; // 基本信息, 详细资料, 注释
    QLineEdit *fname = nullptr;
    QComboBox *fgroup = nullptr;
    QLineEdit *fbianma = nullptr;
    QLineEdit *edzhekou = nullptr;
    QPlainTextEdit *fmemo = nullptr;
    QRadioButton *rbcustomer = nullptr; // 客户
    QRadioButton *rbsupplier = nullptr; // 供应商
    QPushButton *btnsave = nullptr;
    QPushButton *btnexit = nullptr;

    // The box of a picuslink field (letter case ignored); nullptr for none.
    QWidget *BoxOf(const QString &field) const;
    QString BoxText(const QString &field) const;
    void SetBoxText(const QString &field, const QString &text);

    void FormShow();
    // Checks and saves; closes the dialog after a save.
    void btnsaveClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void LoadCustomerRecord();
    TFieldBoxes boxes;
    bool shown = false;
};

} // namespace norix
