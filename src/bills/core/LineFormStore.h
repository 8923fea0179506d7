#pragma once
// What the line-bill forms read beside loading and saving a bill: the drop-down lists of the
// grid's cells, the entries typed before into a header column, the stored status an edit
// depends on and the data query of a print without a print view.
#include "bills/core/LineBillKind.h"
#include <QString>
#include <QStringList>

namespace norix {

// What the list of a cell depends on: its column and the line it is on.
struct LineCellAsk {
    QString field;     // the column's field name as the layout gives it
    QString lineName;  // the line's FNAME, trimmed
    QString lineModel; // the line's FXINGHAO, trimmed
    bool remarks = false; // the form offers the remarks written before (FDESCRIPTION..9)
};

// The entries of a cell's drop-down list; empty: none. The product columns (name; model, of
// the line's name when it has one; specification, of the line's model when it has one) from
// the products or this kind's earlier bills by the kind's list switch ("1" or "2"); units,
// colours and packings in their order; the companies of this kind's bills; with `remarks`
// and SysParas.REMSALEMEMO "1" the remarks of this kind's bills.
QStringList LineCellList(const LineBillKind &kind, const LineCellAsk &ask);

// The texts typed before into a column of a bill table: each non-empty value once, in the
// order the table holds them. Table and column are program text.
QStringList EarlierTexts(const QString &table, const QString &column);

// The refusal of an edit by the stored status of the bill (LineBillKind::EditRefusal);
// empty when its status lets it be edited.
QString StoredEditRefusal(const LineBillKind &kind, const QString &interId);

// The status stored with the bill interId of the kind's table, trimmed (empty when no row).
QString StoredBillStatus(const LineBillKind &kind, const QString &interId);

// The data query of a saved bill of a kind without print view: the print text columns and
// every column of its rows; empty for a kind printed from its view.
QString LineBillPrintQuery(const LineBillKind &kind, const QString &interId);

} // namespace norix
