#pragma once
// What a print request hands to the report: the data query of a bill kind and data option
// on the print views, the bill amount for the amount boxes, and the six balance figures of
// a delivery note.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace norix::report {
struct ReportTemplate;
}

namespace norix {

// Data options of the template dialog.
enum PrintOption {
    PrintAll = 0,           // 打印所有数据
    PrintNoPrice = 1,       // 不打印单价
    PrintNoPriceAmount = 2, // 不打印单价和金额
    PrintBlankForm = 3,     // 打印空白单据 (delivery notes only)
};

// The kinds printed from a view of their own (those with print views in core/BillKind.h);
// every other kind prints the caller's query.
bool KindHasPrintView(int kind);

// True for a bill id that may stand in a query text (a whole number).
bool IsBillIdText(const QString &id);

// The data query of one bill: "select " + print text columns + the view's columns + the
// view + the id (+ " order by 序号" on line views), the blank form, or "" where the kind has
// no query for the option. Of the view only the columns named in fields are read (letter
// case ignored; every column when fields is empty or names none of them): a template
// prints a few of a view's many columns. Kinds without a view take dataSql unchanged.
// Throws NorixError (in Chinese) for an id that is not a whole number.
QString PrintDataQuery(int kind, int option, const QString &id, const QString &paramColumns, const QString &dataSql,
                       const QStringList &fields = {});

// The data fields a template may print: its grid columns, field controls and the names in
// braces of its texts (PrintDataQuery's fields).
QStringList PrintTemplateFields(const report::ReportTemplate &t);

// The first value of the bill's amount query (sum of the absolute amounts over the kind's
// amount table, also for a kind that prints a caller's query), "" for kinds without one.
QString PrintBillAmount(int kind, const QString &id);

// The amount-box position names, from 分位 to 亿位.
const QStringList &AmountPositionNames();

// The amount boxes of an amount text ("" counts as "0.00"): (position name, capital digit)
// for each position of the amount's digit list (AmountDigitList), from 分位 up.
QList<QPair<QString, QString>> AmountBoxValues(const QString &amountText);

// The six balance figures of a delivery note as of that note (SaleBillBalanceAsOf), by
// parameter name, in the order 本单总金额, 客户应收额, 不含本单客户应收额, 本次收款 (the receipts
// booked for the note), 不含本次收款客户应收额, 不含本次收款不含本单客户应收额.
QList<QPair<QString, double>> DeliveryNoteBalanceValues(const QString &id);

} // namespace norix
