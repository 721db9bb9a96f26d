/*
 * Checks the conversions between UTF-8 and UTF-16 and the clean-up of text for display against
 * exact bytes. Well-formed text must come back unchanged, while broken input must turn into U+FFFD
 * and not vanish or pass through. The tables also fix how many replacement characters a broken
 * sequence gives.
 */
#include "shell/TextEncoding.h"

#include <gtest/gtest.h>

using shell::toValidUtf8;
using shell::utf16ToUtf8;
using shell::utf8ToUtf16;

namespace {
// U+FFFD, the replacement character, written as its three UTF-8 bytes.
const std::string kFffd = "\xEF\xBF\xBD";
}

TEST(TextEncoding, WellFormedTextRoundTripsThroughUtf16) {
    // The texts cover sequences of one to four bytes and the highest code point, U+10FFFF. The one
    // with a zero byte needs its length of 9 given, or it would end after "zero".
    const std::string texts[] = {"",
                                 "plain",
                                 "C\xC3\xA1 v\xC3\xA0ng",
                                 "\xE4\xB8\xAD\xE6\x96\x87",
                                 "fish \xF0\x9F\x90\x9F",
                                 std::string("zero\0byte", 9),
                                 "\xF4\x8F\xBF\xBF"};
    for (const auto& text : texts) {
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
        EXPECT_EQ(toValidUtf8(text), text);
    }
    // U+1F41F lies above U+FFFF, so it needs a pair: less 0x10000 it is 0xF41F, whose upper ten
    // bits give 0xD83D and lower ten 0xDC1F.
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x90\x9F"), (std::u16string{0xD83D, 0xDC1F}));
}

TEST(TextEncoding, IllFormedBytesBecomeReplacementCharacters) {
    // A sequence that is right so far but cut short gives one replacement for all its bytes, as E4
    // B8 does. Where the second byte can never follow the first, each byte gives its own, so E0 80
    // AF gives three.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\xFF"
         "b",
         "a" + kFffd + "b"},
        {"\xC0\xAF", kFffd + kFffd},                          // overlong slash
        {"\xE0\x80\xAF", kFffd + kFffd + kFffd},              // overlong, three bytes
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // an encoded surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
        {"\xE4\xB8", kFffd},                                  // cut short at the end
        {"\xE4\xB8x", kFffd + "x"},                           // cut short before ASCII
        {"\x80\x80", kFffd + kFffd},                          // stray continuation bytes
        {"\xF0\x9F\x90", kFffd},
    };
    for (const auto& c : cases) EXPECT_EQ(toValidUtf8(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(TextEncoding, LoneSurrogatesInUtf16BecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}), "a" + kFffd + "b");
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00}), kFffd);
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D}), kFffd);
    // A low surrogate followed by a high one is not a pair, so each is replaced separately.
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC1F, 0xD83D}), kFffd + kFffd);
}

TEST(TextEncoding, PrintableTextHasNoControlsNorBrokenBytesAndKeepsItsLimit) {
    // Control characters become a space each. The limit counts characters and not bytes: with 3,
    // the result is C, the accented a and the space, which take four bytes.
    struct Case {
        std::string in;
        std::size_t limit;
        std::string out;
    } cases[] = {
        {"TOP\x1b[31m 1 \xff", std::string::npos, "TOP [31m 1 " + kFffd},
        {"tab\there\x7f", std::string::npos, "tab here "},
        {"C\xC3\xA1 v\xC3\xA0ng", 3, "C\xC3\xA1 "},
        {std::string(100, 'k'), 64, std::string(64, 'k')},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::printableText(c.in, c.limit), c.out) << c.in;
}
