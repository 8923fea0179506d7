#include "core/uniFunctionNumbers.h"
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace norix {
namespace {

// The value's 15 significant digits and decimal exponent: digit i stands at 10^(exp - i).
// Trailing zeros removed; zero has no digits. Kept in fixed buffers: every number text of
// the program starts here.
struct Decimal {
    bool negative = false;
    int n = 0;       // number of digits
    int exp = 0;     // power of ten of the first digit
    char digits[20]; // significant digits (15, 17 next to the largest double), no leading or trailing zeros
};

// The quick way for the values of the trade (quantities, prices, amounts): when the value
// times 10^k (k up to 6) is a whole number N under 10^15, the value lies within half a unit in
// the last place of N / 10^k, far closer than half a unit of its 15th digit, so N's digits are
// its 15 significant digits. False for any other value.
bool wholeScaled(double v, Decimal &d)
{
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const double a = std::fabs(v);
    for (int k = 0; k < int(std::size(kPowers)); ++k) {
        const double y = a * kPowers[k];
        if (!(y < 1e15)) // also NaN and infinity
            return false;
        if (y == std::floor(y)) {
            if (y < 1)
                return false;
            const auto r = std::to_chars(d.digits, d.digits + sizeof d.digits, quint64(y)); // 15 digits at most
            d.negative = v < 0;
            d.n = int(r.ptr - d.digits);
            d.exp = d.n - 1 - k;
            while (d.n > 0 && d.digits[d.n - 1] == '0')
                --d.n;
            return true;
        }
    }
    return false;
}

Decimal toDecimal(double v)
{
    Decimal d;
    if (v == 0 || wholeScaled(v, d))
        return d;
    // d.dddddddddddddde[+-]x: the value correctly rounded to 15 significant digits.
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    // Next to the largest double, rounding up to 15 digits passes it (1.79769313486232E308
    // reads as no number at all): such a value keeps the digits that read back as itself.
    if (std::fabs(v) > 1.797693134862e308) {
        double back = 0;
        const auto parsed = std::from_chars(buf, r.ptr, back);
        if (parsed.ec != std::errc() || !std::isfinite(back))
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    }
    const char *p = buf;
    const char *const end = r.ptr;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits[d.n++] = *p;
    if (p < end) {
        ++p;
        const bool minus = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        int e = 0;
        for (; p < end; ++p)
            e = e * 10 + (*p - '0');
        d.exp = minus ? -e : e;
    }
    while (d.n > 0 && d.digits[d.n - 1] == '0')
        --d.n;
    return d;
}

// Rounds a decimal half away from zero so that no digit stands below 10^-decimals.
void roundDecimal(Decimal &d, int decimals)
{
    if (d.n == 0)
        return;
    const int keep = d.exp + decimals + 1; // number of digits to keep
    if (keep >= d.n)
        return;
    if (keep < 0) {
        d.n = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.n = keep;
    if (up) {
        int i = d.n - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            std::memmove(d.digits + 1, d.digits, size_t(d.n));
            d.digits[0] = '1';
            ++d.n;
            d.exp += 1;
        } else {
            d.digits[i] = char(d.digits[i] + 1);
        }
    }
    while (d.n > 0 && d.digits[d.n - 1] == '0')
        --d.n;
}

// Digit at 10^pos.
char digitAt(const Decimal &d, int pos)
{
    const int i = d.exp - pos;
    return i < 0 || i >= d.n ? '0' : d.digits[i];
}

// A number text is built in a small buffer and becomes a QString once.
class TextBuf {
public:
    void put(char c) { buf.append(c); }
    void put(const char *s, int n) { buf.append(s, n); }
    void zeros(int n)
    {
        for (int i = 0; i < n; ++i)
            buf.append('0');
    }
    int size() const { return int(buf.size()); }
    QString text() const { return QString::fromLatin1(buf.constData(), buf.size()); }

private:
    QVarLengthArray<char, 64> buf;
};

// A number pattern taken apart once: the last few patterns are kept, callers format many
// values with the same ones (a grid's quantity, price and amount patterns by turns).
struct Pattern {
    QString text;
    bool thousands = false;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    QString prefix, suffix; // literal text around the digits (rare)
};

const Pattern &parsedPattern(const QString &pattern)
{
    thread_local std::array<Pattern, 4> kept;
    thread_local size_t next = 0;
    for (const Pattern &k : kept)
        if (!k.text.isNull() && k.text == pattern)
            return k;
    Pattern p;
    p.text = pattern;
    // Only the first section of a pattern with ";" sections is used.
    const QString pat = pattern.section(QLatin1Char(';'), 0, 0);
    const int dot = pat.indexOf(QLatin1Char('.'));
    const QString intPart = dot >= 0 ? pat.left(dot) : pat;
    const QString fracPart = dot >= 0 ? pat.mid(dot + 1) : QString();
    p.thousands = intPart.contains(QLatin1Char(','));
    p.minInt = int(intPart.count(QLatin1Char('0')));
    for (QChar c : fracPart) {
        if (c == QLatin1Char('0')) {
            ++p.maxFrac;
            p.minFrac = p.maxFrac;
        } else if (c == QLatin1Char('#')) {
            ++p.maxFrac;
        }
    }
    auto isDigitChar = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
    };
    int first = 0;
    while (first < pat.size() && !isDigitChar(pat.at(first)))
        ++first;
    int lastDigit = int(pat.size()) - 1;
    while (lastDigit >= 0 && !isDigitChar(pat.at(lastDigit)))
        --lastDigit;
    if (first > 0 && first < pat.size())
        p.prefix = pat.left(first).remove(QLatin1Char('"'));
    if (lastDigit >= 0 && lastDigit + 1 < pat.size())
        p.suffix = pat.mid(lastDigit + 1).remove(QLatin1Char('"'));
    Pattern &slot = kept[next];
    next = (next + 1) % kept.size();
    slot = std::move(p);
    return slot;
}

} // namespace

