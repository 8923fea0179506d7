#pragma once
// The fast row reader of the grid fills (lists, reports, pickers, the stock query, master
// lists): a select run straight on SQLite's statement under the program's connection, its
// values read as stored (UTF-8 text into a QString, doubles as doubles), without a QVariant
// a value. Everything else goes through the data module's Exec.
//
// The texts are those of the values as Qt's driver hands them over: Text(i) is
// VariantToText of the value, Number(i) its toDouble(), so a grid filled through the reader
// shows what it showed before, cell for cell.
#include "core/uniData.h"
#include <QByteArrayView>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace norix {

class TGridRowTexts;

class RowReader {
public:
    // Prepares the statement on the data module's connection and binds the values the way
    // the data module binds them (a null text as NULL, numbers as numbers, dates as their
    // ISO text). Throws DbError (the cause in Chinese; the statement and the driver's text
    // logged) when it cannot be prepared or bound.
    explicit RowReader(const QString &sql, const SqlArgs &args = {}, const TfrmData &data = Data());
    // The same on a connection of the caller's own (a thread that reads apart from the data
    // module), always straight on SQLite's statement.
    RowReader(const QString &sql, const SqlArgs &args, sqlite3 *connection);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // The next row; false after the last. Throws DbError when a step fails.
    bool Next();

    int FieldCount() const { return fields; }
    // The name of a result column (its "as" name).
    QString FieldName(int i) const;
    // The result column of that name, letter case ignored; -1 when there is none.
    int FieldIndex(const QString &name) const;
    QStringList FieldNames() const;

    // The values of the current row (an index outside the row reads as NULL).
    bool IsNull(int i) const;
    // NULL "", an integer its digits, a real FloatToText, a text as stored.
    QString Text(int i) const;
    // The same text as a view, valid until the next row or the next call of TextView: a
    // fill that copies each text into its row (TGridRowTexts) takes it without a string of
    // its own (a null view for NULL).
    QStringView TextView(int i) const;
    // The same text written into cell col of a row being put together: a stored text of
    // ASCII characters straight from its bytes, without a string made or kept for it.
    void PutText(int i, TGridRowTexts &row, int col) const;
    // The same text added to the end of a block of texts kept by the caller: a stored text
    // of ASCII characters and an integer's digits straight from their bytes, without a
    // string made for them.
    void AppendText(int i, std::u16string &to) const;
    // The text "like" reads from the value (a real as SQLite writes it, not as Text), folded
    // as "like" compares (NocaseFold), added to the end of the block; through the driver,
    // Text folded.
    void AppendLikeText(int i, std::u16string &to) const;
    // The bytes of a text value as stored (UTF-8), valid until the next row, for a reader
    // that compares texts without making a QString of each; a null view for any other
    // value, and through the driver (then Text reads it).
    QByteArrayView Utf8View(int i) const;
    // The value as a number: NULL 0, a text read as a number (0 when it is none).
    double Number(int i) const;
    // The same number with one look at the value: no value for NULL.
    std::optional<double> NumberOrNull(int i) const;
    // The value as a whole number (a real is cut, a text read as a number).
    qint64 Integer(int i) const;
    // The value as Qt's driver gives it, for a value handed on as a QVariant.
    QVariant Value(int i) const;

    // While on, readers made afterwards read through the data module's Exec and Qt's
    // driver, a QVariant a value: the path the reader replaces, kept to compare the two.
    static void SetThroughDriver(bool on);
    static bool ThroughDriver();

private:
    void bindAll(const SqlArgs &args);
    sqlite3_value *value(int i) const;
    int type(int i) const;
    // The text of a value: a kept one, or one made into `spare`.
    const QString &textOf(int i, QString &spare) const;
    const QString &keptText(int i, const char *p, int n) const;
    mutable QString spareText; // TextView's text that is not kept
    std::unique_ptr<QSqlQuery> driver;
    sqlite3_stmt *stmt = nullptr;
    QString sql;
    int fields = 0;
    bool onRow = false;
    // The texts a column gave lately, by their stored bytes: a column's values repeat from
    // row to row (a bill's header on each of its lines, a handful of names, units and
    // statuses), and a text read again is handed over without being converted and
    // allocated again. A few slots a column, made when the column first gives a text.
    struct KeptText {
        std::string bytes;
        QString text;
    };
    static constexpr int kKeptSlots = 32;
    static constexpr int kKeptLength = 256; // bytes; a longer text is converted each time
    mutable std::vector<std::unique_ptr<KeptText[]>> kept;
    // The same for the texts of stored reals, by the real's bits.
    const QString &keptReal(int i, double v) const;
    struct KeptReal {
        quint64 bits = 0;
        bool used = false;
        QString text;
    };
    static constexpr int kKeptReals = 16;
    mutable std::vector<std::unique_ptr<KeptReal[]>> keptReals;
};

// A value of a row as Qt's driver gives it (NULL a null text, integers as qint64, reals as
// doubles, a blob as bytes, a text as a QString).
QVariant SqliteValueAsDriver(sqlite3_value *value);

// The rows a save writes (a bill's lines, its generated stock rows): one statement prepared
// once on SQLite's own statement under the program's connection and run once a row, its
// values bound as the data module binds them (RowReader's binding), without Qt's driver
// between. Runs in the caller's transaction; everything else goes through Exec.
class RowWriter {
public:
    // Prepares the statement. Throws DbError (the cause in Chinese; the statement and
    // SQLite's text logged) when it cannot be prepared.
    explicit RowWriter(const QString &sql, const TfrmData &data = Data());
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    int ParameterCount() const { return params; }
    // Binds the value of the "?" at position i (from 0) for the next Runs: a value stays
    // bound until it is bound again, so a value every row shares is bound once.
    void Bind(int i, const QVariant &value);
    // Runs the statement with the values bound (every "?" must have been bound once), then
    // readies it for the next row. Throws DbError when it fails.
    void Run();
    // Binds the values in order and runs.
    void Run(const QVariantList &values);

private:
    sqlite3_stmt *stmt = nullptr;
    QString sql;
    int params = 0;
};

} // namespace norix
