// The commission, ABC and profit reports on the generated firm of 1,000,000 bill lines, each
// over a whole year: the report's run (its writes in one transaction, the read, the grid
// filled, running sums, shares and classes, the footer) against its statements run alone
// (the same writes in one transaction, the read with every value read).
//
// The reports write (the rates of the sale lines, the work tables), so they run on a copy
// of the firm, made once per run of this program; the cached firm is left as it was. Every
// product gets a rate first, so the first run of the commission report writes the rate of
// every line of the year; the measured runs find the rates in place, as a report run again
// over the same range does.
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include "ReportBench.h"
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace norix;

namespace {

TReportInput yearInput;

void firm()
{
    static QTemporaryDir dir;
    static const bool opened = [] {
        const QString cached = bench::OpenFirmDatabase();
        Data().Close();
        const QString copy = dir.path() + QStringLiteral("/firm.db");
        if (!QFile::copy(cached, copy) || !Data().Open(copy)) {
            std::fprintf(stderr, "cannot copy the firm to %s\n", qPrintable(copy));
            std::abort();
        }
        Data().Exec(QStringLiteral("update cqproduct set FTCL='0.0'||(FModelID%5+1)"));
        yearInput = bench::ReportYear();
        SysParas.ABC_A = QStringLiteral("70");
        SysParas.ABC_B = QStringLiteral("90");
        SysParas.ABC_C = QStringLiteral("100");
        return true;
    }();
    (void)opened;
}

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
    const QList<TReportStatement> writes = grid.Writes(in);
    const TReportStatement read = grid.Statement(in);
    {
        TStringGridPlus g; // the first run writes what the measured ones find in place
        grid.Init(g);
        grid.Fill(g, in);
    }
    int rows = 0;
    bench::RunRatio(
        state,
        [&] {
            TStringGridPlus g;
            grid.Init(g);
            if (grid.Fill(g, in))
                std::abort();
            rows = g.DataRowCount();
        },
        [&] {
            const bench::FloorConnection &floor = bench::Floor();
            floor.Run(QByteArrayLiteral("begin immediate"));
            for (const TReportStatement &w : writes)
                bench::RunStatementAlone(w);
            benchmark::DoNotOptimize(bench::RunStatementAlone(read));
            floor.Run(QByteArrayLiteral("commit"));
        });
    state.counters["rows"] = rows;
}

void registerAll()
{
    firm();
    const QString salesperson = QueryFirstValue(
        QStringLiteral("select fyewuyuan from cqsalebill where ifnull(fyewuyuan,'')<>'' group by fyewuyuan order by count(*) desc limit 1"));
    const struct {
        const char *name;
        const char *cls;
        int mode;
        QHash<QString, QString> boxes;
    } members[] = {
        {"commission_summary", "TfrmRptSale22", 0, {}},
        {"commission_detail", "TfrmRptSale22_Det", 0, {{"edyewuyuan", salesperson}}},
        {"abc_customers_by_amount", "TfrmRptSale05", 1, {}},
        {"abc_customers_by_quantity", "TfrmRptSale05", 0, {}},
        {"abc_products_by_amount", "TfrmRptSale06", 1, {}},
        {"profit", "TfrmRptSale10", 0, {}},
    };
    for (const auto &m : members) {
        const QString cls = QString::fromLatin1(m.cls);
        const int mode = m.mode;
        const QHash<QString, QString> boxes = m.boxes;
        benchmark::RegisterBenchmark((std::string("AnalysisReports/") + m.name + "/year_vs_queries").c_str(),
                                     [cls, mode, boxes](benchmark::State &s) { report(s, cls, mode, boxes); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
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
