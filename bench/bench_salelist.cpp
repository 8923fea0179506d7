// The sales bill list's search on the generated firm of 1,000,000 sale lines: a month of one
// customer's delivery notes (the customer's name typed as the keyword) and a whole year of
// delivery notes, per line and per bill, each timed by turns with the same statement run
// alone on the floor (SQLite's C interface, every field of every row read); the counters
// give the plain time and the ratio. The search only reads.
#include "CoreBenchMain.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include "SqliteFloor.h"
#include "core/uniFunction.h"
#include "core/uniFunctionGrid.h"
#include "sales/core/SaleBillList.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace norix;

namespace {

void firm()
{
    static const bool ready = [] {
        bench::OpenFirmDatabase();
        LoadSystemParameters();
        return true;
    }();
    (void)ready;
}

// The search's statement for the grid's columns of the view, as the list builds it.
SaleListStatement statementOf(const BillListKind &k, bool perBill, const SaleListSearch &s)
{
    TStringGridPlus g;
    LoadGridLayout(g, k.Layout(perBill), 3);
    QStringList fields;
    for (int c = 1; c < g.ColCount(); ++c)
        if (const TCols *rec = g.Cols(c))
            fields << rec->ffieldname;
    return BuildSaleListStatement(k, perBill, s, fields);
}

void runSearch(benchmark::State &state, const SaleListSearch &s, bool perBill)
{
    firm();
    const BillListKind &k = SaleListKinds().front();
    const SaleListStatement st = statementOf(k, perBill, s);
    TStringGridPlus grid;
    int rows = 0;
    bench::RunRatio(
        state,
        [&] {
            FillSaleBillList(grid, k, perBill, s);
            rows = grid.DataRowCount();
        },
        [&] { benchmark::DoNotOptimize(bench::Floor().Run(st.sql, st.args)); });
    state.counters["rows"] = rows;
}

SaleListSearch monthOfCustomer()
{
    SaleListSearch s;
    s.to = bench::FirmLastDay();
    s.from = s.to.addMonths(-1).addDays(1);
    s.text = bench::FirmCustomer(0);
    return s;
}

SaleListSearch wholeYear()
{
    SaleListSearch s;
    s.to = bench::FirmLastDay();
    s.from = s.to.addYears(-1).addDays(1);
    return s;
}

void BM_MonthOfCustomerLines(benchmark::State &state) { runSearch(state, monthOfCustomer(), false); }
BENCHMARK(BM_MonthOfCustomerLines)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_YearLines(benchmark::State &state) { runSearch(state, wholeYear(), false); }
BENCHMARK(BM_YearLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YearBills(benchmark::State &state) { runSearch(state, wholeYear(), true); }
BENCHMARK(BM_YearBills)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

NORIX_CORE_BENCHMARK_MAIN()
