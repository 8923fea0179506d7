#pragma once
// The string grid of the program, without any widget: text cells addressed (column, row),
// the header rows on top (row 0 holds the captions), column 0 for the row numbers, one
// column record (TCols) per configured column, an optional footer row that always stays the
// last row, and cell attributes (colours, fonts, alignment, read-only, check boxes, buttons,
// merged cells) kept as data. Line computations, saves, sums and exports work on it; the
// grid widget (platform/ui/grid) shows it.
#include <QHash>
#include <QAnyStringView>
#include <QList>
#include <QVarLengthArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace norix {

// One configured grid column: a row of picxGridsetting, in the order of its fields.
struct TCols {
    int FItemID = 0;
    int FCOLID = 0;
    int findex = 0;
    QString ftablename;
    QString fshowname;
    QString ffieldname;
    int fwidth = 0;
    QString ftype;
    int falign = 0;
    int FIsSave = 0;
    int FReadOnly = 0;
    QString FCalc;
    QString FHint;
    QString FEDITORTYPE;
    int FNULL = 0;
    QString FSTR1;
    QString FSTR2;
    QString FSTR3;
    QString FSTR4;
    QString FSTR5;

    // True when the record was read from a layout row (grids filled from a query carry
    // records with only FCOLID set).
    bool FromLayout() const { return FItemID != 0; }
};

// Editors of a cell.
enum class TGridEditor {
    None,            // not editable
    Normal,          // plain text
    Float,           // number ("edFloat")
    Numeric,         // whole number, may be negative
    PositiveNumeric, // whole number >= 0
    DateEdit,        // date picker, text yyyy-MM-dd ("edDateEdit")
    EditBtn,         // text with an ellipsis button ("edEditBtn")
    ComboEdit,       // editable drop-down ("edComboEdit"), list from OnGetEditorProp
    ComboList,       // drop-down list, only its entries, list from OnGetEditorProp
    ColorPicker,     // the sixteen basic colour names
    CheckList,       // check list; the text lists the checked entries, joined by ","
};
// "edFloat", "edDateEdit", "edEditBtn", "edComboEdit"; anything else: Normal.
TGridEditor GridEditorFromType(const QString &editorType);
// The editor a column's layout gives it (FEDITORTYPE): Normal for a column not read from a
// layout. The grid widget edits a cell with it and a save checks a date column by it.
TGridEditor LayoutEditor(const TCols &c);

// A colour as red, green and blue; "unset" means the grid's own colour.
class TGridColor {
public:
    TGridColor() = default;
    static TGridColor Rgb(int r, int g, int b) { return TGridColor((quint32(r & 255) << 16) | (quint32(g & 255) << 8) | quint32(b & 255)); }
    // From a colour value stored in blue-green-red order (14206708 = red 244, green 198, blue 216).
    static TGridColor FromBgr(quint32 bgr) { return Rgb(int(bgr & 255), int((bgr >> 8) & 255), int((bgr >> 16) & 255)); }
    bool IsSet() const { return (bits & kSet) != 0; }
    int Red() const { return int((bits >> 16) & 255); }
    int Green() const { return int((bits >> 8) & 255); }
    int Blue() const { return int(bits & 255); }
    quint32 Value() const { return bits & 0xFFFFFFu; }
    bool operator==(const TGridColor &o) const { return bits == o.bits; }

private:
    explicit TGridColor(quint32 v) : bits((v & 0xFFFFFFu) | kSet) {}
    static constexpr quint32 kSet = 0x1000000u;
    quint32 bits = 0; // red, green and blue, and kSet when set (four bytes: a grid row keeps one)
};

// A cell font; empty name and size 0 keep the grid's own font.
struct TGridFont {
    QString name;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool IsSet() const { return !name.isEmpty() || size > 0 || bold || italic || underline; }
    bool operator==(const TGridFont &o) const = default;
};

// What a column holds: texts, or numbers shown as texts (a spreadsheet export writes their
// cells as numbers).
enum class TColType { Text, Number };

// Horizontal alignment of a cell text.
enum class TGridAlign { Default, Left, Center, Right };
// -1 left, 0 centre, 1 right, any other value: the grid's default.
TGridAlign GridAlignFromCode(int code);

