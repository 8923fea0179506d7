#pragma once
// The grid widget: a table view over the core cell model (TStringGridPlus). It shows the
// header rows (with merged cells) above the data, the footer row pinned at the bottom and
// out of sorting, column 0 as the row-number column, hides width-0 columns while their
// cells keep their texts, and edits cells with the editor of their column. Committed edits
// go through the model's cell-validate protocol (TStringGridPlus::CommitEdit).
//
// With layout rules on (the default), columns loaded from a layout follow their TCols:
// data alignment from falign, FReadOnly 0 makes the cells read-only and light grey, and
// FEDITORTYPE picks the editor. The On... hooks get the rule's answer and may change it.
#include "core/grid/TStringGridPlus.h"
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QTableView>
#include <functional>

class QTimer;

namespace norix {

class GridItemModel;
class GridHeaderView;
class GridFooterBar;
class GridDelegate;

// How a cell is painted.
struct TGridCellStyle {
    TGridColor background;
    TGridColor fontColor;
    TGridFont font;
    bool operator==(const TGridCellStyle &o) const = default;
};

class TStringGridView : public QTableView {
    Q_OBJECT
public:
    // Shows the given cell model, or a model of its own when none is given.
    explicit TStringGridView(QWidget *parent = nullptr, TStringGridPlus *grid = nullptr);
    ~TStringGridView() override;

    TStringGridPlus &Grid() const { return *grid; }

    // Options.
    void SetEditing(bool on);            // cells may be edited (edit mode of a bill)
    bool Editing() const { return editing; }
    void SetRowSelect(bool on);          // whole-row selection
    // A list whose rows are picked by the check boxes of column col (the open-line picker, the
    // batch window): a click on a box, or Space on its row (whichever cell of it is current),
    // ticks or unticks it, one row at a time (a double click on a box toggles it once and
    // opens nothing); no other cell may be edited.
    void SetTickColumn(int col);
    void SetColumnSizing(bool on);       // the user may resize columns
    void SetColumnMoving(bool on);       // the user may drag columns (column 0 stays first)
    void SetSortOnClick(bool on);        // a click on a caption sorts the data rows
    void SetLayoutRules(bool on);
    bool LayoutRules() const { return layoutRules; }
    int DefaultRowHeight() const { return rowHeight; }

    // Hooks (grid events). Each gets the default answer and may change it.
    std::function<void(int col, int row, TGridAlign &align)> OnGetAlignment;
    std::function<void(int col, int row, bool &canEdit)> OnCanEditCell;
    std::function<void(int col, int row, TGridCellStyle &style)> OnGetCellColor;
    std::function<void(int col, int row, TGridEditor &editor)> OnGetEditorType;
    // Fills the list of a drop-down or check-list editor; runs each time the editor opens.
    std::function<void(int col, int row, QStringList &items)> OnGetEditorProp;

    // What the grid does with a cell (grid coordinates), hooks applied.
    TGridAlign CellAlignmentAt(int col, int row) const;
    bool CanEditCell(int col, int row) const;
    TGridCellStyle CellStyleAt(int col, int row) const;
    TGridEditor EditorTypeAt(int col, int row) const;

    // Fits every column to its widest text (captions included) among the header rows, the
    // first screenful of data rows (at least kFitRows) and the footer, hidden columns too:
    // callers set the widths of the columns to keep hidden afterwards.
    void AutoSizeColumns();
    static constexpr int kFitRows = 100;
    static constexpr int kFitKept = 20000; // measured texts kept between fits

    // Current cell and selection, in grid coordinates.
    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);
    int SelectionTop() const;
    int SelectionBottom() const;
    void SelectRows(int top, int bottom);
    // Opens the editor of a cell; false when it cannot be edited.
    bool EditCell(int col, int row);
    // The open cell editor, or nullptr.
    QWidget *CurrentEditor() const;
    // Commits the open editor, if any: false when a date cell's text names no date (said,
    // nothing stored, the editor left open) or the key or click under way ended such a text
    // (TDateBox::Refused): the caller then runs nothing.
    bool CommitEditor();

