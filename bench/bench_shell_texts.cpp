// Text lookups through the shared string.xml reader: a lookup on the kept
// parse against a lookup that reads and parses the file first (what every
// lookup used to cost), both measured in the same run on the shipped file.
// Counter "ratio": kept / afresh; goal at most 0.05.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "shell/WXmlReader.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string shippedAssets() {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../assets";
}

double secondsPerLookup(bool afresh, int count) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (afresh) WXmlReader::reload();
        benchmark::DoNotOptimize(WXmlReader::getString(i % 2 ? "notice" : "no_connection"));
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / count;
}

void BM_TextLookup(benchmark::State& state) {
    WXmlReader::setAssetsFolder(shippedAssets());
    double kept = 0, afresh = 0;
    for (auto _ : state) {
        afresh = secondsPerLookup(true, 200);
        kept = secondsPerLookup(false, 20000);
    }
    state.counters["afresh_us"] = afresh * 1e6;
    state.counters["kept_us"] = kept * 1e6;
    state.counters["ratio"] = kept / afresh;
}
BENCHMARK(BM_TextLookup)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
