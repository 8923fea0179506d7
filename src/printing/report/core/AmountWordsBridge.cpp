// Stand-in for the amounts routines until they are available in this branch.
#include <QString>
#include <cmath>

namespace norix {

// Spells an amount in Chinese financial numerals. It rounds the absolute value to cents, then
// walks the digits from the left, pairing nonzero ones with their unit and folding runs of zeros.
// Infinite, NaN and out-of-range amounts give an empty text; one that rounds to zero gives 零元
// without a sign.
QString AmountInWords(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) > 9999999999999.99)
        return {};
    const bool neg = amount < 0;
    const long long cents = std::llround(std::fabs(amount) * 100);
    if (cents == 0)
        return QStringLiteral("零元");
    const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Lowest unit first, fifteen in all, matching the fifteen digits of the largest amount
    // accepted above.
    const QString units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");
    const QString s = QString::number(cents);
    QString r;
    const int L = int(s.size());
    // 1005.30 is 100530 cents: 壹仟, one 零 for the two empty places, 伍元, 叁角, then 整 for the empty 分.
    for (int i = 0; i < L; ++i) {
        const int d = s[i].digitValue();
        const QChar u = units[L - i - 1];
        if (d != 0) {
            r += digits[d];
            r += u;
        } else if (u == QChar(0x4EBF) || u == QChar(0x4E07) || u == QChar(0x5143)) {
            if (r.endsWith(QChar(0x96F6)))
                r.chop(1);
            if (r.endsWith(QChar(0x4EBF)))
                r += (u == QChar(0x5143)) ? QStringLiteral("元零") : QStringLiteral("零");
            else {
                r += u;
                r += QChar(0x96F6);
            }
        } else if (u == QChar(0x5206)) {
            if (r.endsWith(QChar(0x96F6)))
                r.back() = QChar(0x6574);
            else
                r += QChar(0x6574);
        } else if (!r.endsWith(QChar(0x96F6))) {
            r += QChar(0x96F6);
        }
    }
    if (r.endsWith(QStringLiteral("零整")))
        r = r.left(r.size() - 2) + QStringLiteral("整");
    return neg ? QStringLiteral("负") + r : r;
}

} // namespace norix
