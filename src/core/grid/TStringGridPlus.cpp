/*
 * Holds the texts, attributes, column data and edit state of a grid and signals each kind of
 * change to its views. A row keeps its texts in one CellRun, a single block with a table of places
 * followed by the characters, and a change that does not fit its old room rebuilds the block.
 * Attributes lie apart, in a list sorted by column that exists only for rows that need it. Public
 * setters check their ranges and then work on the rows between a pair of signals, which stay
 * silent between BeginUpdate and EndUpdate, where one reset covers everything. The footer, when
 * visible, is the last row.
 */
#include "core/grid/TStringGridPlus.h"
#include "core/uniFunctionNumbers.h"
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <new>
#include <numeric>
#include <type_traits>

namespace norix {

namespace {

std::optional<double> cellNumber(QStringView text) { return TryCellNumber(text); }

} // namespace

// ---- the texts of a row -----------------------------------------------------------------

namespace {

// True when every character is a Latin-1 one: the text is kept a byte a character.
bool latin1(QStringView text)
{
    // The bits of all characters are gathered in one pass, so one character of 0x100 or above
    // shows in the result: "é" (0xE9) stays narrow, "中" (0x4E2D) makes the text wide. An empty
    // text counts as narrow.
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    return any < 0x100;
}

// The characters of a Latin-1 text (given as bytes, or as UTF-16) written a byte each.
char *putLatin1(char *out, const void *chars, qsizetype size, bool utf16)
{
    if (!utf16) {
        // An empty piece may carry a null pointer, which memcpy must not be given even for no
        // bytes.
        if (size > 0)
            std::memcpy(out, chars, size_t(size));
        return out + size;
    }
    // Only the low byte of each character is kept, so the caller must have found the text to be
    // Latin-1 first.
    const auto *in = static_cast<const char16_t *>(chars);
    for (qsizetype k = 0; k < size; ++k)
        *out++ = char(uchar(in[k]));
    return out;
}

} // namespace

void TStringGridPlus::CellRun::release()
{
    // The number of cells is left alone: a run without a block still has its n cells, and each
    // reads as a null text.
    std::free(block);
    block = nullptr;
}

void TStringGridPlus::CellRun::allocate(qsizetype total)
{
    // The old block goes first, so a failed allocation leaves a run without a block instead of a
    // dangling pointer. The form and n must be set before the call, because the size of the table
    // of places in front of the texts follows from them.
    release();
    block = std::malloc(endBytes() + size_t(total));
    if (!block)
        throw std::bad_alloc();
}

TStringGridPlus::CellRun::Place TStringGridPlus::CellRun::place(int c) const
{
    // Without a block each cell is a null text of no size. The column is not checked here, so
    // callers pass one from 0 to n - 1.
    if (!block)
        return {};
    if (form() == Form::Lengths) {
        // The lengths before it, a wide text from an even byte.
        const auto *lengths = static_cast<const quint8 *>(block);
        // Only sizes are stored in this form, so the start is summed up from the first cell. With
        // "abc" (3 bytes) and then "中" (2 bytes, wide), the second text would start at 3, is moved
        // to the even byte 4 and ends at 6.
        qsizetype at = 0;
        for (int k = 0; k <= c; ++k) {
            const quint8 v = lengths[k];
            if (v & kWideText8)
                at = (at + 1) & ~qsizetype(1);
            if (k == c)
                return {at, qsizetype(v & kLengthMax), (v & kWideText8) != 0, (v & kNotNull8) != 0};
            at += v & kLengthMax;
        }
        return {};
    }
    // Gives the end of cell k with its flags in the two top bits, whichever form is stored. The
    // 16-bit form keeps its flags in bits 14 and 15, which are moved up to bits 30 and 31, and
    // leaves 14 bits for the end, at most 16383.
    const auto endOf = [this](int k) -> quint32 {
        if (k < 0)
            return 0;
        if (form() == Form::Ends32)
            return static_cast<const quint32 *>(block)[k];
        const quint16 v = static_cast<const quint16 *>(block)[k];
        return quint32(v & 0xC000u) << 16 | quint32(v & 0x3FFFu);
    };
    const quint32 m = endOf(c);
    // A text starts where the one before it ends, so cell 0 starts at 0. A wide text skips the
    // padding byte that build puts in front of it; without the same rounding here its characters
    // would be read one byte off.
    qsizetype start = qsizetype(endOf(c - 1) & ~kFlags);
    if (m & kWideText)
        start = (start + 1) & ~qsizetype(1);
    return {start, qsizetype(m & ~kFlags) - start, (m & kWideText) != 0, (m & kNotNull) != 0};
}

void TStringGridPlus::CellRun::setPlace(int c, qsizetype end, qsizetype size, bool wideText, bool notNull)
{
    // The Lengths form stores the text's size and the other two its end, so the caller passes
    // both. Nothing checks that the value fits: the form must have been picked by formFor for the
    // longest text and the total of this run.
    switch (form()) {
    case Form::Lengths:
        static_cast<quint8 *>(block)[c] = quint8(size | (wideText ? kWideText8 : 0) | (notNull ? kNotNull8 : 0));
        break;
    case Form::Ends16:
        static_cast<quint16 *>(block)[c] = quint16(end | (wideText ? 0x4000 : 0) | (notNull ? 0x8000 : 0));
        break;
    case Form::Ends32:
        static_cast<quint32 *>(block)[c] = quint32(end) | (wideText ? kWideText : 0u) | (notNull ? kNotNull : 0u);
        break;
    }
}

QAnyStringView TStringGridPlus::CellRun::view(int c) const
{
    // No text is copied: the view points into the block and is valid only until the row's texts
    // are next changed.
    const Piece p = piece(c);
    if (p.utf16)
        return QStringView(static_cast<const char16_t *>(p.chars), p.size);
    return QLatin1StringView(static_cast<const char *>(p.chars), p.size);
}

QStringView TStringGridPlus::CellRun::utf16(int c, QVarLengthArray<char16_t, 64> &spare) const
{
    // A wide text is handed out from the block itself, a narrow one is widened into spare. The
    // view therefore ends with the next call that uses the same spare, and a caller that keeps the
    // text must copy it, as SortByColumn does.
    const Piece p = piece(c);
    if (p.utf16)
        return QStringView(static_cast<const char16_t *>(p.chars), p.size);
    spare.resize(p.size);
    const auto *in = static_cast<const uchar *>(p.chars);
    for (qsizetype k = 0; k < p.size; ++k)
        spare[k] = char16_t(in[k]);
    return QStringView(spare.constData(), spare.size());
}

QString TStringGridPlus::CellRun::text(int c) const
{
    const Piece p = piece(c);
    if (p.size > 0)
        return p.utf16 ? QString(static_cast<const QChar *>(p.chars), p.size)
                       : QString::fromLatin1(static_cast<const char *>(p.chars), p.size);
    // The block stores no characters for either an empty or a null text; the flag alone tells them
    // apart.
    return p.notNull ? QStringLiteral("") : QString();
}

TStringGridPlus::CellRun::Piece TStringGridPlus::CellRun::pieceOf(const QString &text)
{
    // The piece only points at the characters, so the QString must outlive it. The last flag is
    // set for an empty text that is not null, the one case where the size does not say enough.
    return {text.constData(), text.size(), true, latin1(text), text.isEmpty() && !text.isNull()};
}

TStringGridPlus::CellRun::Piece TStringGridPlus::CellRun::piece(int c) const
{
    const Place at = place(c);
    const char *chars = block ? texts() + at.start : nullptr;
    // The stored size is in bytes and a piece's size in characters, hence the halving for a wide
    // text.
    return {chars, at.wideText ? at.size / 2 : at.size, at.wideText, !at.wideText, at.notNull};
}

TStringGridPlus::CellRun::Pieces TStringGridPlus::CellRun::pieces() const
{
    Pieces out;
    out.reserve(n);
    // The forms that store ends find any cell at once. The Lengths form would sum from the first
    // cell again for each one, so the walk below carries the position along instead.
    if (form() != Form::Lengths || !block) {
        for (int c = 0; c < n; ++c)
            out.push_back(piece(c));
        return out;
    }
    const auto *lengths = static_cast<const quint8 *>(block);
    const char *base = texts();
    qsizetype at = 0;
    for (int c = 0; c < n; ++c) {
        const quint8 v = lengths[c];
        const qsizetype size = v & kLengthMax;
        if (v & kWideText8) {
            at = (at + 1) & ~qsizetype(1);
            out.push_back({base + at, size / 2, true, false, (v & kNotNull8) != 0});
        } else {
            out.push_back({base + at, size, false, true, (v & kNotNull8) != 0});
        }
        at += size;
    }
    return out;
}

void TStringGridPlus::CellRun::build(const Pieces &cells)
{
    const int count = int(cells.size());
    // Each text's place first: a wide text starts at an even byte.
    qsizetype total = 0, longest = 0;
    // Stays false when each cell is a null text, and then the row gets no block. An empty text
    // that is not null does need one, to hold its flag.
    bool any = false;
    // This pass must pad exactly as the copying pass below, or the block comes out too small. For
    // "ab", "c" and "中" the total runs 2, 3, then 4 by padding and 6 at the end, with a longest
    // text of 2 bytes.
    for (const Piece &p : cells) {
        if (!p.narrow)
            total = (total + 1) & ~qsizetype(1);
        const qsizetype bytes = p.narrow ? p.size : p.size * 2;
        total += bytes;
        longest = std::max(longest, bytes);
        any = any || bytes > 0 || p.notNull;
    }
    // The pieces may point into this run's own block (set, resize and remove pass them so), so the
    // new block is filled completely before the old one is replaced.
    CellRun fresh;
    fresh.n = count;
    if (any) {
        fresh.setForm(formFor(longest, total));
        fresh.allocate(total);
        char *const base = fresh.texts();
        qsizetype at = 0;
        for (int c = 0; c < count; ++c) {
            const Piece &p = cells[c];
            qsizetype bytes;
            if (p.narrow) {
                bytes = putLatin1(base + at, p.chars, p.size, p.utf16) - (base + at);
            } else {
                if (at & 1)
                    base[at++] = 0;
                bytes = p.size * 2;
                if (bytes > 0)
                    std::memcpy(base + at, p.chars, size_t(bytes));
            }
            at += bytes;
            // By now the position is the end of this text, which the two forms with ends store.
            // The flag is kept for empty texts only.
            fresh.setPlace(c, at, bytes, !p.narrow, p.notNull && bytes == 0);
        }
    }
    *this = std::move(fresh);
}

void TStringGridPlus::CellRun::set(int c, const QString &text)
{
    const Piece p = pieceOf(text);
    const Place at = place(c);
    // Putting "25" over "10" needs no new block, while "9" to "10" changes the size and rebuilds
    // the row. Width must match as well as size, since two narrow characters take the same two
    // bytes as one wide one.
    if (block && p.narrow == !at.wideText && (p.narrow ? text.size() : text.size() * 2) == at.size) {
        // The same room: written over in place.
        if (p.narrow)
            putLatin1(texts() + at.start, p.chars, p.size, true);
        else
            std::memcpy(texts() + at.start, text.constData(), size_t(at.size));
        // Written again even though the place is the same, because the flag may change between a
        // null and an empty text.
        setPlace(c, at.start + at.size, at.size, at.wideText, p.notNull);
        return;
    }
    Pieces cells = pieces();
    cells[c] = p;
    build(cells);
}

void TStringGridPlus::CellRun::assign(const QStringList &texts)
{
    // Each text's form looked at once. An empty text read into a cell stays null (as
    // SetCells leaves it).
    Pieces cells(n);
    // Texts beyond the row's cells are dropped, and cells beyond the list come out null, so the
    // old texts never show through.
    for (int c = 0, given = std::min(n, int(texts.size())); c < given; ++c) {
        const QString &t = texts.at(c);
        cells[c] = {t.constData(), t.size(), true, latin1(t), false};
    }
    build(cells);
}

void TStringGridPlus::CellRun::assign(const TGridRowTexts &texts)
{
    // This holds when each column was set at most once, in rising order, and the count is the
    // row's own. A column set twice or out of turn leaves the bytes in another order than the
    // cells, and then the texts are gathered one by one further down.
    if (texts.inOrder && int(texts.cells.size()) == n) {
        // The texts lie in column order, already as the row keeps them: the row is their copy.
        const qsizetype total = qsizetype(texts.bytes.size());
        CellRun fresh;
        fresh.n = n;
        if (total > 0) {
            qsizetype longest = 0;
            for (const TGridRowTexts::Cell &cell : texts.cells)
                longest = std::max(longest, cell.size);
            fresh.setForm(formFor(longest, total));
            fresh.allocate(total);
            // A cell left unset is an empty text where it stands.
            qsizetype at = 0;
            for (int c = 0; c < n; ++c) {
                const TGridRowTexts::Cell &cell = texts.cells[size_t(c)];
                // The same rounding as in TGridRowTexts::Set, so the places worked out here match
                // where the bytes already lie.
                if (cell.wide)
                    at = (at + 1) & ~qsizetype(1);
                at += cell.size;
                fresh.setPlace(c, at, cell.size, cell.wide, false);
            }
            std::memcpy(fresh.texts(), texts.bytes.data(), size_t(total));
        }
        *this = std::move(fresh);
        return;
    }
    Pieces cells(n);
    for (int c = 0, given = std::min(n, int(texts.cells.size())); c < given; ++c) {
        const TGridRowTexts::Cell &cell = texts.cells[size_t(c)];
        const char *p = texts.bytes.data() + cell.start;
        cells[c] = cell.wide ? Piece{p, cell.size / 2, true, false, false} : Piece{p, cell.size, false, true, false};
    }
    build(cells);
}

void TStringGridPlus::CellRun::resize(int count)
{
    count = std::max(0, count);
    if (count == n)
        return;
    if (!block) {
        n = count;
        return;
    }
    // Shrinking drops the texts at the end. The block is rebuilt either way, because its table of
    // places has one entry a cell.
    Pieces cells = pieces();
    cells.resize(count); // new cells: null texts
    build(cells);
}

void TStringGridPlus::CellRun::remove(int c, int count)
{
    if (!block) {
        n -= count;
        return;
    }
    // The caller sees to it that c + count does not go past the last cell, as RemoveColumns does
    // by cutting its count.
    Pieces cells = pieces();
    cells.erase(cells.begin() + c, cells.begin() + c + count);
    build(cells);
}

void TStringGridPlus::CellRun::clear() { release(); }

// Letter case and outer spaces do not matter, and an unknown or empty type falls back to the
// Normal editor.
TGridEditor GridEditorFromType(const QString &editorType)
{
    const QString t = editorType.trimmed();
    if (t.compare(QLatin1String("edFloat"), Qt::CaseInsensitive) == 0)
        return TGridEditor::Float;
    if (t.compare(QLatin1String("edDateEdit"), Qt::CaseInsensitive) == 0)
        return TGridEditor::DateEdit;
    if (t.compare(QLatin1String("edEditBtn"), Qt::CaseInsensitive) == 0)
        return TGridEditor::EditBtn;
    if (t.compare(QLatin1String("edComboEdit"), Qt::CaseInsensitive) == 0)
        return TGridEditor::ComboEdit;
    return TGridEditor::Normal;
}

TGridEditor LayoutEditor(const TCols &c) { return c.FromLayout() ? GridEditorFromType(c.FEDITORTYPE) : TGridEditor::Normal; }

TGridAlign GridAlignFromCode(int code)
{
    switch (code) {
    case -1: return TGridAlign::Left;
    case 0: return TGridAlign::Center;
    case 1: return TGridAlign::Right;
    default: return TGridAlign::Default;
    }
}

bool TStringGridPlus::CellAttr::IsEmpty() const
{
    // Decides whether dropAttrIfEmpty may throw a record away, so a new attribute has to be tested
    // here or it would be lost. The checked state and the button caption are left out because they
    // mean nothing without their box or button.
    return !color.IsSet() && !fontColor.IsSet() && !font.IsSet() && align == TGridAlign::Default && !readOnly &&
           !hasCheck && !hasButton && colSpan == 1 && rowSpan == 1;
}

TStringGridPlus::TStringGridPlus(QObject *parent) : QObject(parent)
{
    // Columns come before rows, since makeRow gives a new row as many cells as the grid has
    // columns.
    SetColCount(5);
    SetRowCount(5);
}

TStringGridPlus::~TStringGridPlus() = default;

// ---- signalling -------------------------------------------------------------------------

void TStringGridPlus::changed(int col, int row)
{
    // During an update single changes are not signalled; the reset at its end makes the views read
    // everything again.
    if (updateDepth == 0)
        emit cellChanged(col, row);
}

void TStringGridPlus::beginReset()
{
    // Must be paired with endReset at the same update depth, or a view would get one half of the
    // pair only.
    if (updateDepth == 0)
        emit modelAboutToBeReset();
}

void TStringGridPlus::endReset()
{
    if (updateDepth == 0) {
        emit modelReset();
        emit footerChanged();
    }
}

void TStringGridPlus::beginLayout()
{
    if (updateDepth == 0)
        emit layoutAboutToBeChanged();
}

void TStringGridPlus::endLayout()
{
    if (updateDepth == 0) {
        emit layoutChanged();
        emit footerChanged();
    }
}

void TStringGridPlus::BeginUpdate()
{
    // Only the outermost call signals, so updates may be nested; the matching EndUpdate sends the
    // reset.
    if (updateDepth++ == 0)
        emit modelAboutToBeReset();
}

void TStringGridPlus::EndUpdate()
{
    // A surplus call is ignored, so the depth never goes below zero and later changes are still
    // signalled.
    if (updateDepth == 0)
        return;
    if (--updateDepth == 0) {
        emit modelReset();
        emit footerChanged();
    }
}

// ---- size -------------------------------------------------------------------------------

TStringGridPlus::Row TStringGridPlus::makeRow() const
{
    static_assert(sizeof(void *) != 8 || sizeof(Row) == 24, "a grid row's cost: keep it at 24 bytes");
    Row r;
    r.cells.resize(colCount);
    return r;
}

void TStringGridPlus::SetColCount(int count)
{
    // Column 0 always remains. It holds the row numbers (Renumber, SortByColumn), and a field is
    // never looked up in it.
    count = std::max(1, count);
    if (count == colCount)
        return;
    beginReset();
    const int old = colCount;
    colCount = count;
    for (Row &r : rows) {
        r.cells.resize(count);
        if (r.attrs && count < old) {
            // Without this the attributes of a dropped column would come back if the grid were
            // widened again.
            std::erase_if(*r.attrs, [count](const auto &a) { return a.first >= count; });
        }
    }
    records.resize(count);
    widths.resize(count);
    colAligns.resize(count);
    colFonts.resize(count);
    colTypes.resize(count);
    for (int c = old; c < count; ++c) {
        widths[c] = c == 0 ? 30 : kDefaultColWidth;
        colAligns[c] = TGridAlign::Default;
        colTypes[c] = TColType::Text;
    }
    // Remaining columns keep their display order and new ones go to the end: the order 0,3,1,2
    // becomes 0,1,2 when cut to three columns, and 0,3,1,2,4 when grown to five.
    QList<int> kept;
    for (int c : std::as_const(order))
        if (c < count)
            kept << c;
    for (int c = old; c < count; ++c)
        kept << c;
    order = kept;
    if (sortColumn >= count)
        sortColumn = -1;
    invalidateFieldIndex();
    recountSpans();
    endReset();
}

void TStringGridPlus::SetRowCount(int count)
{
    // The count takes in the header rows and the footer, and at least one row stays under the
    // header.
    count = std::max(fixedRows + 1, count);
    const int now = RowCount();
    if (count == now)
        return;
    if (count > now) {
        // Rows are added and taken away just above the footer, so it stays last. Going from 10
        // rows to 12 inserts at row 9 and moves the footer to 11; going back removes rows 9 and
        // 10.
        const int at = footerVisible ? now - 1 : now;
        insertRowsAt(at, count - now);
    } else {
        const int n = now - count;
        const int at = (footerVisible ? now - 1 : now) - n;
        removeRowsAt(at, n);
    }
}

void TStringGridPlus::SetFixedRows(int count)
{
    count = std::max(1, count);
    if (count == fixedRows)
        return;
    beginReset();
    fixedRows = count;
    // A taller header may use up the rows there are, so rows are added, in front of the footer if
    // there is one, until one stands below it.
    while (RowCount() < fixedRows + 1)
        rows.insert(rows.begin() + (footerVisible && !rows.empty() ? RowCount() - 1 : RowCount()), makeRow());
    endReset();
}

void TStringGridPlus::insertRowsAt(int row, int count)
{
    if (count <= 0)
        return;
    // Only the bounds of the grid are kept here; keeping clear of the header and the footer is up
    // to the callers.
    row = std::clamp(row, 0, RowCount());
    if (updateDepth == 0)
        emit rowsAboutToBeInserted(row, count);
    if (count == 1) {
        rows.insert(rows.begin() + row, makeRow());
    } else {
        // Several rows go in together, so the rows below are shifted once and not once for each
        // new row.
        std::vector<Row> fresh;
        fresh.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            fresh.push_back(makeRow());
        rows.insert(rows.begin() + row, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    }
    // The cell being edited moves down with its row: with row 5 in edit, two rows inserted at 3
    // make it row 7. Merged blocks need no such care, since they are stored in their own row.
    if (editRow >= row)
        editRow += count;
    if (updateDepth == 0) {
        emit rowsInserted(row, count);
        emit footerChanged();
    }
}

void TStringGridPlus::removeRowsAt(int row, int count)
{
    if (count <= 0)
        return;
    if (updateDepth == 0)
        emit rowsAboutToBeRemoved(row, count);
    // The range is not checked here; callers have already cut it to rows that exist.
    rows.erase(rows.begin() + row, rows.begin() + row + count);
    // An edit below the removed rows moves up with its row, and an edit inside them ends.
    if (editRow >= row + count)
        editRow -= count;
    else if (editRow >= row)
        editRow = editCol = -1;
    if (spanCount > 0) // removing rows of a grid without merged cells leaves it without any
        recountSpans();
    if (updateDepth == 0) {
        emit rowsRemoved(row, count);
        emit footerChanged();
    }
}

// ---- cells ------------------------------------------------------------------------------

QString TStringGridPlus::Cells(int col, int row) const
{
    if (!inside(col, row))
        return {};
    return rows[size_t(row)].cells.text(col);
}

void TStringGridPlus::SetCells(int col, int row, const QString &text)
{
    if (!inside(col, row))
        return;
    CellRun &cells = rows[size_t(row)].cells;
    // An equal text costs neither a rebuild nor a signal. Null and empty texts compare equal, so
    // writing "" to a null cell leaves it null.
    if (cells.view(col) == text)
        return;
    cells.set(col, text);
    changed(col, row);
}

QStringList TStringGridPlus::RowTexts(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const CellRun &cells = rows[size_t(row)].cells;
    QStringList out;
    out.reserve(cells.size());
    for (int c = 0; c < cells.size(); ++c)
        out << cells.text(c);
    return out;
}

void TStringGridPlus::rowTextsChanged(int row)
{
    // One signal a column, whether its text changed or not, since the whole row was replaced
    // without comparing.
    if (updateDepth == 0)
        for (int c = 0; c < colCount; ++c)
            emit cellChanged(c, row);
}

void TStringGridPlus::SetRowTexts(int row, const QStringList &texts)
{
    if (row < 0 || row >= RowCount())
        return;
    rows[size_t(row)].cells.assign(texts);
    rowTextsChanged(row);
}

void TStringGridPlus::SetRowTexts(int row, const TGridRowTexts &texts)
{
    if (row < 0 || row >= RowCount())
        return;
    rows[size_t(row)].cells.assign(texts);
    rowTextsChanged(row);
}

void TGridRowTexts::Reset(int count)
{
    // Called before each row is put together, since Set ignores a column outside the count given
    // here. With lastSet at -1 a first text in column 0 counts as in order.
    bytes.clear();
    cells.assign(size_t(std::max(0, count)), Cell());
    lastSet = -1;
    inOrder = true;
}

void TGridRowTexts::Set(int col, QStringView text)
{
    if (col < 0 || col >= int(cells.size()))
        return;
    if (latin1(text)) {
        inOrder = inOrder && col > lastSet;
        lastSet = col;
        const size_t at = bytes.size();
        cells[size_t(col)] = {qsizetype(at), text.size(), false};
        bytes.resize(at + size_t(text.size()));
        putLatin1(bytes.data() + at, text.utf16(), text.size(), true);
        return;
    }
    inOrder = inOrder && col > lastSet;
    lastSet = col;
    // A wide text must start at an even byte, as CellRun::place expects. After "No1" (3 bytes) one
    // zero is added, and "中文" lies at byte 4 with a size of 4 bytes.
    if (bytes.size() & 1)
        bytes.push_back('\0');
    const size_t at = bytes.size();
    cells[size_t(col)] = {qsizetype(at), text.size() * 2, true};
    bytes.append(reinterpret_cast<const char *>(text.utf16()), size_t(text.size()) * 2);
}

void TGridRowTexts::Set(int col, QLatin1StringView text)
{
    if (col < 0 || col >= int(cells.size()))
        return;
    inOrder = inOrder && col > lastSet;
    lastSet = col;
    // The characters are already a byte each, so they need neither a look at their width nor
    // padding.
    cells[size_t(col)] = {qsizetype(bytes.size()), text.size(), false};
    bytes.append(text.data(), size_t(text.size()));
}

int TStringGridPlus::ColumnOfField(const QString &fieldName) const
{
    // The result 0 means "no such field", which works because the index starts at column 1. The
    // index is built at the first look-up after SetCols, SetColCount or RemoveColumns made it
    // invalid.
    const QString key = fieldName.trimmed().toUpper();
    if (key.isEmpty())
        return 0;
    if (!fieldIndexValid) {
        fieldIndex.clear();
        for (int c = 1; c < colCount; ++c) {
            const TCols *rec = records[size_t(c)].get();
            if (!rec || rec->ffieldname.isEmpty())
                continue;
            const QString k = rec->ffieldname.toUpper();
            // When two columns carry the same field, the first one keeps it.
            if (!fieldIndex.contains(k))
                fieldIndex.insert(k, c);
        }
        fieldIndexValid = true;
    }
    return fieldIndex.value(key, 0);
}

QString TStringGridPlus::CellByField(const QString &fieldName, int row) const
{
    const int c = ColumnOfField(fieldName);
    return c > 0 ? Cells(c, row) : QString();
}

bool TStringGridPlus::SetCellByField(const QString &fieldName, int row, const QString &text)
{
    const int c = ColumnOfField(fieldName);
    if (c <= 0 || !inside(c, row))
        return false;
    SetCells(c, row, text);
    return true;
}

// ---- records, widths, order -------------------------------------------------------------

TCols *TStringGridPlus::Cols(int col) const
{
    if (col < 0 || col >= colCount)
        return nullptr;
    // The grid keeps ownership; the pointer ends when SetCols replaces the record or its column is
    // removed.
    return records[size_t(col)].get();
}

void TStringGridPlus::SetCols(int col, std::unique_ptr<TCols> record)
{
    if (col < 0 || col >= colCount)
        return;
    records[size_t(col)] = std::move(record);
    invalidateFieldIndex();
    // Signalled for row 0, the header cell of the column.
    changed(col, 0);
}

int TStringGridPlus::ColWidth(int col) const
{
    if (col < 0 || col >= colCount)
        return 0;
    return widths.at(col);
}

void TStringGridPlus::SetColType(int col, TColType type)
{
    if (col >= 0 && col < colCount)
        colTypes[col] = type;
}

TColType TStringGridPlus::ColType(int col) const { return col >= 0 && col < colCount ? colTypes.at(col) : TColType::Text; }

void TStringGridPlus::SetHeaderRow(const QStringList &captions, const QList<int> &widths)
{
    SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        colTypes[c] = TColType::Text;
        SetCells(c, 0, captions.at(c));
        // Columns for which no width is given keep the one they have.
        if (c < widths.size())
            SetColWidth(c, widths.at(c));
    }
}

void TStringGridPlus::SetColWidth(int col, int width)
{
    if (col < 0 || col >= colCount)
        return;
    width = std::max(0, width);
    if (widths.at(col) == width)
        return;
    widths[col] = width;
    if (updateDepth == 0)
        emit colWidthChanged(col);
}

void TStringGridPlus::MoveColumn(int fromPosition, int toPosition)
{
    // Both arguments are places on screen, not column numbers, and place 0 stays with column 0.
    // Only the order changes, no cell moves: with the order 0,1,2,3 a move from 1 to 3 gives
    // 0,2,3,1.
    if (fromPosition < 1 || toPosition < 1 || fromPosition >= colCount || toPosition >= colCount ||
        fromPosition == toPosition)
        return;
    order.move(fromPosition, toPosition);
    if (updateDepth == 0)
        emit columnOrderChanged();
}

void TStringGridPlus::SetColumnOrder(const QList<int> &columns)
{
    if (columns.size() != colCount || columns.value(0) != 0 || columns == order)
        return;
    // Only a list that names each column once is taken. For three columns, 0,2,2 sorts to itself
    // and fails at index 1; a lost or doubled column would otherwise leave the display order
    // broken.
    QList<int> sorted = columns;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < colCount; ++i)
        if (sorted[i] != i)
            return;
    order = columns;
    if (updateDepth == 0)
        emit columnOrderChanged();
}

