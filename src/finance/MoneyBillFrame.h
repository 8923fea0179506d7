#pragma once
// The form of the four money bills (receipt, payment, income, expense): the title bar with
// its buttons and "更多..." menu, the header boxes laid out from a table of the kind, the
// balance panels, and below them the kind's bills of a date range. The bill forms
// TfrmSaleShoukuan, TfrmProcureFukuan, TfrmShouRuDan and TfrmZhiChuDan are this frame on
// their kind; what differs between them is written down as data (core/MoneyBillKind and
// the form table of MoneyBillFrame.cpp).
//
// Window protocol: l_InterID ("0" for a new bill) and GetBillStatus. Creating the window
// fills its lists, starts a new bill and lists this month's bills.
#include "finance/core/MoneyBillStore.h"
#include "platform/ui/FormRegistry.h"
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace norix {

class TDateBox;
class TStringGridView;
class TUnsavedGuard;
struct TMoneyForm;

class TMoneyBillFrame : public QWidget, public TBillWindow {
    Q_OBJECT
public:
    ~TMoneyBillFrame() override;

    QString l_InterID = QStringLiteral("0");
    // Shows the bill l_InterID names, or starts a new one for "0".
    void GetBillStatus();
    // l_InterID := id, then GetBillStatus; false (nothing shown) when no bill of id is stored.
    bool ShowStoredBill(const QString &id) override;
    // The list is read again too.
    void ShowReplacedData() override;
    // The bill shown as the form holds it (its id and the id's stamp as loaded or last
    // saved): its save and status actions pass it, and the store acts only while the rows
    // under the id are that bill (core/StatusActions.h: StoredBillUnder).
    TBillRef HeldBill() const { return {l_InterID, loadedStamp}; }

    const TMoneyBillKind &Kind() const { return kind; }
    // The bill-kind caption: title, log module and part of some messages.
    QString Caption() const { return kind.Caption(); }

    // ---- widgets ----------------------------------------------------------------------
    QWidget *aptitle = nullptr;
    QLabel *pResult = nullptr;
    QWidget *aptitlechild = nullptr;
    QMenu *pmmore = nullptr;
    QMenu *pm = nullptr; // quick dates
    TDateBox *eddate = nullptr;
    TDateBox *dtpfrom = nullptr;
    TDateBox *dtpto = nullptr;
    TStringGridView *advgrid = nullptr;

    QAbstractButton *Button(const QString &name) const;
    QAction *MenuItem(const QString &name) const;
    // A header box by object name (a QLineEdit, a QComboBox or eddate); null when the kind
    // has no such box.
    QWidget *Box(const QString &name) const;
    QString BoxText(const QString &name) const;
    void SetBoxText(const QString &name, const QString &text);
    // A balance panel's value (pcs, pht, pfp); null when the kind has none.
    QLabel *Panel(const QString &name) const;

    // ---- handlers (each checks its permission first) ----------------------------------------
    void spnewbillClick();
    void spsavebillClick();
    void sppreviewbillClick() { printBill(1); }
    void sbprintbillClick() { printBill(0); }
    void spauditClick();
    void nfanshenClick();
    void nzuofeiClick();
    void nexcelClick();
    void sbsearchClick();
    void advgridDblClickCell(int col, int row);
    // Leaving the partner, partner code, contract and invoice boxes.
    void edcsExit();
    void edcsbianmaExit();
    void edcontractnoExit();
    void edInvoiceNoExit();
    // A double-click on the delivery-note / purchase-bill box: its unpaid rest as the amount.
    void linkNoDblClick();
    // A double-click on a balance panel: its value as the amount.
    void panelDblClick(const QString &name);

protected:
    TMoneyBillFrame(int kindId, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closing asks before dropping a bill with unsaved changes.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTitleBar();
    void buildHeader();
    void buildList();
    void formShow();
    void fillLists(bool opening);
    void setTitle(const QString &word);
    // A bill not yet saved (id "0") with a new number, titled "新增"; the boxes stay as shown.
    void showNewBill();
    // The typing over a stored bill kept as a new bill (showNewBill, the user as maker).
    void keepAsNewBill();
    // Saves the bill shown as loaded or last saved (its id and the id's stamp); when another
    // bill stands under the id (a restore of an older backup) nothing is saved and the clerk
    // is asked whether to save it as a new bill (AskSaveAsNewBill): Yes keeps the typing as
    // a new bill and saves it with a new id and number.
    bool SaveBill();
    void LoadBill();
    std::optional<TMoneyBill> readBill() const; // none when a date's text names no date (said)
    void leaveCurrentBox();
    void runExits(const std::vector<const char *> &boxes);
    // 审核, 反审, 作废: the permission, then the kind's row of the status-action table.
    void statusAction(int action);
    void printBill(int preview);
    // The bills of the list's date range as stored (sbsearchClick without its log row); false
    // when a date's text names none (said): nothing listed.
    bool fillList();
    bool allowed(int action) const;
    void setPanel(const QString &name, const QString &value);
    void focusBox(const QString &name);

    const TMoneyBillKind &kind;
    const TMoneyForm &form;
    QHash<QString, QAbstractButton *> buttons;
    QHash<QString, QAction *> actions;
    QHash<QString, QWidget *> boxes;
    QHash<QString, QLabel *> panels;
    QHash<QWidget *, std::function<void()>> exits;
    bool leaving = false;
    TUnsavedGuard *unsaved = nullptr;
    qint64 loadedStamp = 0; // the stamp of l_InterID as the bill shown was loaded or last saved
    QString shownBillText() const;
};

} // namespace norix
