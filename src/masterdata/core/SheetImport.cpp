/*
 * Brings a worksheet held in a grid into the shape of an import layout and writes its rows to
 * cqproduct or picuslink, or updates product prices from it. ArrangeImportGrid has to run on a
 * loaded sheet first, since the import functions read cells by fixed column number: heading i of a
 * layout stands in grid column i + 1, and column 0 holds the row number. The two imports check the
 * whole sheet, colour what is wrong and insert nothing unless every row passes. ChangePrices
 * instead skips faulty rows and updates the others. Each run writes in one transaction, so a
 * database error undoes it completely.
 */
#include "masterdata/core/SheetImport.h"
#include "core/Nocase.h"
#include "core/uniFunctionQuery.h"
#include "masterdata/core/CustomerStore.h"
#include "masterdata/core/MasterRecord.h"
#include "platform/Messages.h"
#include <QSet>
#include <algorithm>

namespace norix {

namespace {

// Both ends are included: stem "FMemo" from 1 to 20 gives twenty names.
QStringList numbered(const QString &stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << stem + QString::number(i);
    return out;
}

// Checks and inserts both read through this, so a cell of blanks counts as empty and the stored
// text is the one that was checked.
QString cell(const TStringGridPlus &g, int col, int row) { return g.Cells(col, row).trimmed(); }

void step(const TImportProgress &progress, int done)
{
    // The caller may leave the progress function empty.
    if (progress)
        progress(done);
}

// The refusal of a number cell whose magnitude its column cannot hold (core/uniFunctionQuery.h),
// naming the row and the heading; "" for an empty cell or one that is no number.
QString tooBigRefusal(const TStringGridPlus &g, const TImportLayout &layout, int col, int row)
{
    const QString text = cell(g, col, row);
    // A text that is no number is left to the caller, which marks it with its own IsDecimalText
    // test.
    if (text.isEmpty() || !IsDecimalText(text))
        return {};
    // Rows are counted from 1 at the first data row, and column 0 has no heading, hence col - 1:
    // product column 7 is named by headings[6], 单重.
    const QString field = QStringLiteral("第%1行【%2】").arg(row - g.FirstDataRow() + 1).arg(layout.headings.value(col - 1));
    return StoredNumberRefusal(field, text.toDouble());
}

// Rows of a refused or failed run: nothing went in.
const QString kNothingWritten = QStringLiteral("\r本次导入已全部撤销，没有导入任何数据。");

} // namespace

// In a BGR number red is the lowest byte, so 255 is pure red and 16711680 (0xFF0000) pure blue.
TGridColor ImportRed() { return TGridColor::FromBgr(255); }
TGridColor ImportBlue() { return TGridColor::FromBgr(16711680); }
TGridColor ImportWhite() { return TGridColor::Rgb(255, 255, 255); }

const TImportLayout &ProductImportLayout()
{
    // ImportProducts relies on this order: columns 1 to 7 are the texts up to the weight, 8 and 9
    // the stock limits, 10 and 11 two prices, 12 to 16 the sale prices, 17 to 36 the memos and 37
    // the pieces. Moving a heading means changing the column numbers there too.
    static const TImportLayout layout = [] {
        TImportLayout l;
        l.headings = QStringList{QStringLiteral("产品编码"), QStringLiteral("条形码"), QStringLiteral("产品名称"),
                                 QStringLiteral("型号"),     QStringLiteral("规格"),   QStringLiteral("单位"),
                                 QStringLiteral("单重"),     QStringLiteral("最大库存"), QStringLiteral("最小库存"),
                                 QStringLiteral("出厂价"),   QStringLiteral("成本价")} +
                     numbered(QStringLiteral("销售价"), 1, 5) + numbered(QStringLiteral("备注"), 1, 20) +
                     QStringList{QStringLiteral("件数")};
        // As long as the headings, with empty texts where a column has no mark; entries 3 and 4
        // are 型号 and 规格.
        l.markRow = QList<QString>(l.headings.size());
        l.markRow[3] = l.markRow[4] = QStringLiteral("必录项");
        l.required = {QStringLiteral("型号"), QStringLiteral("规格")};
        l.sheetName = QStringLiteral("产品导入的EXCEL格式");
        return l;
    }();
    return layout;
}

const TImportLayout &BatchPriceLayout()
{
    // Has no mark row, so the template shows a blank row under the headings and IsImportMarkRow is
    // false for every row. The headings from the third on run parallel to kPriceFields in
    // ChangePrices.
    static const TImportLayout layout = [] {
        TImportLayout l;
        l.headings = QStringList{QStringLiteral("型号"),     QStringLiteral("规格"),     QStringLiteral("出厂价"),
                                 QStringLiteral("存货价格"), QStringLiteral("采购进货价"), QStringLiteral("销售成本价")} +
                     numbered(QStringLiteral("销售价"), 1, 5);
        l.required = {QStringLiteral("型号"), QStringLiteral("规格")};
        l.sheetName = QStringLiteral("产品导入的EXCEL格式");
        return l;
    }();
    return layout;
}

const TImportLayout &CustomerImportLayout()
{
    // ImportCustomers binds these seven columns in this order, and reads the name from column 1
    // and the kind from column 7.
    static const TImportLayout layout = [] {
        TImportLayout l;
        l.headings = {QStringLiteral("商户名称"), QStringLiteral("商户地址"),   QStringLiteral("商户电话"),
                      QStringLiteral("商户传真"), QStringLiteral("联系人"),     QStringLiteral("联系人电话"),
                      QStringLiteral("商户类型")};
        l.markRow = QList<QString>(l.headings.size());
        l.markRow[0] = QStringLiteral("必录项");
        l.markRow[6] = QStringLiteral("必录项。取值:客户,供应商");
        l.required = {QStringLiteral("商户名称"), QStringLiteral("商户类型")};
        l.sheetName = QStringLiteral("商户导入的EXCEL格式");
        return l;
    }();
    return layout;
}

namespace {
// Covers row 0 across the full width, and the whole of column 0 with the row numbers.
void centreHeadings(TStringGridPlus &grid)
{
    grid.SetColAlignment(0, TGridAlign::Center);
    for (int c = 0; c < grid.ColCount(); ++c)
        grid.SetCellAlignment(c, 0, TGridAlign::Center);
}
} // namespace

// Discards what the grid held and leaves two rows: the headings and the layout's mark row.
void SetTemplateGrid(TStringGridPlus &grid, const TImportLayout &layout)
{
    grid.BeginUpdate();
    grid.Clear();
    grid.SetFixedRows(1);
    grid.SetColCount(int(layout.headings.size()) + 1);
    grid.SetRowCount(2);
    for (int i = 0; i < layout.headings.size(); ++i) {
        grid.SetCells(i + 1, 0, layout.headings[i]);
        // value() gives an empty text for a layout without marks.
        grid.SetCells(i + 1, 1, layout.markRow.value(i));
    }
    centreHeadings(grid);
    grid.EndUpdate();
}

// Widens the grid where needed but never narrows it, and leaves the cells below the headings as
// they are.
void PutImportHeadings(TStringGridPlus &grid, const TImportLayout &layout)
{
    grid.BeginUpdate();
    const int cols = int(layout.headings.size()) + 1;
    if (grid.ColCount() < cols)
        grid.SetColCount(cols);
    if (grid.RowCount() < 2)
        grid.SetRowCount(2);
    for (int i = 0; i < layout.headings.size(); ++i)
        grid.SetCells(i + 1, 0, layout.headings[i]);
    centreHeadings(grid);
    grid.EndUpdate();
}

// Every mark of the layout must stand in its own column; cells without a mark are ignored. For
// products, a row with 必录项 under both 型号 and 规格 is the mark row, and one with it under a single
// heading is data. The columns must already be in layout order.
bool IsImportMarkRow(const TStringGridPlus &grid, int row, const TImportLayout &layout)
{
    bool any = false;
    for (int i = 0; i < layout.markRow.size(); ++i) {
        const QString mark = layout.markRow[i];
        if (mark.isEmpty())
            continue;
        if (cell(grid, i + 1, row) != mark)
            return false;
        any = true;
    }
    // Without this flag a layout that has no marks would match every row.
    return any;
}

namespace {
// The heading row: the first one holding a heading of the layout (-1: none).
int importHeadingRow(const TStringGridPlus &grid, const TImportLayout &layout)
{
    // One matching cell is enough, so title lines above the headings are passed over. Column 0 is
    // searched too, because a loaded sheet may start there.
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            if (layout.headings.contains(cell(grid, c, r)))
                return r;
    return -1;
}
} // namespace

// Has to see the sheet as loaded: ArrangeImportGrid keeps just the columns of the layout, after
// which the unknown headings are gone. A heading that occurs twice is listed once, and a sheet
// without a heading row gives an empty list.
QStringList UnmatchedImportHeadings(const TStringGridPlus &grid, const TImportLayout &layout)
{
    QStringList out;
    const int headRow = importHeadingRow(grid, layout);
    if (headRow < 0)
        return out;
    for (int c = 0; c < grid.ColCount(); ++c) {
        const QString h = cell(grid, c, headRow);
        if (!h.isEmpty() && !layout.headings.contains(h) && !out.contains(h))
            out << h;
    }
    return out;
}

// Works in place: finds the sheet's column for each heading, then copies the rows up and into
// layout order. A refusal replaces the loaded data with the empty template.
bool ArrangeImportGrid(TStringGridPlus &grid, const TImportLayout &layout, QString *error)
{
    const int n = int(layout.headings.size());
    auto refuse = [&](const QString &why) {
        SetTemplateGrid(grid, layout);
        if (error)
            *error = why;
        return false;
    };
    auto quoted = [](const QStringList &names) {
        QStringList out;
        for (const QString &h : names)
            out << QStringLiteral("“%1”").arg(h);
        return out.join(QStringLiteral("、"));
    };
    const int headRow = importHeadingRow(grid, layout);
    // An optional heading that the sheet lacks keeps -1, and its column is filled with empty
    // texts.
    QList<int> source(n, -1); // the loaded column of each heading
    if (headRow >= 0) {
        for (int c = 0; c < grid.ColCount(); ++c) {
            const int i = int(layout.headings.indexOf(cell(grid, c, headRow)));
            if (i < 0)
                continue;
            // Taking either of two equal headings could import the wrong column, so the sheet is
            // refused.
            if (source[i] >= 0)
                return refuse(QStringLiteral("工作表的标题行中有两列的标题都是“%1”，无法确定导入哪一列，没有导入任何数据。")
                                  .arg(layout.headings[i]));
            source[i] = c;
        }
    }
    QStringList missing;
    // Without a heading row every source is still -1, so that case ends here as well, with the
    // required headings reported as missing.
    for (const QString &h : layout.required)
        if (source[layout.headings.indexOf(h)] < 0)
            missing << h;
    if (!missing.isEmpty())
        return refuse(QStringLiteral("工作表缺少必需的列标题%1，没有导入任何数据。\n请在工作表的标题行写明各列的标题，"
                                     "与下方导入格式中的标题一致。")
                          .arg(quoted(missing)));

    grid.BeginUpdate();
    // Only widened at this point; surplus columns have to stay until the rows below have been read
    // from them.
    if (grid.ColCount() < n + 1)
        grid.SetColCount(n + 1);
    // Rows move up or stay: row `out` is written only after every row up to it was read.
    int out = 1;
    // Entry 0 stays empty because column 0 belongs to the row number, which Renumber writes at the
    // end.
    QStringList texts(n + 1);
    for (int r = headRow + 1; r < grid.RowCount(); ++r) {
        bool any = false;
        for (int i = 0; i < n; ++i) {
            // The row is gathered completely before it is written, because row out may be row r
            // itself and its cells may change columns.
            texts[i + 1] = source[i] < 0 ? QString() : grid.Cells(source[i], r);
            any = any || !texts[i + 1].trimmed().isEmpty();
        }
        if (!any)
            continue;
        grid.SetRowTexts(out, texts);
        // Tested after the copy, when the columns are in layout order. As out does not advance,
        // the next row overwrites the mark row, or the cut below removes it.
        if (IsImportMarkRow(grid, out, layout))
            continue;
        ++out;
    }
    grid.SetColCount(n + 1);
    // out is the next free row and thus the row count including the headings: three rows kept
    // leave out at 4. At least one data row remains even when the sheet had none.
    grid.SetRowCount(std::max(out, 2));
    // Nothing was kept, so row 1 may still hold a loaded row or the mark row and is emptied.
    if (out == 1)
        grid.ClearRows(1, 1);
    grid.SetRowTexts(0, QStringList{QString()} + layout.headings);
    grid.Renumber();
    grid.EndUpdate();
    PutImportHeadings(grid, layout);
    return true;
}

void DeleteImportRows(TStringGridPlus &grid, int top, int bottom)
{
    const int first = grid.FirstDataRow(), last = grid.LastDataRow();
    // The range is cut to the data rows, so a selection that reaches into the headings leaves them
    // alone.
    top = std::max(top, first);
    bottom = std::min(bottom, last);
    if (top > bottom)
        return;
    // The grid keeps one data row: when all of them would go, it is cut to a single row and that
    // row is emptied. With data rows 1 to 5, a range of 0 to 9 becomes 1 to 5 and ends here.
    if (grid.DataRowCount() <= 1 || (top == first && bottom == last)) {
        grid.SetRowCount(first + 1);
        grid.ClearRows(first, 1);
        return;
    }
    grid.RemoveRows(top, bottom - top + 1);
}

void DeleteImportColumns(TStringGridPlus &grid, int left, int right, const TImportLayout &layout)
{
    // Column 0 with the row numbers cannot be deleted.
    left = std::max(left, 1);
    right = std::min(right, grid.ColCount() - 1);
    if (left > right)
        return;
    grid.BeginUpdate();
    // As with the rows, one column is kept and emptied when all would go.
    if (grid.ColCount() <= 2 || (left == 1 && right == grid.ColCount() - 1)) {
        grid.SetColCount(2);
        for (int r = grid.FirstDataRow(); r < grid.RowCount(); ++r)
            grid.SetCells(1, r, QString());
    } else {
        grid.RemoveColumns(left, right - left + 1);
    }
    // Headings belong to positions, not to the data: after deleting column 2, the cells of the old
    // column 3 stand under the second heading. This also restores the layout's full width, with
    // the missing columns on the right.
    PutImportHeadings(grid, layout);
    grid.EndUpdate();
}

// ---- products ------------------------------------------------------------------------

TImportOutcome ImportProducts(TStringGridPlus &grid, int classId, const QString &className, const TImportProgress &progress)
{
    // Grid columns of the numbers a product keeps: weight, stock limits, prices, pieces.
    static const int kNumberCols[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 37};
    // The maximum stands before the minimum, as in the layout's headings.
    constexpr int kMaxStock = 8, kMinStock = 9, kPieces = 37;
    const int first = grid.FirstDataRow(), last = grid.LastDataRow();
    try {
        // Check pass.
        QSet<QString> stored;
        {
            // Read once, so checking a row needs no query. The key is model and specification
            // joined and case-folded, the same notion of a used product as in CheckProduct.
            QSqlQuery q = Data().Exec(QStringLiteral("select FXinghao, FGuige from cqproduct"));
            while (q.next())
                stored.insert(NocaseFolded(VariantToText(q.value(0)) + VariantToText(q.value(1))));
        }
        // The faults are collected over the whole sheet and reported after the loop, so one run
        // colours all of them.
        bool missingOrStored = false, badNumber = false;
        QString tooBig; // the refusal of the first number its column cannot hold
        const TImportLayout &layout = ProductImportLayout();
        for (int r = first; r <= last; ++r) {
            if (IsImportMarkRow(grid, r, layout)) {
                step(progress, r - first + 1);
                continue;
            }
            const QString model = cell(grid, 4, r), spec = cell(grid, 5, r);
            // Column 0 shows the state of the row: red when model and specification are both
            // empty, blue when the product is already stored, white when it may go in.
            TGridColor mark = ImportWhite();
            if (model.isEmpty() && spec.isEmpty())
                mark = ImportRed();
            else if (stored.contains(NocaseFolded(model + spec)))
                mark = ImportBlue();
            missingOrStored = missingOrStored || !(mark == ImportWhite());
            grid.SetCellColor(0, r, mark);
            for (int c : kNumberCols) {
                const QString text = cell(grid, c, r);
                // An empty number cell is allowed; the import pass stores its own default for it.
                const bool bad = !text.isEmpty() && !IsDecimalText(text);
                const QString big = tooBigRefusal(grid, layout, c, r);
                // The default colour clears a mark left by an earlier run once the cell has been
                // corrected.
                grid.SetCellColor(c, r, bad || !big.isEmpty() ? ImportRed() : TGridColor());
                badNumber = badNumber || bad;
                if (tooBig.isEmpty())
                    tooBig = big;
            }
            step(progress, r - first + 1);
        }
        // One message per attempt: rows without a key or already stored come first, then texts
        // that are no numbers, then numbers too large to store. The transaction has not been
        // opened yet.
        if (missingOrStored) {
            MessageError(QStringLiteral("产品名称+规格有重复，请检查！"));
            return {};
        }
        if (badNumber) {
            MessageError(QStringLiteral("红色标示的单元格不是数字：单重、最大库存、最小库存、出厂价、成本价、销售价和件数"
                                        "必须是数字或留空，请检查！"));
            return {};
        }
        if (!tooBig.isEmpty()) {
            MessageError(tooBig);
            return {};
        }

        // Import pass.
        DbTransaction t;
        // Read once inside the transaction and counted up per inserted row, so the rows keep the
        // order of the sheet.
        int id = NextId(QStringLiteral("cqproduct"), QStringLiteral("FModelID")).toInt();
        int index = NextId(QStringLiteral("cqproduct"), QStringLiteral("FIndex"), QStringLiteral("where FClassID=?"), {classId}).toInt();
        // In the order of grid columns 1 to 7, which are bound in that order below.
        QStringList texts = {QStringLiteral("FBianma"), QStringLiteral("FTiaoma"), QStringLiteral("FName"),
                             QStringLiteral("FXinghao"), QStringLiteral("FGuige"), QStringLiteral("FUnit"),
                             QStringLiteral("FWeight")};
        // Grid columns 10 to 36: 2 prices, 5 sale prices and 20 memos make 27 fields.
        const QStringList prices = QStringList{QStringLiteral("FFactoryPrice"), QStringLiteral("FCBPrice")} +
                                   numbered(QStringLiteral("FSalePrice"), 1, 5) + numbered(QStringLiteral("FMemo"), 1, 20);
        // The marks must equal the columns: 7 texts and 27 fields plus 5 give 39, and the closing
        // one makes 40. These are the id, the class, 7 texts, 2 stock limits, 27 fields, the
        // pieces and the index.
        const QString sql = QStringLiteral("insert into cqproduct (FModelID,FClassID,") + texts.join(QLatin1Char(',')) +
                            QStringLiteral(",FMaxStock,FMinStock,") + prices.join(QLatin1Char(',')) +
                            QStringLiteral(",FJIANQTY,FIndex) values (") +
                            QStringLiteral("?,").repeated(int(texts.size() + prices.size()) + 5) + QStringLiteral("?)");
        int count = 0;
        for (int r = first; r <= last; ++r) {
            if (IsImportMarkRow(grid, r, layout))
                continue;
            SqlArgs args{id, classId};
            for (int c = 1; c <= 7; ++c)
                args << SqlText(cell(grid, c, r));
            auto number = [&](int col, double empty) {
                const QString text = cell(grid, col, r);
                return text.isEmpty() ? empty : text.toDouble();
            };
            // An empty limit is stored as -1, the value SaveProduct also uses for no limit.
            args << number(kMaxStock, -1) << number(kMinStock, -1);
            for (int c = 10; c <= 36; ++c)
                args << SqlText(cell(grid, c, r));
            args << number(kPieces, 0) << index;
            Data().Exec(sql, args);
            ++id;
            ++index;
            ++count;
            // Progress starts again at 1 here, counting inserted products instead of checked rows.
            step(progress, count);
        }
        // Committed before the message, so the transaction does not stay open while the box waits
        // for the user.
        t.commit();
        MessageInfo(QStringLiteral("在产品分类【%1】下成功导入了【%2】个规格。").arg(className).arg(count));
        return {true, count};
    } catch (const NorixError &) {
        // Leaving the try block has already ended the transaction without a commit, which is what
        // the closing sentence tells the user.
        MessageInfo(QStringLiteral("导入过程中处理表格时出现问题，请检查表格是否按要求进行了调整。\r"
                                   "注意：红字颜色标示的行和列可能存在问题。") +
                    kNothingWritten);
        return {};
    }
}

// ---- customers -----------------------------------------------------------------------

TImportOutcome ImportCustomers(TStringGridPlus &grid, int classId, const QString &className, const TImportProgress &progress)
{
    const int first = grid.FirstDataRow(), last = grid.LastDataRow();
    try {
        // Name pass: empty, stored, or named by an earlier row of the sheet.
        QSet<QString> names;
        {
            // Holds the stored names first and then takes in the names of the sheet as well, so
            // one lookup finds both kinds of duplicate.
            QSqlQuery q = Data().Exec(QStringLiteral("select FName from picuslink"));
            while (q.next())
                names.insert(NocaseFolded(VariantToText(q.value(0))));
        }
        const TImportLayout &layout = CustomerImportLayout();
        QList<int> rows; // the rows to import: all but the template's mark row
        for (int r = first; r <= last; ++r)
            if (!IsImportMarkRow(grid, r, layout))
                rows << r;
        bool refused = false;
        for (int r : std::as_const(rows)) {
            const QString name = cell(grid, 1, r);
            const QString key = NocaseFolded(name);
            const bool bad = name.isEmpty() || names.contains(key);
            // Added after the test, so a row does not collide with itself: of two rows "Ab" and
            // "AB" the first stays white and the second turns blue.
            names.insert(key);
            grid.SetCellColor(1, r, bad ? ImportBlue() : ImportWhite());
            refused = refused || bad;
            step(progress, r - first + 1);
        }
        if (rows.isEmpty()) { // nothing but the mark row: like an empty grid
            grid.SetCellColor(1, first, ImportBlue());
            refused = true;
        }
        if (refused) {
            MessageError(QStringLiteral("商户名称有重复，请检查！"));
            return {};
        }
        // Kind pass.
        for (int r : std::as_const(rows)) {
            const QString kind = cell(grid, 7, r);
            // The kind must equal one of the two constants exactly, apart from blanks around it.
            // This pass runs only when the names are in order, so refused is still false at its
            // start.
            const bool bad = kind != kCustomerKind && kind != kSupplierKind;
            grid.SetCellColor(7, r, bad ? ImportBlue() : ImportWhite());
            refused = refused || bad;
            step(progress, r - first + 1);
        }
        if (refused) {
            MessageError(QStringLiteral("商户类型必须录入，且必须是“客户”或“供应商”，请检查！"));
            return {};
        }
        // Insert pass.
        DbTransaction t;
        // The new entries are numbered on from the last position under the same parent.
        int index = NextId(QStringLiteral("picuslink"), QStringLiteral("FIndex"), QStringLiteral("where fparentid=?"), {classId}).toInt();
        const QString sql = QStringLiteral("insert into picuslink (FParentID,FName,faddress,fphone,ffax,flinker,flinkerphone,"
                                           "FTYPE,FIndex,FHide) values (?,?,?,?,?,?,?,?,?,0)");
        int count = 0;
        for (int r : std::as_const(rows)) {
            // Bound in the order of the statement: the parent, grid columns 1 to 7, then the
            // index; FHide is a fixed 0 in the text.
            SqlArgs args{classId};
            for (int c = 1; c <= 7; ++c)
                args << SqlText(cell(grid, c, r));
            args << index++;
            Data().Exec(sql, args);
            step(progress, ++count);
        }
        t.commit();
        MessageInfo(QStringLiteral("在商户分类【%1】下成功导入了【%2】个商户。").arg(className).arg(count));
        return {true, count};
    } catch (const NorixError &) {
        MessageInfo(QStringLiteral("导入过程中处理表格时出现问题，请检查表格是否按要求进行了调整。\r"
                                   "注意：红字颜色标示的行和列可能存在问题。") +
                    kNothingWritten);
        return {};
    }
}

// ---- batch prices --------------------------------------------------------------------

TImportOutcome ChangePrices(TStringGridPlus &grid, const TImportProgress &progress)
{
    // Entry i belongs to grid column i + 3, after model and specification, and so must keep the
    // order of the headings in BatchPriceLayout.
    static const QStringList kPriceFields = QStringList{QStringLiteral("FFactoryPrice"), QStringLiteral("FStockPrice"),
                                                        QStringLiteral("FProcurePrice"), QStringLiteral("FCBPrice")} +
                                            numbered(QStringLiteral("FSalePrice"), 1, 5);
    const int first = grid.FirstDataRow(), last = grid.LastDataRow();
    try {
        // One transaction spans all rows. A faulty row is skipped and the rest still goes in; an
        // exception undoes the prices already changed.
        DbTransaction t;
        bool problem = false;
        QString tooBig; // the refusal of the first price its column cannot hold
        int count = 0;
        for (int r = first; r <= last; ++r) {
            // Removes the marks of an earlier run from the two key columns and the nine price
            // columns.
            for (int c = 1; c <= 11; ++c)
                grid.SetCellColor(c, r, TGridColor());
            step(progress, r - first + 1);
            const QString model = cell(grid, 1, r), spec = cell(grid, 2, r);
            if (model.isEmpty() && spec.isEmpty()) {
                grid.SetCellColor(1, r, ImportRed());
                grid.SetCellColor(2, r, ImportRed());
                problem = true;
                continue;
            }
            // The statement is built from the filled cells, so an empty cell leaves the stored
            // price as it is. A row with only 出厂价 and 销售价1 filled sets FFactoryPrice and
            // FSalePrice1.
            QStringList sets;
            SqlArgs args;
            bool bad = false;
            for (int i = 0; i < kPriceFields.size(); ++i) {
                const QString price = cell(grid, i + 3, r);
                if (price.isEmpty())
                    continue;
                const QString big = tooBigRefusal(grid, BatchPriceLayout(), i + 3, r);
                if (!IsDecimalText(price) || !big.isEmpty()) {
                    grid.SetCellColor(i + 3, r, ImportRed());
                    // One bad price holds back the whole row, but the loop goes on so that its
                    // other bad cells turn red too.
                    bad = true;
                    if (tooBig.isEmpty())
                        tooBig = big;
                    continue;
                }
                sets << kPriceFields[i] + QStringLiteral("=?");
                args << price;
            }
            if (bad) {
                problem = true;
                continue;
            }
            // A row without any price has nothing to update and is not counted as a problem.
            if (sets.isEmpty())
                continue;
            QSqlQuery q = Data().Exec(QStringLiteral("update cqproduct set ") + sets.join(QLatin1Char(',')) +
                                          QStringLiteral(" where FXinghao=? and FGuige=?"),
                                      args + SqlArgs{model, spec});
            // Counts products, not sheet rows: a model and specification shared by two products
            // adds 2. Qt reports -1 when the number is unknown, and max keeps that from lowering
            // the total.
            count += std::max(0, q.numRowsAffected());
        }
        t.commit();
        // The message gives the count and, when there was one, the first price too large to store;
        // other faults are shown by colour alone.
        if (problem)
            MessageInfo(QStringLiteral("成功更新了【%1】个物料的价格！更新过程有问题的以红色标注，请检查！").arg(count) +
                        (tooBig.isEmpty() ? QString() : QStringLiteral("\r") + tooBig));
        else
            MessageInfo(QStringLiteral("批量更新成功完成！更新了【%1】个物料的价格！").arg(count));
        // Reports success even when faulty rows were skipped, because the others have been
        // committed.
        return {true, count};
    } catch (const NorixError &) {
        MessageInfo(QStringLiteral("批量更新过程出现问题，请检查表格是否按要求进行了调整。\r注意：红字颜色标示部分存在问题。"
                                   "\r本次更新已全部撤销，没有更新任何物料的价格。"));
        return {};
    }
}

} // namespace norix
