#include "platform/ui/grid/TStringGridView.h"
#include "core/NorixError.h"
#include <QHash>
#include <QInputMethodEvent>
#include "core/grid/GridColors.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/grid/GridParts.h"
#include "platform/ui/CompleterClicks.h"
#include "platform/ui/DateBox.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <QCompleter>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <QGlyphRun>
#include <QRawFont>
#include <QToolButton>
#include <QToolTip>

namespace norix {

namespace {

QColor toQColor(TGridColor c) { return QColor(c.Red(), c.Green(), c.Blue()); }
TGridColor fromQColor(const QColor &c) { return TGridColor::Rgb(c.red(), c.green(), c.blue()); }

Qt::Alignment toQtAlign(TGridAlign a)
{
    switch (a) {
    case TGridAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TGridAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QFont toQFont(const QFont &base, const TGridFont &f)
{
    QFont font = base;
    if (!f.name.isEmpty())
        font.setFamily(f.name);
    if (f.size > 0)
        font.setPointSize(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

const char *kEditorKind = "norixGridEditor";

QIcon ellipsisIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(3.5 + i * 4.5, 11), 1.4, 1.4);
    return QIcon(pm);
}

QIcon swatchIcon(TGridColor c)
{
    QPixmap pm(14, 14);
    pm.fill(toQColor(c));
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

void setCheckListText(QToolButton *b)
{
    QStringList on;
    for (QAction *a : b->menu()->actions())
        if (a->isChecked())
            on << a->text();
    b->setText(on.join(QLatin1Char(',')));
}

} // namespace

// ======================================================================================
// GridItemModel

GridItemModel::GridItemModel(TStringGridView *v) : QAbstractTableModel(v), view(v), grid(&v->Grid())
{
    connect(grid, &TStringGridPlus::cellChanged, this, &GridItemModel::onCellChanged);
    connect(grid, &TStringGridPlus::rowsAboutToBeInserted, this, &GridItemModel::onRowsAboutToBeInserted);
    connect(grid, &TStringGridPlus::rowsInserted, this, &GridItemModel::onRowsInserted);
    connect(grid, &TStringGridPlus::rowsAboutToBeRemoved, this, &GridItemModel::onRowsAboutToBeRemoved);
    connect(grid, &TStringGridPlus::rowsRemoved, this, &GridItemModel::onRowsRemoved);
    connect(grid, &TStringGridPlus::layoutAboutToBeChanged, this, &GridItemModel::onLayoutAboutToBeChanged);
    connect(grid, &TStringGridPlus::layoutChanged, this, &GridItemModel::onLayoutChanged);
    connect(grid, &TStringGridPlus::modelAboutToBeReset, this, &GridItemModel::onModelAboutToBeReset);
    connect(grid, &TStringGridPlus::modelReset, this, &GridItemModel::onModelReset);
}

int GridItemModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return std::max(0, grid->DataRowCount()) + (grid->FooterVisible() ? 1 : 0);
}

int GridItemModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : grid->ColCount(); }

bool GridItemModel::IsSpacerRow(int viewRow) const
{
    return grid->FooterVisible() && viewRow == std::max(0, grid->DataRowCount());
}

QVariant GridItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || IsSpacerRow(index.row()))
        return {};
    const int col = index.column();
    const int row = view->gridRowOf(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return grid->Cells(col, row);
    case Qt::TextAlignmentRole:
        return int(toQtAlign(view->CellAlignmentAt(col, row)));
    case Qt::BackgroundRole: {
        const TGridCellStyle s = view->CellStyleAt(col, row);
        return s.background.IsSet() ? QVariant(QBrush(toQColor(s.background))) : QVariant();
    }
    case Qt::ForegroundRole: {
        const TGridCellStyle s = view->CellStyleAt(col, row);
        return s.fontColor.IsSet() ? QVariant(QBrush(toQColor(s.fontColor))) : QVariant();
    }
    case Qt::FontRole: {
        const TGridCellStyle s = view->CellStyleAt(col, row);
        return s.font.IsSet() ? QVariant(toQFont(view->font(), s.font)) : QVariant();
    }
    case Qt::ToolTipRole: {
        // Texts too long for their cell show as a hint.
        const QString t = grid->Cells(col, row);
        if (!t.isEmpty() && view->fontMetrics().horizontalAdvance(t) + 6 > view->columnWidth(col))
            return t;
        return {};
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || IsSpacerRow(index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    const int row = view->gridRowOf(index.row());
    if (view->CanEditCell(col, row) && view->EditorTypeAt(col, row) != TGridEditor::None)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return grid->Cells(section, 0);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void GridItemModel::onCellChanged(int col, int row)
{
    if (row < grid->FirstDataRow()) {
        view->header->viewport()->update();
    } else if (row == grid->FooterRow()) {
        view->widenForFooter();
        view->footer->Refresh();
    } else {
        const QModelIndex i = index(view->viewRowOf(row), col);
        emit dataChanged(i, i);
    }
}

void GridItemModel::onRowsAboutToBeInserted(int first, int count)
{
    const int at = first - grid->FirstDataRow();
    if (at < 0 || at > std::max(0, grid->DataRowCount())) {
        pendingReset = true;
        beginResetModel();
        return;
    }
    beginInsertRows({}, at, at + count - 1);
}

void GridItemModel::onRowsInserted(int, int)
{
    if (pendingReset) {
        pendingReset = false;
        endReset();
    } else {
        endInsertRows();
    }
    view->placeFooter();
}

void GridItemModel::onRowsAboutToBeRemoved(int first, int count)
{
    const int at = first - grid->FirstDataRow();
    if (at < 0 || at + count > grid->DataRowCount()) {
        pendingReset = true;
        beginResetModel();
        return;
    }
    beginRemoveRows({}, at, at + count - 1);
}

void GridItemModel::onRowsRemoved(int, int)
{
    if (pendingReset) {
        pendingReset = false;
        endReset();
    } else {
        endRemoveRows();
    }
    view->placeFooter();
}

void GridItemModel::onLayoutAboutToBeChanged() { emit layoutAboutToBeChanged(); }

void GridItemModel::onLayoutChanged()
{
    emit layoutChanged();
    view->applySpans();
    view->header->viewport()->update();
    view->footer->Refresh();
}

void GridItemModel::onModelAboutToBeReset() { beginResetModel(); }

void GridItemModel::onModelReset() { endReset(); }

void GridItemModel::endReset()
{
    // A search empties and fills the grid anew, mostly with the same columns and captions:
    // the header is repainted only when it would look different.
    view->holdParts(true);
    endResetModel();
    view->applyColumns();
    view->releaseParts();
}

// ======================================================================================
// GridHeaderView

GridHeaderView::GridHeaderView(TStringGridView *v) : QHeaderView(Qt::Horizontal, v), view(v)
{
    setDefaultAlignment(Qt::AlignCenter);
    setHighlightSections(false);
    setSectionsClickable(true);
    setMinimumSectionSize(4);
}

// The grid's header rows make its height; the view reads nothing else of it (the base class
// would measure the captions of up to two hundred sections at every change of the columns).
QSize GridHeaderView::sizeHint() const { return QSize(length(), view->Grid().FixedRows() * view->rowHeight); }

int GridHeaderView::rowAt(int y) const
{
    return std::clamp(y / std::max(1, view->rowHeight), 0, view->Grid().FixedRows() - 1);
}

void GridHeaderView::mousePressEvent(QMouseEvent *event)
{
    lastRow = rowAt(int(event->position().y()));
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    lastRow = rowAt(int(event->position().y()));
    QHeaderView::mouseDoubleClickEvent(event);
}

QList<GridPartCell> GridHeaderView::cells() const
{
    QList<GridPartCell> out;
    const TStringGridPlus &g = view->Grid();
    const int fixed = g.FixedRows();
    const int rh = view->rowHeight;
    QSet<quint64> drawn;
    for (int r = 0; r < fixed; ++r) {
        for (int v = 0; v < count(); ++v) {
            const int c = logicalIndex(v);
            if (c < 0 || isSectionHidden(c))
                continue;
            int bc = c;
            int br = r;
            g.IsCoveredCell(c, r, &bc, &br);
            const quint64 key = (quint64(quint32(br)) << 32) | quint32(bc);
            if (drawn.contains(key))
                continue;
            drawn.insert(key);
            int cs = 1;
            int rs = 1;
            g.CellSpan(bc, br, &cs, &rs);
            int x1 = INT_MAX;
            int x2 = INT_MIN;
            for (int k = bc; k < bc + cs; ++k) {
                if (isSectionHidden(k))
                    continue;
                const int x = sectionViewportPosition(k);
                x1 = std::min(x1, x);
                x2 = std::max(x2, x + sectionSize(k));
            }
            if (x1 >= x2)
                continue;
            const int y1 = br * rh;
            const int y2 = std::min(br + rs, fixed) * rh;
            GridPartCell cell;
            cell.rect = QRect(x1, y1, x2 - x1, y2 - y1);
            cell.col = bc;
            cell.row = br;
            cell.text = g.Cells(bc, br);
            cell.align = view->CellAlignmentAt(bc, br);
            cell.style = view->CellStyleAt(bc, br);
            const bool lastHeaderRow = br + rs >= fixed;
            cell.sort = QStyleOptionHeader::None;
            if (lastHeaderRow && isSortIndicatorShown() && sortIndicatorSection() == bc)
                cell.sort = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                       : QStyleOptionHeader::SortUp;
            out << cell;
        }
    }
    return out;
}

void GridHeaderView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QList<GridPartCell> now = cells();
    for (const GridPartCell &cell : now)
        paintCell(p, cell);
    known = event->region().contains(viewport()->rect());
    if (known) {
        painted = now;
        paintedSize = viewport()->size();
    }
}

namespace {

// Held: a widget's own flag for blocked updates, set only within one call of the program's
// (never across the event loop) and cleared as it was found. A repaint the widget had asked
// for to come later is let through first; those asked for while held (a scroll bar hidden
// and shown again) are dropped when it looks as before.
bool holdWidget(QWidget *w)
{
    if (!w->updatesEnabled())
        return false;
    QCoreApplication::sendPostedEvents(w, QEvent::UpdateLater);
    w->setAttribute(Qt::WA_UpdatesDisabled, true);
    return true;
}

void releaseWidget(QWidget *w, bool same)
{
    w->setAttribute(Qt::WA_UpdatesDisabled, false);
    if (same)
        QCoreApplication::removePostedEvents(w, QEvent::UpdateLater);
    else
        w->update();
}

} // namespace

// The header and its viewport held while the sections are laid out again within one call.
void GridHeaderView::Hold()
{
    if (holds++ > 0)
        return;
    held.clear();
    for (QWidget *w : {static_cast<QWidget *>(this), viewport()})
        if (holdWidget(w))
            held << w;
    heldGeometry = geometry();
}

void GridHeaderView::Release()
{
    if (holds == 0 || holds > 1) {
        holds = std::max(0, holds - 1);
        return;
    }
    executeDelayedItemsLayout(); // the sections laid out now, still held, as they will be shown
    holds = 0;
    const bool same = known && heldGeometry == geometry() && paintedSize == viewport()->size() && cells() == painted;
    for (QWidget *w : std::as_const(held)) {
        w->setAttribute(Qt::WA_UpdatesDisabled, false);
        if (same)
            QCoreApplication::removePostedEvents(w, QEvent::UpdateLater);
    }
    if (!same && held.contains(viewport()))
        viewport()->update();
    held.clear();
}

void GridHeaderView::paintCell(QPainter &p, const GridPartCell &cell)
{
    const QRect &rect = cell.rect;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = cell.col;
    opt.position = QStyleOptionHeader::Middle;
    opt.text = cell.text;
    opt.textAlignment = toQtAlign(cell.align);
    opt.sortIndicator = QStyleOptionHeader::SortIndicator(cell.sort);
    const TGridCellStyle &s = cell.style;
    p.save();
    if (s.font.IsSet())
        p.setFont(toQFont(font(), s.font));
    if (s.fontColor.IsSet())
        opt.palette.setColor(QPalette::ButtonText, toQColor(s.fontColor));
    style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
    if (s.background.IsSet())
        p.fillRect(rect.adjusted(0, 0, -1, -1), toQColor(s.background));
    QStyleOptionHeader label = opt;
    label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    if (!label.rect.isValid())
        label.rect = rect;
    style()->drawControl(QStyle::CE_HeaderLabel, &label, &p, this);
    if (opt.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = opt;
        arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, &p, this);
    }
    p.restore();
}

// ======================================================================================
// GridFooterBar

GridFooterBar::GridFooterBar(TStringGridView *v) : QWidget(v), view(v)
{
    setAutoFillBackground(false);
    hide();
}

GridFooterBar::Look GridFooterBar::look() const
{
    Look out;
    const TStringGridPlus &g = view->Grid();
    const int fr = g.FooterRow();
    if (fr < 0)
        return out;
    out.row = fr;
    out.base = g.FooterColor().IsSet() ? g.FooterColor() : TStringGridView::DefaultFooterColor();
    out.line = palette().color(QPalette::Mid);
    out.text = palette().color(QPalette::Text);
    out.font = font();
    out.rightToLeft = layoutDirection() == Qt::RightToLeft;
    QHeaderView *h = view->header;
    QSet<int> drawn;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (c < 0 || h->isSectionHidden(c))
            continue;
        int bc = c;
        int br = fr;
        if (g.IsCoveredCell(c, fr, &bc, &br) && br != fr)
            bc = c;
        if (drawn.contains(bc))
            continue;
        drawn.insert(bc);
        int cs = 1;
        g.CellSpan(bc, fr, &cs, nullptr);
        int x1 = INT_MAX;
        int x2 = INT_MIN;
        for (int k = bc; k < bc + cs; ++k) {
            if (h->isSectionHidden(k))
                continue;
            const int x = h->sectionViewportPosition(k);
            x1 = std::min(x1, x);
            x2 = std::max(x2, x + h->sectionSize(k));
        }
        if (x1 >= x2)
            continue;
        GridPartCell cell;
        cell.rect = QRect(x1, 1, x2 - x1, height() - 1);
        cell.col = bc;
        cell.row = fr;
        cell.text = g.Cells(bc, fr);
        cell.style = view->CellStyleAt(bc, fr);
        cell.align = view->CellAlignmentAt(bc, fr);
        out.cells << cell;
    }
    return out;
}

void GridFooterBar::Refresh()
{
    if (!known || paintedSize != size() || !(look() == painted))
        update();
}

void GridFooterBar::paintLook(QPainter &p, const Look &now) const
{
    p.fillRect(rect(), toQColor(now.base));
    p.setPen(now.line);
    p.drawLine(0, 0, width(), 0);
    for (const GridPartCell &cell : now.cells) {
        const TGridCellStyle &s = cell.style;
        if (s.background.IsSet() && !(s.background == now.base))
            p.fillRect(cell.rect, toQColor(s.background));
        p.save();
        p.setFont(s.font.IsSet() ? toQFont(now.font, s.font) : now.font);
        p.setPen(s.fontColor.IsSet() ? toQColor(s.fontColor) : now.text);
        // A total too wide for its cell is cut visibly ("…"); its tooltip shows it whole.
        const QRect textRect = cell.rect.adjusted(4, 0, -4, 0);
        const QFontMetrics fm(p.font());
        const QString shown = fm.horizontalAdvance(cell.text) > textRect.width()
                                  ? fm.elidedText(cell.text, Qt::ElideRight, textRect.width())
                                  : cell.text;
        p.drawText(textRect, int(toQtAlign(cell.align)), shown);
        p.restore();
        p.setPen(now.line);
        p.drawLine(cell.rect.right(), cell.rect.top(), cell.rect.right(), cell.rect.bottom());
    }
}

bool GridFooterBar::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const QPoint at = static_cast<QHelpEvent *>(event)->pos();
    const Look now = look();
    for (const GridPartCell &cell : now.cells) {
        if (!cell.rect.contains(at))
            continue;
        const TGridCellStyle &s = cell.style;
        const QFontMetrics fm(s.font.IsSet() ? toQFont(now.font, s.font) : now.font);
        if (fm.horizontalAdvance(cell.text) > cell.rect.width() - 8) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), cell.text, this, cell.rect);
            return true;
        }
        break;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

