#pragma once
// The frame of the bill lists (finance, sales, warehouse, purchase): a title
// bar with the list's caption, the date range with its quick-date menu and the search
// button, a bar over the grid for the list's own boxes and buttons, and the grid (whole
// rows, row numbers in column 0, the bill id in column 1, a footer row). A list derives from
// it, fills the grid in Search and opens bills in OpenSelected.
//
// The grid and the kind box: the grid knows the kind its rows were listed under
// (ListedKind, recorded when a search fills it), and every action on a row (open, delete,
// audit, un-audit, void, sign back, print, export) reaches the bill of that kind, never the
// kind the box names now. A search that does not run says why or keeps the rows the grid
// had: a date that names none (said) empties the grid once the box has moved to a kind the
// grid has not listed and keeps it otherwise; a refused permission and a failed search (both
// said) empty it whatever it listed; a list view the settings do not name keeps it.
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace norix {

class TDateBox;
class TMainHost;
class TStringGridView;

class TBillListFrame : public QWidget {
    Q_OBJECT
public:
    QWidget *aptitle = nullptr;
    QLabel *ptitle = nullptr;       // the caption of the title bar
    QPushButton *spkuaijie = nullptr; // 快捷日期
    TDateBox *dtpfrom = nullptr;
    TDateBox *dtpto = nullptr;
    QPushButton *sbsearch = nullptr;
    QWidget *pbar = nullptr;        // the bar over the grid
    QMenu *pm = nullptr;            // quick dates
    TStringGridView *advgrid = nullptr;
    // The kind box and the list's commands on the bar (AddKindBox, AddBillCommands).
    QComboBox *edtype = nullptr;     // the kinds
    QPushButton *sbnewbill = nullptr; // 新增
    QPushButton *sbdelete = nullptr;  // 删除
    QPushButton *sbexcel = nullptr;   // 导出
    QMenu *pmmore = nullptr;          // 更多

    // Fills the grid (search button, quick dates, Enter in the to-date, the list's own
    // triggers).
    virtual void sbsearchClick() = 0;
    // A double-click on the grid.
    virtual void advgridDblClick() = 0;
    // Runs once when the window is first shown (the list's first search).
    virtual void FormShow() = 0;
    // A double-click on the title bar: an administrator chooses the title picture of the
    // lists (resource/querytop.jpg), shown at once and by every list opened later.
    void aptitleDblClick();

    // The bill-id cell (IdColumn) of the selected data row, trimmed; "" for none, the
    // header or the footer row, and when the grid has no bill-id column.
    QString SelectedId() const;
    // The column of the bill id: column 1, or for a list whose columns come from a layout
    // the column of its FInterID field (0: none).
    virtual int IdColumn() const { return 1; }
    // The column of the stored status (0: none): the grid's FBillStatus column.
    virtual int StatusColumn() const;
    // Empties the grid: no columns but the row numbers, one empty row, no footer; no kind
    // listed.
    void ClearGrid();
    // The kind box's index of the kind the grid's rows were listed under; -1 while it lists
    // none (empty, or filled by a search that failed).
    int ListedKind() const { return listedKind; }
    // The kind a command on the grid's rows takes: the listed kind; the box's while the grid
    // lists none (it has no row then: the command asks its permission and stops).
    int ActionKind() const { return listedKind >= 0 ? listedKind : KindIndex(); }
    // The main window that holds the list (a bill opened from it goes there); null when the
    // list stands alone.
    TMainHost *Host() const;
    // Shows a window opened from the list: a new child window of the main window, or a
    // window of its own when the list stands alone.
    void ShowOpened(QWidget *form);
    // The parent for a window opened from the list.
    QWidget *OpenedParent() const;
    // Opens a bill in a new window of its line-bill form, named by its registered class
    // ("TfrmSaleBill"): l_InterID := id ("0": a new bill), GetBillStatus, shown. A class
    // registered without its form yet opens its stand-in. A stored bill of another line-bill
    // kind than the form's (a return listed with the purchases) opens in its own kind's form
    // when that form is built. Errors propagate.
    QWidget *OpenLineBill(const QString &formClass, const QString &id);

    // The range a list starts with: today minus AutoSearchDay days to today. A parameter that
    // is no whole number is reported and leaves the range (false).
    bool SetStartRange();

    // What the lists whose columns come from a grid layout share:
    // The column of the FInterID field of the layout (0: none).
    int LayoutIdColumn() const;
    // Writes the stored status into the status cell of every data row of bill id (a bill of
    // several lines has several rows; none when the grid has no FBillStatus column).
    void SetBillStatusCells(const QString &id, const QString &status);
    // What a status action did to the bill: "单据【billNo】已" + verb + "。".
    void TellStatusDone(const QString &verb, const QString &billNo);
    // The export of the grid (the caller tests the permission): button and grid disabled
    // meanwhile, the file chosen in a save dialog, sheet kindText + "单据列表", the log row
    // (kindText, "导出", ...) also when the dialog is cancelled; button and grid are enabled
    // again also when it fails.
    void ExportList(QPushButton *button, const QString &kindText);
    // The layout dialog (administrators only) for the layout, with its caption.
    void EditListLayout(const QString &caption, const QString &layout);
    // Stores the column order and widths of the layout shown, logs it under logModule and
    // says whether it worked.
    void SaveListLayout(const QString &logModule);

protected:
    TBillListFrame(const QString &windowCaption, const QString &titleText, const QString &barText, QWidget *parent);
    // The bar's own controls, left to right after its text.
    QHBoxLayout *BarLayout() const { return barRow; }
    // The title bar's filter row (quick dates, the two dates, the search button): a list
    // puts its own filters in front of them.
    QHBoxLayout *FilterLayout() const { return dateRow; }
    QPushButton *AddBarButton(const QString &name, const QString &text, const QString &hint);
    // A button that pops up a menu at the mouse.
    QMenu *AddBarMenu(const QString &name, const QString &text, const QString &hint);
    // The kind box "单据类型:" (edtype) with the kinds' texts: choosing a kind searches.
    void AddKindBox(const QStringList &kindTexts, int minimumWidth);
    // The index of the chosen kind (0 while none is).
    int KindIndex() const;
    // Records that the grid's rows are now those of the chosen kind (kind -1: of none).
    void SetListedKind(int kind) { listedKind = kind; }
    // A search of the chosen kind that did not run, the reason said (a date that names none):
    // the grid keeps its rows while they are of that kind, and is emptied otherwise.
    void SearchNotRun();
    // The buttons 新增 (sbnewbill), 删除 (sbdelete), 导出 (sbexcel) and the menu 更多 (pmmore);
    // the list connects them and fills the menu.
    void AddBillCommands();
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadTitlePicture();
    QHBoxLayout *barRow = nullptr;
    QHBoxLayout *dateRow = nullptr;
    bool shown = false;
    int listedKind = -1;
};

} // namespace norix
