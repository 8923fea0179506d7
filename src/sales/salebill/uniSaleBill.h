#pragma once
// The delivery note (销售(送货)单): the line-bill frame configured for bill kind 103, with its
// header boxes, money panel, recent prices, barcode box and commands.
#include "bills/LineBillFrame.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace norix {

struct CustomerDetails;
class TReportObject;

class TfrmSaleBill : public TLineBillFrame {
    Q_OBJECT
public:
    explicit TfrmSaleBill(QWidget *parent = nullptr);
    ~TfrmSaleBill() override;

    void GetBillStatus() override;
    void LoadBill();
    // Header titles from the layout "送货单表头文字".
    void ShowBillTitle();
    void tiaomasearch(const QString &code);
    bool SaveBill();

    // Commands (the handlers of the buttons and menu items).
    void spnewbillClick();
    void speditbillClick();
    void spImportClick(); // lines from the open-order picker
    void ncopyClick();
    void sppreviewbillClick();
    void sbprintbillClick();
    // Preview (F7) or print (F8) on the fixed template ONLYMODULE or through the template
    // dialog; then the log and the printing stamp.
    void PrintBill(bool preview); // the bill shown becomes a new one with the same lines
    void spsavebillClick();
    void naddrowClick();
    void ndeleterowClick();
    void nmoveupClick();
    void nmovedownClick();
    void mni1Click(); // copy the cell into the next line
    void mni2Click(); // copy the line into the next line
    void nexcelClick();
    void nsavegridpropertyClick();
    void ngripropertysetClick();
    void N5Click(); // header-text dialog
    void sbmoreClick();
    void sbmore2Click();
    void edcsExit();
    void edcsbianmaExit();
    void edcsDblClick();
    void edweiDblClick();
    void btnshoukuanClick();
    void ShowRecentPrices(const QString &model, const QString &spec, const QString &price);

    // Money panel and the boxes the form uses by name.
    QWidget *pkuan = nullptr;
    QComboBox *edstyle = nullptr;
    QLineEdit *edwei = nullptr;
    QDateEdit *edskdate = nullptr;
    QPushButton *btnshoukuan = nullptr;
    QFrame *pjinqijiage = nullptr;
    QLabel *l5price = nullptr;
    QToolButton *sbmore = nullptr;
    QToolButton *sbmore2 = nullptr;
    TReportObject *ReportObj = nullptr; // the fixed template's report

protected:
    LineEditContext EditContext() override;
    void ApplyEditMode(bool edit) override;
    void OnKeyF9() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void ReceivePayment();
    void fillLists();
    void newNumber();
    QString customerCode() const;
    void placeRecentPrices();
    void showCustomerDetails(const CustomerDetails &d);
    bool gridCommandAllowed();
    int defRowCount() const;
};

} // namespace norix
