// The report engine on the firm's delivery note of 500 lines: the print query alone (the
// columns the template prints), its layout, and the whole print to a PDF file (template,
// query, layout, painting, file) against that query alone, with the process's peak memory.
#include "core/uniData.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniLoginCheck.h"
#include "core/uniType.h"
#include "platform/ProgramFolder.h"
#include "printing/core/uniPrintData.h"
#include "printing/core/uniPrintTemplate.h"
#include "printing/report/ReportObject.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

using namespace norix;

namespace {

QString templateFile;
QString noteId;

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The firm, its 500-line delivery note, and the default delivery-note template extracted
// to its working file.
void setUp()
{
    bench::OpenFirmDatabase();
    noteId = bench::FirmLargeNote();
    if (noteId.isEmpty())
        qFatal("the firm has no note of 500 lines");
    templateFile = PrintTemplateFile(QStringLiteral("标准销售送货单"));
    if (!ExtractPrintTemplate(QStringLiteral("标准销售送货单"), templateFile))
        qFatal("no delivery-note template");
}

// As the print dialog binds a note: the template, then the query of its columns.
void prepare(TReportObject &r)
{
    r.LoadFromFile(templateFile);
    r.DetailGrid()->Recordset().SetConnectionString(ConnString);
    r.DetailGrid()->Recordset().SetQueryText(
        PrintDataQuery(103, PrintAll, noteId, PrintParamColumns(), QString(), PrintTemplateFields(r.Template())));
}

QString printQuery()
{
    TReportObject r;
    prepare(r);
    return r.DetailGrid()->Recordset().QueryText();
}

} // namespace

static void BM_PrintQuery500(benchmark::State &state)
{
    const QString sql = printQuery();
    int rows = 0, fields = 0;
    for (auto _ : state) {
        const report::ReportRecords rec = report::RunReportQuery(ConnString, sql);
        rows = rec.rowCount();
        fields = int(rec.fields().size());
    }
    state.counters["rows"] = rows;
    state.counters["fields"] = fields;
}
BENCHMARK(BM_PrintQuery500)->Unit(benchmark::kMillisecond);

// The same note's query of every column of the view (what the print read before it took
// the template's columns only), against the template's columns.
static void BM_PrintQuery500AllColumns(benchmark::State &state)
{
    const QString all = PrintDataQuery(103, PrintAll, noteId, PrintParamColumns(), QString());
    const QString used = printQuery();
    int fields = 0;
    bench::RunRatio(
        state, [&] { fields = int(report::RunReportQuery(ConnString, all).fields().size()); },
        [&] { benchmark::DoNotOptimize(report::RunReportQuery(ConnString, used).rowCount()); });
    state.counters["fields"] = fields;
}
BENCHMARK(BM_PrintQuery500AllColumns)->Name("PrintQuery500/all_columns_vs_template_columns")->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_LayoutDeliveryNote500(benchmark::State &state)
{
    TReportObject r;
    prepare(r);
    int pages = 0;
    for (auto _ : state) {
        const report::LaidReport laid = r.Layout();
        pages = laid.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_LayoutDeliveryNote500)->Unit(benchmark::kMillisecond);

static void BM_PrintDeliveryNote500ToPdf(benchmark::State &state)
{
    const QString pdf = ProgramFolder() + QStringLiteral("note500.pdf");
    const QString sql = printQuery();
    qint64 size = 0;
    bench::RunRatio(
        state,
        [&] {
            TReportObject r;
            prepare(r);
            r.ExportToPDF(pdf);
            size = QFile(pdf).size();
        },
        [&] { benchmark::DoNotOptimize(report::RunReportQuery(ConnString, sql).rowCount()); });
    state.counters["pdf_KB"] = double(size) / 1024.0;
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_PrintDeliveryNote500ToPdf)->Name("PrintDeliveryNote500ToPdf/vs_print_query")->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    setUp();
    std::fprintf(stderr, "peak RSS after setup: %.1f MB\n", peakRssMb());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Data().Close();
    return 0;
}
