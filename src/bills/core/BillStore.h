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
#include <functional>
#include <memory>

namespace norix {

// Header values: column name in lower case -> text.
using BillHeader = QHash<QString, QString>;

struct LoadedBill {
    const LineBillKind *kind = nullptr; // the kind of the stored rows; null when the bill has none
    BillHeader header;                  // the first row, every column as stored text
    int lines = 0;
    qint64 stamp = 0;                   // the stamp of its id (BillIdStamp), read with the rows
};

// Reads bill interId of a table (lines by FEntryID) into the grid: the grid holds exactly
// the bill's lines (at least one), column 0 numbers them, and each load field of the kind
// goes to its column (a field without a column is skipped) shown by its load format.
// Columns stored negated are shown positive. The rows and the id's stamp are read in one
// statement, so the stamp is the one of the rows shown.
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

// The refusal of the first value the columns cannot hold (core/uniFunctionQuery.h), naming
// it: a header date or number of the kind, then line by line a date or a number among the
// saved columns (a date column: one its layout gives the date editor, as the grid edits it
// with, core/grid/TStringGridPlus.h LayoutEditor); empty when there is none.
QString StoredValueRefusal(const LineBillKind &kind, const BillHeader &header, const TStringGridPlus &grid,
                           const QStringList &savedColumns);

// The saved columns of the grid (SavedColumnFields) that the insert writes: plain
// identifiers, without the header columns. Throws DbError for a name that is no identifier.
QStringList LineInsertColumns(const LineBillKind &kind, const TStringGridPlus &grid);

// The lines as the insert writes them: the numeric fields of the kind as numbers (an empty
// cell is 0, "," removed; negated where the kind stores them so), every other saved column as
// its cell text. Every numeric cell must read as a number (NumberGap).
QList<QVariantList> LineInsertValues(const LineBillKind &kind, const TStringGridPlus &grid, const QStringList &columns);

// ---- the save of a line bill -------------------------------------------------------------

inline const QString kBillNumberTaken = QStringLiteral("单号已被使用。单号不允许重复，请更改！");


// The outcome of the checks before a save: an empty refusal lets the save go on.
struct LineSaveCheck {
    QString refusal;
    int icon = 64; // information; warning for the checks of the lines
    LineSaveFocus focus = LineSaveFocus::None;
    QStringList columns; // the line columns of the insert (LineInsertColumns)
};

// The refusal of a save of a stored bill: its rows are gone (deleted by another workstation
// or taken away by a restore), or its stored status locks it; empty for a new bill ("0") or
// a bill that may be saved.
QString StoredSaveRefusal(const LineBillKind &kind, const QString &interId);
// Whether a bill of the kind's table other than interId holds the number ("0": any bill).
bool BillNumberTaken(const LineBillKind &kind, const QString &billNo, const QString &interId);

// The number itself when no bill of the kind's table holds it, else the next free one: the
// run of digits at its end counted up (keeping its width; "1" appended when it has none).
QString FreeBillNumber(const LineBillKind &kind, const QString &billNo);

// The checks a line bill's save makes before it writes, in their order: the stored status,
// the header boxes the kind requires (customer, supplier, warehouse), the number (header
// fbillno; for a saved bill also that no other bill holds it), a grid with saved columns, at
// least one filled line, then, once the unfilled lines are removed from the grid (its only
// change), the required columns, the numbers of the saved columns, and the dates and sizes
// of numbers the columns hold (StoredValueRefusal).
LineSaveCheck CheckLineBillSave(const LineBillKind &kind, const QString &interId, const BillHeader &header,
                                TStringGridPlus &grid);

// The checks made again inside the save's transaction before a saved bill is rewritten
// (another program may have changed or deleted it meanwhile): that its rows are still
// there, its stored status and its number.
LineSaveCheck RecheckSavedBill(const LineBillKind &kind, const QString &interId, const QString &billNo);

// The lines as the save writes them (LineInsertValues), with the cost of a line taken from
// its price where SysParas.GRCBZERO is "1" and the cost reads exactly "0".
struct PreparedLines {
    QList<QVariantList> values;
    QStringList costs;        // the cost text of each line as stored
    QList<int> costFromPrice; // the lines (from 0) whose cost is their price
};
PreparedLines PrepareLines(const LineBillKind &kind, const TStringGridPlus &grid, const QStringList &columns);

// The header values of the insert in the order of the kind's header columns: the id, line
// number 0 (each line sets its own), the kind's ftype, the number, status and making time
// given, numeric header fields as numbers, every other column its trimmed header text.
QVariantList HeaderInsertValues(const LineBillKind &kind, const BillHeader &header, qint64 id, const QString &billNo,
                                const QString &status, const QString &makeTime);

// Writes the rows of the prepared lines, numbered 1..n, each with the header values; `each`
// (when given) runs after the row of line n (from 0) is written. Throws DbError.
void WriteBillLines(const LineBillKind &kind, const QStringList &columns, QVariantList header,
                    const PreparedLines &lines, const std::function<void(int)> &each = {});

// After the rows are stored the grid shows what they hold: lines renumbered, the bill id
// and line numbers in FINTERID and FENTRYID, the costs taken from the price; with
// SysParas.savehint "1" the caption + "保存成功。" follows.
void ShowSavedLines(const LineBillKind &kind, TStringGridPlus &grid, const QString &interId, const PreparedLines &lines);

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