int TStringGridPlus::ColumnPosition(int col) const { return order.indexOf(col); }

void TStringGridPlus::RemoveColumns(int col, int count)
{
    if (col < 1 || col >= colCount || count <= 0)
        return;
    count = std::min(count, colCount - col);
    beginReset();
    for (Row &r : rows) {
        r.cells.remove(col, count);
        if (r.attrs) {
            std::erase_if(*r.attrs, [&](const auto &a) { return a.first >= col && a.first < col + count; });
            // Columns to the right move down by the number removed. All of them shift alike, so
            // the list stays sorted for the binary search in attr.
            for (auto &a : *r.attrs)
                if (a.first >= col + count)
                    a.first -= count;
        }
    }
    records.erase(records.begin() + col, records.begin() + col + count);
    widths.remove(col, count);
    colAligns.remove(col, count);
    colFonts.remove(col, count);
    colTypes.remove(col, count);
    // The display order is renumbered in the same way: removing column 2 from 0,3,2,1 leaves
    // 0,2,1.
    QList<int> kept;
    for (int c : std::as_const(order)) {
        if (c < col)
            kept << c;
        else if (c >= col + count)
            kept << c - count;
    }
    order = kept;
    colCount -= count;
    // The sort mark is dropped even for a sorted column that only shifts to the left.
    if (sortColumn >= col)
        sortColumn = -1;
    invalidateFieldIndex();
    recountSpans();
    endReset();
}

