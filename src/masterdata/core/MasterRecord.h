#pragma once
// One master row as texts (field name -> text), the form in which the master dialogs read
// and write their boxes and in which the pickers hand a picked product or customer to the
// window that opened them.
#include "core/uniData.h"
#include <QMap>
#include <QString>
#include <QStringList>

namespace norix {

// Field names are matched without regard to letter case ("fname" finds FName).
class TFieldTexts {
public:
    // The text of a field; "" when the record has no such field.
    QString Value(const QString &field) const;
    bool Has(const QString &field) const;
    // Sets a field (a field already held keeps its spelling).
    void Set(const QString &field, const QString &text);
    // The field names as they were first set (for a row read from a table: the table's
    // spelling), in the order of their keys (letter case ignored).
    QStringList Fields() const;
    bool IsEmpty() const { return items.isEmpty(); }

private:
    QMap<QString, QPair<QString, QString>> items; // upper-case name -> (name, text)
};

// The row of a table whose key field holds the id, every column but the blobs, as texts
// (VariantToText); an empty record when there is no such row. Table and key are program
// text. Database errors propagate as DbError.
TFieldTexts ReadRecordTexts(const QString &table, const QString &keyField, qint64 id);

// The name (FName) of the row whose FItemID is the id; "" when there is none. Table is
// program text.
QString RecordName(const QString &table, qint64 id);

// The picture (FPhoto) of a row: written to a cache file for showing (false, and no file,
// when the row has none or on any error), stored from a file at once (false on any error,
// the stored picture then unchanged), or removed. The first two never throw.
bool ExtractPicture(const QString &table, const QString &keyField, qint64 id, const QString &cacheFile);
bool StorePicture(const QString &table, const QString &keyField, qint64 id, const QString &file);
void ClearPicture(const QString &table, const QString &keyField, qint64 id);

// The outcome of a dialog's checks: ok, or the box the dialog puts the focus on after the
// check has shown its message.
struct TCheckResult {
    bool ok = true;
    QString focus; // field name (or control name) of the box at fault
    static TCheckResult Pass() { return {}; }
    static TCheckResult Fail(const QString &box) { return {false, box}; }
};

// A text as it goes into a text column: an empty text is written as '', never as NULL
// (a null QString binds as NULL).
inline QString SqlText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// True for a decimal number as a box must hold it: optional sign, digits with at most one
// point, optional exponent; no blanks and no thousands separators.
bool IsDecimalText(const QString &text);

} // namespace norix
