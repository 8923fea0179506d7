// The grid with 100,000 lines of 20 columns of 9-character texts: filling the cell model from
// a query under a layout against reading the same query alone on the floor (SQLite's C
// interface), with the bytes a cell takes;
// filling by cells, with the grid widget showing it, summing a column, sorting; one screen
// of a bill list painted.
#include "core/uniFunction.h"
#include "platform/ui/grid/GridParts.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QApplication>
#include <QFontDatabase>
#include "BenchDatabase.h"
#include "BenchFont.h"
#include "Ratio.h"
#include "SqliteFloor.h"
#include "WidgetBenchMain.h"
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

// One screen of a bill list repainted (190 lines of 16 columns, dates, numbers, names and
// states in Chinese, a total row): its cells painted through the style's whole item
// painting (0), by the grid's own painting (1: the texts laid out at an earlier paint, as
// when scrolling back or searching again; 2: every text new at each turn, changed untimed
// before it), and by a delegate that paints nothing (3: what one repaint of the view costs
// before any cell).
static void BM_PaintScreen(benchmark::State &state)
{
    bench::UseChineseFont();
    struct NoCells : QAbstractItemDelegate {
        void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
        QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {}; }
    };
    TStringGridView view;
    view.resize(1350, 583);
    TStringGridPlus &g = view.Grid();
    const QStringList kinds = {"收款单", "付款单", "费用单"};
    const QStringList states = {"已审核", "未审核", "作废"};
    const QStringList people = {"张三", "李四", "王五", "赵六"};
    g.SetColCount(17);
    g.SetRowCount(1 + 190 + 1);
    g.SetFooterVisible(true);
    for (int c = 1; c < 17; ++c)
        g.SetCells(c, 0, QStringLiteral("列%1").arg(c));
    const auto fill = [&](int turn) {
    for (int r = 1; r <= 190; ++r) {
        const QStringList line = {QStringLiteral("2024-%1-%2").arg(r % 12 + 1, 2, 10, QLatin1Char('0')).arg(r % 28 + 1, 2, 10, QLatin1Char('0')),
                                  QStringLiteral("SK%1").arg(turn * 1000 + r, 10, 10, QLatin1Char('0')),
                                  kinds[r % 3],
                                  QStringLiteral("第%1电线电缆经营部").arg(r % 40),
                                  QStringLiteral("%L1").arg(r * 137.5 + turn, 0, 'f', 2),
                                  states[r % 3],
                                  people[r % 4],
                                  people[(r + 1) % 4],
                                  QStringLiteral("现金"),
                                  QStringLiteral("6222 %1").arg(turn * 1000 + r, 9, 10, QLatin1Char('0')),
                                  QStringLiteral("工商银行"),
                                  QStringLiteral("%1").arg(r % 7 * 100 + turn),
                                  QStringLiteral("货款"),
                                  QStringLiteral("2024-12-31 17:00"),
                                  QStringLiteral("admin"),
                                  r % 5 ? QString() : QStringLiteral("备注文字较长的一行说明")};
        for (int c = 1; c < 17; ++c)
            g.SetCells(c, r, line[c - 1]);
    }
    };
    fill(0);
    g.Renumber();
    for (int c = 1; c < 17; ++c) {
        g.SetColWidth(c, 80);
        if (c == 5 || c == 12)
            g.SetColAlignment(c, TGridAlign::Right);
    }
    g.SetCells(5, g.FooterRow(), QStringLiteral("2,489,562.50"));
    auto *own = qobject_cast<GridDelegate *>(view.itemDelegate());
    NoCells none;
    if (state.range(0) == 0)
        own->SetStyledOnly(true);
    if (state.range(0) == 3)
        view.setItemDelegate(&none);
    view.show();
    QApplication::processEvents();
    int turn = 0;
    for (auto _ : state) {
        if (state.range(0) == 2) {
            state.PauseTiming();
            fill(++turn);
            state.ResumeTiming();
        }
        view.viewport()->repaint();
    }
    view.setItemDelegate(own);
}
BENCHMARK(BM_PaintScreen)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

NORIX_WIDGET_BENCHMARK_MAIN()