// ---- rows -------------------------------------------------------------------------------

int TStringGridPlus::AddRow()
{
    const int at = footerVisible ? RowCount() - 1 : RowCount();
    insertRowsAt(at, 1);
    return at;
}

void TStringGridPlus::InsertRows(int row, int count)
{
    const int lo = fixedRows;
    const int hi = footerVisible ? RowCount() - 1 : RowCount();
    // A row asked for inside the header or below the footer is moved to the nearest place among
    // the data rows.
    insertRowsAt(std::clamp(row, lo, hi), count);
}

void TStringGridPlus::RemoveRows(int row, int count)
{
    if (count <= 0 || row < fixedRows || row > LastDataRow())
        return;
    // With one header row, two data rows and no footer, a request to remove both is cut from 2 to
    // 1 by the next step, so the last row stays.
    count = std::min(count, LastDataRow() - row + 1);
    // The grid keeps at least one row under its header rows.
    count = std::min(count, RowCount() - (fixedRows + 1));
    removeRowsAt(row, count);
}

void TStringGridPlus::MoveRow(int from, int to)
{
    if (from == to || from < fixedRows || to < fixedRows || from > LastDataRow() || to > LastDataRow())
        return;
    beginLayout();
    // The rows in between close the gap by one: moving row 2 to 4 puts the old 3 and 4 at 2 and 3.
    // The number in column 0 travels with its row until Renumber is called.
    if (from < to)
        std::rotate(rows.begin() + from, rows.begin() + from + 1, rows.begin() + to + 1);
    else
        std::rotate(rows.begin() + to, rows.begin() + from, rows.begin() + from + 1);
    // The edit is kept by row number, which may now stand for another row.
    CancelEdit();
    endLayout();
}

