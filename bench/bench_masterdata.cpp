// The product library with 10,000 products: a search by two words shown in the library
// window (query, grid, paint), against the bare SQL of the same search (query and reading
// every value through SQLite's C interface) in the same run. Case 0 is a narrow search (about
// 290 products), case 1 a broad one (about 1,800), case 2 one broad word. Goal: under 50 ms
// for the shown search.
#include "core/uniFunction.h"
#include "masterdata/ProductListFrame.h"
#include "masterdata/core/MasterList.h"
#include "masterdata/uniProduct.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QApplication>
#include <QLineEdit>
#include "BenchDatabase.h"
#include "Ratio.h"
#include "SqliteFloor.h"
#include "WidgetBenchMain.h"
#include <benchmark/benchmark.h>

using namespace norix;

namespace {

constexpr int kProducts = 10000;
const char *kSearches[] = {"电缆 3*4", "电缆 4", "电缆"};

// 10,000 products in 20 classes: names, codes, barcodes, models and specifications as a
// wire trader keeps them.
struct BenchDb {
    BenchDb()
    {
        bench::OpenFreshDatabase();
        const QStringList names = {"电力电缆", "铜芯线", "控制电缆", "护套线", "铝芯线"};
        const QStringList models = {"YJV", "VV", "BV", "BVR", "RVV", "KVV", "YJV22", "VV22", "RVVP", "BVV"};
        DbTransaction t;
        for (int c = 2; c <= 20; ++c)
            Data().Exec("insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values (?, 1, ?, 0, ?)",
                        {c, QStringLiteral("分类%1").arg(c), c});
        for (int i = 1; i <= kProducts; ++i) {
            const QString guige = QStringLiteral("%1*%2").arg(i % 5 + 1).arg(QList<int>{1, 2, 4, 6, 10, 16, 25}.at(i % 7));
            Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FHide, FBianma, ftiaoma, FName, FXinghao, FGuige,"
                        " FUnit, FSalePrice1, FWeight) values (?, ?, ?, 0, ?, ?, ?, ?, ?, '米', ?, ?)",
                        {i, i % 20 + 1, i, QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("69%1").arg(i, 8, 10, QLatin1Char('0')), names.at(i % names.size()),
                         models.at((i / 7) % models.size()) + QStringLiteral("-%1").arg(i % 50), guige,
                         QString::number(10 + i % 300), QString::number(0.05 + (i % 9) * 0.01)});
        }
        t.commit();
    }
};

BenchDb &db()
{
    static BenchDb instance;
    return instance;
}

} // namespace

// The library window: type the words, search, show the rows (painted).
static void BM_SearchShownInLibrary(benchmark::State &state)
{
    db();
    TfrmProduct w;
    w.resize(1200, 700);
    w.show();
    QCoreApplication::processEvents();
    w.edsearch->setText(QString::fromUtf8(kSearches[state.range(0)]));
    int rows = 0;
    for (auto _ : state) {
        w.Search();
        w.advgrid->viewport()->repaint();
        rows = w.advgrid->Grid().DataRowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SearchShownInLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same statement alone on the floor (SQLite's C interface), every value of every row
// read, nothing shown.
static void BM_SearchBareSql(benchmark::State &state)
{
    db();
    const TSqlText q = MasterSearchQuery(ProductListSetup(), QString::fromUtf8(kSearches[state.range(0)]));
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::Floor().Run(q.sql, q.args));
    state.counters["rows"] = double(bench::Floor().Rows());
}
BENCHMARK(BM_SearchBareSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The list filled from the same statement into the grid's cells, no widget: the part of
// the shown search that is not painting.
static void BM_SearchFilledNoWidget(benchmark::State &state)
{
    db();
    const TSqlText q = MasterSearchQuery(ProductListSetup(), QString::fromUtf8(kSearches[state.range(0)]));
    TStringGridPlus g;
    for (auto _ : state)
        FillMasterGrid(g, ProductListSetup(), q);
}
BENCHMARK(BM_SearchFilledNoWidget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The search shown in the library window by turns with its floor: every statement the
// search runs on the program's connection (recorded once with their values) and the
// search's own statement (MasterSearchQuery, which the window answers from the products
// kept in memory while the database is unchanged) run through SQLite's C interface. Case 0
// the narrow search, case 2 one broad word.
// The library window searching one of kSearches, shown, with the search's statements
// recorded once and the floor that replays them.
struct ShownSearch {
    TfrmProduct w;
    bench::RecordedStatements statements;
    TSqlText q;

    explicit ShownSearch(int which)
    {
        db();
        w.resize(1200, 700);
        w.show();
        QCoreApplication::processEvents();
        w.edsearch->setText(QString::fromUtf8(kSearches[which]));
        search();
        statements = bench::RecordStatements([this] { search(); });
        q = MasterSearchQuery(ProductListSetup(), QString::fromUtf8(kSearches[which]));
    }
    void search()
    {
        w.Search();
        w.advgrid->viewport()->repaint();
    }
    void floor()
    {
        benchmark::DoNotOptimize(bench::Floor().Replay(statements));
        benchmark::DoNotOptimize(bench::Floor().Run(q.sql, q.args));
    }
    double rows() const { return w.advgrid->Grid().DataRowCount(); }
};

static void BM_SearchShownVsFloor(benchmark::State &state)
{
    ShownSearch s(int(state.range(0)));
    bench::RunRatio(state, [&] { s.search(); }, [&] { s.floor(); });
    state.counters["rows"] = s.rows();
    state.counters["statements"] = double(s.statements.size());
}
BENCHMARK(BM_SearchShownVsFloor)->Name("SearchShown/vs_floor")->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same after a write, by turns with the same floor, the write before each turn
// untimed: second argument 0 a log row (what opening a window or a search writes; the
// products stay as they were), 1 one product changed (the products read again, as at a
// session's first search).
static void BM_SearchAfterWrite(benchmark::State &state)
{
    ShownSearch s(int(state.range(0)));
    const bool product = state.range(1) == 1;
    int n = 0;
    const auto write = [&] {
        if (product)
            Data().Exec("update cqproduct set FWeight=? where FModelID=1", {0.05 + (++n % 2) * 0.01});
        else
            Data().Exec("insert into piOperation (FUserName, FModule) values ('bench', 'search')");
    };
    write();
    bench::RunRatio(state, [&] { s.search(); }, [&] { s.floor(); }, write);
    state.counters["rows"] = s.rows();
}
BENCHMARK(BM_SearchAfterWrite)
    ->Name("SearchShown/after_write")
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

NORIX_WIDGET_BENCHMARK_MAIN()
