// The grid with 100,000 lines of 20 columns of 9-character texts: filling the cell model from
// a query under a layout against reading the same query alone on the floor (SQLite's C
// interface), with the bytes a cell takes;
// filling by cells, with the grid widget showing it, summing a column, sorting.
#include "core/uniFunction.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QApplication>
#include "BenchDatabase.h"
#include "Ratio.h"
#include "SqliteFloor.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

using namespace norix;

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 20;
const QString kLayout = QStringLiteral("bench-lines");

// Texts of line r, column c, 9 characters each: codes, specifications and numbers as bills
// hold them.
QString cellText(int r, int c)
{
    switch (c % 5) {
    case 0: return QStringLiteral("%1").arg(r * 7 % 100000 + 0.25 * c, 9, 'f', 2);
    case 1: return QStringLiteral("YJV-%1").arg(r % 97, 5, 10, QLatin1Char('0'));
    case 2: return QStringLiteral("3*%1+1*25").arg(r % 90 + 10);
    case 3: return QStringLiteral("1,%1.50").arg(r % 900 + 100);
    default: return QStringLiteral("DX-%1").arg(r % 99991, 6, 10, QLatin1Char('0'));
    }
}

// The shipped schema plus a 20-column layout and a table of 10,000 lines behind it.
struct BenchDb {
    BenchDb()
    {
        bench::OpenFreshDatabase();
        SysParas.qtyround = QStringLiteral("#0.00");
        SysParas.jineround = QStringLiteral("#,##0.00");
        DbTransaction t;
        QString columns;
        for (int c = 1; c <= kCols; ++c) {
            Data().Exec(QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, fwidth, findex,"
                                       " FCOLID, falign) values (?, ?, ?, 70, ?, ?, ?)"),
                        {kLayout, QStringLiteral("F%1").arg(c), QStringLiteral("列%1").arg(c), c, c, c % 5 == 1 ? 1 : -1});
            columns += (c > 1 ? QStringLiteral(", ") : QString()) + QStringLiteral("F%1 text").arg(c);
        }
        Data().Exec(QStringLiteral("create table benchlines (") + columns + QStringLiteral(")"));
        QString marks;
        for (int c = 1; c <= kCols; ++c)
            marks += c > 1 ? QStringLiteral(",?") : QStringLiteral("?");
        for (int r = 0; r < kRows; ++r) {
            SqlArgs args;
            for (int c = 1; c <= kCols; ++c)
                args << cellText(r, c);
            Data().Exec(QStringLiteral("insert into benchlines values (") + marks + QStringLiteral(")"), args);
        }
        t.commit();
    }
};

BenchDb &db()
{
    static BenchDb instance;
    return instance;
}

void fillByCells(TStringGridPlus &g)
{
    g.BeginUpdate();
    g.Clear();
    g.SetColCount(kCols + 1);
    g.SetRowCount(kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
        g.SetCells(0, r, QString::number(r));
        for (int c = 1; c <= kCols; ++c)
            g.SetCells(c, r, cellText(r, c));
    }
    g.EndUpdate();
}

void fillFromQuery(TStringGridPlus &g)
{
    RowReader q(QStringLiteral("select ") +
                              GridSettingList(kLayout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")) +
                              QStringLiteral(" from benchlines"));
    FillGridFromQuery(g, q, kLayout);
}

} // namespace

// The lines of 20 columns put in cell by cell, then the quantity column summed.
static void BM_LoadCellsAndSum(benchmark::State &state)
{
    db();
    TStringGridPlus g;
    for (auto _ : state) {
        fillByCells(g);
        benchmark::DoNotOptimize(SumGridColumn(g, 1, 1));
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_LoadCellsAndSum)->Unit(benchmark::kMillisecond);

// The lines read from the database into the grid under a layout, against only reading
// them as texts (the database's share), by turns; then the heap the filled grid holds.
static void BM_FillFromQuery(benchmark::State &state)
{
    db();
    TStringGridPlus g;
    const QString sql = QStringLiteral("select ") +
                        GridSettingList(kLayout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")) +
                        QStringLiteral(" from benchlines");
    bench::RunRatio(
        state, [&] { fillFromQuery(g); },
        [&] { benchmark::DoNotOptimize(bench::Floor().Run(sql)); });
    if (g.RowCount() != kRows + 1)
        state.SkipWithError("wrong row count");
    {
        const size_t before = mallinfo2().uordblks;
        TStringGridPlus filled;
        fillFromQuery(filled);
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_cell"] = double(after - before) / (double(kRows) * kCols);
    }
}
BENCHMARK(BM_FillFromQuery)->Name("FillFromQuery/vs_query_alone")->UseManualTime()->Unit(benchmark::kMillisecond);

// As above, with the grid widget showing the model (layout rules, footer row).
static void BM_FillFromQueryShownAndSum(benchmark::State &state)
{
    db();
    TStringGridView view;
    view.resize(1000, 600);
    view.show();
    view.Grid().SetFooterVisible(true);
    for (auto _ : state) {
        fillFromQuery(view.Grid());
        view.Grid().CalcFooterSum(1);
        benchmark::DoNotOptimize(SumGridColumn(view.Grid(), 1, 1));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FillFromQueryShownAndSum)->Unit(benchmark::kMillisecond);

// Summing one column of the lines ("1,xxx.50" texts with thousands separators).
static void BM_SumColumn(benchmark::State &state)
{
    TStringGridPlus g;
    fillByCells(g);
    for (auto _ : state)
        benchmark::DoNotOptimize(SumGridColumn(g, 3, 3));
}
BENCHMARK(BM_SumColumn)->Unit(benchmark::kMicrosecond);

// Adding lines one at a time under a shown grid, as a bill's row commands do.
static void BM_AddRowsShown(benchmark::State &state)
{
    TStringGridView view;
    view.resize(1000, 600);
    view.show();
    view.Grid().SetColCount(kCols + 1);
    for (auto _ : state) {
        view.Grid().SetRowCount(2);
        for (int r = 0; r < 1000; ++r) {
            const int row = view.Grid().AddRow();
            view.Grid().SetCells(1, row, cellText(r, 1));
        }
    }
}
BENCHMARK(BM_AddRowsShown)->Unit(benchmark::kMillisecond);

// Sorting the lines by a number column and by a text column.
static void BM_Sort(benchmark::State &state)
{
    TStringGridPlus g;
    fillByCells(g);
    const int col = int(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        g.SortByColumn(col, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_Sort)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
