#pragma once
// The form frame of the line bills: the title bar with the bill caption and the buttons, the
// "更多..." menu, the header panel laid out from a table of boxes and labels, the line grid
// (the grid widget on the kind's layout) run by the line engine, the totals, the keyboard,
// the view and edit modes and the window protocol (l_InterID, b_IfEdit, GetBillStatus).
// A bill form derives from it and fills in what is its own.
#include "bills/core/LineBillKind.h"
#include "bills/core/BillSave.h"
#include "bills/core/BillStore.h"
#include "bills/core/LineEngine.h"
#include <QHash>
#include <QSet>
#include "platform/ui/FormRegistry.h"
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QLineEdit;
class QMenu;
class QAction;

namespace norix {

class TStringGridView;
class TStringGridPlus;
class TReportObject;
class TUnsavedGuard;

// A button of the title bar.
struct TTitleButton {
    const char *name;
    const char *text;
    const char *hint;
};

// An item of a menu; an empty name is a separator.
struct TMenuEntry {
    const char *name;
    const char *text;
};

// The title-bar buttons of a line bill: `first`, then 新增F2 编辑 保存F3 预览F7 打印F8 审核,
// `beforeMore`, and 更多....
std::vector<TTitleButton> LineBillButtons(const std::vector<TTitleButton> &first,
                                          const std::vector<TTitleButton> &beforeMore);
// The "更多..." menu of a line bill: the four row commands, `afterRows` (with a separator
// before it), the grid's export and (with gridLayout) layout items, `afterLayout`, then 拷贝,
// 反审本单 and 作废本单, each group behind a separator.
std::vector<TMenuEntry> LineBillMenu(const std::vector<TMenuEntry> &afterRows,
                                     const std::vector<TMenuEntry> &afterLayout, bool gridLayout = true);

// The kinds of header boxes.
enum class TBoxKind {
    Edit,     // one-line edit
    Combo,    // editable drop-down
    List,     // drop-down list, its entries only
    Date,     // date picker
    Label,    // a text the form shows (status, times)
};

// A box of the header: its object name, kind, its label (object name and text; none for a
// box without a label), the column of the table it holds, where it sits (row, column of the
// label, columns the box spans; column -1: beside the box before it, in its cell) and the
// panel tier that shows it (1, 2 or 3).
struct THeaderBox {
    const char *name;
    TBoxKind kind;
    const char *label;
    const char *labelText;
    const char *column;
    int row;
    int col;
    int span;
    int tier;
};

class TLineBillFrame : public QWidget, public TBillWindow {
    Q_OBJECT
public:
    ~TLineBillFrame() override;

    // ---- the window protocol --------------------------------------------------------
    QString l_InterID = QStringLiteral("0");
    bool b_IfEdit = true;
    // l_InterID := id, then GetBillStatus; false (nothing shown) when no bill of id is stored.
    bool ShowStoredBill(const QString &id) override;
    void ShowReplacedData() override;
    bool b_IfFirstSave = false;
    // Shows the bill l_InterID names: a saved bill loaded (LoadBill) in view mode; "0" a new
    // bill of the kind with a new number (OnNewBill) in edit mode.
    virtual void GetBillStatus();
    // Reads the bill l_InterID into the form (LoadShownBill).
    virtual void LoadBill();
    // Saves the bill shown (SaveShownBill); false when refused.
    virtual bool SaveBill();

    // ---- 新增, 保存, 拷贝 and the status actions (bound to the items of these names) -------
    // 新增 (F2): a new bill (StartNewBill) with its lines, its totals and the boxes of
    // NewBillEmpties() emptied, today's date, the user as maker, OnNewBill, then a new number.
    virtual void spnewbillClick();
    // 保存 (F3): the checks of the save command (SaveCommandAllowed), SaveBill, OnSaved, view
    // mode, then a new bill when SysParas.AutoNewBill is "1".
    virtual void spsavebillClick();
    // 拷贝: the header and the lines shown become a new bill with a new number, today's date
    // and the user as maker, then OnCopy.
    virtual void ncopyClick();
    // 审核, 签回, 反审本单, 作废本单: RunStatusAction.
    void spauditClick() { RunStatusAction(LineAction::Audit); }
    void sbqianhuiClick() { RunStatusAction(LineAction::SignBack); }
    void nfanshenClick() { RunStatusAction(LineAction::UnAudit); }
    void nzuofeiClick() { RunStatusAction(LineAction::Void); }
    // 1 view, 0 edit. Edit mode of a saved bill reads its stored status first and refuses a
    // locked bill (or a bill of another kind) with its message; false then.
    bool SetEditMode(int mode);

