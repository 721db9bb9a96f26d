// The receive path: (1) a burst of 100,000 small table messages decoded by
// net::FrameDecoder, alone as a server's connection uses it and queued
// through TcpClient::processData in listening mode, against a bare loop of
// the runtime's BER decoder over the same bytes in the same run (counter
// "ratio", goal at most 1.3); (2) one large message fed to the decoder a
// byte at a time, whose cost per byte must not grow with its size.
//
// Through the client, (1) comes in two shapes. In the first the queue is
// emptied after every received chunk, as a consumer that keeps up would; in
// the second the whole burst stays queued before it is taken. Holding
// 100,000 decoded messages (some ten runtime allocations each) makes the
// allocator and the caches work much harder than the bare loop, which frees
// each message at once, so that shape also reports "ratio_to_held": against
// the bare loop keeping every message until the end as well.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "net/FrameDecoder.h"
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

// The same, keeping every message until the whole buffer is decoded.
size_t bareDecodeHeld(const std::vector<uint8_t>& bytes, size_t expected) {
    std::vector<MsgHeader*> held;
    held.reserve(expected);
    size_t at = 0;
    while (at < bytes.size()) {
        MsgHeader* msg = nullptr;
        const asn_dec_rval_t rval = ber_decode(nullptr, &asn_DEF_MsgHeader, reinterpret_cast<void**>(&msg),
                                               bytes.data() + at, bytes.size() - at);
        if (rval.code != RC_OK) {
            ASN_STRUCT_FREE(asn_DEF_MsgHeader, msg);
            break;
        }
        held.push_back(msg);
        at += rval.consumed;
    }
    for (MsgHeader* msg : held) ASN_STRUCT_FREE(asn_DEF_MsgHeader, msg);
    return held.size();
}

size_t drain(TcpClient& client) {
    size_t messages = 0;
    MsgHeader* msg = nullptr;
    while (client.getMsgAutoResponse(msg)) {
        FreeMsg(msg);
        ++messages;
    }
    return messages;
}

// Feeds the bytes in receive-sized chunks and takes every message, after
// each chunk or after the whole burst.
size_t throughClient(const std::vector<uint8_t>& bytes, bool diagnostics, bool drainEachChunk) {
    TcpClient client;
    client.setDiagnostics(diagnostics);
    client.startListener();
    size_t messages = 0;
    for (size_t at = 0; at < bytes.size(); at += TcpClient::kChunkSize) {
        client.processData(bytes.data() + at, std::min(TcpClient::kChunkSize, bytes.size() - at));
        if (drainEachChunk) messages += drain(client);
    }
    return messages + drain(client);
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

// The same through the socket-free decoder alone.
size_t throughDecoder(const std::vector<uint8_t>& bytes) {
    net::FrameDecoder decoder(TcpClient::kMaxBufferedBytes, net::FrameDecoder::Garbage::SkipByte);
    size_t messages = 0;
    for (size_t at = 0; at < bytes.size(); at += TcpClient::kChunkSize) {
        decoder.feed(bytes.data() + at, std::min(TcpClient::kChunkSize, bytes.size() - at));
        while (decoder.next()) ++messages;
    }
    return messages;
}

enum class Shape { DecoderAlone, DrainEachChunk, DrainEachChunkWithDiagnostics, WholeBurstQueued };

void burst(benchmark::State& state, Shape shape) {
    const size_t count = 100000;
    const std::vector<uint8_t> bytes = tableBurst(count);
    const bool diagnostics = shape == Shape::DrainEachChunkWithDiagnostics;
    const bool drainEachChunk = shape != Shape::WholeBurstQueued;
    double client = 0;
    double bare = 0;
    double held = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        size_t queued = 0;
        if (shape == Shape::DecoderAlone) {
            queued = throughDecoder(bytes);
        } else if (diagnostics) {
            QuietStdout quiet;
            queued = throughClient(bytes, true, drainEachChunk);
        } else {
            queued = throughClient(bytes, false, drainEachChunk);
        }
        const auto t1 = Clock::now();
        const size_t decoded = bareDecode(bytes);
        const auto t2 = Clock::now();
        const size_t kept = shape == Shape::WholeBurstQueued ? bareDecodeHeld(bytes, count) : count;
        const auto t3 = Clock::now();
        if (queued != count || decoded != count || kept != count) state.SkipWithError("lost messages");
        client += seconds(t1 - t0);
        bare += seconds(t2 - t1);
        held += seconds(t3 - t2);
        state.SetIterationTime(seconds(t1 - t0));
    }
    state.counters["ratio"] = client / bare;
    if (shape == Shape::WholeBurstQueued) state.counters["ratio_to_held"] = client / held;
    state.counters["client_ns_per_msg"] = 1e9 * client / (count * state.iterations());
    state.counters["bare_ns_per_msg"] = 1e9 * bare / (count * state.iterations());
    state.counters["bytes_per_msg"] = static_cast<double>(bytes.size()) / count;
}

void BM_BurstThroughFrameDecoder(benchmark::State& state) {
    burst(state, Shape::DecoderAlone);
}
BENCHMARK(BM_BurstThroughFrameDecoder)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BurstThroughProcessData(benchmark::State& state) {
    burst(state, Shape::DrainEachChunk);
}
BENCHMARK(BM_BurstThroughProcessData)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the decoder's "RC_OK" lines printed (to /dev/null).
void BM_BurstThroughProcessDataWithDiagnostics(benchmark::State& state) {
    burst(state, Shape::DrainEachChunkWithDiagnostics);
}
BENCHMARK(BM_BurstThroughProcessDataWithDiagnostics)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole burst queued before it is taken.
void BM_BurstQueuedWhole(benchmark::State& state) {
    burst(state, Shape::WholeBurstQueued);
}
BENCHMARK(BM_BurstQueuedWhole)->UseManualTime()->Unit(benchmark::kMillisecond);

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
        net::FrameDecoder decoder(TcpClient::kMaxBufferedBytes, net::FrameDecoder::Garbage::SkipByte);
        for (uint8_t byte : wire) decoder.feed(&byte, 1);
        if (decoder.ready() != 1) state.SkipWithError("message not decoded");
    }
    state.counters["per_byte"] = benchmark::Counter(
        static_cast<double>(size), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LargeMessageByteByByte)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
