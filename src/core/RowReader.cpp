/*
 * Runs SQL statements directly through SQLite's C interface and hands their columns out as texts,
 * numbers or variants. A reader prepares its statement and binds its arguments when it is made;
 * Next then steps to a row, and the accessors read that row until the following Next. The native
 * accessors reach their column through value(), and the text ones share small per-column stores of
 * texts already converted. A switch common to the whole process sends readers over the data module
 * through QSqlQuery instead. A writer prepares its statement once and can be bound and run many
 * times.
 */
#include "core/RowReader.h"
#include "core/LongWorkPump.h"
#include "core/Nocase.h"
#include "core/grid/TStringGridPlus.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace norix {

namespace {

// The error of a statement of the connection db: told as any statement of that connection
// (the data module's included) is told.
DbError failure(sqlite3 *db, int code, const QString &sql)
{
    // The message is read at once, because the next call on the same connection may replace it.
    // Callers therefore build this error before they finalize or reset the statement.
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no connection");
    return SqlFailure(code, text, sql, db);
}

// A text bound in the database's own encoding (UTF-8): the same value the driver's UTF-16
// binding gives, converted once by Qt into a buffer SQLite takes over, instead of SQLite
// converting it character by character into a copy of its own.
int bindText(sqlite3_stmt *st, int at, const QString &s)
{
    // One UTF-16 unit becomes at most 3 bytes of UTF-8 (a surrogate pair, two units, becomes 4),
    // so the buffer cannot overflow: "中a" gets 2 * 3 + 1 = 7 bytes and uses 4. The extra byte
    // keeps the request above zero, for which sqlite3_malloc64 would return null and an empty text
    // would look like a lack of memory.
    char *text = static_cast<char *>(sqlite3_malloc64(sqlite3_uint64(s.size()) * 3 + 1));
    if (!text)
        return SQLITE_NOMEM;
    QStringEncoder utf8(QStringConverter::Utf8);
    const char *end = utf8.appendToBuffer(text, s);
    // SQLite owns the buffer from here on and frees it even when the bind fails, so no path of
    // this routine may free it.
    return sqlite3_bind_text64(st, at, text, sqlite3_uint64(end - text), sqlite3_free, SQLITE_UTF8);
}

// QVariant::isNull in Qt 6 does not look inside the value it holds, so a null QString or an
// invalid date would pass for a value. The types that have a null state of their own are asked
// here, and bindValue stores them as NULL; an empty but non-null text stays a text.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate: return !static_cast<const QDate *>(v.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime *>(v.constData())->isValid();
    case QMetaType::QDateTime: return !static_cast<const QDateTime *>(v.constData())->isValid();
    default: return false;
    }
}

int bindValue(sqlite3_stmt *st, int at, const QVariant &v)
{
    if (isNullValue(v))
        return sqlite3_bind_null(st, at);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLite takes a copy, since b is gone when this case ends, long before the statement is
        // stepped.
        return sqlite3_bind_blob(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, at, v.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // An unsigned int shares the 64-bit binding because its upper half (from 2147483648) does
        // not fit the int of sqlite3_bind_int.
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::QDateTime:
        return bindText(st, at, v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(st, at, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString:
        return bindText(st, at, *static_cast<const QString *>(v.constData()));
    default:
        return bindText(st, at, v.toString());
    }
}

// Read only while a RowReader over the data module is being made: readers already open keep the
// way they began with. Readers over a bare connection and all writers ignore it.
bool throughDriver = false;

// The statement prepared on the data module's own connection; a closed database or a
// statement SQLite refuses raises the data module's error.
sqlite3_stmt *prepared(sqlite3 *db, const QString &sql)
{
    if (!db)
        throw SqlFailure(QSqlError(QStringLiteral("Driver not loaded"), QStringLiteral("the database is not open"),
                                   QSqlError::ConnectionError),
                         sql);
    const QByteArray utf = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf.constData(), int(utf.size()), &stmt, nullptr);
    // SQLite reports success with no statement for a text that holds only blanks or comments; that
    // is refused too, so callers can count on a statement. Only the first statement of the text is
    // prepared, as nothing takes the rest.
    if (rc != SQLITE_OK || !stmt) {
        const DbError e = failure(db, rc, sql);
        sqlite3_finalize(stmt);
        throw e;
    }
    return stmt;
}

sqlite3_stmt *prepared(const TfrmData &data, const QString &sql)
{
    // A closed database goes on as a null handle, so that the other overload raises its "not open"
    // error. The check for long work applies to the data module's connection alone; a reader given
    // its own connection does not pass through it.
    sqlite3 *db = data.IsOpen() ? SqliteHandle(data.Db()) : nullptr;
    if (db)
        CheckDataFree();
    return prepared(db, sql);
}

} // namespace