    // Runs a status action of the kind's table (bills/core/LineStatusActions.h) on the bill
    // shown: its permission, a bill of another kind refused, the action itself on the bill
    // held (HeldBill: refused when another bill stands under its id), then the status box
    // "lBillStatus", view mode and the message as the action says. True when the status was
    // changed.
    bool RunStatusAction(int action);
    // The bill shown as the form holds it (its id and the id's stamp as loaded or last
    // saved): what every act of the form on that bill passes to the store, which acts only
    // while the rows under the id are that bill (core/StatusActions.h: StoredBillUnder).
    TBillRef HeldBill() const { return {l_InterID, loadedStamp}; }

    const LineBillKind &Kind() const { return kind; }
    // The kind of the bill shown: another kind's bill (a return opened in the delivery note)
    // is shown read-only.
    const LineBillKind &ShownKind() const { return *shownKind; }
    TStringGridPlus &Grid() const;

    // ---- widgets ----------------------------------------------------------------------
    QWidget *aptitle = nullptr;      // title bar
    QLabel *pResult = nullptr;       // bill caption and state word
    QWidget *aptitlechild = nullptr; // the buttons of the title bar
    QFrame *ptitle = nullptr;        // header panel
    TStringGridView *advgrid = nullptr;
    QWidget *apbottom = nullptr;     // totals and money panel
    QLabel *pqty = nullptr;
    QLabel *pamount = nullptr;
    QLabel *pweight = nullptr;
    QLabel *pdaxie = nullptr;
    QWidget *pweightparent = nullptr;
    QWidget *pdaxieparent = nullptr;
    QMenu *pm1 = nullptr;            // the "更多..." menu
    QMenu *pmgrid = nullptr;         // the grid's own menu

    QAbstractButton *Button(const QString &name) const;
    QAction *MenuItem(const QString &name) const;
    QWidget *Box(const QString &name) const;
    QLabel *HeaderLabel(const QString &name) const;
    // The text of a header box (a date as yyyy-MM-dd), and setting it.
    QString BoxText(const QString &name) const;
    void SetBoxText(const QString &name, const QString &text);
    // Column (lower case) -> trimmed text of every header box that holds a column.
    QHash<QString, QString> HeaderValues() const;
    // Fills the header boxes from stored values (column in lower case -> text); every box
    // that holds a column, or with `onlyGiven` only those whose column is among the values.
    void ShowHeaderValues(const QHash<QString, QString> &values, bool onlyGiven = false);

    // The title picture: resource/billtop.jpg of the program folder behind the title bar,
    // when that file exists. A double click on the title bar lets an administrator choose a
    // JPEG file, which becomes the picture and replaces billtop.jpg.
    void LoadTitlePicture();
    void aptitleDblClick();

    // The product picker, modal, with a search text; each product picked goes into the next
    // free line while it stays open.
    void OpenProductPicker(const QString &searchText);
    // A picked product (its cqproduct row) into the line after the last filled one.
    void AddProductLine(const TFieldTexts &product);

    // The barcode box: every change of its text runs BarcodeSearch with the trimmed text.
    // Called once by a form whose box only scans.
    void UseBarcodeBox(const QString &boxName);

    // ---- the product bar (BuildProductBar) ------------------------------------------------
    // Between the header and the grid: the product button (the picker, with the edit
    // permission), the barcode label, the barcode box and its search button. The barcode runs
    // on every change of the box, on Enter and on the button; F9 puts the focus in the box
    // while the bar shows.
    QWidget *ptools = nullptr;
    QToolButton *spselectproduct = nullptr;
    QLabel *lsearch = nullptr;
    QLineEdit *edsearch = nullptr;
    QToolButton *sbsearch = nullptr;

