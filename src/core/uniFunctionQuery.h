#pragma once
// Query helpers and text splitters.
//
// A where clause is appended after one blank and carries its own keyword "where"; it holds
// "?" placeholders whose values come in args, in order. An empty where clause selects the
// whole table. Table and field arguments are program text, never typed text. Database
// errors propagate as DbError.
#include "core/uniData.h"
#include <QDate>
#include <QSqlQuery>
#include <QStringList>

namespace norix {

// A value read from the database as text: NULL gives "", a real number FloatToText.
QString VariantToText(const QVariant &v);
// A text as it is written into a text column: an empty text stays the empty text, never
// NULL (a null QString is bound as NULL), so that equality and grouping by text columns
// hold whether or not anyone touched the cell.
QString StoredText(const QString &text);

// What the saves take into amount, price and quantity columns: a magnitude below one million
// million (1,000,000,000,000). Below it a number with up to three decimals keeps every digit
// in the 15 significant digits numbers are shown and read back with, and whole cents stay
// exact in the stored double (which holds them exactly up to about 9e13).
inline constexpr double kStoredNumberLimit = 1e12;
// The refusal of a number for such a column, naming the field as given ("第1行【数量】",
// "【收款金额】"): "" when it can be stored (a magnitude below kStoredNumberLimit).
QString StoredNumberRefusal(const QString &field, double value);
// The refusal of a text for a date column, naming the field and the text: "" for the empty
// text (no date), a day of the calendar as "yyyy-MM-dd", or such a day with a time of the
// clock as "yyyy-MM-dd HH:mm:ss" (blanks at the ends do not count: the saves trim them).
QString StoredDateRefusal(const QString &field, const QString &text);

// The largest value of the field over the selected rows plus one, as text; "1" when the
// selection is empty or every value is NULL. Throws DbError when the largest value is not
// a whole number.
QString NextId(const QString &table, const QString &field, const QString &where = {}, const SqlArgs &args = {});
// The field (or expression) of the first selected row as text; "" for no row or NULL.
QString LookupField(const QString &table, const QString &field, const QString &where = {}, const SqlArgs &args = {});
// The first column of the first row of a select as text; "" when there is no row.
QString QueryFirstValue(const QString &sql, const SqlArgs &args = {});
// The first column of every row of a select as texts, in order.
QStringList QueryTexts(const QString &sql, const SqlArgs &args = {});
// The number of selected rows whose field is not NULL.
int CountRows(const QString &table, const QString &field, const QString &where = {}, const SqlArgs &args = {});
// The distinct values of a column of a table as texts, ascending by the column's collation,
// NULL (as "") first: the items of a pick list. withoutEmpty leaves out NULL and the empty
// text. Where an index of the table begins with the column, each value is one seek along it
// (a handful of reads per value, whatever the number of rows); otherwise every row is read.
// Table and column are program text.
QStringList DistinctTexts(const QString &table, const QString &column, bool withoutEmpty = false);
// The names of the fields of a query's result, joined by ",".
QString QueryFieldList(const QSqlQuery &query);

// A date filter: a range on the stored date column (dates are stored "yyyy-MM-dd" or
// "yyyy-MM-dd HH:mm:ss"), so that an index on the column serves it. The condition is
// "<column>>=? and <column><?"; its values are the first day and the day after the last
// day as "yyyy-MM-dd" texts. A day's rows are those from the day on and before the next.
QString DateRangeCondition(const QString &column);
SqlArgs DateRangeArgs(const QDate &first, const QDate &last);
// The bound text of "up to and including the day" ("<column><?"): the day after it.
QString DayAfterText(const QDate &day);

QStringList SplitByComma(const QString &text);
QStringList SplitBy(const QString &text, const QString &separator);
QStringList SplitBySpace(const QString &text);

} // namespace norix