void RowReader::SetThroughDriver(bool on) { throughDriver = on; }
bool RowReader::ThroughDriver() { return throughDriver; }

RowReader::RowReader(const QString &text, const SqlArgs &args, const TfrmData &data) : sql(text)
{
    if (throughDriver) {
        driver = std::make_unique<QSqlQuery>(data.Exec(sql, args));
        fields = driver->record().count();
        return;
    }
    stmt = prepared(data, sql);
    bindAll(args);
}

RowReader::RowReader(const QString &text, const SqlArgs &args, sqlite3 *connection) : sql(text)
{
    stmt = prepared(connection, sql);
    bindAll(args);
}

// Called from the constructors, where a throw means the destructor never runs: each failing path
// has to finalize the statement itself or it would leak.
void RowReader::bindAll(const SqlArgs &args)
{
    const int params = sqlite3_bind_parameter_count(stmt);
    if (params != args.size()) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
        throw SqlFailure(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError),
                         sql);
    }
    for (int i = 0; i < params; ++i) {
        // SQLite numbers its parameters from 1, the argument list from 0.
        const int rc = bindValue(stmt, i + 1, args.at(i));
        if (rc != SQLITE_OK) {
            const DbError e = failure(sqlite3_db_handle(stmt), rc, sql);
            sqlite3_finalize(stmt);
            stmt = nullptr;
            throw e;
        }
    }
    fields = sqlite3_column_count(stmt);
}

RowReader::~RowReader() { sqlite3_finalize(stmt); }

// False means the end of the rows, and the caller should stop there: another sqlite3_step after
// SQLITE_DONE would start the statement over. A failure throws instead, so it is not mistaken for
// the end.
bool RowReader::Next()
{
    if (driver)
        return onRow = driver->next();
    if (!stmt)
        return false;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        onRow = true;
        return true;
    }
    onRow = false;
    if (rc == SQLITE_DONE)
        return false;
    // The error is taken before the reset, which ends the failed statement and lets go of what it
    // held.
    const DbError e = failure(sqlite3_db_handle(stmt), rc, sql);
    sqlite3_reset(stmt);
    throw e;
}

QString RowReader::FieldName(int i) const
{
    if (i < 0 || i >= fields)
        return {};
    if (driver)
        return driver->record().fieldName(i);
    return QString::fromUtf8(sqlite3_column_name(stmt, i));
}