QString FloatToText(double value)
{
    if (!std::isfinite(value))
        return {};
    const Decimal d = toDecimal(value);
    if (d.n == 0)
        return QStringLiteral("0");
    TextBuf out;
    if (d.negative)
        out.put('-');
    if (d.exp >= 15 || d.exp < -5) {
        out.put(d.digits[0]);
        if (d.n > 1) {
            out.put('.');
            out.put(d.digits + 1, d.n - 1);
        }
        out.put('E');
        char e[8];
        const auto r = std::to_chars(e, e + sizeof e, d.exp);
        out.put(e, int(r.ptr - e));
        return out.text();
    }
    if (d.exp < 0) {
        out.put("0.", 2);
        out.zeros(-d.exp - 1);
        out.put(d.digits, d.n);
        return out.text();
    }
    // The integer digits, then the fraction when there are digits below 10^0.
    if (d.n > d.exp + 1) {
        out.put(d.digits, d.exp + 1);
        out.put('.');
        out.put(d.digits + d.exp + 1, d.n - d.exp - 1);
    } else {
        out.put(d.digits, d.n);
        out.zeros(d.exp + 1 - d.n);
    }
    return out.text();
}

QString FormatFloat(const QString &pattern, double value) { return FormatFloat(pattern, value, nullptr); }

QString FormatFloat(const QString &pattern, double value, double *shown)
{
    if (!std::isfinite(value)) {
        if (shown)
            *shown = 0; // "" reads as 0
        return {};
    }
    if (pattern.isEmpty()) {
        QString text = FloatToText(value);
        if (shown)
            *shown = TryCellNumber(text).value_or(0);
        return text;
    }
    const Pattern &p = parsedPattern(pattern);
    Decimal d = toDecimal(value);
    roundDecimal(d, p.maxFrac);
    const bool zero = d.n == 0;

    TextBuf out;
    if (d.negative && !zero)
        out.put('-');
    const int signLen = out.size();
    const int topPos = std::max(zero ? -1 : d.exp, p.minInt - 1);
    for (int pos = topPos; pos >= 0; --pos) {
        out.put(digitAt(d, pos));
        // a separator after each group of three above the last
        if (p.thousands && topPos >= 3 && pos > 0 && pos % 3 == 0)
            out.put(',');
    }
    int fracLen = p.maxFrac;
    while (fracLen > p.minFrac && digitAt(d, -fracLen) == '0')
        --fracLen;
    if (fracLen > 0) {
        out.put('.');
        for (int k = 1; k <= fracLen; ++k)
            out.put(digitAt(d, -k));
    }
    if (out.size() == signLen)
        out.put('0');
    if (p.prefix.isEmpty() && p.suffix.isEmpty()) {
        QString text = out.text();
        if (shown) {
            // Fifteen digits or fewer read back as their whole number over the power of ten
            // of the decimals (TryCellNumber's own way); any other text is read as it is.
            const int digits = std::max(topPos, 0) + 1 + fracLen;
            if (digits <= 15) {
                static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
                quint64 whole = 0;
                for (int pos = topPos; pos >= -fracLen; --pos)
                    whole = whole * 10 + quint64(digitAt(d, pos) - '0');
                const double v = double(whole) / kPowers[fracLen];
                *shown = signLen > 0 ? -v : v;
            } else {
                *shown = TryCellNumber(text).value_or(0);
            }
        }
        return text;
    }
    QString text = p.prefix + out.text() + p.suffix;
    if (shown)
        *shown = TryCellNumber(text).value_or(0);
    return text;
}