// The texts of one row put together cell by cell, in any order, and written into a row at
// once (TStringGridPlus::SetRowTexts): a fill of many rows copies each text into one kept
// buffer instead of making a string a cell, already in the form the row keeps it (a text of
// Latin-1 characters one byte a character, any other two). As with a list of texts, an empty
// text reads as a null text.
class TGridRowTexts {
public:
    // Every cell of `count` columns empty (the room taken so far is kept).
    void Reset(int count);
    // A column outside the row is left out; a column set twice keeps the later text. A row
    // whose columns are set from left to right is written at once.
    void Set(int col, QStringView text);
    // A text of Latin-1 characters (ASCII read from a database, a number text).
    void Set(int col, QLatin1StringView text);

private:
    friend class TStringGridPlus;
    struct Cell {
        qsizetype start = 0; // in bytes
        qsizetype size = 0;  // in bytes
        bool wide = false;   // two bytes a character, from an even start
    };
    std::string bytes;       // the texts one after another, in the order set
    std::vector<Cell> cells; // by column
    int lastSet = -1;        // the column set last
    bool inOrder = true;     // every column set once, from left to right: bytes is the row
};

class TStringGridPlus : public QObject {
    Q_OBJECT
public:
    explicit TStringGridPlus(QObject *parent = nullptr);
    ~TStringGridPlus() override;

    // ---- size -------------------------------------------------------------------------
    int ColCount() const { return colCount; }
    // New columns are empty; removed columns take their cells and records with them.
    void SetColCount(int count);
    // All rows, the header rows and the footer row included.
    int RowCount() const { return int(rows.size()); }
    // With the footer shown, rows are added and removed just above the footer row, so the
    // footer keeps its texts and stays last. The grid never has fewer rows than its header
    // rows (plus the footer row).
    void SetRowCount(int count);
    int FixedRows() const { return fixedRows; } // header rows, 1 or more
    void SetFixedRows(int count);
    int FixedCols() const { return 1; }         // column 0: the row numbers

    // The data rows: from FixedRows() to LastDataRow() (the footer row excluded).
    int FirstDataRow() const { return fixedRows; }
    int LastDataRow() const { return RowCount() - 1 - (footerVisible ? 1 : 0); }
    int DataRowCount() const { return LastDataRow() - FirstDataRow() + 1; }

    // ---- cells ------------------------------------------------------------------------
    // A cell outside the grid reads as empty and takes no write.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    // The texts of one row, all columns.
    QStringList RowTexts(int row) const;
    // Replaces the texts of one row from column 0 on: texts beyond the columns are left
    // out, columns beyond the texts become empty (an empty text reads as a null text).
    // Fills of many rows use it: a row's texts take one allocation.
    void SetRowTexts(int row, const QStringList &texts);
    void SetRowTexts(int row, const TGridRowTexts &texts);

    // Cells by field name (the ffieldname of the column records, letter case ignored).
    // A field without a column reads as empty and takes no write; the row-number column
    // is never written through these.
    int ColumnOfField(const QString &fieldName) const; // 0 when none
    QString CellByField(const QString &fieldName, int row) const;
    bool SetCellByField(const QString &fieldName, int row, const QString &text);

    // ---- column records, widths, order ------------------------------------------------
    TCols *Cols(int col) const; // nullptr when the column has none
    void SetCols(int col, std::unique_ptr<TCols> record);
    int ColWidth(int col) const;
    // Width 0 hides the column in the widget and in exports; its cells keep their texts.
    void SetColWidth(int col, int width);
    static constexpr int kDefaultColWidth = 64;
    // The column's type; new columns hold texts. It stays with the column like its width.
    void SetColType(int col, TColType type);
    TColType ColType(int col) const;
    // Sets the column count to the number of captions and writes them into row 0 with
    // their widths (a missing width keeps the default); every column holds texts again.
    void SetHeaderRow(const QStringList &captions, const QList<int> &widths);
    // The columns in the order shown, left to right (column 0 always first).
    QList<int> ColumnOrder() const { return order; }
    // Moves the column shown at one position to another (positions from 1; column 0 stays).
    void MoveColumn(int fromPosition, int toPosition);
    void SetColumnOrder(const QList<int> &columns); // ignored unless a permutation keeping 0 first
    int ColumnPosition(int col) const;
    void RemoveColumns(int col, int count);

