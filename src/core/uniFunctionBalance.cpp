#include "core/uniFunctionBalance.h"
#include "core/ChangeStamp.h"
#include "core/Nocase.h"
#include "core/RowReader.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/ProgramLog.h"
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <latch>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <vector>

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

// The rows of a table that count for the balances: not void, a name that is any text but
// the empty one ("fcs>''" says it as a range the index reads from its start, where "<>"
// would have it skip along every name for the dates), up to the day when one is given.
// With a first name the range starts there instead (a name that is not empty): the index is
// read from that name, not from its start.
// The status and the date compare byte by byte, as the void status and a day's text (no
// letter in either) compare under the columns' own rule too, without the letter folding a
// row.
QString countingRows(bool toDate, bool fromName = false)
{
    return QStringLiteral(" FBillStatus is not '已作废' collate binary and") +
           (fromName ? QStringLiteral(" fcs>=?") : QStringLiteral(" fcs>''")) +
           (toDate ? QStringLiteral(" and fdate<? collate binary") : QString());
}

// The grouped sum of a table per partner: bills plus, money bills minus. The partner index
// (partner, date, status, amount) gives it in partner order.
QString partnerSums(const QString &table, bool minus, const QString &cond)
{
    return QStringLiteral("select fcs, ") + (minus ? QStringLiteral("-") : QString()) + QStringLiteral("sum(FAmount) as a from ") +
           table + QStringLiteral(" where") + cond + QStringLiteral(" group by fcs");
}

// ---- the balances in parts ----
// The sums run over every bill line of every partner, so the partners are cut into ranges
// of names, each summed on a connection of its own on a thread of its own. A partner lies
// in one range, so each of its sums is the grouped sum of the same rows in the same order as
// one statement over the whole table gives it. The parts are one state of the database:
// each holds one read transaction over both tables, and they are used only when no commit
// of another connection came between the start of the first and that of the last.

struct GroupSum {
    QByteArray name;    // as stored (UTF-8)
    bool null = true;   // the sum is NULL (every amount of the group is)
    double sum = 0;
};

struct PartResult {
    std::vector<GroupSum> sums[2]; // bills, money bills
    QString failure;               // SQLite's text when the part could not be read
};