void TStringGridPlus::Clear()
{
    beginReset();
    // Header and footer rows are emptied too, while the number of rows and columns, the widths,
    // the records and the column order stay.
    for (Row &r : rows) {
        r.cells.clear();
        r.color = TGridColor();
        r.attrs.reset();
    }
    for (TGridAlign &a : colAligns)
        a = TGridAlign::Default;
    for (TGridFont &f : colFonts)
        f = TGridFont();
    spanCount = 0;
    maxRowSpan = 1;
    sortColumn = -1;
    CancelEdit();
    endReset();
}

void TStringGridPlus::ClearRows(int row, int count)
{
    if (row < 0)
        row = 0;
    // Header rows and the footer are not spared when they fall in the range.
    const int end = std::min(RowCount(), row + count);
    if (row >= end)
        return;
    beginLayout();
    for (int r = row; r < end; ++r) {
        Row &x = rows[size_t(r)];
        x.cells.clear();
        x.color = TGridColor();
        x.attrs.reset();
    }
    if (spanCount > 0)
        recountSpans();
    endLayout();
}

void TStringGridPlus::Renumber()
{
    beginLayout();
    // Written straight into the rows, so one layout signal stands for all of them instead of a
    // signal a cell.
    for (int r = fixedRows; r <= LastDataRow(); ++r)
        rows[size_t(r)].cells.set(0, QString::number(r - fixedRows + 1));
    endLayout();
}

