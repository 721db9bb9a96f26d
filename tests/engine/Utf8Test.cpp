/*
 * Checks UTF-8 decoding, encoding, counting and cutting on good and damaged bytes. The functions
 * have to agree with each other: length equals the number of code points decode yields, encode
 * restores well-formed text, and next gives the same characters one at a time.
 */
#include "engine/Utf8.h"

#include <gtest/gtest.h>

namespace utf8 = engine::utf8;

TEST(Utf8, DecodesMultiByteTextAndCountsCodePoints) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9F";  // a, e-acute, euro, fish
    EXPECT_EQ(utf8::decode(text), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F41F}));
    EXPECT_EQ(utf8::length(text), 4u);
    EXPECT_EQ(utf8::encode(utf8::decode(text)), text);
}

TEST(Utf8, MalformedBytesBecomeReplacementsWithoutOverreading) {
    // A valid start that is cut off becomes one replacement, however many of its bytes are
    // present. Where the first two bytes can never belong together, as in the overlong and
    // surrogate cases, each byte gets its own. An ordinary letter after a broken start is kept.
    struct Case {
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"\xC3", {utf8::kReplacement}},                                                  // truncated at the end
        {"\xE2\x82", {utf8::kReplacement}},                                              // truncated three-byte
        {"\x80x", {utf8::kReplacement, U'x'}},                                           // stray continuation
        {"\xC0\xAF", {utf8::kReplacement, utf8::kReplacement}},                          // overlong
        {"\xED\xA0\x80", {utf8::kReplacement, utf8::kReplacement, utf8::kReplacement}},  // surrogate
        {"\xC3x", {utf8::kReplacement, U'x'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::decode(c.bytes), c.expected);
        EXPECT_EQ(utf8::length(c.bytes), c.expected.size());
    }
}

TEST(Utf8, NextWalksCodePointsAndStepsOverBadBytes) {
    const std::string text = "a\xE2\x82\xAC\xFFz";
    // next moves pos past what it read, and past a bad byte too; otherwise the loop would not end.
    std::size_t pos = 0;
    std::u32string seen;
    while (pos < text.size()) seen.push_back(utf8::next(text, pos));
    EXPECT_EQ(seen, (std::u32string{U'a', 0x20AC, utf8::kReplacement, U'z'}));
    EXPECT_EQ(pos, text.size());
}

TEST(Utf8, TruncateKeepsWholeCodePoints) {
    // The limit counts code points, not bytes: 1 keeps both bytes of the first letter, and 9
    // exceeds the length of 3 and returns everything.
    const std::string text = "\xC3\xA9t\xC3\xA9";  // é t é
    EXPECT_EQ(utf8::truncate(text, 0), "");
    EXPECT_EQ(utf8::truncate(text, 1), "\xC3\xA9");
    EXPECT_EQ(utf8::truncate(text, 2), "\xC3\xA9t");
    EXPECT_EQ(utf8::truncate(text, 9), text);
}
