// The envelope: wire vectors byte for byte, the free functions'
// edge cases, every BER form decoding like its DER form, and the list
// parameters' stop rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "NetTestSupport.h"
#include "net/MsgEnvelope.h"
#include "net/StringLists.h"
#include "tests/support/CapturedOutput.h"

using nettest::Bytes;
using nettest::encode;
using nettest::hex;
using nettest::toHex;

namespace {

// The string-list tests pass the call under test as a lambda and search the text this returns for
// the line the encoder prints.
const auto captured = testsupport::capturedOutput;

// The returned MsgPtr owns the decoded message and is null when getMessage gives none. A caller
// that passes no rval gets a throwaway one, since getMessage is always handed a result to fill.
// Despite the name, nothing here checks that every byte was consumed; a test that cares has to
// look at rval itself.
net::MsgPtr decodeAll(const Bytes& bytes, asn_dec_rval_t* rval = nullptr) {
    asn_dec_rval_t local;
    return net::MsgPtr(getMessage(bytes.data(), bytes.size(), rval ? rval : &local));
}

}  // namespace

// Read from the inside out: 04 01 01 is the data, 02 02 01 0F is tag 271 (0x010F), 30 07 wraps
// those seven bytes as one parameter, 30 09 is the parameter list, 02 01 50 is type 80, and 30 0E
// covers the remaining fourteen bytes.
TEST(Envelope, SixteenByteExampleEncodesExactly) {
    net::MsgPtr msg(makeMessage(80));
    const uint8_t one = 1;
    addParam(msg.get(), 271, &one, 1);
    EXPECT_EQ(toHex(encode(msg.get())), "30 0E 02 01 50 30 09 30 07 02 02 01 0F 04 01 01");
}

TEST(Envelope, IntegersAreMinimalTwosComplement) {
    struct Case {
        long type;
        long tag;
        const char* expected;
    };
    // The values sit on both sides of the sign bit. 127 fits one octet as 7F, but 128 and 212 have
    // the top bit set and need a leading 00, or they would read back as negative numbers. 417 is
    // 01 A1, where the first octet already keeps it positive, so no padding is added.
    const Case cases[] = {
        {212, 417, "30 0F 02 02 00 D4 30 09 30 07 02 02 01 A1 04 01 00"},
        {80, 5, "30 0D 02 01 50 30 08 30 06 02 01 05 04 01 00"},
        {127, 128, "30 0E 02 01 7F 30 09 30 07 02 02 00 80 04 01 00"},
    };
    for (const Case& c : cases) {
        net::MsgPtr msg(makeMessage(c.type));
        const uint8_t zero = 0;
        addParam(msg.get(), c.tag, &zero, 1);
        EXPECT_EQ(toHex(encode(msg.get())), c.expected) << "type " << c.type;
    }
}

// The list is a mandatory part of the message: with no parameters it is still written, as 30 00,
// and decodes to a count of zero.
TEST(Envelope, MessageWithoutParametersHasAnEmptyList) {
    net::MsgPtr msg(makeMessage(80));
    const Bytes wire = encode(msg.get());
    EXPECT_EQ(toHex(wire), "30 05 02 01 50 30 00");
    net::MsgPtr back = decodeAll(wire);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->msgType, 80);
    EXPECT_EQ(getCountParam(back.get()), 0);
}

// The data pointer decides, not the length: a non-null pointer with length 0 adds a parameter
// whose octet string is empty, while a null pointer adds nothing, even with length 3. Of the three
// calls only tag 5 therefore reaches the wire, ending in 04 00.
TEST(Envelope, EmptyDataGivesAnEmptyParameterAndNullDataNone) {
    net::MsgPtr msg(makeMessage(80));
    addParam(msg.get(), 5, "", 0);
    addParam(msg.get(), 6, nullptr, 0);
    addParam(msg.get(), 7, nullptr, 3);
    ASSERT_EQ(getCountParam(msg.get()), 1);
    ASSERT_NE(getParam(msg.get(), 0)->paramData, nullptr);
    EXPECT_EQ(getParam(msg.get(), 0)->paramData->size, 0);
    // An empty octet string has no buffer, so readers must go by size and not dereference buf.
    EXPECT_EQ(getParam(msg.get(), 0)->paramData->buf, nullptr);
    EXPECT_EQ(toHex(encode(msg.get())), "30 0C 02 01 50 30 07 30 05 02 01 05 04 00");
}