// ---- footer -----------------------------------------------------------------------------

void TStringGridPlus::SetFooterVisible(bool visible)
{
    if (visible == footerVisible)
        return;
    beginReset();
    // No row is added to a grid that has rows under its header: its last row becomes the footer,
    // and counts as data again once the footer is hidden.
    footerVisible = visible;
    if (visible && RowCount() < fixedRows + 1)
        rows.push_back(makeRow());
    endReset();
}

void TStringGridPlus::SetFooterColor(TGridColor color)
{
    footerColor = color;
    if (updateDepth == 0)
        emit footerChanged();
}

void TStringGridPlus::SetFooterFormat(const QString &format) { footerFormat = format; }

QString TStringGridPlus::FooterFormatFor(const QString &qtyPattern, const QString &pricePattern)
{
    // The decimals are the length of the longer pattern less two, and at least 2: "0.00" with
    // "0.0000" gives 6 - 2 = 4 and so "%.4f".
    const int n = std::max<int>(2, std::max(qtyPattern.size(), pricePattern.size()) - 2);
    return QStringLiteral("%.") + QString::number(n) + QStringLiteral("f");
}

double TStringGridPlus::ColumnSum(int col, bool *ok) const
{
    bool good = true;
    double sum = 0;
    if (col >= 0 && col < colCount) {
        QVarLengthArray<char16_t, 64> spare;
        for (int r = fixedRows; r <= LastDataRow(); ++r) {
            // A cell that does not read as a number adds nothing and turns ok to false, while the
            // sum goes on over the rest. A column outside the grid gives 0 with ok true.
            const std::optional<double> v = cellNumber(rows[size_t(r)].cells.utf16(col, spare));
            if (v)
                sum += *v;
            else
                good = false;
        }
    }
    if (ok)
        *ok = good;
    return sum;
}