void GridFooterBar::paintEvent(QPaintEvent *event)
{
    const Look now = look();
    known = event->region().contains(rect());
    if (known) {
        painted = now;
        paintedSize = size();
    }
    if (now.row < 0)
        return;
    QPainter p(this);
    // The bar covers itself whole: where a pixel is a pixel its picture is kept and copied
    // again while it looks the same (the cells' repaint above it repaints it too).
    QPaintEngine *engine = p.paintEngine();
    const QTransform &t = p.deviceTransform();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const QImage::Format format = device && engine->type() == QPaintEngine::Raster && device->devType() == QInternal::Image
                                      ? static_cast<const QImage *>(device)->format()
                                      : QImage::Format_Invalid;
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())) {
        paintLook(p, now);
        return;
    }
    if (kept.format() != format || kept.size() != size() || !(keptLook == now)) {
        kept = QImage(size(), format);
        QPainter k(&kept);
        k.setLayoutDirection(layoutDirection());
        k.setFont(font());
        paintLook(k, now);
        keptLook = now;
    }
    p.drawImage(0, 0, kept);
}

void GridFooterBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    const TStringGridPlus &g = view->Grid();
    int c = view->header->logicalIndexAt(int(event->position().x()));
    if (c < 0 || g.FooterRow() < 0)
        return;
    int bc = c;
    int br = g.FooterRow();
    if (g.IsCoveredCell(c, g.FooterRow(), &bc, &br) && br == g.FooterRow())
        c = bc;
    emit view->cellDblClicked(c, g.FooterRow());
}

