#pragma once
// The account editor "银行账户": holder, bank, account number and opening balance of one
// finance account, new or edited. The caller sets the fields below, runs it modally and
// reloads its list when it closes.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace norix {

class Tfrmaddcwaccount : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmaddcwaccount(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_Table;  // "cqcwaccount"
    QString l_Title;  // the caption (the tree node's text)
    QString l_ItemID; // FItemID of the row edited

    QLineEdit *edname = nullptr;
    QLineEdit *edbank = nullptr;
    QLineEdit *edaccount = nullptr;
    QLineEdit *edbalance = nullptr;
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    // Caption and, for an edit, the stored row (the dialog runs it when first shown).
    void FormShow();
    // Checks and stores the row; the dialog closes only when it was stored.
    void btnYESClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