QString TStringGridPlus::CalcFooterSum(int col) { return ShowFooterSum(col, ColumnSum(col)); }

QString TStringGridPlus::ShowFooterSum(int col, double sum)
{
    static const QRegularExpression re(QStringLiteral("^%\\.(\\d+)f$"));
    const QRegularExpressionMatch m = re.match(footerFormat);
    // "%.3f" gives the pattern "#0.000" and "%.0f" gives "#0"; any other shape of format falls
    // back to two decimals. The text is returned even when no footer is there to show it.
    const int decimals = m.hasMatch() ? m.captured(1).toInt() : 2;
    QString pattern = QStringLiteral("#0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    const QString text = FormatFloat(pattern, sum);
    if (footerVisible)
        SetCells(col, FooterRow(), text);
    return text;
}

// ---- sorting ----------------------------------------------------------------------------

void TStringGridPlus::SortByColumn(int col, bool ascending)
{
    if (col < 0 || col >= colCount)
        return;
    const int first = fixedRows;
    const int last = LastDataRow();
    // Noted before the early return, so the sort mark is set even when there are too few rows to
    // reorder.
    sortColumn = col;
    sortAscending = ascending;
    if (last - first < 1)
        return;
    beginLayout();
    // Each cell is read and parsed once, up front, and not again at each comparison.
    struct Key {
        int kind; // 0 number, 1 text, 2 empty (always last)
        double number;
        QString text;
    };
    const int n = last - first + 1;
    std::vector<Key> keys(static_cast<size_t>(n));
    QVarLengthArray<char16_t, 64> spare;
    for (int i = 0; i < n; ++i) {
        const QStringView t = rows[size_t(first + i)].cells.utf16(col, spare);
        Key &k = keys[size_t(i)];
        if (t.trimmed().isEmpty()) {
            k.kind = 2;
        } else if (const std::optional<double> v = cellNumber(t)) {
            k.kind = 0;
            k.number = *v;
        } else {
            k.kind = 1;
            // The text has to be copied, because the next row reuses spare.
            k.text = t.toString();
        }
    }
    std::vector<int> idx(static_cast<size_t>(n));
    std::iota(idx.begin(), idx.end(), 0);
    // Row indexes are sorted instead of rows, and equal keys keep their former order. The values
    // 10, abc, empty, 9 come out as 9, 10, abc, empty when ascending and as abc, 10, 9, empty when
    // descending: numbers and texts swap sides, but empty cells stay last.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
        const Key &x = keys[size_t(a)];
        const Key &y = keys[size_t(b)];
        if (x.kind != y.kind) {
            if (x.kind == 2 || y.kind == 2)
                return y.kind == 2;
            return ascending ? x.kind < y.kind : x.kind > y.kind;
        }
        if (x.kind == 2)
            return false;
        int c = x.kind == 0 ? (x.number < y.number ? -1 : (x.number > y.number ? 1 : 0))
                            : QString::localeAwareCompare(x.text, y.text);
        return ascending ? c < 0 : c > 0;
    });
    // Row numbers stay where they are.
    QStringList numbers;
    numbers.reserve(n);
    // Read before the rows are moved out below, which leaves their old places without texts.
    for (int i = 0; i < n; ++i)
        numbers << rows[size_t(first + i)].cells.text(0);
    std::vector<Row> sorted;
    sorted.reserve(size_t(n));
    // Whole rows are moved, so colours, fonts, check boxes and other attributes go along with the
    // texts.
    for (int i : idx)
        sorted.push_back(std::move(rows[size_t(first + i)]));
    for (int i = 0; i < n; ++i) {
        rows[size_t(first + i)] = std::move(sorted[size_t(i)]);
        rows[size_t(first + i)].cells.set(0, numbers.at(i));
    }
    CancelEdit();
    endLayout();
}

