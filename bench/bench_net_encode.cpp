// DER encoding of the most frequent request, a shot at the table, into the
// sender's 20480-byte buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "net/messages/MpMessages.h"

namespace {

void BM_EncodeFireRequest(benchmark::State& state) {
    MpFireBulletMessageRequest fire;
    fire.setBulletPosition({300, 200});
    fire.setGunLevel(3);
    fire.addTableDefaults(1, 2, 5, 1, "0123456789abcdef0123456789abcdef");
    std::vector<uint8_t> buffer(net::kMaxEncodedSize);
    long length = 0;
    for (auto _ : state) {
        length = net::encodeDer(fire.getMsg(), buffer.data(), buffer.size());
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_EncodeFireRequest);

// The same request built and encoded, as the table does for every shot.
void BM_BuildAndEncodeFireRequest(benchmark::State& state) {
    std::vector<uint8_t> buffer(net::kMaxEncodedSize);
    for (auto _ : state) {
        MpFireBulletMessageRequest fire;
        fire.setBulletPosition({300, 200});
        fire.setGunLevel(3);
        fire.addTableDefaults(1, 2, 5, 1, "0123456789abcdef0123456789abcdef");
        long length = net::encodeDer(fire.getMsg(), buffer.data(), buffer.size());
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_BuildAndEncodeFireRequest);

}  // namespace

BENCHMARK_MAIN();