    // ---- rows -------------------------------------------------------------------------
    // Adds an empty data row at the end (above the footer); returns its index.
    int AddRow();
    void InsertRows(int row, int count);
    // Removes rows; the header rows and the footer row are never removed.
    void RemoveRows(int row, int count);
    // Moves one data row to another data position, with its texts and attributes.
    void MoveRow(int from, int to);
    // Empties texts and attributes of every cell and the column alignments and fonts (sizes,
    // records and widths stay).
    void Clear();
    // Empties texts and attributes of the given rows.
    void ClearRows(int row, int count);
    // Column 0 of the data rows := 1, 2, 3 ...
    void Renumber();

    // ---- footer -----------------------------------------------------------------------
    bool FooterVisible() const { return footerVisible; }
    // Showing the footer makes the last row the footer row; hiding it makes it a data row.
    void SetFooterVisible(bool visible);
    int FooterRow() const { return footerVisible ? RowCount() - 1 : -1; }
    TGridColor FooterColor() const { return footerColor; }
    void SetFooterColor(TGridColor color);
    // Number format of footer sums, printf style "%.<n>f" (default "%.2f").
    QString FooterFormat() const { return footerFormat; }
    void SetFooterFormat(const QString &format);
    // The printf format with n = the longer pattern's length - 2, at least 2.
    static QString FooterFormatFor(const QString &qtyPattern, const QString &pricePattern);
    // Sum of a column over the data rows (texts with "," removed, empty counts 0).
    // *ok is false when a cell does not read as a number (it then counts 0).
    double ColumnSum(int col, bool *ok = nullptr) const;
    // Writes ColumnSum in the footer format into the footer cell of the column and returns it.
    QString CalcFooterSum(int col);
    // The same for a sum the caller made as it filled the column (ColumnSum's value).
    QString ShowFooterSum(int col, double sum);

    // ---- sorting ----------------------------------------------------------------------
    // Sorts the data rows by a column (numbers by value, then texts); the header rows, the
    // footer row and the row numbers of column 0 stay where they are. Stable.
    void SortByColumn(int col, bool ascending);
    int SortColumn() const { return sortColumn; } // -1 when not sorted
    bool SortAscending() const { return sortAscending; }

    // ---- cell attributes --------------------------------------------------------------
    void SetCellColor(int col, int row, TGridColor color);
    TGridColor CellColor(int col, int row) const;
    void SetRowColor(int row, TGridColor color);
    TGridColor RowColor(int row) const;
    void SetCellFontColor(int col, int row, TGridColor color);
    TGridColor CellFontColor(int col, int row) const;
    void SetCellFont(int col, int row, const TGridFont &font);
    // The cell's own font, else (on a data row) its column's.
    TGridFont CellFont(int col, int row) const;
    void SetCellAlignment(int col, int row, TGridAlign align);
    TGridAlign CellAlignment(int col, int row) const;
    // Alignment of the data and footer cells of a column that have none of their own.
    void SetColAlignment(int col, TGridAlign align);
    TGridAlign ColAlignment(int col) const;
    // Font of the data cells of a column that have none of their own (a whole column in
    // bold costs one record, not one a cell).
    void SetColFont(int col, const TGridFont &font);
    TGridFont ColFont(int col) const;
    void SetCellReadOnly(int col, int row, bool readOnly);
    bool CellReadOnly(int col, int row) const;

    void AddCheckBox(int col, int row, bool checked);
    void RemoveCheckBox(int col, int row);
    bool HasCheckBox(int col, int row) const;
    bool CheckBoxState(int col, int row) const;
    void SetCheckBoxState(int col, int row, bool checked);

    void AddButton(int col, int row, const QString &caption);
    void RemoveButton(int col, int row);
    bool HasButton(int col, int row) const;
    QString ButtonCaption(int col, int row) const;