    // ---- totals -----------------------------------------------------------------------
    void ShowTotals(const BillTotals &t);
    void RefreshTotals();
    void ClearTotals();

    // ---- the commands every line bill has (bound by name when the form has the item) --
    void speditbillClick();         // 编辑: edit mode, the focus in the own-number box
    void naddrowClick();            // a line at the end
    void ndeleterowClick();         // the current line cleared, removed when not the only one
    // 复制上一格 / 复制上一行: the current cell, or the current line, into the next line (one
    // appended after the last), computed as if the clerk had typed it; the totals follow.
    void mni1Click();
    void mni2Click();
    void nmoveupClick();            // the selected lines one up
    void nmovedownClick();          // the selected lines one down
    void nexcelClick();             // the lines to a spreadsheet
    void nsavegridpropertyClick();  // the column widths and order stored
    void ngripropertysetClick();    // the layout dialog (administrators)
    // Preview (F7) or print (F8) of the saved bill: on the form's fixed template
    // (FixedPrintTemplate) without the dialog, else through the template dialog of the kind
    // (a kind without a print view hands the dialog the rows of the bill); then the log and
    // OnPrinted. A fixed template that is not stored is refused.
    void PrintBill(bool preview);
    // The barcode in the box (SysParas.tiaomastart "1", a code at least tiaomaweishu long):
    // without the kind's edit permission the refusal is shown; the product that carries the
    // code goes into the next free line and the box is emptied and focused; an unknown code
    // stays in the box.
    void BarcodeSearch(QLineEdit *box, const QString &code);

    // ---- recent prices ----------------------------------------------------------------
    QFrame *pjinqijiage = nullptr; // the panel "近5次售价", in a room of its own beside the grid
    QLabel *l5price = nullptr;
    void ShowRecentPrices(const QString &model, const QString &spec, const QString &price);

    // The status box of a saved bill shows its stored status (another window may have
    // changed it); nothing else of the form changes. Run whenever the form's window, or its
    // child window in the main window, is activated.
    void ShowStoredStatus();

protected:
    TLineBillFrame(const LineBillKind &kind, QWidget *parent);

    // Building (called by the derived constructor, in this order).
    void BuildTitleBar(const std::vector<TTitleButton> &buttons, const std::vector<TMenuEntry> &more);
    void BuildHeader(const std::vector<THeaderBox> &boxes, int columns);
    // The grid on the kind's layout, its row count set (with the grid's own menu unless
    // `gridMenu` is false) and the recent-price panel over it; the bottom panel under it, with
    // the given widget (a money panel) on the right, if any.
    void BuildGrid(int rowCount, bool gridMenu = true);
    // captions: those of the quantity, amount, weight and capital-figure totals, when the
    // form has its own (empty: "合计数量:", "合计金额:", "合计重量:", "大写金额:").
    void BuildBottom(QWidget *right, const QStringList &captions = {});
    // A money panel (pkuan) for the right of the bottom panel: its grid, and in it nothing yet
    // but the payment-method box edstyle ("现金", "转账", "电汇", free text), which holds
    // styleColumn ("" none). The form places its boxes in the grid.
    QWidget *NewMoneyPanel(QGridLayout *&grid, QComboBox *&style, const QString &styleColumn);
    // The product bar (called between BuildHeader and BuildGrid): the texts of the product
    // button, the barcode label and the search button, the width of the box, and whether the
    // bar keeps to the right.
    struct TProductBar {
        const char *pickText;
        const char *label;
        const char *searchText;
        int boxWidth;
        bool right;
    };
    void BuildProductBar(const TProductBar &bar);
    // The bar shows when barcodes are on (SysParas.tiaomastart "1"), its label then
    // "条码(F9):" with the box's hint.
    void ShowProductBar();
    QMenu *BuildMenu(const QString &name, const std::vector<TMenuEntry> &entries);
    // The header panel shows the tiers up to `tier` (1, 2 or 3).
    void ShowHeaderTier(int tier);
    int HeaderTier() const { return tier; }
    // A widget of the header outside the table of boxes, shown from the given tier on.
    void AddHeaderWidget(QWidget *w, int row, int col, int tier);
    // A box outside the header table (a money panel) that holds a column of the bill.
    void RegisterBox(const QString &name, QWidget *w, const QString &column);
    // A box (and its label) the form shows or hides whatever the tier.
    void SetBoxShown(const QString &name, bool shown);

