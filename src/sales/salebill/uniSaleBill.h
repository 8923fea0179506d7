#pragma once
// The delivery note (销售(送货)单): the line-bill frame configured for bill kind 103, with its
// header boxes, money panel, recent prices, barcode box and commands.
#include "bills/LineBillFrame.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace norix {

class TDateBox;

struct CustomerDetails;

class TfrmSaleBill : public TLineBillFrame {
    Q_OBJECT
public:
    explicit TfrmSaleBill(QWidget *parent = nullptr);
    ~TfrmSaleBill() override;

    void GetBillStatus() override;
    void LoadBill() override;
    // Header titles from the layout "送货单表头文字".
    void ShowBillTitle();
    bool SaveBill() override;

    // Commands (the handlers of the buttons and menu items); 新增, 保存 and 拷贝 are the frame's.
    void spImportClick(); // lines from the open-order picker
    void N5Click(); // header-text dialog
    void sbmoreClick();
    void sbmore2Click();
    void edcsExit();
    void edcsbianmaExit();
    void edcsDblClick();
    void edweiDblClick();
    void btnshoukuanClick();

    // Money panel and the boxes the form uses by name.
    QWidget *pkuan = nullptr;
    QComboBox *edstyle = nullptr;
    QLineEdit *edwei = nullptr;
    TDateBox *edskdate = nullptr;
    QPushButton *btnshoukuan = nullptr;
    QToolButton *sbmore = nullptr;
    QToolButton *sbmore2 = nullptr;

protected:
    void ApplyEditMode(bool edit) override;
    void OnKeyF9() override;
    void OnBoxLeft(const QString &name) override;
    QString FixedPrintTemplate() const override;
    void OnPrinted() override;
    QStringList NewBillEmpties() const override;
    void OnNewBill() override;
    // The number of a new note is drawn with its customer's code.
    void ShowNewNumber() override;
    // After the save command: the receipt of the amount typed (SysParas.AUTOHINTSKOUKUAN);
    // an amount typed since the note was shown that this save did not book is said to be
    // unbooked, never left to look received.
    void OnSaved() override;
    void OnCopy() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // True when a receipt was recorded.
    bool ReceivePayment();
    bool amountTyped = false; // edwei typed into since the note was shown or its receipt booked
    void fillLists();
    QString customerCode() const;
    void showCustomerDetails(const CustomerDetails &d);
};

} // namespace norix
