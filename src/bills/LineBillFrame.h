#pragma once
// The form frame of the line bills: the title bar with the bill caption and the buttons, the
// "更多..." menu, the header panel laid out from a table of boxes and labels, the line grid
// (the grid widget on the kind's layout) run by the line engine, the totals, the keyboard,
// the view and edit modes and the window protocol (l_InterID, b_IfEdit, GetBillStatus).
// A bill form derives from it and fills in what is its own.
#include "bills/core/LineBillKind.h"
#include "bills/core/BillStore.h"
#include "bills/core/LineEngine.h"
#include "platform/Messages.h"
#include <QAbstractButton>
#include <QAction>
#include <QHash>
#include <QSet>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QComboBox;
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

    // 编辑: the edit permission, then edit mode (refused for a locked bill), the focus on the
    // own-number box.
    void speditbillClick();
    // Stores the bill shown; true when it was stored (its refusals have been said).
    virtual bool SaveBill() = 0;
    // The first steps of 保存: the edit permission, a bill of another kind, edit mode ("本单不在
    // 编辑状态，不能保存！"), the cell edit in progress ended, then SaveBill.
    bool SaveCommand();
    // The barcode lookup of a barcode box: with a barcode of at least tiaomaweishu
    // characters that a product bears, the product is posted into the next free line and the
    // box is emptied and focused; else nothing. Barcodes only when tiaomastart is "1"; the
    // edit permission is tested first or only for a barcode, as the form's order says.
    void LookupBarcode(QLineEdit *box, bool permissionFirst);

    // ---- the grid's commands (the same on every line bill) -------------------------------
    // Row commands: nothing outside edit mode; the edit permission first.
    void naddrowClick();
    void ndeleterowClick(); // a last line is only emptied; the totals follow
    void nmoveupClick();    // the selected block of lines one up
    void nmovedownClick();
    void nexcelClick();            // export (print permission), logged "导出" whatever the outcome
    void nsavegridpropertyClick(); // column order and widths back to the layout
    void ngripropertysetClick();   // the layout editor, administrators only

    // ---- the warehouse box ---------------------------------------------------------------
    // Selects the warehouse remembered for the kind in setting.ini [STOCKSELECTED] (the
    // kind's default warehouse when none is remembered; no choice when the remembered one is
    // not in the list; the first when the remembered text is empty).
    void SelectRememberedStock();
    // Remembers the warehouse shown, also when it is empty.
    void RememberStock();

    // Fills a list box from the first column of a select (an editable box keeps its text).
    void FillBoxList(const QString &name, const QString &sql);

    // ---- totals -----------------------------------------------------------------------
    void ShowTotals(const BillTotals &t);
    void RefreshTotals();
    void ClearTotals();

protected:
    TLineBillFrame(const LineBillKind &kind, QWidget *parent);

    // Building (called by the derived constructor, in this order).
    void BuildTitleBar(const std::vector<TTitleButton> &buttons, const std::vector<TMenuEntry> &more);
    void BuildHeader(const std::vector<THeaderBox> &boxes, int columns);
    // The grid on the kind's layout, its row count set, with its own menu (增加行, 删除当前行,
    // 复制上一格, 复制上一行) when ownMenu; the bottom panel under it, with the given widget (a
    // money panel) on the right, if any. The grid's commands are bound to the items of the
    // menus that bear their names, the ellipsis of the code column opens the product picker,
    // a double click on the header opens the layout editor and one on a line the stock view
    // of its product.
    void BuildGrid(int rowCount, bool ownMenu = true);
    // captions: those of the quantity, amount, weight and capital-figure totals, when the
    // form has its own (empty: "合计数量:", "合计金额:", "合计重量:", "大写金额:").
    void BuildBottom(QWidget *right, const QStringList &captions = {});
    QMenu *BuildMenu(const QString &name, const std::vector<TMenuEntry> &entries);
    // A money panel (pkuan) for the right of the bottom panel: its grid, and in it nothing yet
    // but the payment-method box edstyle ("现金", "转账", "电汇", free text), which holds
    // styleColumn ("" none). The form places its boxes in the grid.
    QWidget *NewMoneyPanel(QGridLayout *&grid, QComboBox *&style, const QString &styleColumn);
    // The header panel shows the tiers up to `tier` (1, 2 or 3).
    void ShowHeaderTier(int tier);
    int HeaderTier() const { return tier; }
    // A widget of the header outside the table of boxes, shown from the given tier on.
    void AddHeaderWidget(QWidget *w, int row, int col, int tier);
    // A box outside the header table (a money panel) that holds a column of the bill.
    void RegisterBox(const QString &name, QWidget *w, const QString &column);
    // A box (and its label) the form shows or hides whatever the tier.
    void SetBoxShown(const QString &name, bool shown);

    // A button or a menu item runs a handler of the form; its errors are reported.
    template <class Form>
    void Bind(QAbstractButton *b, void (Form::*f)())
    {
        connect(b, &QAbstractButton::clicked, this, [this, f] { RunReported([this, f] { (static_cast<Form *>(this)->*f)(); }); });
    }
    template <class Form>
    void Bind(const char *menuItem, void (Form::*f)())
    {
        connect(MenuItem(QString::fromLatin1(menuItem)), &QAction::triggered, this,
                [this, f] { RunReported([this, f] { (static_cast<Form *>(this)->*f)(); }); });
    }
    // The first steps of 新增 and 拷贝: the edit permission (false without it), then a bill of
    // the form's kind not yet saved (id "0"), in edit mode, titled "新增".
    bool StartNewBill();
    // The number of lines of a new bill: DefRowCount, at least the caption row and one line.
    int DefRowCount() const;
    // The grid emptied to the lines of a new bill, numbered.
    void ClearLines();
    // Reads the stored bill l_InterID into header, grid and totals; the kind of its rows
    // becomes the kind shown.
    LoadedBill LoadShownBill();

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

    // The entries of a drop-down cell editor of a field (upper case) in a line: the name,
    // model and specification from the product master or the kind's table (by the kind's
    // list switch), units, colours and packings. A form adds its own fields.
    virtual void EditorItems(const TCols &column, const QString &field, int row, QStringList &items);

    // The boxes editable in edit mode: those disabled in view mode and those made read-only.
    void SetBoxesEditable(const QStringList &disabledInView, const QStringList &readOnlyInView, bool edit);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void gridEnter();
    bool gridCommandAllowed();
    void bindGridCommands();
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
};

} // namespace norix