// ---- attributes -------------------------------------------------------------------------

const TStringGridPlus::CellAttr *TStringGridPlus::attr(int col, int row) const
{
    if (!inside(col, row))
        return nullptr;
    const Row &r = rows[size_t(row)];
    if (!r.attrs)
        return nullptr;
    // The list is sorted by column, which this search relies on. The pointer returned holds only
    // until the row's attributes next change.
    auto it = std::lower_bound(r.attrs->cbegin(), r.attrs->cend(), col, [](const auto &a, int c) { return a.first < c; });
    return it == r.attrs->cend() || it->first != col ? nullptr : &it->second;
}

TStringGridPlus::CellAttr &TStringGridPlus::attrRef(int col, int row)
{
    Row &r = rows[size_t(row)];
    if (!r.attrs)
        r.attrs = std::make_unique<CellAttrs>();
    auto it = std::lower_bound(r.attrs->begin(), r.attrs->end(), col, [](const auto &a, int c) { return a.first < c; });
    // Inserted at its sorted place. This may move the other records of the row, so a reference
    // taken earlier must not be used afterwards. The caller checks the cell's range first and
    // calls dropAttrIfEmpty when the new value may be a default.
    if (it == r.attrs->end() || it->first != col)
        it = r.attrs->insert(it, {col, CellAttr()});
    return it->second;
}

void TStringGridPlus::dropAttrIfEmpty(int col, int row)
{
    Row &r = rows[size_t(row)];
    if (!r.attrs)
        return;
    auto it = std::lower_bound(r.attrs->begin(), r.attrs->end(), col, [](const auto &a, int c) { return a.first < c; });
    if (it != r.attrs->end() && it->first == col && it->second.IsEmpty())
        r.attrs->erase(it);
    // The list goes with its last record, so a row without attributes holds just a null pointer.
    if (r.attrs->empty())
        r.attrs.reset();
}

void TStringGridPlus::SetCellColor(int col, int row, TGridColor color)
{
    if (!inside(col, row))
        return;
    // Setting a colour that is not set is the way to remove one: the record is made if needed,
    // changed, and dropped again if nothing else is left in it.
    attrRef(col, row).color = color;
    dropAttrIfEmpty(col, row);
    changed(col, row);
}

TGridColor TStringGridPlus::CellColor(int col, int row) const
{
    const CellAttr *a = attr(col, row);
    return a ? a->color : TGridColor();
}

void TStringGridPlus::SetRowColor(int row, TGridColor color)
{
    if (row < 0 || row >= RowCount())
        return;
    // Kept on the row, apart from the cells' own colours, so neither overwrites the other.
    rows[size_t(row)].color = color;
    for (int c = 0; c < colCount; ++c)
        changed(c, row);
}

TGridColor TStringGridPlus::RowColor(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    return rows[size_t(row)].color;
}

void TStringGridPlus::SetCellFontColor(int col, int row, TGridColor color)
{
    if (!inside(col, row))
        return;
    attrRef(col, row).fontColor = color;
    dropAttrIfEmpty(col, row);
    changed(col, row);
}

TGridColor TStringGridPlus::CellFontColor(int col, int row) const
{
    const CellAttr *a = attr(col, row);
    return a ? a->fontColor : TGridColor();
}

void TStringGridPlus::SetCellFont(int col, int row, const TGridFont &font)
{
    if (!inside(col, row))
        return;
    attrRef(col, row).font = font;
    dropAttrIfEmpty(col, row);
    changed(col, row);
}

TGridFont TStringGridPlus::CellFont(int col, int row) const
{
    const CellAttr *a = attr(col, row);
    if (a && a->font.IsSet())
        return a->font;
    // The column's font is used for data rows only; a header or footer cell has just the font set
    // on itself.
    if (col >= 0 && col < colCount && row >= fixedRows && row <= LastDataRow())
        return colFonts.at(col);
    return TGridFont();
}

void TStringGridPlus::SetColFont(int col, const TGridFont &font)
{
    if (col < 0 || col >= colCount || colFonts.at(col) == font)
        return;
    colFonts[col] = font;
    // Nothing is moved; the pair of signals only makes the views lay out and paint the column
    // again.
    beginLayout();
    endLayout();
}

TGridFont TStringGridPlus::ColFont(int col) const { return col >= 0 && col < colCount ? colFonts.at(col) : TGridFont(); }

void TStringGridPlus::SetCellAlignment(int col, int row, TGridAlign align)
{
    if (!inside(col, row))
        return;
    attrRef(col, row).align = align;
    dropAttrIfEmpty(col, row);
    changed(col, row);
}

TGridAlign TStringGridPlus::CellAlignment(int col, int row) const
{
    const CellAttr *a = attr(col, row);
    return a ? a->align : TGridAlign::Default;
}

void TStringGridPlus::SetColAlignment(int col, TGridAlign align)
{
    if (col < 0 || col >= colCount || colAligns.at(col) == align)
        return;
    colAligns[col] = align;
    beginLayout();
    endLayout();
}

TGridAlign TStringGridPlus::ColAlignment(int col) const
{
    return col >= 0 && col < colCount ? colAligns.at(col) : TGridAlign::Default;
}

void TStringGridPlus::SetCellReadOnly(int col, int row, bool readOnly)
{
    if (!inside(col, row))
        return;
    attrRef(col, row).readOnly = readOnly;
    dropAttrIfEmpty(col, row);
    changed(col, row);
}

bool TStringGridPlus::CellReadOnly(int col, int row) const
{
    const CellAttr *a = attr(col, row);
    return a && a->readOnly;
}

void TStringGridPlus::AddCheckBox(int col, int row, bool checked)
{
    if (!inside(col, row))
        return;
    CellAttr &a = attrRef(col, row);
    // A record with a check box is never empty, so there is nothing to drop afterwards. On a cell
    // that already has one, the call just sets its state.
    a.hasCheck = true;
    a.checked = checked;
    changed(col, row);
}

void TStringGridPlus::RemoveCheckBox(int col, int row)
{
    if (!inside(col, row))
        return;
    CellAttr &a = attrRef(col, row);
    a.hasCheck = false;
    a.checked = false;
    dropAttrIfEmpty(col, row);
    changed(col, row);
}

