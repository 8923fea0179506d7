#include "core/uniFunctionNumbers.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <QRegularExpression>

namespace norix {
namespace {

// The value's 15 significant digits and decimal exponent: value = 0.d1d2...d15 * 10^(exp+1)
// i.e. d1 is the digit at position 10^exp. Trailing zeros removed; zero gives digits "".
struct Decimal {
    bool negative = false;
    QByteArray digits; // significant digits, no leading/trailing zeros
    int exp = 0;       // power of ten of the first digit
};

Decimal toDecimal(double v)
{
    Decimal d;
    if (v == 0)
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    const char *p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    QByteArray digits;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.append(*p);
    d.exp = (*p == 'e') ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    if (digits == "0")
        digits.clear();
    d.digits = digits;
    return d;
}

// Rounds a decimal half away from zero so that no digit stands below 10^-decimals.
void roundDecimal(Decimal &d, int decimals)
{
    if (d.digits.isEmpty())
        return;
    // Index of the first digit to drop: digit i stands at 10^(exp - i).
    const int keep = d.exp + decimals + 1; // number of digits to keep
    if (keep >= d.digits.size())
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = d.digits.size() - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.prepend('1');
            d.exp += 1;
        } else {
            d.digits[i] = char(d.digits[i] + 1);
        }
    }
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
}

// Digit at 10^pos.
char digitAt(const Decimal &d, int pos)
{
    const int i = d.exp - pos;
    if (i < 0 || i >= d.digits.size())
        return '0';
    return d.digits.at(i);
}

} // namespace

QString FloatToText(double value)
{
    if (!std::isfinite(value))
        return {};
    Decimal d = toDecimal(value);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    if (d.exp >= 15 || d.exp < -5) {
        out += QLatin1Char(d.digits.at(0));
        if (d.digits.size() > 1)
            out += QLatin1Char('.') + QString::fromLatin1(d.digits.mid(1));
        out += QStringLiteral("E") + QString::number(d.exp);
        return out;
    }
    if (d.exp < 0) {
        out += QStringLiteral("0.");
        out += QString(-d.exp - 1, QLatin1Char('0'));
        out += QString::fromLatin1(d.digits);
        return out;
    }
    for (int pos = d.exp; pos >= 0; --pos)
        out += QLatin1Char(digitAt(d, pos));
    const int fracDigits = d.digits.size() - (d.exp + 1);
    if (fracDigits > 0) {
        out += QLatin1Char('.');
        for (int pos = -1; pos >= -fracDigits; --pos)
            out += QLatin1Char(digitAt(d, pos));
    }
    return out;
}

QString FormatFloat(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return {};
    if (pattern.isEmpty())
        return FloatToText(value);
    // Only the first section of a pattern with ";" sections is used.
    const QString pat = pattern.section(QLatin1Char(';'), 0, 0);
    const int dot = pat.indexOf(QLatin1Char('.'));
    const QString intPart = dot >= 0 ? pat.left(dot) : pat;
    const QString fracPart = dot >= 0 ? pat.mid(dot + 1) : QString();
    const bool thousands = intPart.contains(QLatin1Char(','));
    int minInt = intPart.count(QLatin1Char('0'));
    int minFrac = 0, maxFrac = 0;
    for (QChar c : fracPart) {
        if (c == QLatin1Char('0')) {
            ++maxFrac;
            minFrac = maxFrac;
        } else if (c == QLatin1Char('#')) {
            ++maxFrac;
        }
    }
    // Literal text around the digits (rare) is kept before and after.
    QString prefix, suffix;
    {
        auto isDigitChar = [](QChar c) {
            return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
        };
        int first = 0;
        while (first < pat.size() && !isDigitChar(pat.at(first)))
            ++first;
        int last = pat.size() - 1;
        while (last >= 0 && !isDigitChar(pat.at(last)))
            --last;
        if (first > 0 && first < pat.size())
            prefix = pat.left(first).remove(QLatin1Char('"'));
        if (last >= 0 && last + 1 < pat.size())
            suffix = pat.mid(last + 1).remove(QLatin1Char('"'));
    }

    Decimal d = toDecimal(value);
    roundDecimal(d, maxFrac);
    const bool zero = d.digits.isEmpty();

    QString intDigits;
    const int topPos = zero ? -1 : d.exp;
    for (int pos = std::max(topPos, minInt - 1); pos >= 0; --pos)
        intDigits += QLatin1Char(digitAt(d, pos));
    if (thousands && intDigits.size() > 3) {
        QString grouped;
        const int n = intDigits.size();
        for (int i = 0; i < n; ++i) {
            grouped += intDigits.at(i);
            const int rest = n - i - 1;
            if (rest > 0 && rest % 3 == 0)
                grouped += QLatin1Char(',');
        }
        intDigits = grouped;
    }
    QString frac;
    for (int k = 1; k <= maxFrac; ++k)
        frac += QLatin1Char(digitAt(d, -k));
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);

    QString out = intDigits;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    if (out.isEmpty())
        out = QStringLiteral("0");
    if (d.negative && !zero)
        out.prepend(QLatin1Char('-'));
    return prefix + out + suffix;
}

std::optional<double> TryCellNumber(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    if (t.isEmpty())
        return 0.0;
    // Only plain decimal notation with an optional exponent.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double CellNumber(const QString &text)
{
    const auto v = TryCellNumber(text);
    if (!v)
        throw NumberTextError(text);
    return *v;
}

double RoundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    Decimal d = toDecimal(value);
    roundDecimal(d, decimals);
    if (d.digits.isEmpty())
        return 0.0;
    QString s = d.negative ? QStringLiteral("-0.") : QStringLiteral("0.");
    s += QString::fromLatin1(d.digits) + QStringLiteral("e") + QString::number(d.exp + 1);
    return s.toDouble();
}

} // namespace norix