    // Merges a block whose top-left cell is (col, row); the block shows that cell's text.
    void MergeCells(int col, int row, int colSpan, int rowSpan);
    void SplitCells(int col, int row);
    // Span of a top-left cell (1, 1 for a plain cell).
    void CellSpan(int col, int row, int *colSpan, int *rowSpan) const;
    // The top-left cell of the merged block that covers (col, row); false for a plain cell
    // or the top-left cell itself.
    bool IsCoveredCell(int col, int row, int *baseCol = nullptr, int *baseRow = nullptr) const;
    bool HasMergedCells() const { return spanCount > 0; }
    // Every merged block by its top-left cell, row by row (rows without attributes cost a
    // look each, not a look per cell).
    struct Span {
        int col, row, colSpan, rowSpan;
    };
    std::vector<Span> MergedBlocks() const;

    // ---- editing ----------------------------------------------------------------------
    // The cell-validate handler: (column, row, value in and out, valid in and out). It runs
    // when an edit is committed with a text that differs from the text the cell held when
    // the edit began; the cell still holds that old text while it runs. Its writes to other
    // cells never run it again.
    std::function<void(int col, int row, QString &value, bool &valid)> OnCellValidate;
    // Records the text at edit start.
    void BeginEdit(int col, int row);
    // Ends an edit with the editor's text: runs OnCellValidate when the text changed, then
    // stores the (possibly replaced) value unless the handler set valid to false.
    // Returns false when the edit was refused.
    bool CommitEdit(int col, int row, const QString &text);
    void CancelEdit();
    bool Validating() const { return validating; }

    // ---- updates ----------------------------------------------------------------------
    // Between BeginUpdate and EndUpdate no change is signalled; EndUpdate signals one reset.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateDepth > 0; }

signals:
    void cellChanged(int col, int row);
    void rowsAboutToBeInserted(int first, int count);
    void rowsInserted(int first, int count);
    void rowsAboutToBeRemoved(int first, int count);
    void rowsRemoved(int first, int count);
    void layoutAboutToBeChanged();
    void layoutChanged();
    void modelAboutToBeReset();
    void modelReset();
    void colWidthChanged(int col);
    void columnOrderChanged();
    void footerChanged();

private:
    void rowTextsChanged(int row); // every cell of the row, unless updates are held
    struct CellAttr {
        TGridColor color;
        TGridColor fontColor;
        TGridFont font;
        TGridAlign align = TGridAlign::Default;
        bool readOnly = false;
        bool hasCheck = false;
        bool checked = false;
        bool hasButton = false;
        QString buttonCaption;
        int colSpan = 1;
        int rowSpan = 1;
        bool IsEmpty() const;
    };
    // The texts of one row, one after another, in one heap block with the place of each
    // before them, so that a row costs one allocation. A text of Latin-1 characters (most of
    // a list: numbers, dates, bill numbers, codes) takes a byte a character, any other text
    // two bytes a character from an even place. The places take a byte a cell (the text's
    // length) while no text passes 63 bytes, else two bytes a cell (its end), four when the
    // row's texts pass 16,383 bytes. An empty text is null unless it was set as an empty
    // text that is not null. A row without a block has every cell null.
    class CellRun {
    public:
        CellRun() = default;
        CellRun(CellRun &&o) noexcept : block(std::exchange(o.block, nullptr)), n(o.n), formBits(o.formBits)
        {
            o.n = 0;
            o.formBits = 0;
        }
        CellRun &operator=(CellRun &&o) noexcept
        {
            if (this != &o) {
                release();
                block = std::exchange(o.block, nullptr);
                n = o.n;
                formBits = o.formBits;
                o.n = 0;
                o.formBits = 0;
            }
            return *this;
        }
        ~CellRun() { release(); }
        int size() const { return n; }
        // The cell's text as kept: Latin-1 or UTF-16.
        QAnyStringView view(int c) const;
        // The same as UTF-16: a Latin-1 text widened into `spare`.
        QStringView utf16(int c, QVarLengthArray<char16_t, 64> &spare) const;
        QString text(int c) const;
        void set(int c, const QString &text);
        void assign(const QStringList &texts);
        void assign(const TGridRowTexts &texts);
        // Empty null cells past the old ones; a row of no texts takes no block.
        void resize(int count);
        void remove(int c, int count);
        void clear();

