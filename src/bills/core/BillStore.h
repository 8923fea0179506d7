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

// Whether a bill number is carried by a row of the table under another bill id (any kind of
// the table; otherThan "0": any row).
bool BillNumberUsed(const QString &table, const QString &billNo, const QString &otherThan);
// A freshly drawn number that another row already carries advances to the next free one:
// its last run of digits counts up (keeping its width) until no row of the table carries it.
// Kinds that share a table and number alike thus never block each other.
QString FreeBillNumber(const QString &table, const QString &drawn);

// The header values of a bill's rows in the order of the kind's header columns: the bill id,
// line 0 (WriteBillLines numbers the lines), the kind's ftype, the number and the status
// given; the columns in `fixed` (lower case) take their value from there; the numeric header
// fields of the kind as numbers; every other column the trimmed text of the header.
QVariantList HeaderRowValues(const LineBillKind &kind, const BillHeader &header, qint64 interId, const QString &billNo,
                             const QString &status, const QHash<QString, QVariant> &fixed = {});
// Writes one row per line (FEntryID 1 to n) with the header values and the line values.
void WriteBillLines(const LineBillKind &kind, QVariantList header, const QStringList &columns,
                    const QList<QVariantList> &lines);
// After a save: the grid's line numbers 1 to n, its finterid and fentryid cells as stored.
void ShowStoredLines(TStringGridPlus &grid, const QString &interId);

// What a save of a line bill returns to its form.
struct LineSaveResult {
    bool saved = false;
    QString focus;     // the box a refusal puts the focus on ("" none)
    QString interId;   // the bill id (new for a first save)
    QString billNo;    // the number stored (drawn anew for a first save)
    bool firstSave = false;
};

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
