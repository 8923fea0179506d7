/*
 * Turns amounts into Chinese words or a digit list for printing, and the rows of cqprintpara into
 * constant select columns. Both amount routines first go through absCents, which works on decimal
 * text and gives whole cents, or -1 for an amount they answer with an empty result. The sign is
 * lost there, so AmountInWords looks at the amount again for it.
 */
#include "core/uniFunctionAmounts.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include <cmath>

namespace norix {

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// Units from the smallest place: 分 角 元 拾 佰 仟 万 拾 佰 仟 亿 拾 佰 仟 万.
const QString kUnits = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");
// Fifteen digits, one for each character of kUnits: a higher limit would let AmountInWords index
// past its end.
constexpr qint64 kMaxCents = 999999999999999; // 9999999999999.99

// The absolute value of an amount in whole cents, rounded half away from zero on its
// 15-significant-digit decimal text; -1 when it is not a number or above the limit.
qint64 absCents(double amount)
{
    if (!std::isfinite(amount))
        return -1;
    const double a = std::fabs(amount);
    if (a > 1e14)
        return -1;
    QString text = FormatFloat(QStringLiteral("0.00"), a);
    // The format always writes two decimals, so dropping the point leaves cents: 12.5 gives
    // "12.50", then 1250.
    text.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 cents = text.toLongLong(&ok);
    if (!ok || cents > kMaxCents)
        return -1;
    return cents;
}

QChar lastOf(const QString &s) { return s.isEmpty() ? QChar() : s.back(); }

} // namespace

QString AmountInWords(double amount)
{
    const qint64 cents = absCents(amount);
    if (cents < 0)
        return {};
    if (cents == 0)
        return QStringLiteral("零元");
    const QChar ling(u'零'), zheng(u'整'), yi(u'亿'), wan(u'万'), yuan(u'元'), fen(u'分');

    const QString s = QString::number(cents);
    const int len = int(s.size());
    QString r;
    // A run of zeros leaves one 零, which the next 万, 亿 or 元 takes back and sets behind itself.
    // 10000.00 grows as 壹万, 壹万零, 壹万元零, and the last place turns that 零 into 整: 壹万元整.
    for (int i = 0; i < len; ++i) {
        const int d = s.at(i).digitValue();
        const QChar u = kUnits.at(len - i - 1);
        if (d != 0) {
            r += kDigits.at(d);
            r += u;
        } else if (u == yi || u == wan || u == yuan) {
            if (lastOf(r) == ling)
                r.chop(1);
            // Nothing since 亿 means the whole 万 group is zero, so 万 is not written: 100000000.00
            // gives 壹亿元整.
            if (lastOf(r) == yi) {
                if (u == yuan)
                    r += yuan;
                r += ling;
            } else {
                r += u;
                r += ling;
            }
        } else if (u == fen) {
            if (lastOf(r) == ling)
                r.back() = zheng;
            else
                r += zheng;
        } else if (lastOf(r) != ling) {
            r += ling;
        }
    }
    if (r.endsWith(QStringLiteral("零整")))
        r = r.left(r.size() - 2) + zheng;
    // Zero cents returned earlier, so -0.001 gives 零元 without a sign.
    if (amount < 0)
        r.prepend(u'负');
    return r;
}

QStringList AmountDigitList(double amount)
{
    qint64 cents = absCents(amount);
    if (cents < 0)
        return {};
    // The general path would give these same entries in reverse order, 分位 first.
    if (cents == 0)
        return {QStringLiteral("零,个位"), QStringLiteral("零,角位"), QStringLiteral("零,分位")};
    static const QStringList places = {QStringLiteral(",个位"),   QStringLiteral(",十位"),   QStringLiteral(",百位"),
                                       QStringLiteral(",千位"),   QStringLiteral(",万位"),   QStringLiteral(",十万位"),
                                       QStringLiteral(",百万位"), QStringLiteral(",千万位"), QStringLiteral(",亿位")};
    QStringList out;
    out << kDigits.at(int(cents % 10)) + QStringLiteral(",分位");
    out << kDigits.at(int(cents / 10 % 10)) + QStringLiteral(",角位");
    const QString whole = QString::number(cents / 100);
    // Runs from the last digit of the whole part upwards; below one yuan that part is "0", which
    // still gives 零,个位.
    for (int k = 0; k < whole.size() && k < places.size(); ++k)
        out << kDigits.at(whole.at(whole.size() - 1 - k).digitValue()) + places.at(k);
    return out;
}

QString PrintParamColumns()
{
    // This constant comes first, so each row can begin with a comma and an empty table still gives
    // a valid column.
    QString f = QStringLiteral("'' as 空白内容");
    QSqlQuery q = Data().Exec(QStringLiteral("select FName, FValue from cqprintpara"));
    while (q.next()) {
        // A NUL would end the statement there: it is left out of value and name.
        QString value = VariantToText(q.value(1)).remove(QChar(0));
        value.replace(QLatin1Char('\''), QStringLiteral("''"));
        const QString name = VariantToText(q.value(0)).remove(QChar(0));
        f += QStringLiteral(",'") + value + QStringLiteral("' as ") +
             (IsPlainIdentifier(name) ? name : QuoteIdentifier(name));
    }
    f += QLatin1Char(',');
    return f;
}

} // namespace norix
