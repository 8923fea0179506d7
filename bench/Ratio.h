#pragma once
// A routine timed against the plainest way of getting the same result, in one benchmark:
// the two run by turns in every iteration (which goes first alternates), so a machine busy
// with other work slows both alike. The reported time is the routine's (manual time); the
// counters give the plain way's time and the ratio routine / plain. Register with
// ->UseManualTime(). `between`, when given, runs untimed after each of the two turns (to put
// back what a turn wrote, so that the next one finds the same database).
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace norix::bench {

// The processor time of the calling thread so far, in seconds (user and system).
inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Routine, class Plain, class Between>
void RunRatio(benchmark::State &state, Routine routine, Plain plain, Between between)
{
    using Clock = std::chrono::steady_clock;
    double routineTime = 0, plainTime = 0, routineCpu = 0, plainCpu = 0;
    bool routineFirst = false;
    for (auto _ : state) {
        routineFirst = !routineFirst;
        double r = 0, p = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            const double cpu = ThreadCpuSeconds();
            if ((turn == 0) == routineFirst) {
                routine();
                r = std::chrono::duration<double>(Clock::now() - start).count();
                routineCpu += ThreadCpuSeconds() - cpu;
            } else {
                plain();
                p = std::chrono::duration<double>(Clock::now() - start).count();
                plainCpu += ThreadCpuSeconds() - cpu;
            }
            between();
        }
        routineTime += r;
        plainTime += p;
        state.SetIterationTime(r);
    }
    const double n = double(state.iterations());
    state.counters["plain_ms"] = plainTime / n * 1e3;
    state.counters["ratio"] = plainTime > 0 ? routineTime / plainTime : 0;
    // The same two in processor time of this thread: what a machine busy with other work
    // changes least (waiting for the disk and for a processor is left out).
    state.counters["cpu_ms"] = routineCpu / n * 1e3;
    state.counters["plain_cpu_ms"] = plainCpu / n * 1e3;
    state.counters["cpu_ratio"] = plainCpu > 0 ? routineCpu / plainCpu : 0;
}

template <class Routine, class Plain>
void RunRatio(benchmark::State &state, Routine routine, Plain plain)
{
    RunRatio(state, routine, plain, [] {});
}

} // namespace norix::bench
