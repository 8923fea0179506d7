#include "core/uniFunctionBalance.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include <QDate>
#include <optional>

namespace norix {

namespace {

// Leaves out void bills only: an empty or missing status counts.
const QString kNotVoid = QStringLiteral(" ifnull(FBillStatus,'')<>'已作废' and ");

// The date argument. Date conditions are ranges on the stored column (uniFunctionQuery.h):
// "before the day" is fdate<? bound to the day, "up to and including it" fdate<? bound to
// the day after.
QDate dateArg(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        throw DateTextError(text);
    return d;
}

// The signed sum of an amount column over the bills of a table that are not void; 0 for
// no rows.
double sumOf(const QString &table, const QString &expr, const QString &cond, const SqlArgs &args)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select sum(") + expr + QStringLiteral(") from ") + table +
                                  QStringLiteral(" where") + kNotVoid + cond,
                              args);
    if (!q.next() || q.value(0).isNull())
        return 0;
    return q.value(0).toDouble();
}

double sumAmount(const QString &table, const QString &cond, const SqlArgs &args)
{
    return sumOf(table, QStringLiteral("FAmount"), cond, args);
}

// A text bound as a value: an empty text, never NULL.
QString val(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

QString amountText(double v) { return FormatFloat(SysParas.jineround, v); }

// Key columns of a mode in the bills and in the money bills; empty when not offered.
struct ModeColumns {
    QString bills;
    QString money;
};

ModeColumns receivableColumns(int mode)
{
    switch (mode) {
    case BalanceByPartner: return {QStringLiteral("fcs"), QStringLiteral("fcs")};
    case BalanceByContract: return {QStringLiteral("fcontractno"), QStringLiteral("fcontractno")};
    case BalanceByInvoice: return {QStringLiteral("finvoiceno"), QStringLiteral("finvoiceno")};
    case BalanceByBill: return {QStringLiteral("fbillno"), QStringLiteral("foutstockno")};
    default: return {};
    }
}

ModeColumns payableColumns(int mode)
{
    switch (mode) {
    case BalanceByPartner: return {QStringLiteral("fcs"), QStringLiteral("fcs")};
    case BalanceByInvoice: return {QStringLiteral("finvoiceno"), QStringLiteral("finvoiceno")};
    case BalanceByBill: return {QStringLiteral("fbillno"), QStringLiteral("finstockno")};
    default: return {};
    }
}

// Bills minus money bills of a key, in a mode of the column table or up to a date (mode 11).
QString balance(const QString &bills, const QString &money, const ModeColumns &cols, const QString &key, int mode,
                const QString &date)
{
    if (key.isEmpty())
        return QStringLiteral("0");
    const QDate day = dateArg(date);
    QString billCond, moneyCond;
    SqlArgs args{key};
    if (mode == BalanceByPartnerToDate) {
        billCond = moneyCond = QStringLiteral(" fcs=? and fdate<?");
        args = {key, DayAfterText(day)};
    } else if (!cols.bills.isEmpty()) {
        billCond = QLatin1Char(' ') + cols.bills + QStringLiteral("=?");
        moneyCond = QLatin1Char(' ') + cols.money + QStringLiteral("=?");
    } else {
        return QStringLiteral("0");
    }
    return amountText(sumAmount(bills, billCond, args) - sumAmount(money, moneyCond, args));
}

QString keyedSum(const QString &table, const QString &column, const QString &key)
{
    if (key.isEmpty() || column.isEmpty())
        return QStringLiteral("0");
    return amountText(sumAmount(table, QLatin1Char(' ') + column + QStringLiteral("=?"), {key}));
}

// Partner balance before a date: bills and payments before it, opening rows (ftype 2 of the
// money table) of whatever date; all signed.
QString openingBalance(const QString &bills, const QString &money, const QString &partner, const QString &date)
{
    const QString day = DateText(dateArg(date));
    const double billed = sumAmount(bills, QStringLiteral(" fcs=? and fdate<?"), {val(partner), day});
    const double paid = sumAmount(money, QStringLiteral(" ftype=1 and fcs=? and fdate<?"), {val(partner), day});
    const double opening = sumAmount(money, QStringLiteral(" ftype=2 and fcs=?"), {val(partner)});
    return amountText(billed - paid - opening);
}

// The balances of every partner in one statement: per table one grouped sum (bills plus,
// money bills minus) over the rows that count, then the two added up per partner. The
// partner index (partner, date, status, amount) gives each sum in partner order.
QList<PartnerBalance> balances(const QString &bills, const QString &money, int mode, const QString &date)
{
    const QDate day = dateArg(date);
    if (mode != BalanceByPartner && mode != BalanceByPartnerToDate)
        return {};
    const bool toDate = mode == BalanceByPartnerToDate;
    // A name is any text but the empty one: "fcs>''" says it as a range the index reads from
    // its start, where "<>" would have it skip along every name for the dates.
    const QString cond = kNotVoid + QStringLiteral(" fcs>''") + (toDate ? QStringLiteral(" and fdate<?") : QString());
    const QString sql = QStringLiteral("select fcs, sum(a) from (select fcs, sum(FAmount) as a from ") + bills +
                        QStringLiteral(" where") + cond + QStringLiteral(" group by fcs union all select fcs, -sum(FAmount) from ") +
                        money + QStringLiteral(" where") + cond + QStringLiteral(" group by fcs) group by fcs order by fcs");
    SqlArgs args;
    if (toDate)
        args = {DayAfterText(day), DayAfterText(day)};
    QSqlQuery q = Data().Exec(sql, args);
    QList<PartnerBalance> out;
    while (q.next())
        out.append({q.value(0).toString(), amountText(q.value(1).toDouble())});
    return out;
}

} // namespace

