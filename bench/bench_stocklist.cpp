// The warehouse bill list's search on the generated firm (about a million stock rows: the
// stock bills the delivery notes and returns wrote and those made by hand): a whole year of
// finished-goods stock-out bills, per line and per bill, each timed by turns with the same
// statement run alone and read through (every field of every row); the counters give the
// plain time and the ratio. The search only reads.
#include "FirmGenerator.h"
#include "Ratio.h"
#include "core/uniFunction.h"
#include "core/uniFunctionGrid.h"
#include "warehouse/core/StockBillList.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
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
BillListStatement statementOf(const StockListKind &k, bool perBill, const StockListSearch &s)
{
    TStringGridPlus g;
    LoadGridLayout(g, k.Layout(perBill), 3);
    QStringList fields;
    for (int c = 1; c < g.ColCount(); ++c)
        if (const TCols *rec = g.Cols(c))
            fields << rec->ffieldname;
    return BuildStockListStatement(k, perBill, s, fields);
}

void runSearch(benchmark::State &state, int kindIndex, bool perBill)
{
    firm();
    const StockListKind &k = StockListKinds().at(size_t(kindIndex));
    StockListSearch s;
    s.to = bench::FirmLastDay();
    s.from = s.to.addYears(-1).addDays(1);
    const BillListStatement st = statementOf(k, perBill, s);
    TStringGridPlus grid;
    int rows = 0;
    bench::RunRatio(
        state,
        [&] {
            FillStockBillList(grid, k, perBill, s);
            rows = grid.DataRowCount();
        },
        [&] {
            QSqlQuery q = Data().Exec(st.sql, st.args);
            const int fields = q.record().count();
            qint64 chars = 0;
            while (q.next())
                for (int i = 0; i < fields; ++i)
                    chars += q.value(i).toString().size();
            benchmark::DoNotOptimize(chars);
        });
    state.counters["rows"] = rows;
    state.counters["stockRows"] = QueryFirstValue(QStringLiteral("select count(*) from cqstockbill")).toDouble();
}

void BM_YearStockOutLines(benchmark::State &state) { runSearch(state, 1, false); }
BENCHMARK(BM_YearStockOutLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YearStockOutBills(benchmark::State &state) { runSearch(state, 1, true); }
BENCHMARK(BM_YearStockOutBills)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YearStockInLines(benchmark::State &state) { runSearch(state, 0, false); }
BENCHMARK(BM_YearStockInLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
