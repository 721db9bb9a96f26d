// net::FrameDecoder on its own: the two garbage rules, the cap as a
// parameter, and what stays available once the decoder has stopped. The
// stream cut into chunks of every size goes through TcpClient's tests,
// which drive the same decoder.
#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include "net/FrameDecoder.h"

using net::FrameDecoder;
using nettest::Bytes;
using nettest::concat;
using nettest::hex;

namespace {

constexpr size_t kServerCap = 64 * 1024;

Bytes messageBytes(long type, size_t size) {
    return nettest::encode(nettest::messageWith(type, {{288, std::string(size, 'x')}}).get());
}

FrameDecoder::Status feed(FrameDecoder& decoder, const Bytes& bytes) {
    return decoder.feed(bytes.data(), bytes.size());
}

std::vector<long> takeTypes(FrameDecoder& decoder) {
    std::vector<long> types;
    while (net::MsgPtr msg = decoder.next()) types.push_back(msg->msgType);
    return types;
}

}  // namespace

TEST(FrameDecoder, GarbageIsSkippedByTheClientRuleAndEndsTheStreamUnderTheServerRule) {
    const Bytes stream = concat(concat(messageBytes(228, 10), hex("FF")), messageBytes(235, 10));
    struct Case {
        FrameDecoder::Garbage rule;
        FrameDecoder::Status status;
        std::vector<long> types;
    };
    const Case cases[] = {
        {FrameDecoder::Garbage::SkipByte, FrameDecoder::Status::Ok, {228, 235}},
        {FrameDecoder::Garbage::Fail, FrameDecoder::Status::Invalid, {228}},
    };
    for (const Case& c : cases) {
        for (size_t cut : {size_t{1}, size_t{7}, stream.size()}) {
            FrameDecoder decoder(kServerCap, c.rule);
            FrameDecoder::Status status = FrameDecoder::Status::Ok;
            for (size_t at = 0; at < stream.size(); at += cut) {
                status = decoder.feed(stream.data() + at, std::min(cut, stream.size() - at));
            }
            EXPECT_EQ(status, c.status) << "cut " << cut;
            if (status != FrameDecoder::Status::Ok) {
                EXPECT_EQ(decoder.buffered(), 0u) << "cut " << cut;
            }
            // What decoded before the garbage is still handed out.
            EXPECT_EQ(takeTypes(decoder), c.types) << "cut " << cut;
        }
    }
}

TEST(FrameDecoder, StoppedDecoderTakesNothingMore) {
    FrameDecoder decoder(kServerCap, FrameDecoder::Garbage::Fail);
    EXPECT_EQ(feed(decoder, hex("FF FF FF FF FF FF FF FF")), FrameDecoder::Status::Invalid);
    EXPECT_EQ(feed(decoder, messageBytes(228, 10)), FrameDecoder::Status::Invalid);
    EXPECT_EQ(decoder.next(), nullptr);
}

TEST(FrameDecoder, CapIsAParameterCountingUndecodedBytes) {
    // A message just under the cap decodes; the same message under a cap one
    // byte smaller than it never could, and its outer length says so at once.
    const Bytes large = messageBytes(231, kServerCap - 64);
    ASSERT_LT(large.size(), kServerCap);
    {
        FrameDecoder decoder(kServerCap, FrameDecoder::Garbage::Fail);
        EXPECT_EQ(feed(decoder, large), FrameDecoder::Status::Ok);
        EXPECT_EQ(takeTypes(decoder), (std::vector<long>{231}));
    }
    {
        FrameDecoder decoder(large.size() - 1, FrameDecoder::Garbage::SkipByte);
        EXPECT_EQ(decoder.feed(large.data(), 16), FrameDecoder::Status::Overflow);
        EXPECT_EQ(decoder.buffered(), 0u);
        EXPECT_EQ(decoder.capacity(), FrameDecoder::kInitialCapacity);
    }
    // Many complete messages in one call far above the cap are no overflow:
    // the cap counts what is kept undecoded, not the size of one call.
    Bytes burst;
    const Bytes one = messageBytes(228, 25);
    while (burst.size() < 4 * kServerCap) burst = concat(burst, one);
    FrameDecoder decoder(kServerCap, FrameDecoder::Garbage::Fail);
    EXPECT_EQ(feed(decoder, burst), FrameDecoder::Status::Ok);
    EXPECT_EQ(decoder.ready(), burst.size() / one.size());
    EXPECT_LE(decoder.capacity(), 2 * kServerCap);
}

TEST(FrameDecoder, IndefiniteStreamPastTheCapOverflows) {
    // An indefinite length gives no size up front: the kept bytes pass the cap.
    FrameDecoder decoder(kServerCap, FrameDecoder::Garbage::Fail);
    EXPECT_EQ(feed(decoder, hex("30 80 02 01 50 30 80 30 80 02 02 01 0F 24 80")), FrameDecoder::Status::Ok);
    const Bytes segment = concat(hex("04 82 03 FC"), Bytes(1020, 'a'));
    FrameDecoder::Status status = FrameDecoder::Status::Ok;
    for (size_t sent = 0; sent <= kServerCap && status == FrameDecoder::Status::Ok; sent += segment.size()) {
        status = feed(decoder, segment);
        EXPECT_LE(decoder.buffered(), kServerCap);
    }
    EXPECT_EQ(status, FrameDecoder::Status::Overflow);
    EXPECT_EQ(decoder.buffered(), 0u);
}

TEST(FrameDecoder, MessageWithATypePastThirtyTwoBitsIsSkippedWhole) {
    const Bytes stream = concat(hex("30 09 02 05 01 00 00 00 D4 30 00"), messageBytes(228, 10));
    FrameDecoder decoder(kServerCap, FrameDecoder::Garbage::SkipByte);
    EXPECT_EQ(feed(decoder, stream), FrameDecoder::Status::Ok);
    EXPECT_EQ(takeTypes(decoder), (std::vector<long>{228}));
}
