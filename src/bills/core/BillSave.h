#pragma once
// The whole save of a line bill, from the pieces of the bill store (CheckLineBillSave,
// PrepareLines, WriteBillLines ...): the checks of a save in their order, then one transaction
// that draws the id and the number of a new bill (a drawn number that another bill already
// holds gives way to the next free one), deletes and re-inserts the bill's rows, and writes
// the line prices back to the products (kind.priceWriteBack) and the kind's generated stock
// bill when their switches are on, and counts again the lines of other bills that the stored
// rows drew on and the new rows draw on (bills/core/DrawnLines.h: the delivery-note lines of a
// finished-goods stock-out, the order lines of a delivery note), so a line issued or
// delivered in full is offered by no 引入 after the save. A refusal shows its message and
// writes nothing; a database failure rolls everything back and propagates as DbError, so the
// stored bill stays whole either way.
//
// A save replaces the bill its form loaded, or nothing: the form passes the bill as it holds
// it (TBillRef: the id and the id's stamp read with the bill), and when the rows under the
// id are another bill (core/StatusActions.h: StoredBillUnder; another kind, or another id
// stamp after a restore of an older backup) the save writes nothing, its own rows and its
// generated stock bill included, shows nothing and answers otherBill: the form says so and
// may save the bill as a new one.
#include "bills/core/BillStore.h"
#include "core/uniFunctionBillNo.h"

namespace norix {

struct LineBillSaveResult {
    bool saved = false;
    LineSaveFocus focus = LineSaveFocus::None;
    QString interId; // the bill id (new for a first save)
    QString billNo;  // the number stored (drawn anew for a first save)
    QString makeTime; // fzhidantime as stored (hooks.makeTime; empty without it)
    bool firstSave = false;
    qint64 stamp = 0;       // the stamp of the id (drawn anew for a first save)
    bool otherBill = false; // another bill stands under the id: nothing written, nothing said
    TBillRef Ref() const { return {interId, stamp}; }
};

// Saves the bill shown: bill.id "0" for a new bill; header holds the kind's header columns
// (lower case) with the texts of their boxes. Lines that do not count as filled are removed
// from the grid first; the other changes to the grid (line numbers, the bill id, a cost taken
// from the price under GRCBZERO) are made only once the rows are stored.
// `hooks` (when given) add what only a kind does. check runs after the shared checks and
// before anything is written (a refusal in its result stops the save). The others run inside
// the save's transaction: numberCode gives the code a new number is drawn with;
// beforeRewrite(interId) runs before the stored rows of a saved bill are deleted; makeTime
// gives the make time the rows store (after beforeRewrite); eachLine(n) after the row of
// line n (from 0) is written; afterWrite(id) once the rows, the generated stock bill, the
// count of the drawn lines and the log are written.
struct LineSaveHooks {
    std::function<LineSaveCheck()> check;
    std::function<QString()> numberCode;
    std::function<void(const QString &interId)> beforeRewrite;
    std::function<QString()> makeTime;
    std::function<void(int n, const PreparedLines &lines)> eachLine;
    std::function<void(qint64 id)> afterWrite;
};
LineBillSaveResult SaveLineBill(const LineBillKind &kind, const TBillRef &bill, const BillHeader &header,
                                TStringGridPlus &grid, const LineSaveHooks &hooks = {});

// Rewrites the generated stock bill of a stored bill (kind.generatedKind, tagged with the
// kind and the bill id in fautotypeid and fautoid; one routine for every kind that generates
// one): every line counts as gone out (FOutQty = FQty), the rows of an earlier save are
// removed, then a new id and number, today's date, audited, FStyle the kind's generatedStyle,
// fmemo its generatedMemo with the number, one row per stored line with the stored
// quantities, segment quantities, amount and weight as stored when the kind keeps the signs
// (generatedKeepsSign: the purchase bills), else negated once more, empty code, name,
// colour and packing as " ", every other empty text '' (FStockPlace always), prices and
// amounts only when the kind's price switch is not "0" (else left NULL).
// Runs in the caller's transaction.
void WriteGeneratedStockBill(const LineBillKind &kind, qint64 interId, const QString &billNo);

} // namespace norix
