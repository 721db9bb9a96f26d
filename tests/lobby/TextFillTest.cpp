/*
 * Checks that lobby::fillText puts each value into the next marker as plain text: "%s%d%n" comes
 * out unchanged, a marker without a value stays, and the invalid byte 0xff becomes U+FFFD.
 */
#include "lobby/TextFill.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFill, ValuesFillTheMarkersInOrderAndAreNeverReadAsMarkers) {
    struct Case {
        const char* pattern;
        std::string value;
        const char* expected;
    } cases[] = {
        {"%s invites you", "Bob", "Bob invites you"},
        {"%s invites you", "%s%d%n", "%s%d%n invites you"},
        {"%s and %s", "Bob", "Bob and %s"},
        {"100% sure %s", "x", "100% sure x"},
        {"%s", "bo\xff", "bo\xef\xbf\xbd"},
        {"no marker", "Bob", "no marker"},
    };
    for (const Case& c : cases) EXPECT_EQ(lobby::fillText(c.pattern, {c.value}), c.expected) << c.pattern;
    EXPECT_EQ(lobby::fillText("Page %d/%d", {"3", "7"}), "Page 3/7");
}

}  // namespace
