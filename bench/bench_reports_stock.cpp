// The stock receipt, issue and balance summary and the supplier supply summary on the
// generated firm, each over a whole year: the report's run (its queries, the grid filled,
// formatted, footer summed) against its queries run alone on the floor (SQLite's C
// interface) with every value read. The stock summary's floor: the product lines with their
// opening stock (the warehouse's stock routine) and the movements of the year.
#include "core/uniData.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include "warehouse/core/StockOnHand.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include "ReportBench.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace norix;

namespace {

TReportInput yearInput;

void firm()
{
    static const bool opened = [] {
        bench::OpenFirmDatabase();
        yearInput = bench::ReportYear();
        return true;
    }();
    (void)opened;
}

void report(benchmark::State &state, const QString &cls, bool stockLines)
{
    firm();
    const TReportDef *def = FindReportDef(cls);
    if (!def)
        std::abort();
    TReportInput in = yearInput;
    in.checks.insert(QStringLiteral("cb11"), true);
    const TReportGrid &grid = *def->modes.at(0).grid;
    const TReportStatement st = grid.Statement(in);
    const QStringList keys{QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige"), QStringLiteral("funit")};
    // The warehouse's stock statements as the report runs them (the product lines with
    // their stock on the first morning, in one pass), with their values.
    bench::RecordedStatements stock;
    if (stockLines)
        stock = bench::RecordStatements([&] {
            for (TStockOnHandRows rows(keys, {}, in.from, {QStringLiteral("fqty"), QStringLiteral("famount")});
                 rows.Next();) {
            }
        });
    int rows = 0;
    bench::RunRatio(
        state,
        [&] {
            TStringGridPlus g;
            grid.Init(g);
            grid.Fill(g, in);
            rows = g.DataRowCount();
        },
        [&] {
            benchmark::DoNotOptimize(bench::Floor().Replay(stock));
            benchmark::DoNotOptimize(bench::RunStatementAlone(st));
        });
    state.counters["rows"] = rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("StockReports/stock_balance/year_vs_query",
                                 [](benchmark::State &s) { report(s, QStringLiteral("TfrmRptCKCP01"), true); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StockReports/supplier_supply/year_vs_query",
                                 [](benchmark::State &s) { report(s, QStringLiteral("TfrmRptProcure01"), false); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
