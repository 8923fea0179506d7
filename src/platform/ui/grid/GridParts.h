#pragma once
// Inner parts of the grid widget: the item model over the cell model, the header with its
// header rows, the footer bar and the cell delegate with the editors.
#include "platform/ui/grid/TStringGridView.h"
#include <QAbstractTableModel>
#include <QCache>
#include <QGlyphRun>
#include <QImage>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

namespace norix {

// Data rows of the grid as table rows; with the footer shown one more, empty row at the
// end keeps the last data row clear of the footer bar.
class GridItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridItemModel(TStringGridView *view);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool IsSpacerRow(int viewRow) const;

private:
    void onCellChanged(int col, int row);
    void onRowsAboutToBeInserted(int first, int count);
    void onRowsInserted(int first, int count);
    void onRowsAboutToBeRemoved(int first, int count);
    void onRowsRemoved(int first, int count);
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();
    void onModelAboutToBeReset();
    void onModelReset();
    void endReset();

    TStringGridView *view;
    TStringGridPlus *grid;
    bool pendingReset = false;
};

// A cell of the header rows or of the footer as it is painted: where, what and how.
struct GridPartCell {
    QRect rect;
    int col = 0;
    int row = 0;
    QString text;
    TGridCellStyle style;
    TGridAlign align = TGridAlign::Default;
    int sort = 0; // the header's sort indicator on the cell (QStyleOptionHeader::SortIndicator)
    bool operator==(const GridPartCell &o) const = default;
};

// The horizontal header: paints every header row of the grid, merged cells included.
class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeaderView(TStringGridView *view);
    QSize sizeHint() const override;
    int LastClickedRow() const { return lastRow; }
    // Holds the repaints that laying the sections out again asks for (a search fills the
    // grid anew, mostly with the same columns); Release repaints the header only when it
    // would look different from its last painting.
    void Hold();
    void Release();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QList<GridPartCell> cells() const;
    void paintCell(QPainter &p, const GridPartCell &cell);
    int rowAt(int y) const;
    TStringGridView *view;
    int lastRow = 0;
    int holds = 0;
    QList<QWidget *> held; // the header and its viewport, when their updates were on
    QRect heldGeometry;
    bool known = false;       // painted whole as `painted` says
    QList<GridPartCell> painted;
    QSize paintedSize;
};

// The footer row, pinned at the bottom of the table's viewport.
class GridFooterBar : public QWidget {
    Q_OBJECT
public:
    explicit GridFooterBar(TStringGridView *view);
    // Repaints the bar unless it would look as it was last painted.
    void Refresh();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Look {
        int row = -1; // the footer row; none, nothing painted
        TGridColor base;
        QColor line;
        QColor text;
        QFont font;
        bool rightToLeft = false;
        QList<GridPartCell> cells;
        bool operator==(const Look &o) const = default;
    };
    Look look() const;
    void paintLook(QPainter &p, const Look &now) const;
    TStringGridView *view;
    bool known = false; // painted whole as `painted` says
    Look painted;
    QSize paintedSize;
    QImage kept; // the bar's pixels as painted last, and what they show
    Look keptLook;
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(TStringGridView *view);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    bool eventFilter(QObject *editor, QEvent *event) override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *OpenEditor() const { return openEditor.data(); }
    // Drops the list of the open drop-down editor.
    void DropList() const;
    // The text an editor holds, as it goes into the cell.
    static QString EditorText(QWidget *editor);

    // Reads what every cell of one paint shares (the style's grid line colour and text
    // margin, whether the style sheet styles items); the view calls it as a paint begins.
    // The cells' grid lines are gathered while the view paints its cells and drawn by
    // EndPaint, joined, in one call.
    void BeginPaint();
    void EndPaint(QPainter *painter);
    // Cells painted through the style's whole item painting only (what the quick painting
    // of a plain text cell must look like; for comparing the two).
    void SetStyledOnly(bool on) { styledOnly = on; }

private:
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    bool paintPlainText(QPainter *painter, const QStyleOptionViewItem &option, int col, int row) const;
    const QFont &cellFont(const QFont &base, const TGridFont &f) const;

public:
    // A cell text as it was laid out for its width and alignment (elided where it did not
    // fit): its glyphs placed on the line, and the height its placing in the cell takes.
    struct ShapedKey {
        QString text;
        int font = 0; // index in shapedFonts
        int align = 0;
        int width = 0;
        bool operator==(const ShapedKey &o) const = default;
    };
    struct Shaped {
        QList<QGlyphRun> runs;
        int height = 0;
        QRectF ink; // what the glyphs cover, from where the text is drawn
    };

    // A text's pixels as painted on a plain ground in a cell: where a repaint finds the
    // same text, colours and place again it copies them instead of drawing each glyph.
    struct InkKey {
        ShapedKey shaped;
        QRgb pen = 0;
        QRgb ground = 0;
        int format = 0;  // the painted picture's pixel format
        QPoint at;       // where the text is drawn from, from the cell's corner
        QSize cell;
        bool operator==(const InkKey &o) const = default;
    };
    struct Ink {
        QImage pixels;
        QPoint at; // from the cell's corner
    };

private:
    const Shaped *shapedText(const QString &text, const QFont &font, Qt::Alignment align, int width) const;
    bool paintInk(QPainter *painter, const Shaped &laid, const ShapedKey &key, const QRect &cell, QPoint at,
                  const QColor &pen, const QColor &ground) const;
    TStringGridView *view;
    mutable QPointer<QWidget> openEditor;
    int pressedCol = -1;
    int pressedRow = -1;
    bool styledOnly = false;
    // Read by BeginPaint (or at the first cell painted without it).
    mutable bool ready = false;
    mutable bool plainAllowed = true;
    mutable bool panelEmpty = false; // the style paints nothing under a plain unselected item
    mutable int textMargin = 3;
    mutable QColor gridLine;
    // The grid lines of the cells painted since BeginPaint, for EndPaint.
    mutable bool gatherLines = false;
    mutable QList<QLine> across; // under a cell
    mutable QList<QLine> down;   // on a cell's right
    // The last cell font made (cells of a column or a row share theirs).
    mutable TGridFont lastFontKey;
    mutable QFont lastFontBase;
    mutable QFont lastFont;
    // Texts laid out before, by text, font, alignment and width: a repaint of texts seen
    // before (scrolling, a search run again, a date or a name down a column) draws their
    // glyphs without laying them out again.
    mutable QCache<ShapedKey, Shaped> shaped{2000};
    mutable QList<QFont> shapedFonts;
    mutable QCache<InkKey, Ink> inks{4096}; // kilobytes of pixels
    mutable ShapedKey lastShapedKey;        // the key of the text shapedText gave last
};

inline size_t qHash(const GridDelegate::ShapedKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.align, k.width);
}

inline size_t qHash(const GridDelegate::InkKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.shaped, k.pen, k.ground, k.format, k.at.x(), k.at.y(), k.cell.width(), k.cell.height());
}

} // namespace norix