    // The entries of a drop-down header box, read by the form's core routines (an editable
    // box keeps its text).
    void FillBoxList(const QString &name, const QStringList &entries);
    // A handler of a button or of the menu item of that name, run with RunReported.
    void OnClick(QAbstractButton *button, const std::function<void()> &handler);
    void OnMenu(const QString &item, const std::function<void()> &handler);
    // The first steps of 新增 and 拷贝: the edit permission (false without it), then a bill of
    // the form's kind not yet saved (id "0"), in edit mode, titled "新增".
    bool StartNewBill();
    // Reads the stored bill l_InterID into header, grid and totals; the kind of its rows
    // becomes the kind shown.
    LoadedBill LoadShownBill();
    // Saves the bill shown through the line-bill save (bills/core/BillSave.h: SaveLineBill of
    // the kind, or the kind's own `save` built on it), given the bill as loaded or last saved
    // (its id and the id's stamp): a refusal puts the focus on its box; a saved bill shows its
    // id, number and totals, and the title "查看" after a first save. When another bill stands
    // under the id (a restore of an older backup), nothing is saved and the clerk is asked
    // whether to save the bill as a new one (AskSaveAsNewBill); Yes keeps the typing as a new
    // bill (as after a restore that took the bill away) and saves it with a new id and number.
    using LineBillSaver = std::function<LineBillSaveResult(const TBillRef &bill, const BillHeader &header,
                                                           TStringGridPlus &grid)>;
    bool SaveShownBill(const LineBillSaver &save = {});

    // The title: " " + caption of the bill shown + " - " + word ("新增", "编辑", "查看").
    void SetCaptionWord(const QString &word);
    // The permission of an action of the kind; shows the refusal when missing.
    bool Allowed(int action);
    // A bill of another kind is only shown here: the edit commands refuse it with a message.
    bool RefuseOtherKind();
    void SetShownKind(const LineBillKind &k) { shownKind = &k; }
    // Before the bill shown is dropped (新增, closing): true when it shows nothing unsaved
    // or the clerk agrees to drop it ("本单尚未保存，是否放弃？", in edit mode only). After a
    // restore (ShowReplacedData) the question names the bill, and typing kept over a bill the
    // restore took away stays as a new bill with a new number.
    bool ConfirmDiscard();
    // The bill shown as one text: its header boxes and the lines that hold anything.
    QString ShownBillText() const;

    // Engine wiring. The derived form says what a run needs (customer, recent prices; the
    // frame's own product picker); the frame runs the engine on every edit and shows the
    // totals.
    virtual LineEditContext EditContext();
    // The boxes and panels of the derived form follow the mode.
    virtual void ApplyEditMode(bool edit) = 0;
    // Key handling: F2, F3, F7, F8 click their buttons; F9 and the "{" character are the
    // derived form's.
    virtual void OnKeyF9();
    virtual void OnNewBillKey();

    // The boxes editable in edit mode: those disabled in view mode and those made read-only;
    // the salesperson box only with its permission.
    void SetBoxesEditable(const QStringList &disabledInView, const QStringList &readOnlyInView, bool edit);

    // The rows of a new grid: SysParas.DefRowCount, at least 2.
    int DefRowCount() const;
    // The grid emptied to the rows of a new bill, numbered.
    void ClearLines();
    // What the system parameters show: the title picture, the recent prices, the amount in
    // words and the weight; the grid set to the rows of a new bill.
    void ApplyDisplaySettings();
    // The save command may go on: permission, the bill's own kind, edit mode (else
    // "本单不在编辑状态，不能保存！"); the cell being edited is taken first.
    bool SaveCommandAllowed();
    // Row commands: edit mode and the edit permission.
    bool GridCommandAllowed();
    void ComputeLineFromQuantity(int row);
    // A discount typed as a fraction (0.95) bills a tenth of what a customer's rate of 0.95
    // means, the discount being in tenths (9.5): a typed discount strictly between 0 and 1
    // is confirmed by the clerk. True when the text may stand.
    bool TypedDiscountMeant(int col, const QString &typed) const;
    int CopyTargetRow();