    // Ends an edit with a text: the cell-validate protocol of the model; an exception of
    // the handler goes to the error box and leaves the cell as it was.
    bool CommitCellEdit(int col, int row, const QString &text);

    static TGridColor ReadOnlyColor();    // $EDECE9
    static TGridColor DefaultFooterColor();

    // While one lives, a search empties the grid, lays it out and fills it again without
    // repainting the header and the scroll bars at each step; as the last one ends, each is
    // repainted only if it looks different from before.
    class RefillHold {
    public:
        explicit RefillHold(TStringGridView *view);
        ~RefillHold();
        RefillHold(const RefillHold &) = delete;
        RefillHold &operator=(const RefillHold &) = delete;

    private:
        QPointer<TStringGridView> view;
    };

signals:
    void cellDblClicked(int col, int row);
    void buttonClicked(int col, int row);
    void ellipsisClicked(int col, int row);
    void checkBoxClicked(int col, int row, bool checked);
    void currentCellChanged(int col, int row);

protected:
    void updateGeometries() override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A character typed into a selected cell replaces its text, in every kind of text
    // editor; F2, Enter and a double click edit the text in place, the cursor at its end. A
    // click on a cell opens its editor (once no double click follows) with the text
    // selected, so typing still replaces it, and drops the list of a drop-down cell; a key
    // typed before it opens is the typing. An editor opened on a cell moved to (Tab from an
    // open editor) shows its text selected. Ctrl+V on a cell is typing of the clipboard's
    // text; a text of several lines or cells is refused with a word.
    using QTableView::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class GridItemModel;
    friend class GridHeaderView;
    friend class GridFooterBar;
    friend class GridDelegate;

    // What a scroll bar's picture depends on that laying out the view may set: the bar's
    // range, place and steps, and the place of the box around it.
    struct BarLook {
        int minimum = 0, maximum = 0, value = 0, slider = 0, page = 0, single = 0;
        bool enabled = false, visible = false, boxVisible = false;
        QRect place, box;
        bool operator==(const BarLook &o) const = default;
    };
    static BarLook barLook(const QScrollBar *bar);
    // Scroll bars (and their boxes) held from repainting, and how they looked then; the
    // header held alike. Nested: the outermost release repaints what changed.
    void holdParts(bool refill = false);
    void releaseParts();
    int partHolds = 0;
    bool releasing = false;
    bool heldCells = false;
    QSize heldSize;
    QList<QPointer<QWidget>> heldBars; // the view itself, its scroll bars and their boxes
    BarLook heldLooks[2];

    void applyColumns();
    void applyWidth(int col);
    void applyOrder();
    void applySpans();
    void placeFooter();
    // Widens the columns whose footer text does not fit, as far as the viewport has room
    // beside the columns.
    void widenForFooter();
    void headerClicked(int logical);
    void headerMoved(int logical, int oldVisual, int newVisual);
    void headerResized(int logical, int oldSize, int newSize);
    int gridRowOf(int viewRow) const;
    int viewRowOf(int gridRow) const;
    void toggleCheck(int col, int row);

    TStringGridPlus *grid = nullptr;
    GridItemModel *adapter = nullptr;
    GridHeaderView *header = nullptr;
    GridFooterBar *footer = nullptr;
    GridDelegate *delegate = nullptr;
    bool editing = false;
    int tickColumn = -1; // SetTickColumn; -1: none
    bool replacing = false; // the editor being opened starts empty and takes the typed key
    bool pressedOnCell = false;
    QTimer *clickEdit = nullptr; // a click on a cell, waiting out a double click
    bool layoutRules = true;
    bool sortOnClick = false;
    bool syncing = false;
    bool widening = false;
    int rowHeight = 24;
    // The widths AutoSizeColumns measured, by text, in the font it measured them in: a run
    // again of the same window shows mostly the same names, dates and numbers.
    QHash<QString, int> fitWidths;
    QFont fitFont;
};

} // namespace norix
