#pragma once
// The saver of the line bills: the checks of a save in their order, then one transaction
// that draws the id and the number of a new bill (a drawn number that another bill already
// holds gives way to the next free one), deletes and re-inserts the bill's rows, and writes
// the kind's generated stock bill when its switch is on. A refusal shows its message and
// writes nothing; a database failure rolls everything back and propagates as DbError, so the
// stored bill stays whole either way.
#include "bills/core/BillStore.h"
#include <optional>

namespace norix {

// The box a refused save puts the focus on.
enum class LineSaveFocus { None, Customer, BillNo, OwnNo };

struct LineBillSaveResult {
    bool saved = false;
    LineSaveFocus focus = LineSaveFocus::None;
    QString interId; // the bill id (new for a first save)
    QString billNo;  // the number stored (drawn anew for a first save)
    bool firstSave = false;
};

// A save refused before anything is written: its message (shown already), the box to focus.
struct LineSaveRefusal {
    LineSaveFocus focus = LineSaveFocus::None;
};

// The checks of a save, in their order, before anything is written: a locked stored bill,
// the customer, the number, a number another bill holds (a saved bill), at least one filled
// line (the others are removed from the grid), the required columns, the numbers of the
// lines. A refusal shows its message. `columns` receives the line columns the insert writes.
std::optional<LineSaveRefusal> CheckLineBill(const LineBillKind &kind, const QString &interId, const BillHeader &header,
                                             TStringGridPlus &grid, QStringList &columns);

// Whether a bill of the table other than `otherThan` holds the number.
bool BillNumberTaken(const QString &table, const QString &billNo, const QString &otherThan);
inline const QString kUsedBillNumber = QStringLiteral("单号已被使用。单号不允许重复，请更改！");
// The save refusal of the bill's stored status; empty when the status does not lock it.
QString StoredLockRefusal(const LineBillKind &kind, const QString &interId);

// The header values of the kind's insert (its header columns): the id, line 0, the kind's
// ftype, the number, status "未审核", the numeric header fields as numbers, every other
// column its trimmed text; `given` (column in lower case) overrides a column's value.
QVariantList LineHeaderValues(const LineBillKind &kind, const BillHeader &header, qint64 interId, const QString &billNo,
                              const QHash<QString, QVariant> &given = {});

// After the rows are stored: the grid renumbered, each line showing the bill id and its line
// number, and the lines whose cost took the price (line index from 0 -> cost) showing it.
void ShowStoredLines(TStringGridPlus &grid, const QString &interId, const QHash<int, QString> &costFromPrice);

// Saves the bill shown: interId "0" for a new bill; header holds the kind's header columns
// (lower case) with the texts of their boxes. Lines that do not count as filled are removed
// from the grid first; the other changes to the grid (line numbers, the bill id, a cost taken
// from the price under GRCBZERO) are made only once the rows are stored.
LineBillSaveResult SaveLineBill(const LineBillKind &kind, const QString &interId, const BillHeader &header,
                                TStringGridPlus &grid);

// Rewrites the generated stock bill of a stored bill (kind.generatedKind, tagged with the
// kind and the bill id): a new id and number, today's date, audited, one row per stored line
// with the stored quantities, amounts and weight negated once more, prices and amounts only
// when the kind's price switch is not "0"; FOutQty of the bill's rows becomes FQty. Runs in
// the caller's transaction.
void WriteGeneratedStockBill(const LineBillKind &kind, qint64 interId, const QString &billNo);

} // namespace norix