    // The entries of a drop-down list of a cell (empty: none): LineCellList of the kind
    // (bills/core/LineFormStore.h) for the column on its line.
    virtual QStringList CellList(const TCols &column, int row);
    // The warehouse list: every warehouse, then the one remembered for the kind in
    // setting.ini [STOCKSELECTED] selected (the kind's default warehouse when none is
    // remembered; no choice when the remembered one is not in the list; the first when the
    // remembered text is empty). The warehouse shown is remembered, also when empty, when the
    // form closes.
    void FillStockList();
    // The line remarks (FDESCRIPTION..9) offer the remarks written before on bills of the
    // kind's table when SysParas.REMSALEMEMO is "1".
    void OfferEarlierRemarks();
    // The stored template the form prints on without the dialog (empty: the dialog), and
    // what the form does after a print (the delivery note's printing stamp).
    virtual QString FixedPrintTemplate() const { return {}; }
    virtual void OnPrinted() {}
    // The header boxes 新增 empties, and what a new bill of the form starts with beyond its
    // number, date and maker (the default customer ...).
    virtual QStringList NewBillEmpties() const { return {}; }
    virtual void OnNewBill() {}
    // What the form does after a save by the save command, before view mode (the delivery
    // note's receipt), and after 拷贝 (the boxes a copy starts anew).
    virtual void OnSaved() {}
    virtual void OnCopy() {}
    // A new number of the kind in the box edBillNo.
    virtual void ShowNewNumber();
    // A header box lost the focus (not to a popup).
    virtual void OnBoxLeft(const QString &name) { Q_UNUSED(name); }
    void resizeEvent(QResizeEvent *event) override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A bill of the form's kind not yet saved (id "0"), in edit mode, titled "新增".
    void showNewBill();
    // The header and lines shown as a new bill: a new number, the user as maker, today's date
    // when asked, then OnCopy.
    void copyShownBill(bool today);
    // The typing over a stored bill kept as a new bill (showNewBill, copyShownBill(false)).
    void keepAsNewBill();
    void gridEnter();
    void buildRecentPrices();
    void placeRecentPrices();
    void bindFrameCommands();
    bool insideGrid(QObject *o) const;

    const LineBillKind &kind;
    const LineBillKind *shownKind;
    qint64 loadedStamp = 0; // the stamp of l_InterID as the bill shown was loaded or last saved
    TLineEngine engine;
    TStringGridPlus *lines = nullptr;
    QHBoxLayout *titleButtons = nullptr;
    QGridLayout *headerGrid = nullptr;
    QHash<QString, QAbstractButton *> buttons;
    QHash<QString, QAction *> actions;
    QHash<QString, QWidget *> boxes;
    QHash<QString, QLabel *> labels;
    QHash<QString, QLabel *> boxLabels; // box name -> its label
    QSet<QString> hiddenBoxes;          // boxes the form hides whatever the tier
    QHash<QWidget *, int> widgetTiers;  // other widgets of the header and their tiers
    QHash<QString, QString> boxColumns; // box name -> column
    QHash<QString, int> boxTiers;
    int tier = 3;
    QString captionWord;
    const QEvent *pressSeen = nullptr;
    QPoint panelGrab; // where the recent-price panel's caption was taken
    QWidget *recentRoom = nullptr; // beside the grid, as wide as the panel while it is shown
    QString titleStyle;
    bool remarkLists = false;
    bool copyingCell = false; // 复制上一格 is writing a cell: nobody typed it
    TReportObject *printReport = nullptr; // the fixed template's report
    TUnsavedGuard *unsaved = nullptr;
};

} // namespace norix
