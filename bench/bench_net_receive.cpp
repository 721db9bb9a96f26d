// The receive path of TcpClient: (1) a burst of 100,000 small table
// messages decoded and queued through processData in listening mode,
// against a bare loop of the runtime's BER decoder over the same bytes in
// the same run (counter "ratio", goal at most 1.3); (2) one large message
// fed a byte at a time, whose cost per byte must not grow with its size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> encoded(const MpMessage& msg) {
    std::vector<uint8_t> out(net::kMaxEncodedSize);
    out.resize(static_cast<size_t>(net::encodeDer(msg.getMsg(), out.data(), out.size())));
    return out;
}

// What a table connection mostly carries: shots and catches of four seats.
std::vector<uint8_t> tableBurst(size_t count) {
    std::vector<uint8_t> burst;
    for (size_t i = 0; i < count; ++i) {
        std::vector<uint8_t> one;
        if (i % 2 == 0) {
            MpFireBulletMessageNotify fire;
            fire.setUsername("player" + std::to_string(i % 4));
            fire.setGunLevel(static_cast<uint8_t>(i % 7));
            fire.setBulletPosition({static_cast<uint16_t>(i % 800), static_cast<uint16_t>(i % 480)});
            fire.setFireMoney(static_cast<uint32_t>(100000 + i));
            one = encoded(fire);
        } else {
            MpDeadFishMessageNotify dead;
            dead.setUsername("player" + std::to_string(i % 4));
            dead.setFishList({static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1)});
            dead.setFishMoney(static_cast<uint32_t>(i % 500));
            dead.setFireMoney(static_cast<uint32_t>(100000 + i));
            one = encoded(dead);
        }
        burst.insert(burst.end(), one.begin(), one.end());
    }
    return burst;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Decodes and frees every message of the buffer with the runtime alone.
size_t bareDecode(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    size_t messages = 0;
    while (at < bytes.size()) {
        MsgHeader* msg = nullptr;
        const asn_dec_rval_t rval = ber_decode(nullptr, &asn_DEF_MsgHeader, reinterpret_cast<void**>(&msg),
                                               bytes.data() + at, bytes.size() - at);
        ASN_STRUCT_FREE(asn_DEF_MsgHeader, msg);
        if (rval.code != RC_OK) break;
        at += rval.consumed;
        ++messages;
    }
    return messages;
}

// Feeds the bytes in receive-sized chunks, then takes and frees every message.
size_t throughClient(const std::vector<uint8_t>& bytes, bool diagnostics) {
    TcpClient client;
    client.setDiagnostics(diagnostics);
    client.startListener();
    for (size_t at = 0; at < bytes.size(); at += TcpClient::kChunkSize) {
        client.processData(bytes.data() + at, std::min(TcpClient::kChunkSize, bytes.size() - at));
    }
    size_t messages = 0;
    MsgHeader* msg = nullptr;
    while (client.getMsgAutoResponse(msg)) {
        FreeMsg(msg);
        ++messages;
    }
    return messages;
}

// Sends standard output to /dev/null while alive (the decoder's lines).
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, 1);
        ::close(saved_);
    }

private:
    int saved_;
};

void burst(benchmark::State& state, bool diagnostics) {
    const size_t count = 100000;
    const std::vector<uint8_t> bytes = tableBurst(count);
    double client = 0;
    double bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        size_t queued = 0;
        if (diagnostics) {
            QuietStdout quiet;
            queued = throughClient(bytes, true);
        } else {
            queued = throughClient(bytes, false);
        }
        const auto t1 = Clock::now();
        const size_t decoded = bareDecode(bytes);
        const auto t2 = Clock::now();
        if (queued != count || decoded != count) state.SkipWithError("lost messages");
        client += seconds(t1 - t0);
        bare += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    state.counters["ratio"] = client / bare;
    state.counters["client_ns_per_msg"] = 1e9 * client / (count * state.iterations());
    state.counters["bare_ns_per_msg"] = 1e9 * bare / (count * state.iterations());
    state.counters["bytes_per_msg"] = static_cast<double>(bytes.size()) / count;
}

void BM_BurstThroughProcessData(benchmark::State& state) {
    burst(state, false);
}
BENCHMARK(BM_BurstThroughProcessData)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the decoder's "RC_OK" lines printed (to /dev/null).
void BM_BurstThroughProcessDataWithDiagnostics(benchmark::State& state) {
    burst(state, true);
}
BENCHMARK(BM_BurstThroughProcessDataWithDiagnostics)->UseManualTime()->Unit(benchmark::kMillisecond);

std::vector<uint8_t> messageOfLength(size_t total) {
    for (size_t body = total - 16; body > 0; --body) {
        MpListFishesNotify fishes;
        fishes.addComponent(318, std::string(body, 'f').data(), body);
        const std::vector<uint8_t> wire = [&] {
            std::vector<uint8_t> out(total + 64);
            out.resize(static_cast<size_t>(net::encodeDer(fishes.getMsg(), out.data(), out.size())));
            return out;
        }();
        if (wire.size() == total) return wire;
    }
    return {};
}

void BM_LargeMessageByteByByte(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> wire = messageOfLength(size);
    if (wire.size() != size) state.SkipWithError("no message of that size");
    for (auto _ : state) {
        TcpClient client;
        client.setDiagnostics(false);
        client.startListener();
        for (uint8_t byte : wire) client.processData(&byte, 1);
        if (client.getMsgSize() != 1) state.SkipWithError("message not decoded");
    }
    state.counters["per_byte"] = benchmark::Counter(
        static_cast<double>(size), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LargeMessageByteByByte)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
