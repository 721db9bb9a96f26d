/*
 * Checks that numbers replace the %d marks of a pattern from left to right, negative and largest
 * int values included, and that text without a mark comes back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "play/NumberedName.h"

namespace {

TEST(NumberedName, EachMarkTakesTheNextNumberAndTheRestStaysAsWritten) {
    struct Case {
        std::string pattern;
        int first;
        int second;  // used when the pattern takes two numbers
        bool two;
        std::string expected;
    };
    const Case cases[] = {
        {"fish%d (%d).png", 12, 3, true, "fish12 (3).png"},
        {"achieve_%d_%d", -7, 2147483647, true, "achieve_-7_2147483647"},
        {"a long picture name number %d.png", 5, 0, false, "a long picture name number 5.png"},
        {"%d%d%d", 1, 0, false, "1%d%d"},  // marks beyond the numbers stay as they are
        {"100%", 4, 0, false, "100%"},
        {"", 1, 0, false, ""},
    };
    for (const Case& c : cases) {
        // The length of the list decides how many marks are filled, so a one-number case must not
        // pass its unused second value.
        const std::string name =
            c.two ? play::numberedName(c.pattern, {c.first, c.second}) : play::numberedName(c.pattern, {c.first});
        EXPECT_EQ(name, c.expected) << c.pattern;
    }
}

}  // namespace
