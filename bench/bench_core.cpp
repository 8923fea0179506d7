// Password digest and number texts.
#include "core/md5.h"
#include "core/uniFunctionNumbers.h"
#include <benchmark/benchmark.h>

using namespace norix;

static void BM_PasswordDigest(benchmark::State &state)
{
    const QString pw(int(state.range(0)), QLatin1Char('p'));
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordDigest(pw));
}
BENCHMARK(BM_PasswordDigest)->Arg(8)->Arg(58)->Arg(200);

static void BM_FormatFloat(benchmark::State &state)
{
    double v = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat(QStringLiteral("#,##0.00"), v));
        v += 0.01;
    }
}
BENCHMARK(BM_FormatFloat);

static void BM_FloatToText(benchmark::State &state)
{
    double v = 4.35;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToText(v));
        v += 2.3;
    }
}
BENCHMARK(BM_FloatToText);

static void BM_CellNumber(benchmark::State &state)
{
    const QString t = QStringLiteral("1,234,567.89");
    for (auto _ : state)
        benchmark::DoNotOptimize(TryCellNumber(t));
}
BENCHMARK(BM_CellNumber);

BENCHMARK_MAIN();