// ======================================================================================
// GridDelegate

namespace {

class PopupEnterEndsEdit : public QObject {
public:
    PopupEnterEndsEdit(TStringGridView *v, QObject *parent) : QObject(parent), view(v) {}
    bool eventFilter(QObject *list, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // Tab leaves the cell as it does without the list: an entry chosen there is
                // taken, and the next cell opens.
                auto *offers = static_cast<QAbstractItemView *>(list);
                QWidget *editor = view ? view->CurrentEditor() : nullptr;
                if (auto *cb = qobject_cast<QComboBox *>(editor); cb && offers->currentIndex().isValid())
                    cb->lineEdit()->setText(offers->currentIndex().data().toString());
                offers->hide();
                if (editor) {
                    QKeyEvent tab(QEvent::KeyPress, key, static_cast<QKeyEvent *>(e)->modifiers());
                    QApplication::sendEvent(editor, &tab);
                }
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                QTimer::singleShot(0, view, [v = view, key] {
                    // Once the list has closed, the key goes to the editor as any Enter does
                    // (a form may move on to the next cell).
                    if (!v)
                        return;
                    if (QWidget *e = v->CurrentEditor()) {
                        QKeyEvent enter(QEvent::KeyPress, key, Qt::NoModifier);
                        QApplication::sendEvent(e, &enter);
                    }
                });
        }
        return false;
    }

private:
    QPointer<TStringGridView> view;
};

// The clipboard's text as a cell takes it, a line break at its end (a cell copied from a sheet)
// left out; false, after a word to the clerk, when it holds several lines or cells.
bool clipboardCellText(QString &text)
{
    text = QGuiApplication::clipboard()->text();
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\t'))) {
        MessageInfo(QStringLiteral("剪贴板中是多行或多格的内容，一格只能粘贴一项文字！"));
        return false;
    }
    return true;
}

} // namespace

GridDelegate::GridDelegate(TStringGridView *v) : QStyledItemDelegate(v), view(v) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int col = index.column();
    const int row = view->gridRowOf(index.row());
    const TGridEditor kind = view->EditorTypeAt(col, row);
    if (kind == TGridEditor::None || !view->CanEditCell(col, row))
        return nullptr;
    TStringGridPlus &g = view->Grid();
    g.BeginEdit(col, row);
    QWidget *editor = nullptr;
    auto lineEdit = [&](const QString &pattern) {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        e->setAlignment(toQtAlign(view->CellAlignmentAt(col, row)));
        if (!pattern.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
        return e;
    };
    auto listItems = [&]() {
        QStringList items;
        if (view->OnGetEditorProp)
            view->OnGetEditorProp(col, row, items);
        return items;
    };
    switch (kind) {
    case TGridEditor::Float: editor = lineEdit(QStringLiteral("[-+0-9.,]*")); break;
    case TGridEditor::Numeric: editor = lineEdit(QStringLiteral("[-+]?[0-9]*")); break;
    case TGridEditor::PositiveNumeric: editor = lineEdit(QStringLiteral("[0-9]*")); break;
    case TGridEditor::DateEdit: {
        auto *d = new TDateBox(parent);
        d->setCalendarPopup(true);
        editor = d;
        break;
    }
    case TGridEditor::EditBtn: {
        QLineEdit *e = lineEdit(QString());
        QAction *a = e->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
        a->setObjectName(QStringLiteral("ellipsis"));
        TStringGridView *v = view;
        QObject::connect(a, &QAction::triggered, v, [v, col, row]() { emit v->ellipsisClicked(col, row); });
        editor = e;
        break;
    }
    case TGridEditor::ComboEdit:
    case TGridEditor::ComboList: {
        auto *cb = new QComboBox(parent);
        cb->setEditable(kind == TGridEditor::ComboEdit);
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->addItems(listItems());
        FitListToItems(cb->view());
        if (kind == TGridEditor::ComboEdit) {
            // The list offers what starts with the typed text and never replaces it: no
            // inline completion, and neither Enter nor leaving the cell takes the entry the
            // text matches regardless of letter case in place of the text. A click on
            // another cell or a button beside the grid closes the list and acts.
            QCompleter *offer = OfferWhileTyping(cb, Qt::MatchStartsWith);
            cb->setDuplicatesEnabled(true);
            QObject::disconnect(cb->lineEdit(), SIGNAL(editingFinished()), cb, nullptr);
            // Enter in the offered list ends the edit as Enter in the cell does (the list has
            // the keyboard while it shows); an entry chosen there is taken first.
            offer->popup()->installEventFilter(new PopupEnterEndsEdit(view, offer->popup()));
        }
        editor = cb;
        break;
    }
    case TGridEditor::ColorPicker: {
        auto *cb = new QComboBox(parent);
        cb->addItem(QString());
        for (const TNamedColor &c : BasicColors())
            cb->addItem(swatchIcon(c.color), c.name);
        FitListToItems(cb->view());
        editor = cb;
        break;
    }
    case TGridEditor::CheckList: {
        auto *b = new QToolButton(parent);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto *menu = new QMenu(b);
        for (const QString &item : listItems()) {
            QAction *a = menu->addAction(item);
            a->setCheckable(true);
            QObject::connect(a, &QAction::toggled, b, [b]() { setCheckListText(b); });
        }
        b->setMenu(menu);
        editor = b;
        break;
    }
    default: editor = lineEdit(QString()); break;
    }
    editor->setProperty(kEditorKind, int(kind));
    editor->setObjectName(QStringLiteral("gridEditor"));
    openEditor = editor;
    return editor;
}

void GridDelegate::DropList() const
{
    auto *cb = qobject_cast<QComboBox *>(openEditor.data());
    if (!cb)
        return;
    // The offers of a text cell, which leave the typing to the cell; the list of a fixed one.
    if (QCompleter *offers = cb->isEditable() ? cb->lineEdit()->completer() : nullptr)
        OfferAll(offers);
    else
        cb->showPopup();
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    QString text = view->Grid().Cells(index.column(), view->gridRowOf(index.row()));
    // Typing into a text cell: the typed key becomes the whole text.
    if (view->replacing && qobject_cast<QLineEdit *>(editor))
        text.clear();
    const auto kind = TGridEditor(editor->property(kEditorKind).toInt());
    switch (kind) {
    case TGridEditor::DateEdit: {
        QDate d = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
        auto *box = static_cast<TDateBox *>(editor);
        box->setDate(d.isValid() ? d : Today());
        box->selectAll(); // a date typed into the cell replaces the date shown
        break;
    }
    case TGridEditor::ComboEdit:
        static_cast<QComboBox *>(editor)->setEditText(view->replacing ? QString() : text);
        break;
    case TGridEditor::ComboList: {
        auto *cb = static_cast<QComboBox *>(editor);
        cb->setCurrentIndex(cb->findText(text));
        break;
    }
    case TGridEditor::ColorPicker: {
        auto *cb = static_cast<QComboBox *>(editor);
        int i = cb->findText(text.trimmed(), Qt::MatchFixedString);
        if (i < 0 && !text.trimmed().isEmpty()) {
            // A stored text that names no colour stays visible until another is chosen.
            cb->insertItem(1, text);
            i = 1;
        }
        cb->setCurrentIndex(std::max(0, i));
        break;
    }
    case TGridEditor::CheckList: {
        auto *b = static_cast<QToolButton *>(editor);
        for (QAction *a : b->menu()->actions())
            a->setChecked(text.contains(a->text()));
        setCheckListText(b);
        break;
    }
    default: static_cast<QLineEdit *>(editor)->setText(text); break;
    }
}