    private:
        // A text to be written into a run: its characters, and whether it is kept a byte a
        // character.
        struct Piece {
            const void *chars = nullptr; // Latin-1 bytes, or UTF-16 when `utf16`
            qsizetype size = 0;          // in characters
            bool utf16 = false;
            bool narrow = true;
            bool notNull = false;
        };
        using Pieces = QVarLengthArray<Piece, 80>;
        static Piece pieceOf(const QString &text);
        Piece piece(int c) const;
        // Every cell's text, in one walk.
        Pieces pieces() const;
        // The run made afresh of these texts (which may lie in this run).
        void build(const Pieces &texts);
        // How the places are kept: a byte a cell (its length and marks), or the end of each
        // cell with its marks in two or four bytes.
        enum class Form : quint8 { Lengths, Ends16, Ends32 };
        static constexpr quint8 kLengthMax = 0x3F;
        static constexpr quint8 kNotNull8 = 0x40;
        static constexpr quint8 kWideText8 = 0x80;
        static constexpr quint32 kNotNull = 0x80000000u;
        static constexpr quint32 kWideText = 0x40000000u;
        static constexpr quint32 kFlags = kNotNull | kWideText;
        static constexpr qsizetype kEnds16Max = 0x3FFF; // the longest texts of two-byte ends
        // A cell's bytes in the texts and its marks.
        struct Place {
            qsizetype start = 0, size = 0; // in bytes
            bool wideText = false, notNull = false;
        };
        Place place(int c) const;
        // Writes the place of cell c, its text ending at byte `end`, `size` bytes long.
        void setPlace(int c, qsizetype end, qsizetype size, bool wideText, bool notNull);
        static Form formFor(qsizetype longest, qsizetype total)
        {
            return longest <= kLengthMax ? Form::Lengths : total <= kEnds16Max ? Form::Ends16 : Form::Ends32;
        }
        size_t endBytes() const { return size_t(n) * (form() == Form::Lengths ? 1 : form() == Form::Ends16 ? 2 : 4); }
        char *texts() const { return static_cast<char *>(block) + endBytes(); }
        // A fresh block for the places and `total` bytes of texts.
        void allocate(qsizetype total);
        void release();
        Form form() const { return Form(formBits); }
        void setForm(Form f) { formBits = unsigned(f); }
        void *block = nullptr; // the places, then the texts
        // Twelve bytes in all, so that the row's colour takes the rest of sixteen.
        int n : 30 = 0;
        unsigned formBits : 2 = 0; // a Form
    };
    // The attributes of a row's cells, by column in ascending order: most rows have none,
    // a marked row one or two, so a short vector costs far less than a hash table.
    using CellAttrs = std::vector<std::pair<int, CellAttr>>;
    // 24 bytes: the colour lies in the room the texts' run leaves.
    struct Row {
        [[no_unique_address]] CellRun cells;
        TGridColor color;
        std::unique_ptr<CellAttrs> attrs;
        Row() = default;
        Row(Row &&) noexcept = default;
        Row &operator=(Row &&) noexcept = default;
    };

    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < colCount && row < int(rows.size()); }
    Row makeRow() const;
    const CellAttr *attr(int col, int row) const;
    CellAttr &attrRef(int col, int row);
    void dropAttrIfEmpty(int col, int row);
    void changed(int col, int row);
    void beginReset();
    void endReset();
    void beginLayout();
    void endLayout();
    void insertRowsAt(int row, int count);
    void removeRowsAt(int row, int count);
    void invalidateFieldIndex() { fieldIndexValid = false; }
    void recountSpans();

    int colCount = 0;
    int fixedRows = 1;
    std::vector<Row> rows;
    std::vector<std::unique_ptr<TCols>> records;
    QList<int> widths;
    QList<TGridAlign> colAligns;
    QList<TGridFont> colFonts;
    QList<TColType> colTypes;
    QList<int> order;
    bool footerVisible = false;
    TGridColor footerColor;
    QString footerFormat = QStringLiteral("%.2f");
    int sortColumn = -1;
    bool sortAscending = true;
    int spanCount = 0;
    int maxRowSpan = 1;

    mutable QHash<QString, int> fieldIndex;
    mutable bool fieldIndexValid = false;

    int editCol = -1;
    int editRow = -1;
    QString editStart;
    bool validating = false;

    int updateDepth = 0;
};

} // namespace norix