// One range of names [from, to) ("" : open at that end) of both tables on a connection of
// its own. Arrives at `begun` once its read transaction holds (or it failed).
void sumPart(const QByteArray &file, const QByteArray (&sql)[2], const QByteArray &day, const QByteArray &from,
             const QByteArray &to, std::latch &begun, PartResult &out)
{
    bool arrived = false;
    const auto arrive = [&] {
        if (!arrived) {
            arrived = true;
            begun.count_down();
        }
    };
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    const auto fail = [&](const char *what) {
        out.failure = QString::fromLatin1(what) + QStringLiteral(": ") +
                      (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no connection"));
    };
    if (OpenReadOnlySqlite(QFile::decodeName(file), &db) != SQLITE_OK) {
        fail("open");
    } else {
        sqlite3_busy_timeout(db, TfrmData::kBusyTimeoutMs);
        if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("begin");
    }
    for (int t = 0; t < 2 && out.failure.isEmpty(); ++t) {
        if (sqlite3_prepare_v2(db, sql[t].constData(), int(sql[t].size()), &st, nullptr) != SQLITE_OK) {
            fail("prepare");
            break;
        }
        int at = 0;
        for (const QByteArray *v : {&from, &day, &to})
            if (!v->isEmpty())
                sqlite3_bind_text(st, ++at, v->constData(), int(v->size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            arrive(); // the first step began the read transaction
            if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
                out.failure = QStringLiteral("a name that is not a text"); // groups apart from texts
                break;
            }
            GroupSum g;
            g.name = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
            g.null = sqlite3_column_type(st, 1) == SQLITE_NULL;
            g.sum = g.null ? 0 : sqlite3_column_double(st, 1);
            out.sums[t].push_back(std::move(g));
        }
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail("step");
        arrive();
        sqlite3_finalize(st);
        st = nullptr;
    }
    arrive();
    if (db) {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

BalancePartsRule &partsRule()
{
    static BalancePartsRule rule;
    return rule;
}

// The threads the parts run on: none (below two) over a small table.
int partThreads(const QString &bills)
{
    const BalancePartsRule &rule = partsRule();
    if (rule.fromLines > 0 &&
        QueryFirstValue(QStringLiteral("select max(rowid) from ") + bills).toLongLong() < rule.fromLines)
        return 0;
    return std::min(rule.maxThreads, int(std::max(1u, std::thread::hardware_concurrency())));
}

} // namespace

// The balances of every partner summed in parts, started at once and taken when the caller
// is ready: nothing when they cannot be (no database file, a transaction open on the
// program's connection, a single name, a part that failed, a commit of another connection
// between the parts' starts): the caller then runs one statement.
struct TPartnerBalancesRun::Parts {
    std::vector<QByteArray> cuts; // "" at both ends
    std::vector<PartResult> results;
    std::unique_ptr<std::latch> begun;
    std::vector<std::thread> threads;
    ChangeStamp before;
    QString notStarted;
    QString file;

    ~Parts() { join(); }
    void join()
    {
        for (std::thread &t : threads)
            t.join();
        threads.clear();
    }

    // Starts the parts; false when they cannot be used.
    bool start(const QString &bills, const QString &money, bool toDate, const QString &dayText)
    {
        TfrmData &d = Data();
        file = d.FileName();
        if (d.TransactionDepth() > 0 || file.isEmpty() || !QFileInfo(file).isFile())
            return false;
        const int threadCount = partThreads(bills);
        if (threadCount < 2)
            return false;
        // The names of the bills, one step a name along the partner index; the parts cut them
        // into equal counts.
        std::vector<QByteArray> names;
        for (RowReader n(QStringLiteral("with recursive n(v) as (select min(fcs) from ") + bills +
                         QStringLiteral(" where fcs>'' union all select (select min(fcs) from ") + bills +
                         QStringLiteral(" where fcs>n.v) from n where n.v is not null) select v from n where v is not null"));
             n.Next();) {
            const QByteArrayView v = n.Utf8View(0);
            if (v.isNull())
                return false; // a name that is not a text: left to the one statement
            names.emplace_back(v.data(), v.size());
        }
        const int parts = std::min(threadCount, int(names.size()));
        if (parts < 2)
            return false;
        const auto rangeSql = [&](const QString &table, bool minus, bool hasFrom, bool hasTo) {
            QString c = countingRows(toDate, hasFrom);
            if (hasTo)
                c += QStringLiteral(" and fcs<?");
            return partnerSums(table, minus, c).toUtf8();
        };
        const QByteArray day = toDate ? dayText.toUtf8() : QByteArray();
        cuts.assign(size_t(parts) + 1, QByteArray());
        for (int i = 1; i < parts; ++i)
            cuts[size_t(i)] = names[size_t(i) * names.size() / size_t(parts)];
        results.assign(static_cast<size_t>(parts), PartResult());
        const QByteArray fileName = QFile::encodeName(file);
        begun = std::make_unique<std::latch>(parts);
        before = DataChangeStamp();
        try {
            for (int i = 0; i < parts; ++i) {
                const QByteArray &from = cuts[size_t(i)], &to = cuts[size_t(i) + 1];
                const QByteArray sql[2] = {rangeSql(bills, false, !from.isEmpty(), !to.isEmpty()),
                                           rangeSql(money, true, !from.isEmpty(), !to.isEmpty())};
                threads.emplace_back([this, fileName, day, i, sql0 = sql[0], sql1 = sql[1]] {
                    const QByteArray both[2] = {sql0, sql1};
                    sumPart(fileName, both, day, cuts[size_t(i)], cuts[size_t(i) + 1], *begun, results[size_t(i)]);
                });
            }
        } catch (const std::system_error &e) { // no thread to be had: the parts not started never arrive
            begun->count_down(parts - std::ptrdiff_t(threads.size()));
            notStarted = QString::fromLocal8Bit(e.what());
        }
        return true;
    }

    // The sums of the parts, once every part is done; nothing when they cannot be used.
    std::optional<std::map<QByteArray, GroupSum>> take()
    {
        begun->wait();
        const bool oneState = DataChangeStamp() == before;
        join();
        if (!notStarted.isEmpty())
            results.front().failure = notStarted;
        for (const PartResult &r : results)
            if (!r.failure.isEmpty()) {
                LogProgramLine(QStringLiteral("余额分段统计失败，改为整体统计：") + r.failure + QStringLiteral(" -- ") + file);
                return std::nullopt;
            }
        if (!oneState)
            return std::nullopt;
        // Per partner, as the grouped sum of the two sums adds them: from 0, the values that
        // are not NULL; NULL when neither is. Keyed by the name as the name column compares
        // it (letters folded): byte order of the key is the column's order.
        std::map<QByteArray, GroupSum> out;
        for (const PartResult &r : results)
            for (const auto &sums : r.sums)
                for (const GroupSum &g : sums) {
                    auto [it, added] = out.try_emplace(NocaseFolded(g.name));
                    if (added)
                        it->second.name = g.name;
                    if (!g.null) {
                        it->second.sum = (it->second.null ? 0.0 : it->second.sum) + g.sum;
                        it->second.null = false;
                    }
                }
        return out;
    }
};

TPartnerBalancesRun::TPartnerBalancesRun(bool receivable, int mode, const QString &date)
    : bills(receivable ? QStringLiteral("cqsalebill") : QStringLiteral("cqcgbill")),
      money(receivable ? QStringLiteral("cqsaleshoukuan") : QStringLiteral("cqcgfukuan")), mode(mode),
      day(dateArg(date))
{
    if (mode != BalanceByPartner && mode != BalanceByPartnerToDate)
        return;
    auto p = std::make_unique<Parts>();
    if (p->start(bills, money, mode == BalanceByPartnerToDate, DayAfterText(day)))
        parts = std::move(p);
}

TPartnerBalancesRun::~TPartnerBalancesRun() = default;

// The balances of every partner: per table one grouped sum over the rows that count, then
// the two added up per partner, in name order.
QList<PartnerBalance> TPartnerBalancesRun::Take()
{
    if (mode != BalanceByPartner && mode != BalanceByPartnerToDate)
        return {};
    const bool toDate = mode == BalanceByPartnerToDate;
    QList<PartnerBalance> out;
    const std::unique_ptr<Parts> taken = std::move(parts);
    if (taken)
        if (const auto sums = taken->take()) {
            out.reserve(qsizetype(sums->size()));
            for (const auto &[key, g] : *sums)
                out.append({QString::fromUtf8(g.name), amountText(g.null ? 0.0 : g.sum)});
            return out;
        }
    const QString cond = countingRows(toDate);
    const QString sql = QStringLiteral("select fcs, sum(a) from (") + partnerSums(bills, false, cond) +
                        QStringLiteral(" union all ") + partnerSums(money, true, cond) +
                        QStringLiteral(") group by fcs order by fcs");
    SqlArgs args;
    if (toDate)
        args = {DayAfterText(day), DayAfterText(day)};
    QSqlQuery q = Data().Exec(sql, args);
    while (q.next())
        out.append({q.value(0).toString(), amountText(q.value(1).toDouble())});
    return out;
}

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

SaleBillBalance SaleBillBalanceAsOf(const QString &interId)
{
    SaleBillBalance out;
    QSqlQuery bill = Data().Exec(QStringLiteral("select fcs, FDate, fbillno, FInterID from cqsalebill where FInterID=?"
                                                " order by FEntryID limit 1"),
                                 {interId.trimmed()});
    if (!bill.next())
        return out;
    const QString customer = val(bill.value(0).toString());
    const QString day = val(bill.value(1).toString());
    const QString billNo = val(bill.value(2).toString());
    const qlonglong id = bill.value(3).toLongLong();
    // The customer's sale bills before this one, by date and then id.
    const QString earlier = QStringLiteral(" fcs=? and (FDate<? or (FDate=? and FInterID<?))");
    const double sales = sumAmount(QStringLiteral("cqsalebill"), earlier, {customer, day, day, id});
    const double receipts = sumAmount(
        QStringLiteral("cqsaleshoukuan"),
        QStringLiteral(" fcs=? and ifnull(foutstockno,'')<>? and (ftype=2 or fdate<? or (fdate=? and foutstockno in"
                       " (select fbillno from cqsalebill where") +
            kNotVoid + earlier + QStringLiteral(")))"),
        {customer, billNo, day, day, customer, day, day, id});
    out.before = sales - receipts;
    QSqlQuery total = Data().Exec(QStringLiteral("select total(FAmount) from cqsalebill where FInterID=?"), {id});
    out.total = total.next() ? total.value(0).toDouble() : 0;
    out.received = billNo.isEmpty() ? 0 : sumAmount(QStringLiteral("cqsaleshoukuan"), QStringLiteral(" foutstockno=?"), {billNo});
    return out;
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
    return TPartnerBalancesRun(true, mode, date).Take();
}

QList<PartnerBalance> PayableBalances(int mode, const QString &date)
{
    return TPartnerBalancesRun(false, mode, date).Take();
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

void SetBalancePartsRule(const BalancePartsRule &rule) { partsRule() = rule; }

} // namespace norix