QString GridDelegate::EditorText(QWidget *editor)
{
    const auto kind = TGridEditor(editor->property(kEditorKind).toInt());
    switch (kind) {
    case TGridEditor::DateEdit: {
        // The date the text typed names: none (said) when it names no date.
        const QDate d = static_cast<TDateBox *>(editor)->TakeDate();
        return d.isValid() ? DateText(d) : QString();
    }
    case TGridEditor::ComboEdit:
    case TGridEditor::ComboList:
    case TGridEditor::ColorPicker: return static_cast<QComboBox *>(editor)->currentText();
    case TGridEditor::CheckList: return static_cast<QToolButton *>(editor)->text();
    default: return static_cast<QLineEdit *>(editor)->text();
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    const QString text = EditorText(editor);
    // A typed text that names no date changes nothing: the cell keeps its date, or stays empty.
    if (TGridEditor(editor->property(kEditorKind).toInt()) == TGridEditor::DateEdit && text.isEmpty())
        return;
    view->CommitCellEdit(index.column(), view->gridRowOf(index.row()), text);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // A date editor is never narrower than its whole date: a narrow column's date reads
    // whole while it is typed.
    if (editor->property(kEditorKind).toInt() == int(TGridEditor::DateEdit) && editor->width() < editor->sizeHint().width()) {
        QRect r = editor->geometry();
        r.setWidth(editor->sizeHint().width());
        if (QWidget *area = editor->parentWidget(); area && r.right() >= area->width())
            r.moveRight(std::max(r.width() - 1, area->width() - 1));
        editor->setGeometry(r);
    }
}

bool GridDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // Ctrl+V in a text editor puts the clipboard's text in as typing would; a date takes a
    // paste its own way.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) &&
        editor->property(kEditorKind).toInt() != int(TGridEditor::DateEdit)) {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (auto *cb = qobject_cast<QComboBox *>(editor))
            line = cb->lineEdit();
        if (line && !line->isReadOnly()) {
            QString text;
            if (clipboardCellText(text))
                line->insert(text);
            return true;
        }
    }
    // Escape, which closes the editor before it sees the key, drops a date being typed
    // without a word.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel) &&
        editor->property(kEditorKind).toInt() == int(TGridEditor::DateEdit))
        static_cast<TDateBox *>(editor)->DropTyping();
    return QStyledItemDelegate::eventFilter(editor, event);
}

void GridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    view->Grid().CancelEdit();
    QStyledItemDelegate::destroyEditor(editor, index);
}

namespace {

// Whether a style sheet has rules of its own for the items of a view (a menu's items aside):
// those cells are painted by the style sheet's item painting alone.
bool styleSheetStylesItems(const QString &sheet)
{
    for (qsizetype at = sheet.indexOf(QLatin1String("::item")); at >= 0;
         at = sheet.indexOf(QLatin1String("::item"), at + 6)) {
        qsizetype start = at;
        while (start > 0 && (sheet.at(start - 1).isLetterOrNumber() || sheet.at(start - 1) == QLatin1Char('_')))
            --start;
        const QStringView owner = QStringView(sheet).mid(start, at - start);
        if (owner != QLatin1String("QMenu") && owner != QLatin1String("QMenuBar"))
            return true;
    }
    return false;
}

} // namespace

void GridDelegate::BeginPaint()
{
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    QStyle *st = view->style();
    gridLine = QColor::fromRgba(quint32(st->styleHint(QStyle::SH_Table_GridLineColor, &opt, view)));
    if (!gridLine.isValid())
        gridLine = opt.palette.color(QPalette::Mid);
    textMargin = st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    plainAllowed = true;
    // Qt's own common styles (not a style made from them) paint an item's panel only for a
    // background, a selection or a hover.
    const char *styleClass = st->metaObject()->className();
    panelEmpty = qstrcmp(styleClass, "QFusionStyle") == 0 || qstrcmp(styleClass, "QWindowsStyle") == 0;
    if (st->inherits("QStyleSheetStyle")) {
        for (const QWidget *w = view; w && plainAllowed; w = w->parentWidget())
            plainAllowed = !styleSheetStylesItems(w->styleSheet());
        if (plainAllowed)
            plainAllowed = !styleSheetStylesItems(qApp->styleSheet());
    }
    ready = true;
    across.clear();
    down.clear();
    gatherLines = !styledOnly;
}

namespace {

// Lines of one pixel that continue each other (on one row or one column, touching or
// overlapping) joined into one: the same pixels, a fraction of the drawing calls.
void joinLines(QList<QLine> &lines, bool horizontal)
{
    const auto along = [horizontal](const QPoint &p) { return horizontal ? p.x() : p.y(); };
    const auto at = [horizontal](const QPoint &p) { return horizontal ? p.y() : p.x(); };
    std::sort(lines.begin(), lines.end(), [&](const QLine &a, const QLine &b) {
        return at(a.p1()) != at(b.p1()) ? at(a.p1()) < at(b.p1()) : along(a.p1()) < along(b.p1());
    });
    qsizetype kept = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QLine &l = lines.at(i);
        if (kept > 0) {
            QLine &last = lines[kept - 1];
            if (at(last.p1()) == at(l.p1()) && along(l.p1()) <= along(last.p2()) + 1) {
                if (along(l.p2()) > along(last.p2()))
                    last.setP2(l.p2());
                continue;
            }
        }
        lines[kept++] = l;
    }
    lines.resize(kept);
}

} // namespace

void GridDelegate::EndPaint(QPainter *painter)
{
    if (!gatherLines)
        return;
    gatherLines = false;
    if (across.isEmpty() && down.isEmpty())
        return;
    joinLines(across, true);
    joinLines(down, false);
    if (gridLine.alpha() == 255) {
        // A line of one pixel is the rectangle of its pixels, filled far quicker than drawn.
        for (const QList<QLine> *lines : {&across, &down})
            for (const QLine &l : *lines)
                painter->fillRect(QRect(l.p1(), l.p2()), gridLine);
    } else {
        painter->setPen(gridLine);
        painter->drawLines(across);
        painter->drawLines(down);
    }
    across.clear();
    down.clear();
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *m = static_cast<const GridItemModel *>(index.model());
    if (m->IsSpacerRow(index.row()))
        return;
    if (!ready) { // painted before the view's first paint: each cell draws its own lines
        const_cast<GridDelegate *>(this)->BeginPaint();
        gatherLines = false;
    }
    const int col = index.column();
    const int row = view->gridRowOf(index.row());
    if (!paintPlainText(painter, option, col, row))
        paintCell(painter, option, index);
    // Grid lines belong to the cells painted, so the empty row under the footer bar shows
    // none. Where a pixel is a pixel each lies inside its own cell, where no other cell
    // paints: those of one paint are drawn together after the cells. (On a scaled device a
    // line is wider than its pixel and the next cell paints over its edge.)
    const QRect r = option.rect;
    if (gatherLines && painter->deviceTransform().type() <= QTransform::TxTranslate) {
        down << QLine(r.topRight(), r.bottomRight());
        across << QLine(r.bottomLeft(), r.bottomRight());
        return;
    }
    painter->save();
    painter->setPen(gridLine);
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

const QFont &GridDelegate::cellFont(const QFont &base, const TGridFont &f) const
{
    if (!(f == lastFontKey) || base != lastFontBase) {
        lastFontKey = f;
        lastFontBase = base;
        lastFont = toQFont(view->font(), f).resolve(base);
    }
    return lastFont;
}

namespace {

// A cell text on one line as the style lays it out for drawing: elided (the style's elision)
// where it does not fit the width, placed by the height of the whole text's line.
std::unique_ptr<QTextLayout> layOutCellText(const QString &text, const QFont &font, Qt::Alignment align, int width,
                                            int *height)
{
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(QStyle::visualAlignment(Qt::LeftToRight, align));
    auto layOut = [&](QTextLayout &layout) {
        layout.setTextOption(textOption);
        layout.setCacheEnabled(true); // the glyphs shaped for the line are the ones drawn
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        return line;
    };
    auto layout = std::make_unique<QTextLayout>(text, font);
    const QTextLine line = layOut(*layout);
    *height = layout->boundingRect().size().toSize().height();
    if (line.isValid() && line.naturalTextWidth() > width) {
        layout = std::make_unique<QTextLayout>(QFontMetrics(font).elidedText(text, Qt::ElideRight, width), font);
        layOut(*layout);
    }
    return layout;
}

} // namespace

const GridDelegate::Shaped *GridDelegate::shapedText(const QString &text, const QFont &font, Qt::Alignment align,
                                                     int width) const
{
    int fontIndex = 0;
    while (fontIndex < shapedFonts.size() && shapedFonts.at(fontIndex) != font)
        ++fontIndex;
    if (fontIndex == shapedFonts.size()) {
        if (shapedFonts.size() >= 32) { // fonts come and go (a font chosen for a column): start over
            shaped.clear();
            inks.clear();
            shapedFonts.clear();
            fontIndex = 0;
        }
        shapedFonts << font;
    }
    const ShapedKey key{text, fontIndex, int(align), width};
    lastShapedKey = key;
    if (const Shaped *known = shaped.object(key))
        return known;

    auto *out = new Shaped;
    const std::unique_ptr<QTextLayout> drawn = layOutCellText(text, font, align, width, &out->height);
    out->runs = drawn->glyphRuns();
    // The glyphs' own boxes, a pixel more for their edges' shading and the rounding of their places.
    for (const QGlyphRun &run : std::as_const(out->runs)) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i)
            out->ink |= font.boundingRect(glyphs.at(i)).translated(places.at(i));
    }
    out->ink.adjust(-2, -2, 2, 2);
    shaped.insert(key, out, 1);
    return shaped.object(key);
}

