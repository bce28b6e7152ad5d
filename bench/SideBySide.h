// A benchmark and its baseline on the same work, timed in turns within one run so that a busy
// machine slows both alike: the benchmark's own time is its figure, and the counters give the
// baseline's time per iteration and the ratio of the two.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

template <class Own, class Baseline>
void TimeSideBySide(benchmark::State& state, Own&& own, Baseline&& baseline) {
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> ownTime{}, baselineTime{};
    for (auto _ : state) {
        state.PauseTiming();
        const auto baselineStart = Clock::now();
        baseline();
        baselineTime += Clock::now() - baselineStart;
        state.ResumeTiming();
        const auto ownStart = Clock::now();
        own();
        ownTime += Clock::now() - ownStart;
    }
    const double iterations = double(state.iterations());
    state.counters["baseline_ms"] = baselineTime.count() * 1000 / iterations;
    state.counters["ratio"] = ownTime.count() / baselineTime.count();
}
