// The report engine on a 500-line delivery note: the print query on the shipped database
// and its layout, and the whole print to a PDF file (query, layout, painting, file), with the
// process's peak memory.
#include "../tests/printing/PrintFixture.h"
#include "core/uniData.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniLoginCheck.h"
#include "core/uniType.h"
#include "platform/ProgramFolder.h"
#include "printing/core/uniPrintData.h"
#include "printing/core/uniPrintTemplate.h"
#include "printing/report/ReportObject.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace norix;

namespace {

constexpr int kLines = 500;
QString templateFile;

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// A shipped database with one delivery note of 500 lines, and the default delivery-note
// template extracted to its working file.
void setUp()
{
    bench::OpenFreshDatabase();
    test::SetCompanyInfo();
    DbTransaction t;
    test::AddSaleBill(1, 1, kLines, QStringLiteral("XS-0500"));
    t.commit();
    templateFile = PrintTemplateFile(QStringLiteral("标准销售送货单"));
    if (!ExtractPrintTemplate(QStringLiteral("标准销售送货单"), templateFile))
        qFatal("no delivery-note template");
}

void prepare(TReportObject &r)
{
    r.LoadFromFile(templateFile);
    r.DetailGrid()->Recordset().SetConnectionString(ConnString);
    r.DetailGrid()->Recordset().SetQueryText(PrintDataQuery(103, PrintAll, QStringLiteral("1"), PrintParamColumns(), QString()));
}

} // namespace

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
    qint64 size = 0;
    for (auto _ : state) {
        TReportObject r;
        prepare(r);
        r.ExportToPDF(pdf);
        size = QFile(pdf).size();
    }
    state.counters["pdf_KB"] = double(size) / 1024.0;
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_PrintDeliveryNote500ToPdf)->Unit(benchmark::kMillisecond);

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