// A cell of text alone, neither selected, current nor being edited, painted as the style's
// item painting paints it (its background panel, then its text on one line, elided, in the
// item's text margins), with the text laid out once instead of three times and the cell's
// style looked up once. Anything else goes the style's whole way; false then.
bool GridDelegate::paintPlainText(QPainter *painter, const QStyleOptionViewItem &option, int col, int row) const
{
    if (styledOnly || !plainAllowed ||
        (option.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing)) ||
        (option.features & QStyleOptionViewItem::WrapText) || option.direction != Qt::LeftToRight ||
        option.textElideMode != Qt::ElideRight)
        return false;
    const TStringGridPlus &g = view->Grid();
    if (g.HasButton(col, row) || g.HasCheckBox(col, row))
        return false;
    const QString text = g.Cells(col, row);
    // Line breaks, tabs and other control characters, and right-to-left text, go the style's way.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
        if (u >= 0x0590 && u < 0x0900)
            return false;
        if (u >= 0x200e && u <= 0x202e)
            return false;
    }
    const TGridCellStyle s = view->CellStyleAt(col, row);
    const QFont &font = s.font.IsSet() ? cellFont(option.font, s.font) : option.font;
    if (font.underline() || font.strikeOut() || font.overline())
        return false; // the style draws those lines its own way
    QStyle *st = view->style();
    if (s.background.IsSet()) {
        QStyleOptionViewItem panel = option;
        panel.backgroundBrush = QBrush(toQColor(s.background));
        st->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, view);
    } else if (!panelEmpty || (option.state & QStyle::State_MouseOver) ||
               option.backgroundBrush.style() != Qt::NoBrush) {
        st->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, view);
    }
    if (text.isEmpty())
        return true;

    const Qt::Alignment align = toQtAlign(view->CellAlignmentAt(col, row));
    const QRect textRect = option.rect.adjusted(textMargin, 0, -textMargin, 0);
    QPalette::ColorGroup cg = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(option.state & QStyle::State_Active))
        cg = QPalette::Inactive;
    const QColor pen = s.fontColor.IsSet() ? toQColor(s.fontColor) : option.palette.color(cg, QPalette::Text);
    painter->setPen(pen);
    const auto placedAt = [&](int height) {
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, align, QSize(textRect.width(), height), textRect);
        return QPointF(textRect.x(), placed.top());
    };
    // Glyphs kept are drawn where a pixel is a pixel; on a scaled device (a screen of high
    // density, a print) the text is laid out and drawn as the style draws it.
    if (painter->deviceTransform().type() > QTransform::TxTranslate) {
        int height = 0;
        const std::unique_ptr<QTextLayout> drawn = layOutCellText(text, font, align, textRect.width(), &height);
        painter->save();
        painter->setClipRect(option.rect);
        drawn->draw(painter, placedAt(height));
        painter->restore();
        return true;
    }
    const Shaped *laid = shapedText(text, font, align, textRect.width());
    const QPointF at = placedAt(laid->height);
    // The ground under the text: the cell's own colour, or the view's where the style paints
    // no panel; either must be one plain colour.
    QColor ground;
    if (panelEmpty && !(option.state & QStyle::State_MouseOver) && !(option.features & QStyleOptionViewItem::Alternate)) {
        if (s.background.IsSet()) {
            ground = toQColor(s.background);
        } else if (option.backgroundBrush.style() == Qt::NoBrush && view->viewport()->autoFillBackground()) {
            const QBrush &base = view->viewport()->palette().brush(view->viewport()->backgroundRole());
            if (base.style() == Qt::SolidPattern)
                ground = base.color();
        }
    }
    if (ground.isValid() && ground.alpha() == 255 &&
        paintInk(painter, *laid, lastShapedKey, option.rect, at.toPoint(), pen, ground))
        return true;
    const bool clip = !QRectF(option.rect).contains(laid->ink.translated(at));
    if (clip) {
        painter->save();
        painter->setClipRect(option.rect);
    }
    for (const QGlyphRun &run : laid->runs)
        painter->drawGlyphRun(at, run);
    if (clip)
        painter->restore();
    return true;
}

bool GridDelegate::paintInk(QPainter *painter, const Shaped &laid, const ShapedKey &key, const QRect &cell, QPoint at,
                            const QColor &pen, const QColor &ground) const
{
    // Only where a copy of the pixels is what drawing the glyphs would give: a picture of a
    // known format, moved by whole pixels, painted over opaquely.
    QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || pen.alpha() != 255)
        return false;
    const QTransform &t = painter->deviceTransform();
    if (t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    const QImage::Format format = static_cast<const QImage *>(engine->paintDevice())->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRect area = laid.ink.translated(at).toAlignedRect() & cell;
    if (area.isEmpty())
        return true; // nothing of the text falls in the cell
    const InkKey inkKey{key, pen.rgba(), ground.rgba(), int(format), at - cell.topLeft(), cell.size()};
    const Ink *ink = inks.object(inkKey);
    if (!ink) {
        auto *made = new Ink;
        made->at = area.topLeft() - cell.topLeft();
        made->pixels = QImage(area.size(), format);
        made->pixels.fill(ground);
        {
            QPainter p(&made->pixels);
            p.setPen(pen);
            const QPointF from = at - area.topLeft();
            for (const QGlyphRun &run : laid.runs)
                p.drawGlyphRun(from, run);
        }
        const int kilobytes = int(std::max<qsizetype>(1, made->pixels.sizeInBytes() / 1024));
        if (!inks.insert(inkKey, made, kilobytes))
            return false;
        ink = inks.object(inkKey);
        if (!ink)
            return false;
    }
    painter->drawImage(cell.topLeft() + ink->at, ink->pixels);
    return true;
}

void GridDelegate::paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int col = index.column();
    const int row = view->gridRowOf(index.row());
    const TStringGridPlus &g = view->Grid();
    QStyle *st = view->style();
    if (g.HasButton(col, row)) {
        QStyleOptionViewItem bg = option;
        initStyleOption(&bg, index);
        bg.text.clear();
        st->drawControl(QStyle::CE_ItemViewItem, &bg, painter, view);
        QStyleOptionButton b;
        b.rect = option.rect.adjusted(2, 2, -2, -2);
        b.text = g.ButtonCaption(col, row);
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (pressedCol == col && pressedRow == row)
            b.state |= QStyle::State_Sunken;
        b.palette = option.palette;
        b.fontMetrics = option.fontMetrics;
        st->drawControl(QStyle::CE_PushButton, &b, painter, view);
        return;
    }
    if (g.HasCheckBox(col, row)) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        st->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        const int w = st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
        const int h = st->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view);
        QStyleOptionButton cb;
        cb.palette = option.palette;
        const int x = text.isEmpty() ? option.rect.center().x() - w / 2 : option.rect.left() + 4;
        cb.rect = QRect(x, option.rect.center().y() - h / 2, w, h);
        cb.state = QStyle::State_Enabled | (g.CheckBoxState(col, row) ? QStyle::State_On : QStyle::State_Off);
        if (!view->CanEditCell(col, row))
            cb.state &= ~QStyle::State_Enabled;
        st->drawPrimitive(QStyle::PE_IndicatorCheckBox, &cb, painter, view);
        if (!text.isEmpty()) {
            painter->save();
            painter->setPen(opt.palette.color(QPalette::Text));
            painter->drawText(option.rect.adjusted(w + 8, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            painter->restore();
        }
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    const int col = index.column();
    const int row = view->gridRowOf(index.row());
    const TStringGridPlus &g = view->Grid();
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                       event->type() == QEvent::MouseButtonDblClick;
    if (g.HasButton(col, row) && mouse) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            pressedCol = col;
            pressedRow = row;
            view->viewport()->update(option.rect);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const bool hit = pressedCol == col && pressedRow == row && option.rect.contains(me->position().toPoint());
            pressedCol = pressedRow = -1;
            view->viewport()->update(option.rect);
            if (hit)
                emit view->buttonClicked(col, row);
        }
        return true;
    }
    if (g.HasCheckBox(col, row)) {
        if (mouse) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton &&
                option.rect.contains(me->position().toPoint()))
                view->toggleCheck(col, row);
            return event->type() != QEvent::MouseButtonPress;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            view->toggleCheck(col, row);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ======================================================================================