TEST(Envelope, IndexingIsBoundedAndNullSafe) {
    net::MsgPtr msg(makeMessage(1));
    addParam(msg.get(), 10, "a", 1);
    EXPECT_EQ(getCountParam(nullptr), 0);
    EXPECT_EQ(getParam(nullptr, 0), nullptr);
    EXPECT_NE(getParam(msg.get(), 0), nullptr);
    EXPECT_EQ(getParam(msg.get(), 1), nullptr);
    EXPECT_EQ(getParam(msg.get(), -1), nullptr);
    EXPECT_EQ(getParamByTag(nullptr, 10), nullptr);
    EXPECT_EQ(getParamByTag(msg.get(), 11), nullptr);
    EXPECT_EQ(addParam(nullptr, 5, "a", 1), nullptr);
    // A null parameter leaves the message as it was and still returns it, whereas a null message
    // gives null. The cast picks the overload that takes a ready-made parameter.
    EXPECT_EQ(addParam(msg.get(), static_cast<MsgParam*>(nullptr)), msg.get());
    FreeMsg(nullptr);
}

TEST(Envelope, SameTagTwiceKeepsBothInOrderAndFindsTheFirst) {
    net::MsgPtr msg(makeMessage(1));
    addParam(msg.get(), 9, "first", 5);
    addParam(msg.get(), 8, "other", 5);
    addParam(msg.get(), 9, "second", 6);
    net::MsgPtr back = decodeAll(encode(msg.get()));
    ASSERT_EQ(getCountParam(back.get()), 3);
    // Size 6 can only be "second", which shows that the duplicate was neither merged nor moved
    // ahead of tag 8.
    EXPECT_EQ(getParam(back.get(), 2)->paramData->size, 6);
    const MsgParam* found = getParamByTag(back.get(), 9);
    ASSERT_NE(found, nullptr);
    // The string is built from buf and size because an octet string may hold any bytes and its
    // length is what bounds it.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(found->paramData->buf), found->paramData->size), "first");
}

TEST(Envelope, FindingByTagSkipsNullEntries) {
    net::MsgPtr msg(makeMessage(1));
    addParam(msg.get(), 9, "a", 1);
    addParam(msg.get(), 9, "b", 1);
    // A hole in the list, as a careless hand-built message might have.
    MsgParam* first = msg->msgData.list.array[0];
    msg->msgData.list.array[0] = nullptr;
    const MsgParam* found = getParamByTag(msg.get(), 9);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->paramData->buf[0], 'b');
    // The entry goes back into the list so that it is released together with the message; left
    // out, it would leak.
    msg->msgData.list.array[0] = first;
}

// The 40 bytes are 25 of data behind a 2-byte header, 4 for the tag number, 2 each for the
// parameter and list headers, 3 for the type and 2 for the outer header.
TEST(Envelope, PartialBytesWantMoreAndWholeMessagesConsumeTheirLength) {
    net::MsgPtr msg(makeMessage(80));
    addParam(msg.get(), 271, std::string(25, 'x').data(), 25);
    const Bytes wire = encode(msg.get());
    ASSERT_EQ(wire.size(), 40u);

    asn_dec_rval_t rval;
    EXPECT_EQ(getMessage(wire.data(), 10, &rval), nullptr);
    // A correct beginning that merely stops early must be told apart from a broken one: RC_WMORE
    // asks the caller to read on, RC_FAIL does not.
    EXPECT_EQ(rval.code, RC_WMORE);

    net::MsgPtr whole(getMessage(wire.data(), 40, &rval));
    ASSERT_TRUE(whole);
    EXPECT_EQ(rval.code, RC_OK);
    EXPECT_EQ(rval.consumed, 40u);

    // Five bytes of a following message are appended. The first decode must stop at 40 of the 45,
    // so that a stream reader knows where the next message starts.
    const Bytes more = nettest::concat(wire, Bytes(wire.begin(), wire.begin() + 5));
    net::MsgPtr first(getMessage(more.data(), more.size(), &rval));
    ASSERT_TRUE(first);
    EXPECT_EQ(rval.consumed, 40u);
}