QString ReceivableBalance(const QString &key, int mode, const QString &date)
{
    return balance(QStringLiteral("cqsalebill"), QStringLiteral("cqsaleshoukuan"), receivableColumns(mode), key, mode,
                   date);
}

QString ReceivedAmount(const QString &key, int mode)
{
    return keyedSum(QStringLiteral("cqsaleshoukuan"), receivableColumns(mode).money, key);
}

QString SalesAmount(const QString &key, int mode)
{
    return keyedSum(QStringLiteral("cqsalebill"), receivableColumns(mode).bills, key);
}

QString CustomerOpeningBalance(const QString &customer, const QString &date)
{
    return openingBalance(QStringLiteral("cqsalebill"), QStringLiteral("cqsaleshoukuan"), customer, date);
}

QString SupplierOpeningBalance(const QString &supplier, const QString &date)
{
    return openingBalance(QStringLiteral("cqcgbill"), QStringLiteral("cqcgfukuan"), supplier, date);
}

QString ContractOpeningBalance(const QString &contractNo, const QString &date)
{
    const QString day = DateText(dateArg(date));
    const QString cond = QStringLiteral(" fcontractno=? and fdate<?");
    return amountText(sumAmount(QStringLiteral("cqsalebill"), cond, {val(contractNo), day}) -
                      sumAmount(QStringLiteral("cqsaleshoukuan"), cond, {val(contractNo), day}));
}

QString PayableBalance(const QString &key, int mode, const QString &date)
{
    return balance(QStringLiteral("cqcgbill"), QStringLiteral("cqcgfukuan"), payableColumns(mode), key, mode, date);
}

QList<PartnerBalance> ReceivableBalances(int mode, const QString &date)
{
    return balances(QStringLiteral("cqsalebill"), QStringLiteral("cqsaleshoukuan"), mode, date);
}

QList<PartnerBalance> PayableBalances(int mode, const QString &date)
{
    return balances(QStringLiteral("cqcgbill"), QStringLiteral("cqcgfukuan"), mode, date);
}

QString PurchaseAmount(const QString &key, int mode)
{
    return keyedSum(QStringLiteral("cqcgbill"), payableColumns(mode).bills, key);
}

namespace {

// Balance of a finance account over its bills dated before the day (all bills without one):
// the opening balance of its account row, plus receipts and income, minus payments and
// expenses, every amount taken absolute.
QString accountBalance(const QString &account, const std::optional<QDate> &before)
{
    const auto start = TryCellNumber(LookupField(QStringLiteral("cqcwaccount"), QStringLiteral("FBALANCE"),
                                                 QStringLiteral("where faccount=?"), {val(account)}));
    if (!start)
        return QStringLiteral("0");
    const QString abs = QStringLiteral("abs(famount)");
    SqlArgs args{val(account)};
    QString cond = QStringLiteral(" faccount=?");
    if (before) {
        cond += QStringLiteral(" and fdate<?");
        args << DateText(*before);
    }
    const double received = sumOf(QStringLiteral("cqsaleshoukuan"), abs, cond, args);
    const double paid = sumOf(QStringLiteral("cqcgfukuan"), abs, cond, args);
    const double income = sumOf(QStringLiteral("piperfinance"), abs, QStringLiteral(" ftype=1 and") + cond, args);
    const double expense = sumOf(QStringLiteral("piperfinance"), abs, QStringLiteral(" ftype=2 and") + cond, args);
    return amountText(*start + received - paid + income - expense);
}

} // namespace

QString AccountOpeningBalance(const QString &account, const QString &date)
{
    return accountBalance(account, dateArg(date));
}

QString AccountBalance(const QString &account)
{
    return accountBalance(account, std::nullopt);
}

} // namespace norix
