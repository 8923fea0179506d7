#pragma once
// What the delivery-note form looks up and writes beside its lines and header: the entries of
// its header lists, the customer's details for the header, the header titles, the printing
// stamp and a receipt taken on the note.
#include "core/uniFunctionBillNo.h"
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace norix {

// The entries of the delivery note's header lists, by box name: salespeople, payment
// methods, drivers and plates of earlier notes, the names and codes of the shown customers.
QList<QPair<QString, QStringList>> SaleNoteBoxLists();

// The stored header titles of the delivery note (layout "送货单表头文字"): the label number
// (L1 .. L24), the text (the custom caption, else the default caption) and the font as stored.
struct HeaderTitle {
    QString label;
    QString text;
    QString fontSize;
    QString fontStyle;
    QString fontName;
    QString fontColor;
};
QList<HeaderTitle> SaleNoteHeaderTitles();

// Printing stamps a note that is not yet signed back or void: fdayin the user, fdayintime
// now, in one transaction that reads the status again. The time stamped; empty when the
// note's status leaves it unstamped, or when another bill stands under the id of the note
// the form holds (core/StatusActions.h: StoredBillUnder).
QString StampSaleBillPrinted(const TBillRef &note, const QString &user);

// The header details of a customer, by name (leaving the customer box) or by code (leaving
// the code box), from the source SysParas.CSINFOSOURCE: "客户资料" the customer record and
// the latest non-empty values of the customer's lines, "最近单据" the customer's latest
// delivery note, anything else only the salesperson and the delivery addresses.
struct CustomerDetails {
    QHash<QString, QString> values; // header column (lower case) -> text to show
    QStringList addresses;          // the delivery addresses of the customer's notes
};
CustomerDetails CustomerDetailsByName(const QString &name);
CustomerDetails CustomerDetailsByCode(const QString &code);

// The entries of the sales return's header lists, by box name: the salespeople and drivers
// of earlier delivery notes and returns, the names of the shown customers.
QList<QPair<QString, QStringList>> ReturnBoxLists();

// The header details of a sales return's customer (header column in lower case -> text):
// the salesperson of the customer record, and by CSINFOSOURCE phone, fax and address from
// the customer record ("客户资料") or from the customer's latest delivery note or return
// ("最近单据", empty when there is none).
QHash<QString, QString> ReturnCustomerDetails(const QString &name);

// Takes a receipt on the saved delivery note a form holds: checks the amount (messages as
// the form shows them; a magnitude the amount column cannot hold is refused by the rule of
// every stored amount, core/uniFunctionQuery.h StoredNumberRefusal), refuses when another
// bill stands under the note's id (core/StatusActions.h HeldBillRefusal, "收款"), asks before taking more than the
// unpaid amount, and writes one unaudited receipt (kind 104) linked by the note's number, in
// one transaction that checks the note once more. The note's customer, contract, invoice and
// salesperson are those stored. True when a receipt was written; *focusAmount tells the
// caller to focus the amount box.
bool ReceiveOnSaleBill(const TBillRef &note, const QString &billNo, const QString &amountText, const QString &style,
                       bool *focusAmount = nullptr);

} // namespace norix