TEST(Envelope, GarbageFailsWithoutAMessage) {
    asn_dec_rval_t rval;
    // The leading FF is not the 30 that opens a sequence, so the sound-looking bytes after it do
    // not matter.
    const Bytes garbage = hex("FF 30 0E 02 01 50 30 09");
    EXPECT_EQ(getMessage(garbage.data(), garbage.size(), &rval), nullptr);
    EXPECT_EQ(rval.code, RC_FAIL);
    // A null buffer is an error even with a non-zero length, not a request for more bytes.
    EXPECT_EQ(getMessage(nullptr, 10, &rval), nullptr);
    EXPECT_EQ(rval.code, RC_FAIL);
}

// Numbers and lengths as a peer may send them. The runtime held type and tag
// numbers in a long and shifted signed values: the sanitizer build stops on
// the negative and the eight-octet cases if that comes back.
TEST(Envelope, PeerNumbersAndLengthsDecodeOnlyWithinTheirRange) {
    struct Case {
        const char* name;
        const char* ber;
        bool decodes;
        long type;
        long tag;  // of the one parameter, when there is one
    };
    // The refused numbers are chosen so that cutting them to 32 bits would give a plausible value:
    // 01 00 00 00 D4 would turn into type 212, FF 7F FF FF FF (one below INT32_MIN) into
    // INT32_MAX, and the oversized tag into 0. They have to fail rather than wrap.
    const Case cases[] = {
        {"negative type", "30 05 02 01 FF 30 00", true, -1, 0},
        {"lowest type", "30 08 02 04 80 00 00 00 30 00", true, INT32_MIN, 0},
        {"highest type", "30 08 02 04 7F FF FF FF 30 00", true, INT32_MAX, 0},
        {"negative tag", "30 0C 02 01 50 30 07 30 05 02 01 FE 04 00", true, 80, -2},
        {"type past 32 bits", "30 09 02 05 01 00 00 00 D4 30 00", false, 0, 0},
        {"negative type past 32 bits", "30 09 02 05 FF 7F FF FF FF 30 00", false, 0, 0},
        {"tag past 32 bits", "30 10 02 01 50 30 0B 30 09 02 05 01 00 00 00 00 04 00", false, 0, 0},
        {"eight length octets", "30 88 FF FF FF FF FF FF FF FF 02 01 50", false, 0, 0},
        {"eight length octets inside", "30 0C 02 88 FF FF FF FF FF FF FF FF 30 00", false, 0, 0},
    };
    for (const Case& c : cases) {
        const Bytes ber = hex(c.ber);
        asn_dec_rval_t rval;
        net::MsgPtr msg(getMessage(ber.data(), ber.size(), &rval));
        ASSERT_EQ(msg != nullptr, c.decodes) << c.name;
        if (!c.decodes) {
            EXPECT_EQ(rval.code, RC_FAIL) << c.name;
            // A refused message is null, so the field checks below must not be reached.
            continue;
        }
        EXPECT_EQ(msg->msgType, c.type) << c.name;
        // The rows with an empty list carry a tag of 0 only as filler, so the tag is compared just
        // when a parameter exists.
        if (getCountParam(msg.get()) > 0) {
            EXPECT_EQ(getParam(msg.get(), 0)->paramTag, c.tag) << c.name;
        }
    }
}

TEST(Envelope, RuntimeLengthReaderRefusesLengthsPastItsSignBit) {
    // getMessage walks the headers first, so the runtime's own length
    // reader is driven directly: eight octets must be refused, not shifted
    // into the sign bit; a long form that fits is still read.
    struct Case {
        const char* octets;
        // The number of octets read, counting the leading one that gives the length's size, or -1
        // when the length is refused.
        ssize_t taken;
        ber_tlv_len_t length;
    };
    // The limit is on the value, not on the number of octets: 88 followed by 00 and seven FF also
    // has eight length octets, but stays below the sign bit and is read in full, 9 octets in all.
    // Leading zeros are fine too, so 84 00 00 01 00 gives 256.
    const Case cases[] = {
        {"88 FF FF FF FF FF FF FF FF", -1, 0},
        {"88 00 FF FF FF FF FF FF FF", 9, 0x00FFFFFFFFFFFFFF},
        {"84 00 00 01 00", 5, 256},
    };
    for (const Case& c : cases) {
        const Bytes octets = hex(c.octets);
        ber_tlv_len_t length = 0;
        const ssize_t taken = ber_fetch_length(0, octets.data(), octets.size(), &length);
        EXPECT_EQ(taken, c.taken) << c.octets;
        // On a refusal the length has no meaning, so it is compared only after a successful read.
        if (taken > 0) {
            EXPECT_EQ(length, c.length) << c.octets;
        }
    }
}

