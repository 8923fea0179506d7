#pragma once
// Number texts. Every number turned into text goes through FloatToText (no pattern) or
// FormatFloat (a pattern such as "#0.00" or "#,##0.000").
#include "core/NorixError.h"
#include <QString>
#include <QStringView>
#include <optional>

namespace norix {

// At most 15 significant digits, no trailing zeros, no exponent for ordinary sizes
// (scientific form only below 1E-5 or from 1E15 up); "" for inf or nan. Every text read
// back (TryCellNumber) gives a number: next to the largest double, where 15 digits would
// round past it, the shortest digits that read back as the value itself.
QString FloatToText(double value);

// Formats with a number pattern: '0' a digit always shown, '#' a digit shown when
// significant, ',' anywhere in the integer part for thousands separators, '.' the point.
// The value is first taken to its 15-significant-digit decimal text, then rounded half
// away from zero. "-0.00" is never shown; inf or nan give "". An empty pattern gives
// FloatToText.
QString FormatFloat(const QString &pattern, double value);
// The same, with the number the text reads as (TryCellNumber of it, 0 for a text that is
// none) in *shown: a grid that sums what it shows sums these as it fills.
QString FormatFloat(const QString &pattern, double value, double *shown);

// A cell text as a number: every "," removed, blanks trimmed, empty = 0.
// std::nullopt when the text is not a number.
std::optional<double> TryCellNumber(QStringView text);

// As TryCellNumber, but throws NumberTextError for a text that is not a number.
double CellNumber(const QString &text);

// A text (a setting, a typed count) as a whole number, blanks trimmed; NumberTextError
// naming the text when it is not one.
int WholeNumber(const QString &text);

// Half-away-from-zero rounding of a value to the given decimals, done on its
// 15-significant-digit decimal text (so 1.115 rounds to 1.12).
double RoundTo(double value, int decimals);

} // namespace norix
