#pragma once
// Bill numbering (NewBillNo) and the drawing of a new bill's id and number (DrawNewBill).
#include <QString>

namespace norix {

// The next number of a bill kind (FTypeID of cqStockBillType), by the numbering style of
// SysParas.BILLNOSTYLE ("1" to "10"), SysParas.BILLNODECIMAL counter digits and the start
// value SysParas.BEGINBILLNO. The override (the customer code; only the delivery note
// passes one) replaces the prefix in styles 9 and 10. Reads the database and the clock and
// writes nothing: the number is not reserved.
//
// The last bill of the base is the one with the largest id whose number continues with a
// whole counter; numbers that do not (typed by hand, or left by another style) are passed
// over, and without any the counter starts at the start value. "%" and "_" in a prefix or
// code are matched literally.
//
// Throws NumberTextError when BILLNOSTYLE or BILLNODECIMAL is not a whole number, and
// DbError when the kind has no numbering statement or the database fails.
QString NewBillNo(int kindId, const QString &prefixOverride = {});

// A new bill's id and number.
struct TNewBill {
    QString id;     // DrawBillId of the kind's table
    QString billNo; // NewBillNo of the kind
    qint64 stamp = 0; // the stamp drawn with the id (BillIdStamp)
};
// Draws the id and number of a new bill of the kind inside the caller's save: call it in
// the save's DbTransaction (DbError when none is open) and write the bill in the same one.
// That transaction holds the write lock, so no other process draws the same id or number
// before the bill is written. Throws as NewBillNo does.
TNewBill DrawNewBill(int kindId, const QString &prefixOverride = {});

// Ids of a bill table are never reused, so that nothing that quotes a deleted bill by its
// id (delivery lines quoting an order line, stock rows quoting their source) ever names
// another one. Each bill table has a high-water mark in cqBillIdMark: the largest id drawn
// for it. A new id is one above the mark and the table's largest id, whichever is higher,
// and becomes the new mark. Call it inside the save's DbTransaction (DbError when none is
// open), as DrawNewBill does; every new bill of every bill table draws its id here.
//
// A restore of an older backup takes the marks back, so an id drawn before it may be drawn
// again after it, by another bill. Each id therefore gets a stamp of its own when it is
// drawn, a random number other than 0 kept in cqBillIdStamp (given in `stamp` when asked):
// a form keeps the stamp of the bill it loaded or saved (TBillRef), and a save replaces the
// rows under the id only while they bear it (core/StatusActions.h: StoredBillUnder).
QString DrawBillId(const QString &table, const QString &idField, qint64 *stamp = nullptr);

// The stamp drawn with bill id of a table; 0 for an id drawn before ids were stamped (or
// never drawn).
qint64 BillIdStamp(const QString &table, const QString &id);

// A bill as a form holds it: its id ("0": not saved yet) and the stamp of that id as the
// form read it with the bill (a load, or its last save). A bare id stands for a bill
// without a stamp.
struct TBillRef {
    QString id = QStringLiteral("0");
    qint64 stamp = 0;
    TBillRef() = default;
    TBillRef(const QString &i, qint64 s = 0) : id(i), stamp(s) {}
    TBillRef(const char *i) : id(QString::fromUtf8(i)) {}
    bool IsNew() const { return id.trimmed().isEmpty() || id.trimmed() == QLatin1String("0"); }
};

// Creates the table of the id stamps when it is missing (an upgrade step).
void StartBillIdStamps();

// Starts the marks of the bill tables (the tables of BillKinds() present in the database)
// that have none at the table's largest id; a mark already kept stays. Creates the table
// of the marks when it is missing.
void StartBillIdMarks();

} // namespace norix