TEST(Envelope, HeaderTheScanRefusesFailsBeforeTheDecoderRuns) {
    // A length past what any message may have: the decoder alone would wait
    // for the gigabyte to arrive.
    const Bytes huge = hex("30 84 7F FF FF FF 02 01 50");
    asn_dec_rval_t rval;
    EXPECT_EQ(getMessage(huge.data(), huge.size(), &rval), nullptr);
    // RC_WMORE here would keep a caller buffering for bytes that may never come.
    EXPECT_EQ(rval.code, RC_FAIL);
    EXPECT_EQ(rval.consumed, 0u);
}

// The parameter holds its tag number and nothing else. That is not the same as an empty octet
// string: here paramData itself is null and paramBytes reports it as not present, while 04 00
// gives a paramData of size 0.
TEST(Envelope, AbsentOctetStringIsLegal) {
    net::MsgPtr back = decodeAll(hex("30 0B 02 01 50 30 06 30 04 02 02 01 0F"));
    ASSERT_TRUE(back);
    ASSERT_EQ(getCountParam(back.get()), 1);
    EXPECT_EQ(getParam(back.get(), 0)->paramData, nullptr);
    EXPECT_FALSE(net::paramBytes(getParam(back.get(), 0)).present);
}

// Every form BER allows for these three types decodes to the message that
// the DER form gives.
TEST(Envelope, EveryBerFormDecodesLikeItsDerForm) {
    struct Case {
        const char* name;
        const char* ber;
        const char* der;
    };
    const char* kDer = "30 0E 02 01 50 30 09 30 07 02 02 01 0F 04 01 01";
    const char* kDer3 = "30 10 02 01 50 30 0B 30 09 02 02 01 0F 04 03 01 02 03";
    const char* kEmpty = "30 0C 02 01 50 30 07 30 05 02 01 05 04 00";
    // A length of 80 leaves the end open until a matching 00 00, and 24 marks an octet string
    // split into segments that are joined in order. In the nested row the segments 01, 02 and 03
    // sit at different depths and become 04 03 01 02 03; its eight closing zeros end the string,
    // the parameter, the list and the message.
    const Case cases[] = {
        {"der itself", kDer, kDer},
        {"indefinite everywhere", "30 80 02 01 50 30 80 30 80 02 02 01 0F 04 01 01 00 00 00 00 00 00", kDer},
        {"indefinite outer only", "30 80 02 01 50 30 09 30 07 02 02 01 0F 04 01 01 00 00", kDer},
        {"long-form lengths with leading zeros",
         "30 84 00 00 00 18 02 81 01 50 30 82 00 10 30 83 00 00 0B 02 02 01 0F 04 84 00 00 00 01 01", kDer},
        {"long form where short would do", "30 81 10 02 01 50 30 81 0A 30 81 07 02 02 01 0F 04 01 01", kDer},
        {"constructed octet string", "30 12 02 01 50 30 0D 30 0B 02 02 01 0F 24 05 04 01 01 04 00", kDer},
        {"constructed, indefinite, nested",
         "30 80 02 01 50 30 80 30 80 02 02 01 0F 24 80 04 01 01 24 80 04 01 02 00 00 24 03 04 01 03 00 00 00 00 00 "
         "00 00 00",
         kDer3},
        {"constructed with long-form segment", "30 13 02 01 50 30 0E 30 0C 02 02 01 0F 24 06 04 81 03 01 02 03", kDer3},
        {"empty constructed", "30 0C 02 01 50 30 07 30 05 02 01 05 24 00", kEmpty},
        {"empty constructed, indefinite", "30 0E 02 01 50 30 09 30 07 02 01 05 24 80 00 00", kEmpty},
        {"empty list, indefinite", "30 80 02 01 50 30 80 00 00 00 00", "30 05 02 01 50 30 00"},
    };
    for (const Case& c : cases) {
        const Bytes ber = hex(c.ber);
        asn_dec_rval_t rval;
        net::MsgPtr msg(getMessage(ber.data(), ber.size(), &rval));
        ASSERT_TRUE(msg) << c.name;
        // The closing 00 00 pairs count as consumed. The fully indefinite row takes 22 bytes where
        // its DER form takes 16; stopping short would leave zeros in front of the next message.
        EXPECT_EQ(rval.consumed, ber.size()) << c.name;
        // Encoding again gives one fixed form, so comparing it with the DER bytes checks type, tag
        // and data at once.
        EXPECT_EQ(toHex(encode(msg.get())), c.der) << c.name;
    }
}

