#pragma once
// The form frame of the line bills: the title bar with the bill caption and the buttons, the
// "更多..." menu, the header panel laid out from a table of boxes and labels, the line grid
// (the grid widget on the kind's layout) run by the line engine, the totals, the keyboard,
// the view and edit modes and the window protocol (l_InterID, b_IfEdit, GetBillStatus).
// A bill form derives from it and fills in what is its own.
#include "bills/core/LineBillKind.h"
#include "bills/core/BillStore.h"
#include "bills/core/LineEngine.h"
#include <QHash>
#include <QSet>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;

namespace norix {

class TStringGridView;
class TStringGridPlus;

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

// The "更多..." menu of a line bill: the four row commands and a separator, then the form's
// own items.
std::vector<TMenuEntry> MoreMenu(std::initializer_list<TMenuEntry> own);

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

class TLineBillFrame : public QWidget {
    Q_OBJECT
public:
    ~TLineBillFrame() override;

    // ---- the window protocol --------------------------------------------------------
    QString l_InterID = QStringLiteral("0");
    bool b_IfEdit = true;
    bool b_IfFirstSave = false;
    // Shows the bill l_InterID names: "0" starts a new bill.
    virtual void GetBillStatus() = 0;
    // 1 view, 0 edit. Edit mode of a saved bill reads its stored status first and refuses a
    // locked bill (or a bill of another kind) with its message; false then.
    bool SetEditMode(int mode);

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

    // ---- totals -----------------------------------------------------------------------
    void ShowTotals(const BillTotals &t);
    void RefreshTotals();
    void ClearTotals();

    // ---- line entry -------------------------------------------------------------------
    QFrame *pjinqijiage = nullptr; // the recent prices, floating over the grid
    QLabel *l5price = nullptr;
    // The recent sale prices of a product into l5price (the customer box as customer).
    void ShowRecentPrices(const QString &model, const QString &spec, const QString &price);
    // Edit: the edit permission, then edit mode, the focus on the own number.
    void speditbillClick();
    // Row commands: nothing outside edit mode, then the edit permission.
    void naddrowClick();
    void ndeleterowClick();
    void nmoveupClick();
    void nmovedownClick();
    // The grid into a spreadsheet (the print permission); the caption is the sheet name.
    void nexcelClick();
    // Preview (1) or print (0) through the template dialog; a bill not saved yet is refused.
    // Logs "打印".
    void PrintBill(int preview);
    // Loads the bill l_InterID into the header boxes and the grid, with its totals; the bill
    // of another kind is shown as that kind.
    LoadedBill LoadShownBill();
    // Saves the bill shown through the line-bill saver (bills/core/BillSave.h): a refusal
    // puts the focus on its box; a saved bill shows its id, number and totals.
    bool SaveShownBill();
    // The barcode in the box (tiaomastart "1", at least tiaomaweishu characters, the edit
    // permission): a product with that barcode goes into the next free line and the box is
    // emptied; no product leaves the text.
    void SearchBarcode(QLineEdit *box);

protected:
    TLineBillFrame(const LineBillKind &kind, QWidget *parent);

    // Building (called by the derived constructor, in this order).
    void BuildTitleBar(const std::vector<TTitleButton> &buttons, const std::vector<TMenuEntry> &more);
    void BuildHeader(const std::vector<THeaderBox> &boxes, int columns);
    // The grid on the kind's layout, its row count set; the bottom panel under it, with the
    // given widget (a money panel) on the right, if any.
    void BuildGrid(int rowCount);
    void BuildBottom(QWidget *right);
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

    // The title: " " + caption of the bill shown + " - " + word ("新增", "编辑", "查看").
    void SetCaptionWord(const QString &word);
    // The permission of an action of the kind; shows the refusal when missing.
    bool Allowed(int action);
    // A bill of another kind is only shown here: the edit commands refuse it with a message.
    bool RefuseOtherKind();
    void SetShownKind(const LineBillKind &k) { shownKind = &k; }

    // Engine wiring. The derived form says what a run needs (customer, recent prices; the
    // frame's own product picker); the frame runs the engine on every edit and shows the
    // totals.
    virtual LineEditContext EditContext();
    // The boxes and panels of the derived form follow the mode.
    virtual void ApplyEditMode(bool edit) = 0;
    // Key handling: F2, F3, F7, F8 click their buttons; F9 and the "{" character are the
    // derived form's.
    virtual void OnKeyF9() {}
    virtual void OnNewBillKey();

    // The boxes editable in edit mode: those disabled in view mode and those made read-only;
    // the salesperson box only with its permission.
    void SetBoxesEditable(const QStringList &disabledInView, const QStringList &readOnlyInView, bool edit);

    // After BuildGrid: the cell editors and their lists, the picker on the code's ellipsis,
    // the stock view on a double click of a line, the recent prices on a move to another line
    // and their panel; 编辑, the row commands and 导出表格数据 on their button and items.
    void BuildLineEntry();
    // A double click on the caption row of the grid.
    virtual void OnCaptionDblClick() {}
    // The grid's row count at a new bill: DefRowCount, caption row included (at least 2).
    int DefRowCount() const;
    // A header list refilled from a query (its first column), keeping the typed text.
    void FillBoxList(const QString &name, const QString &sql);
    // The warehouse list: every warehouse, the first selected, then the one remembered in
    // setting.ini [STOCKSELECTED] for the kind (none selected when the list lacks it).
    void FillStockList();
    void PlaceRecentPrices();
    // The recent prices, the amount in words and the weight total as the settings say.
    void ShowOptionalPanels();
    // Every line emptied; DefRowCount rows, renumbered.
    void ClearLines();
    // New and copy: the edit permission, then a new bill of this kind in edit mode; false
    // when refused.
    bool BeginNewBill();
    // The save command's tests: the edit permission, a bill of this kind, edit mode ("本单不在
    // 编辑状态，不能保存！"); an open cell edit is ended. False: refused.
    bool SaveCommandReady();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool gridCommandAllowed();
    void gridEnter();
    bool insideGrid(QObject *o) const;

    const LineBillKind &kind;
    const LineBillKind *shownKind;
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
    QString titleStyle;
    QPoint panelGrab;
};

} // namespace norix