// TStringGridView

TStringGridView::TStringGridView(QWidget *parent, TStringGridPlus *external) : QTableView(parent)
{
    grid = external ? external : new TStringGridPlus(this);
    clickEdit = new QTimer(this);
    clickEdit->setSingleShot(true);
    connect(clickEdit, &QTimer::timeout, this, [this] {
        if (!editing || state() == EditingState || !currentIndex().isValid())
            return;
        if (edit(currentIndex(), AllEditTriggers, nullptr) && state() == EditingState)
            delegate->DropList(); // a click on a drop-down cell shows its list at once
    });
    rowHeight = std::max(22, fontMetrics().height() + 8);
    header = new GridHeaderView(this);
    setHorizontalHeader(header);
    // A click on a caption never selects the column.
    disconnect(header, &QHeaderView::sectionPressed, this, &QTableView::selectColumn);
    disconnect(header, SIGNAL(sectionEntered(int)), this, nullptr);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(4);
    adapter = new GridItemModel(this);
    setModel(adapter);
    delegate = new GridDelegate(this);
    setItemDelegate(delegate);
    footer = new GridFooterBar(this);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setShowGrid(false);
    SetEditing(false);
    SetColumnSizing(true);
    SetColumnMoving(false);

    connect(header, &QHeaderView::sectionClicked, this, &TStringGridView::headerClicked);
    connect(header, &QHeaderView::sectionMoved, this, &TStringGridView::headerMoved);
    connect(header, &QHeaderView::sectionResized, this, &TStringGridView::headerResized);
    connect(header, &QHeaderView::sectionDoubleClicked, this, [this](int logical) {
        int bc = logical;
        int br = header->LastClickedRow();
        grid->IsCoveredCell(logical, header->LastClickedRow(), &bc, &br);
        emit cellDblClicked(bc, br);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionResized, footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, footer, qOverload<>(&QWidget::update));
    connect(grid, &TStringGridPlus::colWidthChanged, this, &TStringGridView::applyWidth);
    connect(grid, &TStringGridPlus::columnOrderChanged, this, &TStringGridView::applyOrder);
    connect(grid, &TStringGridPlus::footerChanged, this, &TStringGridView::placeFooter);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (adapter->IsSpacerRow(i.row()))
            return;
        const int row = gridRowOf(i.row());
        if (i.column() == tickColumn && grid->HasCheckBox(tickColumn, row))
            return; // the box's: its first click toggled it
        emit cellDblClicked(i.column(), row);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &cur) {
        if (cur.isValid() && !adapter->IsSpacerRow(cur.row()))
            emit currentCellChanged(cur.column(), gridRowOf(cur.row()));
    });
    applyColumns();
}

TStringGridView::~TStringGridView()
{
    // The cell model may outlive the widget; its signals must not reach the parts.
    if (grid->parent() != this)
        disconnect(grid, nullptr, adapter, nullptr);
}

TGridColor TStringGridView::ReadOnlyColor() { return TGridColor::FromBgr(0xEDECE9); }
TGridColor TStringGridView::DefaultFooterColor() { return TGridColor::Rgb(0xF2, 0xF2, 0xF2); }

int TStringGridView::gridRowOf(int viewRow) const { return viewRow + grid->FirstDataRow(); }
int TStringGridView::viewRowOf(int gridRow) const { return gridRow - grid->FirstDataRow(); }

void TStringGridView::SetEditing(bool on)
{
    editing = on;
    // A click on the selected cell is the view's own (clickEdit), not the item view's: the
    // item view would refuse a key typed while it waits out a double click.
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    if (!on)
        clickEdit->stop();
    viewport()->update();
}