TEST(Envelope, NestingIsBounded) {
    auto nested = [](size_t levels) {
        // A parameter whose octet string is split into `levels` nested
        // constructed segments around one primitive segment.
        Bytes inner = hex("04 01 2A");
        // Each pass puts 24 80 in front and 00 00 behind, so one level gives 24 80 04 01 2A 00 00.
        for (size_t i = 0; i < levels; ++i) {
            Bytes wrapped = hex("24 80");
            wrapped.insert(wrapped.end(), inner.begin(), inner.end());
            wrapped.push_back(0);
            wrapped.push_back(0);
            inner = wrapped;
        }
        Bytes wire = hex("30 80 02 01 50 30 80 30 80 02 01 05");
        wire.insert(wire.end(), inner.begin(), inner.end());
        // Six zeros close the three indefinite sequences opened above: parameter, list and
        // message.
        for (int i = 0; i < 6; ++i) wire.push_back(0);
        return wire;
    };
    asn_dec_rval_t rval;
    // The message, the list, the parameter and the innermost primitive segment take four levels
    // themselves, so this many constructed ones bring the total depth to kMaxBerNesting.
    const Bytes allowed = nested(net::kMaxBerNesting - 4);
    net::MsgPtr ok(getMessage(allowed.data(), allowed.size(), &rval));
    ASSERT_TRUE(ok);
    EXPECT_EQ(toHex(encode(ok.get())), "30 0D 02 01 50 30 08 30 06 02 01 05 04 01 2A");

    const Bytes deep = nested(net::kMaxBerNesting);
    EXPECT_EQ(getMessage(deep.data(), deep.size(), &rval), nullptr);
    EXPECT_EQ(rval.code, RC_FAIL);

    // About 20000 bytes of pure nesting: the decoder has to give up at its limit instead of
    // recursing all the way down and exhausting the stack.
    const Bytes deeper = nested(5000);
    EXPECT_EQ(getMessage(deeper.data(), deeper.size(), &rval), nullptr);
    EXPECT_EQ(rval.code, RC_FAIL);
}

TEST(StringLists, StringListIsLengthPrefixed) {
    net::MsgPtr msg(makeMessage(1));
    // The empty string still costs its length byte, the final 00, so the number of strings
    // survives.
    addParam(msg.get(), 289, std::vector<std::string>{"ab", "c", ""});
    const net::ParamBytes bytes = net::paramBytes(getParam(msg.get(), 0));
    EXPECT_EQ(toHex(Bytes(bytes.data, bytes.data + bytes.size)), "02 61 62 01 63 00");

    // An empty list adds a parameter with no bytes rather than leaving it out, so a receiver can
    // tell "empty" from "absent".
    addParam(msg.get(), 290, std::vector<std::string>{});
    ASSERT_EQ(getCountParam(msg.get()), 2);
    EXPECT_EQ(getParam(msg.get(), 1)->paramData->size, 0);
}

TEST(StringLists, StringListEndsAtTheFirstStringThatDoesNotFit) {
    // 40 strings of 254 bytes take 10200 bytes; a 50-byte string would pass
    // 10240, so it and everything after it are dropped.
    std::vector<std::string> strings(40, std::string(254, 's'));
    strings.push_back(std::string(50, 'x'));
    // With its length byte this string needs only 2 bytes and would fit after 10200, but encoding
    // ends at the first misfit instead of skipping it. What arrives is therefore always an
    // unbroken beginning of the list.
    strings.push_back("y");
    net::MsgPtr msg(makeMessage(1));
    addParam(msg.get(), 289, strings);
    const net::ParamBytes bytes = net::paramBytes(getParam(msg.get(), 0));
    EXPECT_EQ(bytes.size, 10200u);
    EXPECT_EQ(net::decodeStringList(bytes.data, bytes.size).size(), 40u);
}

