#pragma once
// The customer picker "客户资料 - 选择": the customer list reduced to reading (customers
// only), from which a bill picks its customer by a double-click.
//
// How a bill window uses it:
//     TfrmCustomerSelect d(this);
//     d.l_SearchContent = edcustomer->text().trimmed(); // searched at once when not empty
//     RunModal(&d);
//     if (!d.l_SelectName.isEmpty()) {
//         edcustomer->setText(d.l_SelectName);          // FName of the customer picked
//         ... d.l_SelectRecord.Value("faddress") ...    // the whole picuslink row as texts
//     }
// The dialog closes itself on a pick; "退出", Esc or closing leaves l_SelectName empty.
#include "masterdata/core/MasterRecord.h"
#include <QDialog>

class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace norix {

class TMasterListFrame;
class TStringGridView;

class TfrmCustomerSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCustomerSelect(QWidget *parent = nullptr);

    QString l_SearchContent;     // in: searched for at opening
    QString l_SelectName;        // out: the picked customer's name; empty when none was picked
    TFieldTexts l_SelectRecord;  // out: the picked customer's picuslink row (field -> text)

    TMasterListFrame *frame = nullptr;
    QTreeWidget *tvcustomer = nullptr;
    TStringGridView *advgrid = nullptr;
    QLineEdit *edsearch = nullptr;
    QToolButton *sbexcel = nullptr;
    QToolButton *sbexit = nullptr;

    void FormShow();
    // Picks the customer of the current row; closes when it has a name.
    void advgridDblClick();
    void sbexcelClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
