// The balance reports and the statement on the generated firm of 1,000,000 bill lines, over
// its last year:
// - the receivables of every customer (names, grouped balances, grid) against the grouped
//   SQL of the balances alone; the payables the same way;
// - the ledger of the busiest customer and its statement of the year against their
//   statements run alone with every value read.
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include "ReportBench.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace norix;

namespace {

TReportInput yearInput;

void firm()
{
    static const bool opened = [] {
        bench::OpenFirmDatabase();
        yearInput = bench::ReportYear();
        SysParas.weighrround = QStringLiteral("#0.000");
        SysParas.UserName = QStringLiteral("admin");
        return true;
    }();
    (void)opened;
}

// The grouped balances of every partner up to the end of the year: one sum per table and
// partner over the partner index, added up per partner.
QString groupedBalances(const char *bills, const char *money)
{
    const QString cond = QStringLiteral(" where ifnull(FBillStatus,'')<>'已作废' and fcs<>'' and fdate<?");
    return QStringLiteral("select fcs, sum(a) from (select fcs, sum(FAmount) as a from %1") .arg(QString::fromLatin1(bills)) +
           cond + QStringLiteral(" group by fcs union all select fcs, -sum(FAmount) from ") + QString::fromLatin1(money) +
           cond + QStringLiteral(" group by fcs) group by fcs order by fcs");
}

int fill(const TReportGrid &grid, const TReportInput &in)
{
    TStringGridPlus g;
    grid.Init(g);
    grid.Fill(g, in);
    return g.DataRowCount();
}

const TReportGrid &gridOf(const char *cls)
{
    const TReportDef *def = FindReportDef(QString::fromLatin1(cls));
    if (!def)
        std::abort();
    return *def->modes.at(0).grid;
}

void summary(benchmark::State &state, const char *cls, const char *bills, const char *money)
{
    firm();
    const TReportGrid &grid = gridOf(cls);
    const QString sql = groupedBalances(bills, money);
    const QString after = DayAfterText(yearInput.to);
    int rows = 0;
    bench::RunRatio(
        state, [&] { rows = fill(grid, yearInput); }, [&] { benchmark::DoNotOptimize(bench::RunStatementAlone(sql, {after, after})); });
    state.counters["rows"] = rows;
}

void againstStatement(benchmark::State &state, const char *cls, const QHash<QString, QString> &boxes)
{
    firm();
    const TReportGrid &grid = gridOf(cls);
    TReportInput in = yearInput;
    in.boxes = boxes;
    const TReportStatement st = grid.Statement(in);
    int rows = 0;
    bench::RunRatio(
        state, [&] { rows = fill(grid, in); }, [&] { benchmark::DoNotOptimize(bench::RunStatementAlone(st)); });
    state.counters["rows"] = rows;
}

void registerAll()
{
    firm();
    const QString busiest = QueryFirstValue(
        QStringLiteral("select fcs from cqsalebill where fcs<>'' group by fcs order by count(*) desc limit 1"));
    auto add = [](const char *name, std::function<void(benchmark::State &)> f) {
        benchmark::RegisterBenchmark((std::string("BalanceReports/") + name).c_str(), f)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("receivables_year_vs_grouped_sql",
        [](benchmark::State &s) { summary(s, "TfrmRptSale08", "cqsalebill", "cqsaleshoukuan"); });
    add("payables_year_vs_grouped_sql",
        [](benchmark::State &s) { summary(s, "TfrmRptProcure1256", "cqcgbill", "cqcgfukuan"); });
    add("receivable_ledger_year_vs_query",
        [busiest](benchmark::State &s) { againstStatement(s, "TfrmRptSale08_Det", {{QStringLiteral("edcs"), busiest}}); });
    add("statement_customer_year_vs_query", [busiest](benchmark::State &s) {
        againstStatement(s, "TfrmRptSale11", {{QStringLiteral("edsearchcontent"), busiest}});
    });
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
