// net::FrameDecoder fed a stream cut into an arbitrary sequence of chunks,
// with either garbage rule and either cap: nothing may crash, leak or buffer
// past the cap, and a decoder that has stopped takes nothing more. Input:
// byte 0 = rule (bit 0: skip garbage as the client does, else fail as a
// server does), cap (bit 1: a server's 64 KiB, else the client's 1 MiB) and
// the seed of the cuts; byte 1 = the largest chunk (1 + 5 * byte); then the
// stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/FrameDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    using net::FrameDecoder;
    const auto rule = (data[0] & 1) != 0 ? FrameDecoder::Garbage::SkipByte : FrameDecoder::Garbage::Fail;
    const size_t cap = (data[0] & 2) != 0 ? size_t{64} * 1024 : size_t{1} << 20;
    const size_t largest = 1 + 5 * size_t{data[1]};
    uint32_t cuts = 0x9E3779B9u ^ (uint32_t{data[0]} << 8) ^ data[1];
    const uint8_t* stream = data + 2;
    const size_t length = size - 2;

    FrameDecoder decoder(cap, rule);
    for (size_t at = 0; at < length;) {
        cuts ^= cuts << 13;
        cuts ^= cuts >> 17;
        cuts ^= cuts << 5;
        const size_t chunk = std::min<size_t>(length - at, 1 + cuts % largest);
        const FrameDecoder::Status before = decoder.status();
        const FrameDecoder::Status status = decoder.feed(stream + at, chunk);
        at += chunk;
        if (decoder.buffered() > cap) abort();
        if (status != FrameDecoder::Status::Ok && decoder.buffered() != 0) abort();
        if (before != FrameDecoder::Status::Ok && status != before) abort();
        if (rule == FrameDecoder::Garbage::SkipByte && status == FrameDecoder::Status::Invalid) abort();
        // Some messages stay ready: the destructor must free them.
        if (decoder.ready() > 8) {
            net::MsgPtr msg = decoder.next();
            if (!msg) abort();
        }
    }
    return 0;
}
