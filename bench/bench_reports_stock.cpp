// The stock receipt, issue and balance summary and the supplier supply summary on the
// generated firm, each over a whole year: the report's run (its queries, the grid filled,
// formatted, footer summed) against its queries run alone with every value read. The stock
// summary reads three: the product lines and the opening stock (the warehouse's stock
// routine) and the movements of the year.
#include "core/uniData.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include "warehouse/core/StockOnHand.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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
        SysParas.qtyround = QStringLiteral("#0.00");
        SysParas.priceround = QStringLiteral("#0.00");
        SysParas.jineround = QStringLiteral("#,##0.00");
        const int year = bench::FirmLastDay().year();
        yearInput.from = QDate(year, 1, 1);
        yearInput.to = QDate(year, 12, 31);
        return true;
    }();
    (void)opened;
}

qint64 readAll(QSqlQuery &q)
{
    qint64 n = 0;
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            n += q.value(c).isNull() ? 0 : 1;
    return n;
}

qint64 bare(const TReportStatement &st)
{
    QSqlQuery q(Data().Db());
    q.setForwardOnly(true);
    if (!q.prepare(st.sql))
        std::abort();
    for (int i = 0; i < st.args.size(); ++i)
        q.bindValue(i, st.args.at(i));
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::abort();
    }
    return readAll(q);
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
            if (stockLines) {
                QSqlQuery all = StockOnHandQuery(keys);
                benchmark::DoNotOptimize(readAll(all));
                TStockMatch before;
                before.before = in.from;
                QSqlQuery opening = StockOnHandQuery(keys, before);
                benchmark::DoNotOptimize(readAll(opening));
            }
            benchmark::DoNotOptimize(bare(st));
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