TEST(StringLists, StringLongerThan255BytesIsCutWithALine) {
    net::MsgPtr msg(makeMessage(1));
    const std::string out =
        captured([&] { addParam(msg.get(), 289, std::vector<std::string>{std::string(300, 'z')}); });
    EXPECT_NE(out.find("cut to 255"), std::string::npos) << out;
    const net::ParamBytes bytes = net::paramBytes(getParam(msg.get(), 0));
    // 255 bytes of text, the most a one-byte length can state, plus the length byte itself.
    ASSERT_EQ(bytes.size, 256u);
    EXPECT_EQ(bytes.data[0], 0xFF);
}

TEST(StringLists, ListOfListsPrefixesEachInnerEncoding) {
    net::MsgPtr msg(makeMessage(1));
    addParam(msg.get(), 278, std::vector<std::vector<std::string>>{{"a", "bc"}, {"d"}, {}});
    const net::ParamBytes bytes = net::paramBytes(getParam(msg.get(), 0));
    // The first inner list encodes to 01 61 02 62 63, five bytes, hence the 05 in front. The empty
    // inner list is a bare 00 and comes back as an empty list, not as a missing one.
    EXPECT_EQ(toHex(Bytes(bytes.data, bytes.data + bytes.size)), "05 01 61 02 62 63 02 01 64 00");
    const auto back = net::decodeListOfLists(bytes.data, bytes.size);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], (std::vector<std::string>{"a", "bc"}));
    EXPECT_EQ(back[1], (std::vector<std::string>{"d"}));
    EXPECT_TRUE(back[2].empty());
}

TEST(StringLists, InnerListEndsWhereItsOneByteLengthWouldOverflow) {
    // Three 100-byte strings encode to 303 bytes: the third is dropped.
    net::MsgPtr msg(makeMessage(1));
    const std::vector<std::vector<std::string>> lists{
        {std::string(100, 'a'), std::string(100, 'b'), std::string(100, 'c')}};
    const std::string out = captured([&] { addParam(msg.get(), 278, lists); });
    EXPECT_NE(out.find("inner string list cut"), std::string::npos) << out;
    const net::ParamBytes bytes = net::paramBytes(getParam(msg.get(), 0));
    const auto back = net::decodeListOfLists(bytes.data, bytes.size);
    ASSERT_EQ(back.size(), 1u);
    // Each string takes 101 bytes with its length, so two make 202 and fit under 255. The cut
    // falls between strings, leaving both intact.
    EXPECT_EQ(back[0].size(), 2u);
}

TEST(StringLists, OuterListEndsAtTheFirstInnerListThatDoesNotFit) {
    // Each inner list of one 254-byte string takes 256 bytes: 40 fill 10240.
    std::vector<std::vector<std::string>> lists(41, std::vector<std::string>{std::string(254, 'q')});
    net::MsgPtr msg(makeMessage(1));
    addParam(msg.get(), 278, lists);
    const net::ParamBytes bytes = net::paramBytes(getParam(msg.get(), 0));
    // The limit is inclusive: 40 times 256 is exactly 10240, and only the 41st list is dropped. An
    // inner list here is 255 bytes, the largest its length byte can describe, plus that byte.
    EXPECT_EQ(bytes.size, 10240u);
    EXPECT_EQ(net::decodeListOfLists(bytes.data, bytes.size).size(), 40u);
}

TEST(StringLists, LengthBytePastTheEndReadsUpToTheEnd) {
    // The second length claims 5 bytes where 2 remain, so the string is what is left, "cd", and
    // the strings before it are kept.
    const Bytes bytes = hex("02 61 62 05 63 64");
    const auto strings = net::decodeStringList(bytes.data(), bytes.size());
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[1], "cd");
    // The same rule applies at both levels: the outer 09 is cut to the three bytes present, and
    // within them the last 02 has nothing after it, which yields an empty string rather than no
    // string.
    const Bytes lists = hex("09 01 61 02");
    const auto nested = net::decodeListOfLists(lists.data(), lists.size());
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0], (std::vector<std::string>{"a", ""}));
}
