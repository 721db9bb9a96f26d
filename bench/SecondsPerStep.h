// Times a benchmark's loop by the wall clock and reports the heap
// allocations per pass ("allocs_per_step"), for the frame benchmarks that
// compare a step with the frame budget and with an empty step.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/CountingAllocator.h"

namespace benchsupport {

template <class Step>
double secondsPer(benchmark::State& state, Step step) {
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t before = allocations.load();
    std::int64_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (steps == 0) return 0.0;
    state.counters["allocs_per_step"] = static_cast<double>(allocations.load() - before) / static_cast<double>(steps);
    return spent.count() / static_cast<double>(steps);
}

}  // namespace benchsupport
