// Balances and a customer's lines on the generated firm of 1,000,000 bill lines, each
// against the plainest SQL giving the same rows:
// - the receivables of every customer: the grouped routine, and the single routine called
//   for each customer, against the best single statement run alone;
// - one customer's receivable, and a contract's, against their bare statements;
// - a one-month filter of one customer's lines (a range on fdate) against the bare query,
//   and the same month written as substr(fdate,1,10) between two days, which no index serves.
#include "core/uniFunction.h"
#include "finance/core/MoneyBillKind.h"
#include "finance/core/MoneyBillStore.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include "SqliteFloor.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace norix;
using bench::RunRatio;

namespace {

const QString kDay = QStringLiteral("2024-06-30");

void firm()
{
    static const bool opened = [] {
        bench::OpenFirmDatabase();
        SysParas.jineround = QStringLiteral("#,##0.00");
        return true;
    }();
    (void)opened;
}

// A statement run alone on the floor (SQLite's C interface on a connection of its own):
// prepared, run, every value read.
qint64 bare(const QString &sql, const QVariantList &args = {}) { return bench::Floor().Run(sql, args); }

// The best single statement for every customer's receivable: both tables summed per
// customer over the customer index, then added up.
const QString kAllReceivables = QStringLiteral(
    "select fcs, sum(a) from (select fcs, sum(FAmount) as a from cqsalebill where ifnull(FBillStatus,'')<>'已作废'"
    " and fcs<>'' group by fcs union all select fcs, -sum(FAmount) from cqsaleshoukuan"
    " where ifnull(FBillStatus,'')<>'已作废' and fcs<>'' group by fcs) group by fcs order by fcs");

void BM_AllReceivables(benchmark::State &state)
{
    firm();
    int customers = 0;
    RunRatio(
        state, [&] { customers = int(ReceivableBalances(BalanceByPartner, kDay).size()); },
        [] { benchmark::DoNotOptimize(bare(kAllReceivables)); });
    state.counters["customers"] = customers;
}
BENCHMARK(BM_AllReceivables)->Name("AllReceivables/grouped_vs_sql")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AllReceivablesToDate(benchmark::State &state)
{
    firm();
    const QString sql = QString(kAllReceivables).replace(QStringLiteral("fcs<>''"), QStringLiteral("fcs<>'' and fdate<?"));
    const QString after = DayAfterText(QDate::fromString(kDay, Qt::ISODate));
    RunRatio(
        state, [] { benchmark::DoNotOptimize(ReceivableBalances(BalanceByPartnerToDate, kDay)); },
        [&] { benchmark::DoNotOptimize(bare(sql, {after, after})); });
}
BENCHMARK(BM_AllReceivablesToDate)->Name("AllReceivables/to_date_grouped_vs_sql")->UseManualTime()->Unit(benchmark::kMillisecond);

// The single routine once for each customer (what a list did before the grouped routine).
void BM_AllReceivablesLoop(benchmark::State &state)
{
    firm();
    QStringList names;
    for (const PartnerBalance &p : ReceivableBalances(BalanceByPartner, kDay))
        names << p.partner;
    RunRatio(
        state,
        [&] {
            for (const QString &n : names)
                benchmark::DoNotOptimize(ReceivableBalance(n, BalanceByPartner, kDay));
        },
        [] { benchmark::DoNotOptimize(bare(kAllReceivables)); });
}
BENCHMARK(BM_AllReceivablesLoop)->Name("AllReceivables/loop_of_calls_vs_sql")->UseManualTime()->Unit(benchmark::kMillisecond);

// One customer after another (a sale form asks for the receivable of the customer it shows).
void BM_Receivable(benchmark::State &state)
{
    firm();
    const QString sales = QStringLiteral("select sum(FAmount) from cqsalebill where ifnull(FBillStatus,'')<>'已作废' and fcs=?");
    const QString money = QStringLiteral("select sum(FAmount) from cqsaleshoukuan where ifnull(FBillStatus,'')<>'已作废' and fcs=?");
    int i = 0;
    RunRatio(
        state, [&] { benchmark::DoNotOptimize(ReceivableBalance(bench::FirmCustomer(i), BalanceByPartner, kDay)); },
        [&] {
            const QString c = bench::FirmCustomer(i);
            benchmark::DoNotOptimize(bare(sales, {c}) + bare(money, {c}));
            i = (i + 37) % 2000;
        });
}
BENCHMARK(BM_Receivable)->Name("Receivable/one_customer_vs_sql")->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ContractOpening(benchmark::State &state)
{
    firm();
    QStringList contracts;
    QSqlQuery q = Data().Exec(QStringLiteral("select distinct fcontractno from cqsalebill where fcontractno<>'' limit 500"));
    while (q.next())
        contracts << q.value(0).toString();
    q = QSqlQuery();
    const QString sql = QStringLiteral("select sum(FAmount) from %1 where ifnull(FBillStatus,'')<>'已作废'"
                                       " and fcontractno=? and fdate<?");
    int i = 0;
    RunRatio(
        state, [&] { benchmark::DoNotOptimize(ContractOpeningBalance(contracts.at(i), kDay)); },
        [&] {
            benchmark::DoNotOptimize(bare(sql.arg(QStringLiteral("cqsalebill")), {contracts.at(i), kDay}) +
                                     bare(sql.arg(QStringLiteral("cqsaleshoukuan")), {contracts.at(i), kDay}));
            i = (i + 1) % int(contracts.size());
        });
}
BENCHMARK(BM_ContractOpening)->Name("ContractOpeningBalance/vs_sql")->UseManualTime()->Unit(benchmark::kMicrosecond);

// The lines of the customer who buys most, in one month, every column, through the data
// module with the date range, against the same statement run bare.
void BM_CustomerMonth(benchmark::State &state)
{
    firm();
    const QString sql = QStringLiteral("select * from cqsalebill where fcs=? and ") + DateRangeCondition(QStringLiteral("fdate")) +
                        QStringLiteral(" order by fdate, FInterID, FEntryID");
    const QDate first(2023, 3, 1);
    const SqlArgs args = SqlArgs{bench::FirmCustomer(0)} + DateRangeArgs(first, first.addMonths(1).addDays(-1));
    qint64 values = 0;
    RunRatio(
        state,
        [&] {
            QSqlQuery q = Data().Exec(sql, args);
            const int columns = q.record().count();
            values = 0;
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    values += q.value(c).isNull() ? 0 : 1;
        },
        [&] { benchmark::DoNotOptimize(bare(sql, args)); });
    state.counters["lines"] = double(values) / Data().Exec(QStringLiteral("select * from cqsalebill limit 1")).record().count();
}
BENCHMARK(BM_CustomerMonth)->Name("CustomerMonth/range_vs_bare")->UseManualTime()->Unit(benchmark::kMillisecond);

// The same month as substr(fdate,1,10) between two days (the form the filters had), against
// the range: the ratio is what the range saves.
void BM_CustomerMonthSubstr(benchmark::State &state)
{
    firm();
    const QString range = QStringLiteral("select * from cqsalebill where fcs=? and fdate>=? and fdate<?");
    const QString substr = QStringLiteral("select * from cqsalebill where fcs=? and substr(fdate,1,10) between ? and ?");
    const QString c = bench::FirmCustomer(0);
    RunRatio(
        state,
        [&] { benchmark::DoNotOptimize(bare(substr, {c, QStringLiteral("2023-03-01"), QStringLiteral("2023-03-31")})); },
        [&] { benchmark::DoNotOptimize(bare(range, {c, QStringLiteral("2023-03-01"), QStringLiteral("2023-04-01")})); });
}
BENCHMARK(BM_CustomerMonthSubstr)->Name("CustomerMonth/substr_vs_range")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Every supplier's payable (供应商应付款统计's grid) beside its one statement.
void BM_AllPayables(benchmark::State &state)
{
    firm();
    const QString sql = QString(kAllReceivables)
                            .replace(QStringLiteral("cqsalebill"), QStringLiteral("cqcgbill"))
                            .replace(QStringLiteral("cqsaleshoukuan"), QStringLiteral("cqcgfukuan"));
    RunRatio(
        state, [] { benchmark::DoNotOptimize(PayableBalances(BalanceByPartner, kDay)); },
        [&] { benchmark::DoNotOptimize(bare(sql)); });
}
BENCHMARK(BM_AllPayables)->Name("AllPayables/grouped_vs_sql")->UseManualTime()->Unit(benchmark::kMillisecond);

// The handler and salesperson lists of a new receipt (销售收款) beside the plain statements
// that read every receipt ("select distinct ... where ifnull(col,'')<>''").
void BM_ReceiptLists(benchmark::State &state)
{
    firm();
    const TMoneyBillKind *receipt = nullptr;
    for (const TMoneyBillKind &k : MoneyBillKinds())
        if (k.Table() == QLatin1String("cqsaleshoukuan"))
            receipt = &k;
    int entries = 0;
    RunRatio(
        state, [&] { entries = int(MoneyBillHandlers(*receipt).size() + MoneyBillSalespersons(*receipt).size()); },
        [] {
            for (const char *c : {"fjingshou", "fyewuyuan"})
                benchmark::DoNotOptimize(bare(QStringLiteral("select distinct %1 from cqsaleshoukuan where ifnull(%1,'')<>'' order by %1")
                                                  .arg(QLatin1String(c))));
        });
    state.counters["entries"] = entries;
}
BENCHMARK(BM_ReceiptLists)->Name("ReceiptLists/index_walk_vs_scan")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
