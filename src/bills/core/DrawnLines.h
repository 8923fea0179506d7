#pragma once
// The lines of other bills that a bill's rows draw on, whose counted quantities follow those
// rows (core/uniFunctionPrices.h): the delivery-note lines a finished-goods stock-out bill
// issues (its FSaleInterID, FSaleEntryID: their FOutQty) and the order lines a delivery note
// delivers (its FQuoteInterID, FQuoteEntryID: their FOutQty and FNoOutQty). A save or a
// delete of such a bill reads them before its rows go and, for a save, again once its rows
// are written, and counts them all again inside its write transaction: a line it draws on
// now counts at once, a line it no longer draws on gives its quantity back. Material
// stock-out rows draw on note lines too, but never count (RecalcSaleOutQty), so they are no
// drawn lines here.
#include "bills/core/LineBillKind.h"
#include <QList>
#include <QPair>

namespace norix {

struct TDrawnLines {
    QList<QPair<qint64, qint64>> saleLines;  // delivery-note lines (bill id, line number)
    QList<QPair<qint64, qint64>> orderLines; // order lines (bill id, line number)
};

// Adds the lines the stored rows of bill interId of the kind draw on, each line once
// (nothing for a kind whose rows draw on none).
void AddDrawnLines(TDrawnLines &lines, const LineBillKind &kind, const QString &interId);

// Counts the lines again from the rows that draw on them now (RecalcSaleOutQtyOf,
// RecalcOrderOutQtyOf), in the caller's transaction.
void CountDrawnLines(const TDrawnLines &lines);

} // namespace norix