std::optional<double> TryCellNumber(QStringView text)
{
    // Plain decimal notation with an optional exponent; every "," is dropped and blanks
    // around the number are ignored. Read without building intermediate strings: grids
    // call this for every cell they sum.
    // Up to 400 characters: the widest number a pattern shows (every integer digit of the
    // largest double, 309) with room for its decimals and separators.
    char buf[400];
    int n = 0;
    int start = 0;
    int end = int(text.size());
    const QChar *d = text.data();
    while (start < end && d[start].isSpace())
        ++start;
    while (end > start && d[end - 1].isSpace())
        --end;
    int intDigits = 0, fracDigits = 0, expDigits = 0;
    quint64 whole = 0; // the digits before any exponent, as one whole number
    enum { Sign, Int, Frac, ExpSign, Exp } part = Sign;
    for (int i = start; i < end; ++i) {
        const char16_t ch = d[i].unicode();
        if (ch == u',')
            continue;
        if (n >= int(sizeof buf) - 1)
            return std::nullopt;
        const bool digit = ch >= u'0' && ch <= u'9';
        switch (part) {
        case Sign:
            part = Int;
            if (ch == u'+')
                continue;
            if (ch == u'-')
                break;
            [[fallthrough]];
        case Int:
            if (digit) {
                ++intDigits;
                whole = whole * 10 + (ch - u'0');
            } else if (ch == u'.') {
                part = Frac;
            } else if ((ch == u'e' || ch == u'E') && intDigits > 0) {
                part = ExpSign;
            } else {
                return std::nullopt;
            }
            break;
        case Frac:
            if (digit) {
                ++fracDigits;
                whole = whole * 10 + (ch - u'0');
            } else if ((ch == u'e' || ch == u'E') && intDigits + fracDigits > 0) {
                part = ExpSign;
            } else {
                return std::nullopt;
            }
            break;
        case ExpSign:
            part = Exp;
            if (ch == u'+' || ch == u'-')
                break;
            [[fallthrough]];
        case Exp:
            if (!digit)
                return std::nullopt;
            ++expDigits;
            break;
        }
        buf[n++] = char(ch);
    }
    if (n == 0)
        return 0.0;
    if (intDigits + fracDigits == 0 || ((part == ExpSign || part == Exp) && expDigits == 0))
        return std::nullopt;
    if ((part == Int || part == Frac) && intDigits + fracDigits <= 15) {
        // Fifteen digits at most: the whole number and 10^fracDigits are both exact doubles,
        // so their quotient is the decimal correctly rounded, as from_chars reads it.
        static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double v = double(whole) / kPowers[fracDigits];
        return buf[0] == '-' ? -v : v;
    }
    double v = 0;
    const auto r = std::from_chars(buf, buf + n, v);
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(v))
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

int WholeNumber(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw NumberTextError(text, true);
    return v;
}

double RoundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    Decimal d = toDecimal(value);
    roundDecimal(d, decimals);
    if (d.n == 0)
        return 0.0;
    // -0.<digits>e<exp + 1>
    TextBuf t;
    if (d.negative)
        t.put('-');
    t.put("0.", 2);
    t.put(d.digits, d.n);
    t.put('e');
    char e[8];
    const auto r = std::to_chars(e, e + sizeof e, d.exp + 1);
    t.put(e, int(r.ptr - e));
    return t.text().toDouble();
}

} // namespace norix
