/*
 * Gives a benchmark program its whole main function as one macro, which a single source file of
 * that program uses at namespace scope beside its registered runs.
 */
#pragma once
// The main of a benchmark that opens no widget: one QCoreApplication around the runs.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

// Initialize takes the library's own flags out of argc and argv, and the application object lives
// until main returns, after Shutdown.
#define NORIX_CORE_BENCHMARK_MAIN()                                                                    \
    int main(int argc, char **argv)                                                                    \
    {                                                                                                  \
        QCoreApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                           \
        benchmark::Shutdown();                                                                         \
        return 0;                                                                                      \
    }