// Without the driver the first column of that name wins, whatever its letter case. The -1 for an
// unknown name may be passed on to the native accessors, which read it as NULL.
int RowReader::FieldIndex(const QString &name) const
{
    if (driver)
        return driver->record().indexOf(name);
    for (int i = 0; i < fields; ++i)
        if (QString::fromUtf8(sqlite3_column_name(stmt, i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList RowReader::FieldNames() const
{
    QStringList out;
    for (int i = 0; i < fields; ++i)
        out << FieldName(i);
    return out;
}

// The value of a column of the current row, null outside the row. The values are read
// through it (one call into SQLite for the statement's column, then its type and bytes from
// the value itself) instead of through sqlite3_column_type, _text and _bytes, each of which
// looks the column up again: the reader is used on the thread of its connection only.
sqlite3_value *RowReader::value(int i) const
{
    // onRow is false before the first Next and after the last row, so a read there gives NULL too.
    if (!onRow || i < 0 || i >= fields)
        return nullptr;
    return sqlite3_column_value(stmt, i);
}

namespace {

int typeOf(sqlite3_value *v) { return v ? sqlite3_value_type(v) : SQLITE_NULL; }

QString utf8(sqlite3_value *v)
{
    // The text is asked for before its length: the call may convert the value, and
    // sqlite3_value_bytes then counts the bytes of the converted form.
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (n == 0)
        return QStringLiteral(""); // an empty text is not a NULL
    return QString::fromUtf8(p, n);
}

QByteArray blob(sqlite3_value *v)
{
    return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
}

// True when no byte has its high bit set: eight bytes a step.
bool isAscii(const char *p, int n)
{
    // All bytes are gathered by "or" and tested once at the end. For 11 bytes that is one word of
    // 8, then 3 single bytes that land in the lowest byte of `any`, which the mask covers as well.
    // The memcpy allows a start at any address.
    quint64 any = 0;
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        quint64 word;
        std::memcpy(&word, p + k, sizeof word);
        any |= word;
    }
    for (; k < n; ++k)
        any |= static_cast<unsigned char>(p[k]);
    return (any & 0x8080808080808080ull) == 0;
}

} // namespace

int RowReader::type(int i) const { return typeOf(value(i)); }

bool RowReader::IsNull(int i) const { return driver ? driver->value(i).isNull() : type(i) == SQLITE_NULL; }

QString RowReader::Text(int i) const
{
    if (driver)
        return VariantToText(driver->value(i));
    QString spare;
    const QString &text = textOf(i, spare);
    // The address tells whose text it is: one made in spare is moved out, a kept one must stay in
    // its slot and is copied, which for a QString only shares its data.
    return &text == &spare ? std::move(spare) : text;
}

// The view points into spareText or into a kept slot, and a later text read may overwrite either.
// Use it or copy it before reading another text from this reader.
QStringView RowReader::TextView(int i) const
{
    if (driver) {
        spareText = VariantToText(driver->value(i));
        return spareText;
    }
    return textOf(i, spareText);
}

void RowReader::PutText(int i, TGridRowTexts &row, int col) const
{
    // With the driver v stays null, its type reads as NULL, and the last line does the work
    // through TextView. ASCII bytes are the same in Latin-1, so they go to the row with no QString
    // made.
    sqlite3_value *v = driver ? nullptr : value(i);
    if (typeOf(v) == SQLITE_TEXT) {
        const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        if (isAscii(p, n)) {
            row.Set(col, QLatin1StringView(p, n));
            return;
        }
        if (n <= kKeptLength) {
            row.Set(col, keptText(i, p, n));
            return;
        }
    }
    row.Set(col, TextView(i));
}

namespace {

// Bytes of ASCII characters (or a number's digits) added to a block of texts.
void appendAscii(std::u16string &to, const char *p, size_t n, bool folded)
{
    const size_t at = to.size();
    to.resize(at + n);
    char16_t *out = to.data() + at;
    if (folded)
        for (size_t k = 0; k < n; ++k)
            out[k] = NocaseFold(char16_t(static_cast<unsigned char>(p[k])));
    else
        for (size_t k = 0; k < n; ++k)
            out[k] = char16_t(static_cast<unsigned char>(p[k]));
}

// An integer's digits added to a block of texts.
void appendInteger(std::u16string &to, qint64 value)
{
    // The longest qint64, -9223372036854775808, has 20 characters, so to_chars always has room and
    // its error code needs no look.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    appendAscii(to, digits, size_t(r.ptr - digits), false);
}

void appendFolded(std::u16string &to, QStringView t)
{
    for (const QChar c : t)
        to.push_back(NocaseFold(c.unicode()));
}

} // namespace

// NULL adds nothing, just as an empty text does, so the block alone cannot tell them apart.
// Integers and ASCII texts skip the QString; reals, blobs and other texts fall through to
// TextView.
void RowReader::AppendText(int i, std::u16string &to) const
{
    if (!driver) {
        sqlite3_value *v = value(i);
        switch (typeOf(v)) {
        case SQLITE_NULL: return;
        case SQLITE_INTEGER: appendInteger(to, qint64(sqlite3_value_int64(v))); return;
        case SQLITE_TEXT: {
            const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const int n = sqlite3_value_bytes(v);
            if (isAscii(p, n)) {
                appendAscii(to, p, size_t(n), false);
                return;
            }
            break;
        }
        default: break;
        }
    }
    const QStringView t = TextView(i);
    to.append(reinterpret_cast<const char16_t *>(t.utf16()), size_t(t.size()));
}

// Differs from AppendText in two ways: ASCII capitals are folded, and a real gets the text SQLite
// itself gives it, not that of FloatToText.
void RowReader::AppendLikeText(int i, std::u16string &to) const
{
    if (driver) {
        appendFolded(to, TextView(i));
        return;
    }
    sqlite3_value *v = value(i);
    const int t = typeOf(v);
    if (t == SQLITE_NULL)
        return;
    if (t == SQLITE_INTEGER) {
        appendInteger(to, qint64(sqlite3_value_int64(v)));
        return;
    }
    // A real's text as SQLite's functions read it, a text's and a blob's bytes as stored
    // (a blob's read without making the value a text).
    const char *p = t == SQLITE_BLOB ? static_cast<const char *>(sqlite3_value_blob(v))
                                     : reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (!p || n == 0)
        return;
    if (isAscii(p, n))
        appendAscii(to, p, size_t(n), true);
    else if (t == SQLITE_TEXT && n <= kKeptLength)
        appendFolded(to, keptText(i, p, n));
    else
        appendFolded(to, QString::fromUtf8(p, n));
}

// Gives back a reference either to spare or to a kept slot, so the result lives no longer than
// spare does or than the slot keeps its value. NULL gives a null QString, an empty text a non-null
// one.
const QString &RowReader::textOf(int i, QString &spare) const
{
    sqlite3_value *v = value(i);
    switch (typeOf(v)) {
    case SQLITE_NULL: spare = QString(); return spare;
    case SQLITE_INTEGER: { // its digits, kept like a text (a bill's id on each of its lines)
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, qint64(sqlite3_value_int64(v)));
        return keptText(i, digits, int(r.ptr - digits));
    }
    case SQLITE_FLOAT: return keptReal(i, sqlite3_value_double(v));
    case SQLITE_BLOB: {
        const char *p = static_cast<const char *>(sqlite3_value_blob(v));
        spare = QString::fromUtf8(p, sqlite3_value_bytes(v));
        return spare;
    }
    default: {
        const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        if (n == 0) {
            spare = QStringLiteral(""); // an empty text is not a NULL
            return spare;
        }
        if (n > kKeptLength) { // a long text (a memo) seldom repeats
            spare = QString::fromUtf8(p, n);
            return spare;
        }
        return keptText(i, p, n);
    }
    }
}

const QString &RowReader::keptText(int i, const char *p, int n) const
{
    // p holds the column's text of 1 to kKeptLength bytes.
    if (kept.empty())
        kept.resize(size_t(fields));
    // A column's slots are made when it is first read this way; other columns cost one empty
    // pointer.
    std::unique_ptr<KeptText[]> &column = kept[size_t(i)];
    if (!column)
        column = std::make_unique<KeptText[]>(kKeptSlots);
    // The slot by the length and a few of the bytes: enough to part the values of a column.
    const auto u8 = [p](int at) { return unsigned(static_cast<unsigned char>(p[at])); };
    // For "AB" (bytes 65 and 66, n = 2): 62 + 455 + 858 + 66 + 330 = 1771, and the remainder by
    // kKeptSlots is the slot. With n = 1 every index is 0; n = 0 would read before the text, hence
    // the lower bound of 1.
    const unsigned h = unsigned(n) * 31u + u8(0) * 7u + u8(n / 2) * 13u + u8(n - 1) + u8(n - 1 - n / 4) * 5u;
    KeptText &k = column[h % kKeptSlots];
    // The whole bytes are compared, so two values that share a slot only push each other out and
    // never swap texts. A fresh slot holds no bytes and cannot match, as n is at least 1.
    if (std::string_view(k.bytes) != std::string_view(p, size_t(n))) {
        k.bytes.assign(p, size_t(n));
        k.text = QString::fromUtf8(p, n);
    }
    return k.text;
}

const QString &RowReader::keptReal(int i, double v) const
{
    if (keptReals.empty())
        keptReals.resize(size_t(fields));
    std::unique_ptr<KeptReal[]> &column = keptReals[size_t(i)];
    if (!column)
        column = std::make_unique<KeptReal[]>(kKeptReals);
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    static_assert(kKeptReals == 16);
    // Round numbers have mostly zero low bits, so the multiplication carries the differences up
    // into the top four, which give 0 to 15: 1.0 goes to slot 7, 2.0 to slot 4.
    KeptReal &k = column[(bits * 0x9E3779B97F4A7C15ull) >> 60]; // a slot by the product's top 4 bits
    // Compared by bits, 0.0 and -0.0 stay apart and a NaN finds itself again. The flag is needed
    // because 0.0 is all zero bits, which an unfilled slot may hold too.
    if (!k.used || k.bits != bits) {
        k.used = true;
        k.bits = bits;
        k.text = FloatToText(v);
    }
    return k.text;
}

// The view looks straight into SQLite's memory and ends with the row. It is also empty for the
// driver and for values that are not texts, so an empty view does not prove an empty text.
QByteArrayView RowReader::Utf8View(int i) const
{
    if (driver)
        return {};
    sqlite3_value *v = value(i);
    if (typeOf(v) != SQLITE_TEXT)
        return {};
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QByteArrayView(p, sqlite3_value_bytes(v));
}

// A text must be a number as a whole: "12abc" gives 0, where SQLite's own cast would give 12.
double RowReader::Number(int i) const
{
    if (driver)
        return driver->value(i).toDouble();
    sqlite3_value *v = value(i);
    switch (typeOf(v)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_BLOB: return blob(v).toDouble();
    default: return utf8(v).toDouble();
    }
}

// Only NULL gives no value; a text that is not a number still gives 0, by way of Number.
std::optional<double> RowReader::NumberOrNull(int i) const
{
    if (driver) {
        const QVariant v = driver->value(i);
        return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
    }
    sqlite3_value *v = value(i);
    switch (typeOf(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: return Number(i);
    }
}

// A real is rounded, not cut (2.5 gives 3), and an infinite one gives 0. A text has to be a whole
// number: "2.5" as a text gives 0.
qint64 RowReader::Integer(int i) const
{
    if (driver)
        return driver->value(i).toLongLong();
    sqlite3_value *v = value(i);
    switch (typeOf(v)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return sqlite3_value_int64(v);
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        return std::isfinite(d) ? qRound64(d) : 0;
    }
    case SQLITE_BLOB: return Value(i).toLongLong();
    default: return utf8(v).toLongLong();
    }
}

QVariant RowReader::Value(int i) const
{
    if (driver)
        return driver->value(i);
    return SqliteValueAsDriver(value(i));
}

QVariant SqliteValueAsDriver(sqlite3_value *v)
{
    switch (typeOf(v)) {
    // NULL keeps a type, a null QString, so the variant is valid yet isNull() is true. A null
    // pointer, as value() gives off the row, ends here as well.
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB: return QVariant(blob(v));
    default: return QVariant(utf8(v));
    }
}

RowWriter::RowWriter(const QString &text, const TfrmData &data) : sql(text)
{
    stmt = prepared(data, sql);
    params = sqlite3_bind_parameter_count(stmt);
}

RowWriter::~RowWriter() { sqlite3_finalize(stmt); }

// Here i counts from 0. A bound value stays through later runs, since sqlite3_reset does not clear
// bindings, so a caller may bind again only what changes.
void RowWriter::Bind(int i, const QVariant &value)
{
    if (i < 0 || i >= params)
        throw SqlFailure(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError), sql);
    const int rc = bindValue(stmt, i + 1, value);
    if (rc != SQLITE_OK)
        throw failure(sqlite3_db_handle(stmt), rc, sql);
}

void RowWriter::Run()
{
    const int rc = sqlite3_step(stmt);
    // A row can come from a RETURNING clause; SQLite has made all the changes before it hands out
    // the first one, so the row is dropped. The reset is needed before the next Bind, which SQLite
    // refuses on a statement still under way.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        sqlite3_reset(stmt);
        return;
    }
    const DbError e = failure(sqlite3_db_handle(stmt), rc, sql);
    sqlite3_reset(stmt);
    throw e;
}

void RowWriter::Run(const QVariantList &values)
{
    // Checked before the first Bind, so a list of the wrong length leaves the earlier values in
    // place.
    if (values.size() != params)
        throw SqlFailure(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError), sql);
    for (int i = 0; i < params; ++i)
        Bind(i, values.at(i));
    Run();
}

} // namespace norix