bool TStringGridPlus::HasCheckBox(int col, int row) const
{
    const CellAttr *a = attr(col, row);
    return a && a->hasCheck;
}

bool TStringGridPlus::CheckBoxState(int col, int row) const
{
    const CellAttr *a = attr(col, row);
    return a && a->hasCheck && a->checked;
}

void TStringGridPlus::SetCheckBoxState(int col, int row, bool checked)
{
    // A cell without a check box is left alone, so the call never creates one.
    if (!HasCheckBox(col, row))
        return;
    CellAttr &a = attrRef(col, row);
    if (a.checked == checked)
        return;
    a.checked = checked;
    changed(col, row);
}

void TStringGridPlus::AddButton(int col, int row, const QString &caption)
{
    if (!inside(col, row))
        return;
    CellAttr &a = attrRef(col, row);
    a.hasButton = true;
    a.buttonCaption = caption;
    changed(col, row);
}

void TStringGridPlus::RemoveButton(int col, int row)
{
    if (!inside(col, row))
        return;
    CellAttr &a = attrRef(col, row);
    a.hasButton = false;
    a.buttonCaption.clear();
    dropAttrIfEmpty(col, row);
    changed(col, row);
}

bool TStringGridPlus::HasButton(int col, int row) const
{
    const CellAttr *a = attr(col, row);
    return a && a->hasButton;
}

QString TStringGridPlus::ButtonCaption(int col, int row) const
{
    const CellAttr *a = attr(col, row);
    return a && a->hasButton ? a->buttonCaption : QString();
}

void TStringGridPlus::MergeCells(int col, int row, int colSpan, int rowSpan)
{
    if (!inside(col, row))
        return;
    // The block is cut to the grid: 5 columns asked for at column 8 of 10 become 2. Its size is
    // stored on the top left cell alone, and the cells it covers keep their own texts and
    // attributes.
    colSpan = std::clamp(colSpan, 1, colCount - col);
    rowSpan = std::clamp(rowSpan, 1, RowCount() - row);
    CellAttr &a = attrRef(col, row);
    a.colSpan = colSpan;
    a.rowSpan = rowSpan;
    dropAttrIfEmpty(col, row);
    recountSpans();
    beginLayout();
    endLayout();
}

// Works on the top left cell of a block; on a covered cell it leaves the block as it is.
void TStringGridPlus::SplitCells(int col, int row) { MergeCells(col, row, 1, 1); }

void TStringGridPlus::CellSpan(int col, int row, int *colSpan, int *rowSpan) const
{
    const CellAttr *a = attr(col, row);
    // Covered cells report 1 by 1 like plain ones; IsCoveredCell tells the two apart. Either
    // pointer may be null.
    if (colSpan)
        *colSpan = a ? a->colSpan : 1;
    if (rowSpan)
        *rowSpan = a ? a->rowSpan : 1;
}

bool TStringGridPlus::IsCoveredCell(int col, int row, int *baseCol, int *baseRow) const
{
    if (spanCount == 0 || !inside(col, row))
        return false;
    // A block can reach this row only from maxRowSpan - 1 rows above at most: with a tallest block
    // of 3, row 10 is searched for in rows 10, 9 and 8.
    for (int r = row; r >= 0 && r > row - maxRowSpan; --r) {
        const Row &x = rows[size_t(r)];
        if (!x.attrs)
            continue;
        for (const auto &[c, a] : std::as_const(*x.attrs)) {
            if (a.colSpan == 1 && a.rowSpan == 1)
                continue;
            // The top left cell lies inside its own block but is the one shown, so it does not
            // count as covered.
            if (col >= c && col < c + a.colSpan && row < r + a.rowSpan && !(c == col && r == row)) {
                if (baseCol)
                    *baseCol = c;
                if (baseRow)
                    *baseRow = r;
                return true;
            }
        }
    }
    return false;
}

std::vector<TStringGridPlus::Span> TStringGridPlus::MergedBlocks() const
{
    std::vector<Span> out;
    if (spanCount == 0)
        return out;
    for (int r = 0; r < RowCount(); ++r) {
        const Row &x = rows[size_t(r)];
        if (!x.attrs)
            continue;
        for (const auto &[c, a] : std::as_const(*x.attrs))
            if (a.colSpan > 1 || a.rowSpan > 1)
                out.push_back({c, r, a.colSpan, a.rowSpan});
    }
    std::sort(out.begin(), out.end(), [](const Span &a, const Span &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    return out;
}

void TStringGridPlus::recountSpans()
{
    // A zero count lets the look-ups return at once, and maxRowSpan limits how far up
    // IsCoveredCell searches. A value too small would hide covered cells from it, so this runs
    // after merged blocks are added or dropped.
    spanCount = 0;
    maxRowSpan = 1;
    for (const Row &r : rows) {
        if (!r.attrs)
            continue;
        for (const auto &[c, a] : std::as_const(*r.attrs)) {
            if (a.colSpan > 1 || a.rowSpan > 1) {
                ++spanCount;
                maxRowSpan = std::max(maxRowSpan, a.rowSpan);
            }
        }
    }
}

// ---- editing ----------------------------------------------------------------------------

void TStringGridPlus::BeginEdit(int col, int row)
{
    editCol = col;
    editRow = row;
    editStart = Cells(col, row);
}

void TStringGridPlus::CancelEdit()
{
    editCol = editRow = -1;
    editStart.clear();
}

bool TStringGridPlus::CommitEdit(int col, int row, const QString &text)
{
    if (!inside(col, row))
        return false;
    // The text is compared with what stood there when the edit began, not with the cell as it is
    // now. If the cell was changed meanwhile and the user typed nothing, the newer text stays.
    const QString start = (col == editCol && row == editRow) ? editStart : Cells(col, row);
    if (col == editCol && row == editRow)
        CancelEdit();
    if (text == start)
        return true;
    QString value = text;
    bool valid = true;
    // A handler that commits a cell itself comes back here with the flag set, and its commit goes
    // through without being validated, which prevents endless recursion. The guard clears the flag
    // even when the handler throws.
    if (OnCellValidate && !validating) {
        struct Guard {
            bool &flag;
            explicit Guard(bool &f) : flag(f) { flag = true; }
            ~Guard() { flag = false; }
        } guard(validating);
        OnCellValidate(col, row, value, valid);
    }
    // After a refusal the cell keeps its text, but the edit has already been ended above, so a new
    // try has to start with BeginEdit to have its start text kept.
    if (!valid)
        return false;
    SetCells(col, row, value);
    return true;
}

} // namespace norix
