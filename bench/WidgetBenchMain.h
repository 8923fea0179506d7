/*
 * Defines a complete main as a macro, so a benchmark source expands it once at file scope, in
 * place of BENCHMARK_MAIN().
 */
#pragma once
// The main of a benchmark that opens widgets: offscreen unless a platform is chosen, one
// QApplication around the runs.
#include <QApplication>
#include <benchmark/benchmark.h>

// The platform must be set before QApplication is constructed, since the constructor loads the
// platform plugin; a variable set but empty also gets offscreen. QApplication strips Qt's own
// options from argc and argv, then Initialize strips the benchmark flags, so an argument left over
// belongs to neither and ends the program with 1 before a benchmark runs.
#define NORIX_WIDGET_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char **argv)                                                                    \
    {                                                                                                  \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                                  \
        benchmark::Initialize(&argc, argv);                                                            \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                        \
            return 1;                                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                           \
        benchmark::Shutdown();                                                                         \
        return 0;                                                                                      \
    }
