#pragma once
// The bill store of the line bills: a bill's rows read into header values and grid lines,
// the checks a save makes before it writes, and the writing of the rows. A save runs in one
// transaction (DbTransaction): it takes the write lock first, draws the id and the number
// inside, and leaves the stored bill as it was when anything fails.
#include "bills/core/LineBillKind.h"
#include "core/grid/TStringGridPlus.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace norix {

// Header values: column name in lower case -> text.
using BillHeader = QHash<QString, QString>;

struct LoadedBill {
    const LineBillKind *kind = nullptr; // the kind of the stored rows; null when the bill has none
    BillHeader header;                  // the first row, every column as stored text
    int lines = 0;
};

// Reads bill interId of a table (lines by FEntryID) into the grid: the grid holds exactly
// the bill's lines (at least one), column 0 numbers them, and each load field of the kind
// goes to its column (a field without a column is skipped) shown by its load format.
// Columns stored negated are shown positive.
LoadedBill LoadLineBill(const QString &table, const QString &interId, TStringGridPlus &grid);

// Which lines count as filled, by SysParas.savepanduan: "1" model or specification, "2"
// model and specification, "3" name, model or specification; any other value: none.
bool LineIsFilled(const TStringGridPlus &grid, int row);
int FilledLineCount(const TStringGridPlus &grid);
// Removes the lines that do not count as filled, from the last up (one line always stays).
void RemoveUnfilledLines(TStringGridPlus &grid);

// The caption of the last column (as shown) with a gap in a required column (FNULL not 0):
// an empty number column ("edFloat") or one reading 0, an empty other column. A cell that
// cannot be read as a number ends the examination. Empty when no column has a gap.
QString RequiredColumnGap(const TStringGridPlus &grid);

// The first line field among the saved columns that holds a text that is no number, as
// "第n行【caption】"; empty when every numeric field of every line reads as a number.
QString NumberGap(const LineBillKind &kind, const TStringGridPlus &grid, const QStringList &savedColumns);

// The saved columns of the grid (SavedColumnFields) that the insert writes: plain
// identifiers, without the header columns. Throws DbError for a name that is no identifier.
QStringList LineInsertColumns(const LineBillKind &kind, const TStringGridPlus &grid);

// The lines as the insert writes them: the numeric fields of the kind as numbers (an empty
// cell is 0, "," removed; negated where the kind stores them so), every other saved column as
// its cell text. Every numeric cell must read as a number (NumberGap).
QList<QVariantList> LineInsertValues(const LineBillKind &kind, const TStringGridPlus &grid, const QStringList &columns);

// Writes the rows of one bill: one statement prepared once, one row per call of Write with
// the header values (by the kind's header columns) and the line values. Throws DbError.
class TBillRowWriter {
public:
    TBillRowWriter(const LineBillKind &kind, const QStringList &lineColumns);
    ~TBillRowWriter();
    TBillRowWriter(const TBillRowWriter &) = delete;
    TBillRowWriter &operator=(const TBillRowWriter &) = delete;
    void Write(const QVariantList &headerValues, const QVariantList &lineValues);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace norix
