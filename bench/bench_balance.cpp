// A customer's receivable over 100,000 bill rows, with and without the indexes on the
// customer column (fcs) of the sales and receipt tables.
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace norix;

namespace {

constexpr int kBillRows = 100000;
constexpr int kReceipts = 20000;
constexpr int kCustomers = 1000;

QString customer(int i) { return QStringLiteral("客户%1").arg(i, 4, 10, QLatin1Char('0')); }

// The database of the benchmark: the shipped schema, 100,000 delivery-note and return lines
// spread over 1000 customers and three years, and 20,000 receipts.
struct BenchDb {
    BenchDb()
    {
        bench::OpenFreshDatabase();
        SysParas.jineround = QStringLiteral("#,##0.00");
        DbTransaction t;
        std::srand(7);
        const QDate first(2011, 1, 1);
        for (int i = 0; i < kBillRows; ++i) {
            const int bill = i / 4 + 1;
            const bool ret = bill % 20 == 0;
            const QString status = bill % 50 == 0 ? QStringLiteral("已作废") : QStringLiteral("已审核");
            Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, fdate, fcs,"
                                       " FAmount, FBillStatus) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {bill, i % 4 + 1, ret ? 2 : 1, QStringLiteral("XS-%1").arg(bill),
                         DateText(first.addDays(bill % 1095)), customer(std::rand() % kCustomers),
                         (ret ? -1 : 1) * double(std::rand() % 100000) / 100, status});
        }
        for (int i = 0; i < kReceipts; ++i)
            Data().Exec(QStringLiteral("insert into cqsaleshoukuan (FInterID, ftype, fbillno, fdate, fcs, FAmount,"
                                       " FBillStatus) values (?, ?, ?, ?, ?, ?, ?)"),
                        {i + 1, i < kCustomers ? 2 : 1, QStringLiteral("SK-%1").arg(i + 1),
                         DateText(first.addDays(i % 1095)), customer(i % kCustomers),
                         double(std::rand() % 500000) / 100, QStringLiteral("")});
        t.commit();
        Data().Exec(QStringLiteral("analyze"));
    }
};

BenchDb &db()
{
    static BenchDb d;
    return d;
}

// Drops every index of the two tables that the receivable reads.
void dropIndexes()
{
    QStringList names;
    QSqlQuery q = Data().Exec(QStringLiteral("select name from sqlite_master where type='index' and sql is not null"
                                             " and tbl_name in ('cqsalebill','cqsaleshoukuan')"));
    while (q.next())
        names << q.value(0).toString();
    for (const QString &n : names)
        Data().Exec(QStringLiteral("drop index ") + QuoteIdentifier(n));
    Data().Exec(QStringLiteral("analyze"));
}

void receivable(benchmark::State &state, int mode)
{
    db();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReceivableBalance(customer(i), mode, QStringLiteral("2012-06-30")));
        i = (i + 37) % kCustomers;
    }
}

void BM_Receivable(benchmark::State &state) { receivable(state, BalanceByPartner); }
void BM_ReceivableToDate(benchmark::State &state) { receivable(state, BalanceByPartnerToDate); }
void BM_CustomerOpeningBalance(benchmark::State &state)
{
    db();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CustomerOpeningBalance(customer(i), QStringLiteral("2012-06-30")));
        i = (i + 37) % kCustomers;
    }
}
void BM_AddCoveringIndexes(benchmark::State &state)
{
    db();
    for (auto _ : state) {
        Data().Exec(QStringLiteral("create index bench_cqsalebill_cs_cover on cqsalebill (fcs, FBillStatus, FAmount, FDate)"));
        Data().Exec(QStringLiteral("create index bench_cqsaleshoukuan_cs_cover"
                                   " on cqsaleshoukuan (fcs, FBillStatus, FAmount, fdate, ftype)"));
        Data().Exec(QStringLiteral("analyze"));
    }
}
void BM_DropIndexes(benchmark::State &state)
{
    db();
    for (auto _ : state)
        dropIndexes();
}

} // namespace

// With the shipped indexes (on fcs of both tables), with covering indexes added, then the
// same without any index on the two tables.
BENCHMARK(BM_Receivable)->Name("Receivable/indexed")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceivableToDate)->Name("ReceivableToDate/indexed")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CustomerOpeningBalance)->Name("CustomerOpeningBalance/indexed")->Unit(benchmark::kMicrosecond);
// Covering indexes: every column the sums read, so no table row is visited.
BENCHMARK(BM_AddCoveringIndexes)->Name("(add covering indexes)")->Iterations(1);
BENCHMARK(BM_Receivable)->Name("Receivable/covering_indexes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceivableToDate)->Name("ReceivableToDate/covering_indexes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CustomerOpeningBalance)->Name("CustomerOpeningBalance/covering_indexes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropIndexes)->Name("(drop the indexes)")->Iterations(1);
BENCHMARK(BM_Receivable)->Name("Receivable/without_indexes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceivableToDate)->Name("ReceivableToDate/without_indexes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CustomerOpeningBalance)->Name("CustomerOpeningBalance/without_indexes")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
