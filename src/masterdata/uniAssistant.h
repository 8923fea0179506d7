#pragma once
// The auxiliary lists window "辅助资料" (units, colours, packings, departments, warehouses,
// places: one tree node each) and its entry dialog, which adds or edits an entry of any of
// them.
#include "masterdata/MasterListFrame.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace norix {

class TfrmAddAssistant : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddAssistant(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_Title;  // the node's caption: the dialog's caption and its variant
    QString l_Table;
    QString l_ItemID; // the entry edited
    QString l_Name;
    QString l_Stock;  // the warehouse's kind, or the place's warehouse

    QLineEdit *edName = nullptr;
    QLabel *lstock = nullptr;
    QComboBox *edstock = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormShow();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

class TfrmAssistant : public TMasterListFrame {
    Q_OBJECT
public:
    explicit TfrmAssistant(QWidget *parent = nullptr);

    QToolButton *sbAddLinker = nullptr;
    QToolButton *sbdeleteLinker = nullptr;
    QToolButton *sbexcel = nullptr;

    void sbAddLinkerClick();
    void advgridDblClick();
    void sbdeleteLinkerClick();
    void sbexcelClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void openEntry(bool isNew);
    bool shown = false;
};

} // namespace norix
