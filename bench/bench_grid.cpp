// The grid with 10,000 lines: filling the cell model by cells and from a query under a
// layout, with and without the grid widget showing it, summing a column, sorting.
#include "core/uniFunction.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QApplication>
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace norix;

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 20;
const QString kLayout = QStringLiteral("bench-lines");

// Texts of line r, column c: codes, names and numbers as bills hold them.
QString cellText(int r, int c)
{
    switch (c % 5) {
    case 0: return QStringLiteral("%1").arg(r * 7 % 1000 + 0.25 * c, 0, 'f', 2);
    case 1: return QStringLiteral("YJV-%1").arg(r % 97);
    case 2: return QStringLiteral("3*%1+1*2.5").arg(r % 13);
    case 3: return QStringLiteral("1,%1.50").arg(r % 900 + 100);
    default: return QStringLiteral("电缆%1").arg(r % 31);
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
    QSqlQuery q = Data().Exec(QStringLiteral("select ") +
                              GridSettingList(kLayout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")) +
                              QStringLiteral(" from benchlines"));
    FillGridFromQuery(g, q, kLayout);
}

} // namespace

// 10,000 lines of 20 columns put in cell by cell, then the quantity column summed.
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

// The same 10,000 lines read from the database under a layout, then summed.
static void BM_FillFromQueryAndSum(benchmark::State &state)
{
    db();
    TStringGridPlus g;
    for (auto _ : state) {
        fillFromQuery(g);
        benchmark::DoNotOptimize(SumGridColumn(g, 1, 1));
    }
    if (g.RowCount() != kRows + 1)
        state.SkipWithError("wrong row count");
}
BENCHMARK(BM_FillFromQueryAndSum)->Unit(benchmark::kMillisecond);

// Only reading those lines as texts, without a grid: the database's share of the above.
static void BM_QueryOnly(benchmark::State &state)
{
    db();
    for (auto _ : state) {
        QSqlQuery q = Data().Exec(QStringLiteral("select ") +
                                  GridSettingList(kLayout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")) +
                                  QStringLiteral(" from benchlines"));
        qint64 chars = 0;
        while (q.next())
            for (int c = 0; c < kCols; ++c)
                chars += VariantToText(q.value(c)).size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_QueryOnly)->Unit(benchmark::kMillisecond);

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

// Summing one column of 10,000 lines ("1,xxx.50" texts with thousands separators).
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

// Sorting 10,000 lines by a number column and by a text column.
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
