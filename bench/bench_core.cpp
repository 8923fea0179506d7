// Password digest, the stored password form (its hash and check: what a sign-in costs) and
// number texts: FloatToText against QString::number(v, 'g', 15) and
// FormatFloat against Qt's own formatting of the same pattern, each over the same values.
#include "core/Password.h"
#include "core/md5.h"
#include "core/uniFunctionNumbers.h"
#include "Ratio.h"
#include <QLocale>
#include <benchmark/benchmark.h>
#include <vector>

using namespace norix;
using bench::RunRatio;

namespace {

// Amounts, quantities and prices as bills hold them, and a few of other sizes.
const std::vector<double> &values()
{
    static const std::vector<double> v = [] {
        std::vector<double> out;
        double x = 4.35;
        for (int i = 0; i < 1000; ++i) {
            out.push_back(i % 10 == 0 ? x * 1e-4 : i % 10 == 1 ? x * 1e6 : x);
            x += 2.3;
        }
        return out;
    }();
    return v;
}

} // namespace

static void BM_PasswordDigest(benchmark::State &state)
{
    const QString pw(int(state.range(0)), QLatin1Char('p'));
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordDigest(pw));
}
BENCHMARK(BM_PasswordDigest)->Arg(8)->Arg(58)->Arg(200);

// A password stored (new user, password change) and checked (sign-in): well under a second.
static void BM_PasswordHash(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakePasswordHash(QStringLiteral("电线 2024")));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PasswordCheck(benchmark::State &state)
{
    const QString stored = MakePasswordHash(QStringLiteral("电线 2024"));
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchPassword(QStringLiteral("电线 2024"), stored));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1000 values a turn.
static void BM_FloatToText(benchmark::State &state)
{
    RunRatio(
        state,
        [] {
            for (double v : values())
                benchmark::DoNotOptimize(FloatToText(v));
        },
        [] {
            for (double v : values())
                benchmark::DoNotOptimize(QString::number(v, 'g', 15));
        });
}
BENCHMARK(BM_FloatToText)->Name("FloatToText/vs_QString_number_g15")->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_FormatFloat(benchmark::State &state)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    RunRatio(
        state,
        [] {
            for (double v : values())
                benchmark::DoNotOptimize(FormatFloat(QStringLiteral("#,##0.00"), v));
        },
        [&] {
            for (double v : values())
                benchmark::DoNotOptimize(english.toString(v, 'f', 2));
        });
}
BENCHMARK(BM_FormatFloat)->Name("FormatFloat_thousands/vs_QLocale_toString_f2")->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_FormatFloatPlain(benchmark::State &state)
{
    RunRatio(
        state,
        [] {
            for (double v : values())
                benchmark::DoNotOptimize(FormatFloat(QStringLiteral("#0.00"), v));
        },
        [] {
            for (double v : values())
                benchmark::DoNotOptimize(QString::number(v, 'f', 2));
        });
}
BENCHMARK(BM_FormatFloatPlain)->Name("FormatFloat_plain/vs_QString_number_f2")->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_CellNumber(benchmark::State &state)
{
    const QString t = QStringLiteral("1,234,567.89");
    for (auto _ : state)
        benchmark::DoNotOptimize(TryCellNumber(t));
}
BENCHMARK(BM_CellNumber);

BENCHMARK_MAIN();
