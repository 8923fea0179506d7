// The sales and order reports on the generated firm of 1,000,000 bill lines, each over a
// whole year: the report's run (its statement, the grid filled, formatted, footer summed,
// subtotal rows laid out) against its statement run alone with every value read; and the
// window's fitting of the columns to their content after the largest run.
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include "platform/ui/grid/TStringGridView.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include "ReportBench.h"
#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace norix;

namespace {

// Shared by the benchmarks below: it holds its default value until the first firm() call fills it.
// report() changes only a copy, while fitColumns() passes it on as it is.
TReportInput yearInput;

// The static local runs its initialiser on the first call only, so each function that needs the
// database or yearInput can call this first, and later calls do no work.
void firm()
{
    static const bool opened = [] {
        bench::OpenFirmDatabase();
        yearInput = bench::ReportYear();
        return true;
    }();
    (void)opened;
}

// The most frequent value of a column (the detail windows show the busiest key).
QString busiest(const QString &table, const QString &column)
{
    // Both names are spliced into the text, since SQL cannot bind identifiers; arg() replaces all
    // three %1 with the column. Null and empty values are left out, so blank cells cannot win the
    // count.
    return QueryFirstValue(QStringLiteral("select %1 from %2 where ifnull(%1,'')<>'' group by %1 order by count(*) desc limit 1")
                               .arg(column, table));
}

// The specification is counted among the rows of the given model, so the two values occur together
// in the table. The busiest specification overall might not exist for that model and would give an
// empty detail report.
QString busiestSpec(const QString &table, const QString &model)
{
    return QueryFirstValue(
        QStringLiteral("select fguige from %1 where fxinghao=? group by fguige order by count(*) desc limit 1").arg(table),
        {model});
}

// The mode serves twice: as index into the definition's modes, which picks the grid, and as a
// field of the input given to the statement and the fill.
void report(benchmark::State &state, const QString &cls, int mode, const QHash<QString, QString> &boxes)
{
    firm();
    const TReportDef *def = FindReportDef(cls);
    if (!def)
        std::abort();
    TReportInput in = yearInput;
    in.mode = mode;
    in.boxes = boxes;
    const TReportGrid &grid = *def->modes.at(mode).grid;
    // Built once before the timing, so the plain side pays for running the statement but not for
    // composing it.
    const TReportStatement st = grid.Statement(in);
    int rows = 0;
    bench::RunRatio(
        state,
        [&] {
            // A new grid each turn keeps layout and fill inside the measured work and leaves no
            // rows from the turn before.
            TStringGridPlus g;
            grid.Init(g);
            grid.Fill(g, in);
            rows = g.DataRowCount();
        },
        [&] { benchmark::DoNotOptimize(bench::RunStatementAlone(st)); });
    state.counters["rows"] = rows;
}

// The columns of the largest report fitted to their content, as the window does after a run.
void fitColumns(benchmark::State &state)
{
    firm();
    const TReportGrid &grid = *FindReportDef(QStringLiteral("TfrmRptSale04"))->modes.at(0).grid;
    TStringGridView view;
    grid.Init(view.Grid());
    grid.Fill(view.Grid(), yearInput);
    // The grid is filled before the loop, so only the fitting is timed.
    for (auto _ : state)
        view.AutoSizeColumns();
    state.counters["rows"] = view.Grid().DataRowCount();
}

void registerAll()
{
    // The lookups below query the database, so it has to be open first.
    firm();
    const QString customer = bench::FirmCustomer(0);
    const QString sale = QStringLiteral("cqsalebill"), order = QStringLiteral("cqorderbill");
    const QString model = busiest(sale, "fxinghao"), orderModel = busiest(order, "fxinghao");
    const QString orderCustomer = busiest(order, "fcs");
    const struct {
        const char *name;
        const char *cls;
        int mode;
        QHash<QString, QString> boxes;
    } members[] = {
        {"customer_summary", "TfrmRptSale01", 0, {}},
        {"customer_detail", "TfrmRptSale01_Det", 0, {{"edcs", customer}}},
        {"product_summary", "TfrmRptSale02", 0, {}},
        {"product_detail", "TfrmRptSale02_Det", 0, {{"edxinghao", model}, {"edguige", busiestSpec(sale, model)}}},
        {"salesperson_summary", "TfrmRptSale20", 0, {}},
        {"salesperson_detail", "TfrmRptSale20_Det", 0, {{"edyewuyuan", busiest(sale, "fyewuyuan")}}},
        {"driver_summary", "TfrmRptSale21", 0, {}},
        {"driver_detail", "TfrmRptSale21_Det", 0, {{"edsiji", busiest(sale, "fsiji")}}},
        {"customer_product", "TfrmRptSale03", 0, {}},
        {"product_customer", "TfrmRptSale04", 0, {}},
        {"orders_by_customer", "TfrmRptSale07", 0, {}},
        {"orders_by_product", "TfrmRptSale07", 1, {}},
        {"orders_customer_detail", "TfrmRptSale07_Det", 0, {{"edcs", orderCustomer}}},
        {"orders_product_detail", "TfrmRptSale07_Det_2", 0, {{"edxinghao", orderModel},
                                                             {"edguige", busiestSpec(order, orderModel)}}},
    };
    for (const auto &m : members) {
        // The lambda captures these copies by value because it runs after registerAll() has
        // returned and members is gone.
        const QString cls = QString::fromLatin1(m.cls);
        const int mode = m.mode;
        const QHash<QString, QString> boxes = m.boxes;
        benchmark::RegisterBenchmark((std::string("SalesReports/") + m.name + "/year_vs_query").c_str(),
                                     [cls, mode, boxes](benchmark::State &s) { report(s, cls, mode, boxes); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when QApplication is constructed, so this must come first; the widgets
    // then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    // Registered without manual time, as fitColumns() uses the library's own loop timing and has
    // no plain side.
    benchmark::RegisterBenchmark("SalesReports/product_customer/fit_columns", fitColumns)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
