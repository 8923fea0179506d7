#pragma once
// The sales bill list's search: delivery notes, sales returns and customer orders of a date
// range and keywords, one row per line (per-line view) or one row per bill (per-bill view),
// with the total row and, per line, optional subtotal rows. Each of the three kinds is a row
// of SaleListKinds(); each of the six loaders is a table of what it selects, shows, sums and
// empties. Widget-free: the list window and the benchmarks call it.
#include "bills/core/LineBillKind.h"
#include "core/grid/TStringGridPlus.h"
#include "core/uniData.h"
#include <QDate>
#include <vector>

namespace norix {

struct SaleListLoader;

// One kind of the kind box, in the box's order (index 0 delivery notes, 1 returns, 2 orders).
struct SaleListKind {
    int kind;               // BillKindId
    const char *listText;   // the kind box's text
    const char *lineLayout; // per-line layout
    const char *billLayout; // per-bill layout
    const char *lineGridCaption; // caption of the layout dialog for the per-line layout
    const char *billGridCaption; // ... and for the per-bill layout
    const char *deleteHead; // head of the delete question
    const char *formClass;  // the bill form the list opens (form registry name)
    int stockKind;          // fautotypeid of the stock rows its save generates (0: none)
    bool signBack;          // sign back, print and the batch window act on it
    const SaleListLoader &lines;
    const SaleListLoader &bills;

    const LineBillKind &Bill() const; // its line-bill row
    QString Table() const;
    QString Caption() const; // the log module (the bill-kind record's caption)
    int Permission(int action) const;
    QString Layout(bool perBill) const { return QString::fromUtf8(perBill ? billLayout : lineLayout); }
};

const std::vector<SaleListKind> &SaleListKinds();

// The view the parameter BILLSHOWSTYLE chooses: 0 per line, 1 per bill, -1 none.
int SaleListView(const QString &billShowStyle);

// What a search asks for.
struct SaleListSearch {
    QDate from, to;        // both included
    QString text;          // the keyword box's text (words split at blanks)
    QString onlyMaker;     // delivery notes of this maker only ("": every maker)
    bool subtotals = false; // per-line view: subtotal rows per bill
};

// A statement with its bound values.
struct SaleListStatement {
    QString sql;
    SqlArgs args;
};

// The loader's statement. Only the selected fields that the shown columns need are read
// (shownFields: the field names of the grid's columns, letter case ignored; empty: all of
// them), so every name in the statement is the program's own; typed words and dates are
// bound values.
SaleListStatement BuildSaleListStatement(const SaleListKind &k, bool perBill, const SaleListSearch &s,
                                         const QStringList &shownFields = {});

// The search: rebuilds the grid from the kind's layout of the view (caption row, lines,
// total row as the footer), fills it and writes the total row and the subtotals. A layout
// without an FInterID column leaves the empty layout. Database errors propagate (DbError);
// the grid then shows the empty layout.
void FillSaleBillList(TStringGridPlus &grid, const SaleListKind &k, bool perBill, const SaleListSearch &s);

// The batch window's list: the delivery notes of the range, void ones left out, for
// sign-back also signed-back ones; of one customer when given (exact name). One row per
// bill, by bill id ascending.
struct SaleBatchRow {
    QString id, date, billNo, status, customer, memo;
    double qty = 0, amount = 0;
};
// Every customer name of the sale bills (returns included), as the batch window lists them.
QStringList SaleBillCustomers();
QList<SaleBatchRow> SaleBatchBills(const QDate &from, const QDate &to, const QString &customer, bool forSignBack);

} // namespace norix