void TStringGridView::SetRowSelect(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TStringGridView::SetTickColumn(int col)
{
    tickColumn = col;
    SetEditing(true);
}

void TStringGridView::SetColumnSizing(bool on)
{
    header->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TStringGridView::SetColumnMoving(bool on) { header->setSectionsMovable(on); }

void TStringGridView::SetSortOnClick(bool on)
{
    sortOnClick = on;
    header->setSortIndicatorShown(on);
    if (on && grid->SortColumn() >= 0)
        header->setSortIndicator(grid->SortColumn(), grid->SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TStringGridView::SetLayoutRules(bool on)
{
    layoutRules = on;
    viewport()->update();
}

TGridAlign TStringGridView::CellAlignmentAt(int col, int row) const
{
    TGridAlign a = TGridAlign::Default;
    if (row < grid->FirstDataRow()) {
        a = TGridAlign::Center;
    } else {
        const TCols *c = grid->Cols(col);
        if (layoutRules && col > 0 && c && c->FromLayout())
            a = GridAlignFromCode(c->falign);
        if (grid->ColAlignment(col) != TGridAlign::Default)
            a = grid->ColAlignment(col);
    }
    if (grid->CellAlignment(col, row) != TGridAlign::Default)
        a = grid->CellAlignment(col, row);
    if (OnGetAlignment)
        OnGetAlignment(col, row, a);
    return a;
}

bool TStringGridView::CanEditCell(int col, int row) const
{
    if (!editing || col <= 0 || col >= grid->ColCount() || row < grid->FirstDataRow() || row > grid->LastDataRow())
        return false;
    bool can = !grid->CellReadOnly(col, row) && !grid->IsCoveredCell(col, row);
    if (tickColumn >= 0 && col != tickColumn)
        can = false; // a list picked by its boxes: the boxes alone
    const TCols *c = grid->Cols(col);
    if (can && layoutRules && c && c->FromLayout() && c->FReadOnly == 0)
        can = false;
    if (OnCanEditCell)
        OnCanEditCell(col, row, can);
    return can;
}

TGridCellStyle TStringGridView::CellStyleAt(int col, int row) const
{
    TGridCellStyle s;
    const bool data = row >= grid->FirstDataRow() && row <= grid->LastDataRow();
    if (row == grid->FooterRow())
        s.background = grid->FooterColor().IsSet() ? grid->FooterColor() : DefaultFooterColor();
    if (data && col == 0)
        s.background = fromQColor(palette().color(QPalette::Button));
    const TCols *c = grid->Cols(col);
    if (data && layoutRules && col > 0 && c && c->FromLayout() && c->FReadOnly == 0)
        s.background = ReadOnlyColor();
    if (grid->RowColor(row).IsSet())
        s.background = grid->RowColor(row);
    if (grid->CellColor(col, row).IsSet())
        s.background = grid->CellColor(col, row);
    s.fontColor = grid->CellFontColor(col, row);
    s.font = grid->CellFont(col, row);
    if (OnGetCellColor)
        OnGetCellColor(col, row, s);
    return s;
}

TGridEditor TStringGridView::EditorTypeAt(int col, int row) const
{
    if (grid->HasCheckBox(col, row) || grid->HasButton(col, row))
        return TGridEditor::None;
    TGridEditor e = TGridEditor::Normal;
    const TCols *c = grid->Cols(col);
    if (layoutRules && col > 0 && c)
        e = LayoutEditor(*c);
    if (OnGetEditorType)
        OnGetEditorType(col, row, e);
    return e;
}

void TStringGridView::AutoSizeColumns()
{
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const QFontMetrics plain(font()); // made once: a report may have a hundred thousand rows
    // Texts in the grid's own font are measured once (names and units repeat down a column,
    // and a run again shows mostly the same texts); the kept widths are let go when the font
    // changes or when they grow many.
    if (fitFont != font() || fitWidths.size() > kFitKept) {
        fitWidths.clear();
        fitFont = font();
    }
    // The header rows, the first screenful of data rows and the footer: the rows further down
    // are never measured (a report may have hundreds of thousands).
    QList<int> rows;
    const int screenful = std::max(kFitRows, viewport()->height() / std::max(1, rowHeight) + 1);
    const int lastMeasured = std::min(grid->LastDataRow(), grid->FirstDataRow() + screenful - 1);
    for (int r = 0; r <= lastMeasured; ++r)
        rows << r;
    for (int r = std::max(lastMeasured + 1, grid->LastDataRow() + 1); r < grid->RowCount(); ++r)
        rows << r;
    for (int c = 0; c < grid->ColCount(); ++c) {
        int w = 0;
        for (int r : std::as_const(rows)) {
            int cs = 1;
            grid->CellSpan(c, r, &cs, nullptr);
            if (cs > 1 || grid->IsCoveredCell(c, r))
                continue;
            const TGridFont f = grid->CellFont(c, r);
            const QString text = grid->Cells(c, r);
            int cell = 0;
            if (f.IsSet()) {
                cell = QFontMetrics(toQFont(font(), f)).horizontalAdvance(text);
            } else {
                auto it = fitWidths.constFind(text);
                if (it == fitWidths.cend())
                    it = fitWidths.insert(text, plain.horizontalAdvance(text));
                cell = it.value();
            }
            const QFontMetrics fm = f.IsSet() ? QFontMetrics(toQFont(font(), f)) : plain;
            if (grid->HasButton(c, r))
                cell = std::max(cell, fm.horizontalAdvance(grid->ButtonCaption(c, r)) + 16);
            if (grid->HasCheckBox(c, r))
                cell += indicator + 6;
            w = std::max(w, cell);
        }
        grid->SetColWidth(c, std::max(w + 12, 20));
    }
}

int TStringGridView::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

int TStringGridView::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() && !adapter->IsSpacerRow(i.row()) ? gridRowOf(i.row()) : -1;
}

void TStringGridView::SetCurrentCell(int col, int row)
{
    const QModelIndex i = adapter->index(viewRowOf(row), col);
    if (i.isValid() && !adapter->IsSpacerRow(i.row()))
        setCurrentIndex(i);
}

int TStringGridView::SelectionTop() const
{
    int top = INT_MAX;
    for (const QModelIndex &i : selectionModel()->selectedIndexes())
        if (!adapter->IsSpacerRow(i.row()))
            top = std::min(top, gridRowOf(i.row()));
    return top == INT_MAX ? Row() : top;
}

int TStringGridView::SelectionBottom() const
{
    int bottom = -1;
    for (const QModelIndex &i : selectionModel()->selectedIndexes())
        if (!adapter->IsSpacerRow(i.row()))
            bottom = std::max(bottom, gridRowOf(i.row()));
    return bottom < 0 ? Row() : bottom;
}

void TStringGridView::SelectRows(int top, int bottom)
{
    const int t = viewRowOf(std::max(top, grid->FirstDataRow()));
    const int b = viewRowOf(std::min(bottom, grid->LastDataRow()));
    if (t > b || t < 0)
        return;
    const int col = std::max(0, Col());
    selectionModel()->setCurrentIndex(adapter->index(t, col), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(adapter->index(t, 0), adapter->index(b, grid->ColCount() - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

QWidget *TStringGridView::CurrentEditor() const
{
    return state() == QAbstractItemView::EditingState ? delegate->OpenEditor() : nullptr;
}

bool TStringGridView::EditCell(int col, int row)
{
    if (!CanEditCell(col, row) || EditorTypeAt(col, row) == TGridEditor::None)
        return false;
    const QModelIndex i = adapter->index(viewRowOf(row), col);
    setCurrentIndex(i);
    edit(i);
    return delegate->OpenEditor() != nullptr;
}

bool TStringGridView::CommitEditor()
{
    // A date cell whose text names no date stays open with it said: nothing is stored; nor
    // is a cell the key or click under way closed on such a text.
    if (TDateBox::Refused(this))
        return false;
    QWidget *e = delegate->OpenEditor();
    if (!e || state() != QAbstractItemView::EditingState)
        return true;
    if (e->property(kEditorKind).toInt() == int(TGridEditor::DateEdit) && !static_cast<TDateBox *>(e)->TakeDate().isValid())
        return false;
    commitData(e);
    closeEditor(e, QAbstractItemDelegate::NoHint);
    return true;
}

bool TStringGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool typing =
        trigger == AnyKeyPressed && event &&
        ((event->type() == QEvent::KeyPress && (!static_cast<QKeyEvent *>(event)->text().isEmpty() ||
                                                static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))) ||
         (event->type() == QEvent::InputMethod && !static_cast<QInputMethodEvent *>(event)->commitString().isEmpty()));
    const bool wasEditing = state() == EditingState;
    replacing = typing && !wasEditing;
    const bool opened = QTableView::edit(index, trigger, event);
    replacing = false;
    if (!opened || wasEditing || state() != EditingState)
        return opened;
    QWidget *e = delegate->OpenEditor();
    QLineEdit *line = qobject_cast<QLineEdit *>(e);
    if (auto *cb = qobject_cast<QComboBox *>(e))
        line = cb->lineEdit();
    if (!line)
        return opened;
    if (typing) {
        // An input-method text is not passed on to a new editor: it is put in here.
        if (event->type() == QEvent::InputMethod && line->text().isEmpty())
            line->insert(static_cast<QInputMethodEvent *>(event)->commitString());
    } else if (trigger == EditKeyPressed || trigger == DoubleClicked) {
        line->deselect(); // F2, Enter, a double click: the text edited in place
        line->end(false);
    } else {
        line->selectAll(); // a click, Tab on to the cell: what is typed replaces the text
    }
    return opened;
}

void TStringGridView::mousePressEvent(QMouseEvent *event)
{
    clickEdit->stop();
    const bool plain = editing && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    QTableView::mousePressEvent(event); // ends the edit of another cell and makes this one current
    const QModelIndex at = indexAt(event->position().toPoint());
    pressedOnCell = plain && state() != EditingState && at.isValid() && at == currentIndex();
}

void TStringGridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (pressedOnCell && indexAt(event->position().toPoint()) == currentIndex())
        clickEdit->start(QApplication::doubleClickInterval());
    pressedOnCell = false;
}

void TStringGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    clickEdit->stop();
    QTableView::mouseDoubleClickEvent(event);
}

void TStringGridView::keyPressEvent(QKeyEvent *event)
{
    clickEdit->stop(); // a key typed before a click's editor opens is the typing
    // Space on a row of a list picked by its boxes toggles the row's box.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && tickColumn >= 0 &&
        state() != EditingState && currentIndex().isValid() && grid->HasCheckBox(tickColumn, Row())) {
        toggleCheck(tickColumn, Row());
        return;
    }
    // Enter on a cell not being edited opens its editor in place (when it can be edited).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState &&
        event->modifiers() == Qt::NoModifier && editing && currentIndex().isValid() &&
        edit(currentIndex(), EditKeyPressed, event))
        return;
    // Ctrl+V on a cell not being edited types the clipboard's text into it.
    if (event->matches(QKeySequence::Paste) && state() != EditingState && editing && currentIndex().isValid() &&
        CanEditCell(Col(), Row())) {
        QString text;
        if (clipboardCellText(text))
            edit(currentIndex(), AnyKeyPressed, event);
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TStringGridView::CommitCellEdit(int col, int row, const QString &text)
{
    try {
        return grid->CommitEdit(col, row, text);
    } catch (const std::exception &e) {
        grid->CancelEdit();
        MessageError(ErrorText(e));
        return false;
    }
}

void TStringGridView::toggleCheck(int col, int row)
{
    if (!CanEditCell(col, row))
        return;
    const bool now = !grid->CheckBoxState(col, row);
    grid->SetCheckBoxState(col, row, now);
    emit checkBoxClicked(col, row, now);
}

void TStringGridView::applyWidth(int col)
{
    if (col < 0 || col >= adapter->columnCount())
        return;
    syncing = true;
    const int w = grid->ColWidth(col);
    if (isColumnHidden(col) != (w <= 0))
        setColumnHidden(col, w <= 0);
    if (w > 0)
        setColumnWidth(col, w);
    syncing = false;
    footer->Refresh();
}

void TStringGridView::applyOrder()
{
    syncing = true;
    const QList<int> order = grid->ColumnOrder();
    for (int v = 0; v < order.size() && v < header->count(); ++v) {
        const int from = header->visualIndex(order.at(v));
        if (from != v && from >= 0)
            header->moveSection(from, v);
    }
    syncing = false;
    footer->Refresh();
}

void TStringGridView::applySpans()
{
    clearSpans();
    if (!grid->HasMergedCells())
        return;
    for (const TStringGridPlus::Span &b : grid->MergedBlocks()) {
        if (b.row < grid->FirstDataRow() || b.row > grid->LastDataRow())
            continue;
        const int rs = std::min(b.rowSpan, grid->LastDataRow() - b.row + 1);
        if (b.colSpan > 1 || rs > 1)
            setSpan(viewRowOf(b.row), b.col, rs, b.colSpan);
    }
}

void TStringGridView::applyColumns()
{
    holdParts(); // the header and scroll bars repainted at the end where they look different
    for (int c = 0; c < grid->ColCount(); ++c)
        applyWidth(c);
    applyOrder();
    applySpans();
    if (sortOnClick) {
        if (grid->SortColumn() >= 0)
            header->setSortIndicator(grid->SortColumn(),
                                     grid->SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
        else
            header->setSortIndicator(-1, Qt::AscendingOrder);
    }
    updateGeometries();
    placeFooter();
    releaseParts();
}

void TStringGridView::widenForFooter()
{
    const int fr = grid->FooterRow();
    if (fr < 0 || !grid->FooterVisible() || widening)
        return;
    int room = viewport()->width() - header->length();
    if (room <= 0)
        return;
    widening = true;
    for (int v = 0; v < header->count() && room > 0; ++v) {
        const int c = header->logicalIndex(v);
        if (c < 0 || header->isSectionHidden(c) || grid->IsCoveredCell(c, fr))
            continue;
        int span = 1;
        grid->CellSpan(c, fr, &span, nullptr);
        const QString text = grid->Cells(c, fr);
        if (span > 1 || text.isEmpty())
            continue;
        const TGridCellStyle s = CellStyleAt(c, fr);
        const QFontMetrics fm(s.font.IsSet() ? toQFont(footer->font(), s.font) : footer->font());
        const int need = fm.horizontalAdvance(text) + 10 - header->sectionSize(c);
        if (need <= 0)
            continue;
        const int grow = std::min(need, room);
        grid->SetColWidth(c, header->sectionSize(c) + grow);
        room -= grow;
    }
    widening = false;
}

void TStringGridView::placeFooter()
{
    const bool show = grid->FooterVisible();
    if (show) {
        widenForFooter();
        const int spacer = adapter->rowCount() - 1;
        if (spacer >= 0 && verticalHeader()->sectionSize(spacer) != rowHeight + 2)
            verticalHeader()->resizeSection(spacer, rowHeight + 2);
        const QRect vp = viewport()->geometry();
        footer->setGeometry(vp.left(), vp.bottom() - rowHeight + 1, vp.width(), rowHeight);
        // Over the viewport and whatever else covers it; raised only then, since a raise
        // repaints the bar (and would put it above the scroll bars, which the scroll area
        // raises again, repainting them, at each layout).
        const QObjectList &siblings = children();
        bool covered = false;
        for (qsizetype i = siblings.indexOf(footer) + 1; i < siblings.size() && !covered; ++i) {
            const auto *w = qobject_cast<const QWidget *>(siblings.at(i));
            covered = w && !w->isHidden() && w->geometry().intersects(footer->geometry());
        }
        if (covered)
            footer->raise();
    }
    footer->setVisible(show);
    footer->Refresh();
}

TStringGridView::BarLook TStringGridView::barLook(const QScrollBar *b)
{
    BarLook l;
    l.minimum = b->minimum();
    l.maximum = b->maximum();
    l.value = b->value();
    l.slider = b->sliderPosition();
    l.page = b->pageStep();
    l.single = b->singleStep();
    l.enabled = b->isEnabled();
    l.visible = b->isVisible();
    l.place = b->geometry();
    if (const QWidget *box = b->parentWidget()) {
        l.box = box->geometry();
        l.boxVisible = box->isVisible();
    }
    return l;
}

void TStringGridView::holdParts(bool refill)
{
    if (partHolds++ > 0)
        return;
    header->Hold();
    // A refill repaints every cell in the end; held meanwhile, the cells' place is repainted
    // as it is at the end, not where a scroll bar hidden for a moment let it grow.
    heldCells = refill && holdWidget(viewport());
    heldSize = size();
    // The view's own frame too: a scroll bar hidden for a moment (the grid emptied before
    // it is filled) would repaint the place where it was.
    if (holdWidget(this))
        heldBars << this;
    QScrollBar *const bars[] = {verticalScrollBar(), horizontalScrollBar()};
    for (int i = 0; i < 2; ++i) {
        heldLooks[i] = barLook(bars[i]);
        for (QWidget *w : {static_cast<QWidget *>(bars[i]), bars[i]->parentWidget()})
            if (w && w != this && holdWidget(w))
                heldBars << w;
    }
}

void TStringGridView::releaseParts()
{
    if (partHolds == 0)
        return;
    if (partHolds == 1 && !releasing) {
        // The layout the changes asked for is done now, still held, so that what is
        // compared is how the parts will look (the event loop would do it next). After a
        // refill that includes what the scroll area left for later: showing or hiding its
        // scroll bars for their new ranges and laying them out, which raises their boxes.
        releasing = true;
        executeDelayedItemsLayout();
        if (heldCells) {
            for (int round = 0; round < 2; ++round) {
                QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
                QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
                executeDelayedItemsLayout();
            }
        }
        releasing = false;
    }
    if (--partHolds > 0)
        return;
    QScrollBar *const bars[] = {verticalScrollBar(), horizontalScrollBar()};
    const bool barsSame[2] = {barLook(bars[0]) == heldLooks[0], barLook(bars[1]) == heldLooks[1]};
    for (const QPointer<QWidget> &w : std::as_const(heldBars)) {
        if (!w)
            continue;
        bool same = size() == heldSize;
        for (int i = 0; i < 2; ++i)
            if (w == bars[i] || w == bars[i]->parentWidget())
                same = barsSame[i];
        releaseWidget(w, same);
    }
    heldBars.clear();
    if (heldCells) {
        heldCells = false;
        viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
        viewport()->update();
    }
    header->Release();
}

TStringGridView::RefillHold::RefillHold(TStringGridView *v) : view(v)
{
    if (view)
        view->holdParts(true);
}

TStringGridView::RefillHold::~RefillHold()
{
    if (view)
        view->releaseParts();
}

void TStringGridView::updateGeometries()
{
    // Laying out the view sets its scroll bars' steps and raises the boxes around them
    // (one above the other, in turn), which repaints them even when nothing changes (a
    // search shows as many rows as the one before): they are repainted only when they look
    // different afterwards.
    holdParts();
    QTableView::updateGeometries();
    releaseParts();
    if (footer)
        placeFooter();
}

void TStringGridView::paintEvent(QPaintEvent *event)
{
    delegate->BeginPaint();
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    delegate->EndPaint(&painter);
}

bool TStringGridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *he = static_cast<QHelpEvent *>(event);
        const QModelIndex i = indexAt(he->pos());
        const QString tip = i.isValid() ? adapter->data(i, Qt::ToolTipRole).toString() : QString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void TStringGridView::headerClicked(int logical)
{
    if (!sortOnClick || logical < 0)
        return;
    const bool ascending = !(grid->SortColumn() == logical && grid->SortAscending());
    if (!CommitEditor())
        return;
    grid->SortByColumn(logical, ascending);
    header->setSortIndicator(logical, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TStringGridView::headerMoved(int, int oldVisual, int newVisual)
{
    if (syncing)
        return;
    syncing = true;
    // Column 0 stays first: a move to or from its place is undone.
    if (header->logicalIndex(0) != 0)
        header->moveSection(newVisual, oldVisual);
    QList<int> order;
    for (int v = 0; v < header->count(); ++v)
        order << header->logicalIndex(v);
    grid->SetColumnOrder(order);
    syncing = false;
}

void TStringGridView::headerResized(int logical, int, int newSize)
{
    if (syncing || newSize <= 0)
        return;
    syncing = true;
    grid->SetColWidth(logical, newSize);
    syncing = false;
}

} // namespace norix
