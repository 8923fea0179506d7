// The stock query over 1,000,000 stock rows of 10,000 products: the window's search (the one
// stock-on-hand statement, the grid filled, zero lines removed, the footer) against the same
// statement run alone through the database with every value read, in the same run by turns
// (ratio = routine / bare). Case 0 is the whole stock, case 1 one product (model and
// specification typed, matched as parts). The bare statement runs on the floor: SQLite's C
// interface on a connection of its own. Goal: within 1.3x of the bare statement and under
// 1 s.
#include "CoreBenchMain.h"
#include "BenchDatabase.h"
#include "Ratio.h"
#include "SqliteFloor.h"
#include "core/grid/TStringGridPlus.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include "warehouse/core/ProductStockView.h"
#include "warehouse/core/StockOnHand.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace norix;

namespace {

constexpr int kProducts = 10000;
constexpr int kRows = 1000000;

// 10,000 products (name, model, specification), each with 100 movements: stock-ins and
// stock-outs in one or two warehouses, a batch and a place of its own, a few void.
struct BenchDb {
    BenchDb()
    {
        bench::OpenFreshDatabase();
        SysParas.qtyround = QStringLiteral("#0.00");
        SysParas.jineround = QStringLiteral("#0.00");
        SysParas.priceround = QStringLiteral("#0.00");
        const QStringList names = {"电力电缆", "铜芯线", "控制电缆", "护套线", "铝芯线"};
        const QStringList models = {"YJV", "VV", "BV", "BVR", "RVV", "KVV", "YJV22", "VV22", "RVVP", "BVV"};
        const QStringList stocks = {"成品仓库", "原材仓库", "二号仓库"};
        DbTransaction t;
        QSqlQuery ins(Data().Db());
        ins.prepare(QStringLiteral(
            "insert into cqstockbill (FInterID, FEntryID, ftype, FBillStatus, fname, fxinghao, fguige, fcolor, fpack, funit,"
            " fbatchno, fstock, fstockplace, fqty, famount, FCQTY1) values (?,?,?,?,?,?,?,?,?,'米',?,?,?,?,?,?)"));
        for (int r = 0; r < kRows; ++r) {
            const int p = r % kProducts;
            const int n = r / kProducts; // the product's n-th movement
            const bool out = n % 3 == 2;
            const double qty = (out ? -1 : 1) * (10 + (r % 17));
            ins.addBindValue(r / 5 + 1);
            ins.addBindValue(r % 5 + 1);
            ins.addBindValue(out ? 2 : 1);
            ins.addBindValue(n % 50 == 7 ? QStringLiteral("已作废") : QStringLiteral("已审核"));
            ins.addBindValue(names.at(p % names.size()));
            ins.addBindValue(models.at(p % models.size()) + QStringLiteral("-%1").arg(p / 10));
            ins.addBindValue(QStringLiteral("%1*%2").arg(p % 5 + 1).arg(p % 7 + 1));
            ins.addBindValue(n % 2 ? QStringLiteral("红") : QStringLiteral("蓝"));
            ins.addBindValue(QStringLiteral("盘"));
            ins.addBindValue(QStringLiteral("B%1").arg(p % 13));
            ins.addBindValue(stocks.at((p + n % 2 * (p % 2)) % stocks.size()));
            ins.addBindValue(QStringLiteral("A%1").arg(p % 4));
            ins.addBindValue(qty);
            ins.addBindValue(qty * 12.5);
            ins.addBindValue(n % 4 == 0 ? QVariant(qty) : QVariant(0));
            if (!ins.exec()) {
                std::fprintf(stderr, "insert failed\n");
                std::exit(1);
            }
        }
        t.commit();
        Data().Exec(QStringLiteral("analyze"));
    }
};

BenchDb &db()
{
    static BenchDb instance;
    return instance;
}

TStockViewFilter filterOf(int c)
{
    TStockViewFilter f; // the window's first search: option 忽略: 包装与颜色, zero lines hidden
    if (c == 1) {
        f.model = QStringLiteral("YJV-42");
        f.guige = QStringLiteral("1*7");
    }
    f.valueFooter = true;
    return f;
}

} // namespace

static void BM_StockQuery(benchmark::State &state)
{
    db();
    const TStockViewFilter f = filterOf(int(state.range(0)));
    TStringGridPlus grid;
    int lines = 0;
    // The stock-on-hand statement as the warehouse runs it, with its values.
    const bench::RecordedStatements statement =
        bench::RecordStatements([&] {
            TStockOnHandRows rows(StockViewOptions().at(f.option).groupBy, {f.warehouse, f.model, f.guige});
            while (rows.Next()) {
            }
        });
    bench::RunRatio(
        state,
        [&] {
            FillProductStock(grid, f);
            lines = grid.DataRowCount();
        },
        [&] { benchmark::DoNotOptimize(bench::Floor().Replay(statement)); });
    state.counters["lines"] = lines;
}
// An even number of turns, so that routine and statement go first equally often.
BENCHMARK(BM_StockQuery)->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

NORIX_CORE_BENCHMARK_MAIN()
