/*
 * Pins down VornSupport's static helpers for money texts, text replacement, arithmetic on strings,
 * and angles and points. The calls share no state and need no order, so the tests are tables of
 * inputs and expected results, with the input or a case name printed on failure. Several rows
 * guard against endless loops or overflow rather than a wrong digit.
 */
#include "kit/VornSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Grouping counts from the right and leaves a leading minus out, so "-100" gets no dot. Characters
// are not checked for being digits: "12a4" is split like any text of four.
TEST(VornSupport, MoneyTextsAreGroupedByThreeWithDots) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {{"", ""},
                 {"5", "5"},
                 {"100", "100"},
                 {"1000", "1.000"},
                 {"123456", "123.456"},
                 {"1234567", "1.234.567"},
                 {"-1000", "-1.000"},
                 {"-100", "-100"},
                 {"-", "-"},
                 {"12a4", "1.2a4"}};
    for (const auto& c : cases) EXPECT_EQ(VornSupport::addDotMoney(c.in), c.out) << c.in;

    // The integer overload must handle INT64_MIN, whose magnitude is one more than INT64_MAX, so
    // it cannot simply be negated in the same type.
    struct IntCase {
        std::int64_t in;
        std::string out;
    } ints[] = {{-42, "-42"},
                {0, "0"},
                {1500000000, "1.500.000.000"},
                {-1234567, "-1.234.567"},
                {INT64_MIN, "-9.223.372.036.854.775.808"}};
    for (const auto& c : ints) EXPECT_EQ(VornSupport::addDotMoney(c.in), c.out) << c.in;
}

// Dots in the input are dropped before counting. A number is shortened when it has more digits
// than the limit: "12.345.678" has 8, over 6, and becomes 12M, while "1234" with limit 4 stays
// whole. The last three, six or nine digits are cut off, so 1999 gives 1K. Below a thousand there
// is no suffix, even over the limit.
TEST(VornSupport, ShortFormsCutDigitsAndNeverRound) {
    struct Case {
        std::string in;
        int limit;
        bool dots;
        std::string out;
    } cases[] = {
        {"12.345.678", 6, true, "12M"},       {"1234", 3, false, "1K"},
        {"123456789012", 9, false, "123B"},   {"999999", 7, true, "999.999"},
        {"1234", 4, true, "1.234"},           {"1999", 3, false, "1K"},
        {"999999", 5, false, "999K"},         {"1000000", 6, false, "1M"},
        {"999999999", 8, false, "999M"},      {"1000000000", 9, true, "1B"},
        {"1234567890123", 9, true, "1.234B"}, {"123", 2, true, "123"},
        {"12.345", 9, false, "12345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VornSupport::shortCutNumText(c.in, c.limit, c.dots), c.out) << c.in << " limit " << c.limit;
}

// Searching goes on after the inserted text, so turning "a" into "aa" ends with six letters
// instead of running forever. An empty search text returns the input unchanged.
TEST(VornSupport, ReplaceCoversAdjacentMatchesAndNeverRescansInsertedText) {
    struct Case {
        std::string text, from, to, out;
    } cases[] = {
        {"a b c", " ", "", "abc"},    {"aaaa", "aa", "b", "bb"},
        {"aaa", "a", "aa", "aaaaaa"}, {"abc", "abcd", "x", "abc"},
        {"", "a", "b", ""},           {"abc", "", "x", "abc"},
        {"xyx", "x", "", "y"},        {"1.234.567", ".", "", "1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VornSupport::replaceString(c.text, c.from, c.to), c.out) << c.text << " / " << c.from;
}

// Intermediate results go through six significant digits: 1/3 becomes 0.333333, and times 3 gives
// 0.999999. Equal operators run from left to right, so 10-2-3 is 5 and not 11. In "2*3+12*3" the
// first product also occurs inside the second; replacing both would give 6+16 instead of 42.
TEST(VornSupport, EvaluatorFollowsPrecedenceBracketsAndSixDigitIntermediates) {
    struct Case {
        std::string expression;
        float value;
    } cases[] = {
        {"2*(3+4)", 14.f},
        {"10/4+1", 3.5f},
        {" 1 + 2 * 3 ", 7.f},
        {"8/2/2", 2.f},
        {"10-2-3", 5.f},
        {"((2))", 2.f},
        {"(1/3)*3", 0.999999f},
        {"2*3+12*3", 42.f},
        {"", 0.f},
        {"7", 7.f},
        // Negative intermediate results and leading signs.
        {"1-2", -1.f},
        {"-5+3", -2.f},
        {"3*(1-2)", -3.f},
        {"(1-2)*3", -3.f},
        {"1-(0-2)", 3.f},
        // Brackets without a partner.
        {"2)*3", 6.f},
        {")", 0.f},
        {"(2+3", 3.f},
        // Results written in exponent form.
        {"1000*1000", 1e6f},
        {"1000*1000+1", 1e6f},
        {"(1000*1000)*2", 2e6f},
        {"0.00001*1-1", -0.99999f},
    };
    // The comparison allows four float steps. Near a million that is a quarter, so an unrounded
    // 1000001 would not pass for 1e6.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(VornSupport::getResultOfMath(c.expression), c.value) << c.expression;
}

// Infinity and NaN must pass through the remaining operators and let the evaluation end. The sign
// has its own check because isinf accepts both infinities.
TEST(VornSupport, EvaluatorEndsOnDivisionByZero) {
    EXPECT_TRUE(std::isinf(VornSupport::getResultOfMath("1/0+1")));
    EXPECT_TRUE(std::isinf(VornSupport::getResultOfMath("(1/0)*-1")));
    EXPECT_LT(VornSupport::getResultOfMath("(1/0)*-1"), 0.f);
    EXPECT_TRUE(std::isnan(VornSupport::getResultOfMath("0/0-1")));
}

// absRotation yields 0 to 360 with both ends possible: 720 gives 360, but 0 and -360 give 0. For
// -390 the remainder is -30, and adding 360 gives 330. At 1e30 a float cannot register a step of
// 360, so repeated subtraction would never end. Directions may be negative: left is -90, not 270.
TEST(VornSupport, AnglesAndPointsFollowTheClockwiseFromUpConvention) {
    struct Case {
        const char* name;
        float got;
        float want;
    } cases[] = {
        {"absRotation(-30)", VornSupport::absRotation(-30.f), 330.f},
        {"absRotation(725)", VornSupport::absRotation(725.f), 5.f},
        {"absRotation(360)", VornSupport::absRotation(360.f), 360.f},
        {"absRotation(720)", VornSupport::absRotation(720.f), 360.f},
        {"absRotation(0)", VornSupport::absRotation(0.f), 0.f},
        {"absRotation(-360)", VornSupport::absRotation(-360.f), 0.f},
        {"absRotation(-390)", VornSupport::absRotation(-390.f), 330.f},
        {"absRotation(1e30)", VornSupport::absRotation(1e30f), std::fmod(1e30f, 360.f)},
        {"absRotation(-1e30)", VornSupport::absRotation(-1e30f), std::fmod(-1e30f, 360.f) + 360.f},
        {"absRotation(inf)", VornSupport::absRotation(std::numeric_limits<float>::infinity()), 0.f},
        {"absRotation(-inf)", VornSupport::absRotation(-std::numeric_limits<float>::infinity()), 0.f},
        {"absRotation(nan)", VornSupport::absRotation(std::numeric_limits<float>::quiet_NaN()), 0.f},
        {"direction right", VornSupport::getDirectionByRotate(0, 0, 10, 0), 90.f},
        {"direction down", VornSupport::getDirectionByRotate(0, 0, 0, -10), 180.f},
        {"direction up", VornSupport::getDirectionByRotate(5, 5, 5, 9), 0.f},
        {"direction left", VornSupport::getDirectionByRotate(0, 0, -3, 0), -90.f},
        {"distance", VornSupport::countDistance(1, 2, 4, 6), 5.f},
        {"distance of points", VornSupport::countDistance(engine::Point(1, 2), engine::Point(4, 6)), 5.f},
        // a = b gives the circle perimeter 2*pi*a.
        {"ellipse as circle", VornSupport::countDistanceEllipse(0, 0, 20, 0, 10), 2.f * 3.14159265f * 10.f},
        // a = 10, b = 5: pi * (45 - sqrt(35 * 25)).
        {"ellipse", VornSupport::countDistanceEllipse(0, 0, 0, 20, 5), 48.4421f},
    };
    // The tolerance grows with the expected value but never drops below 1e-4, so results of 0 can
    // be compared too.
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f * std::max(1.f, std::fabs(c.want))) << c.name;
    // Checks the range by itself, without relying on the fmod formula used for the expected value
    // above.
    const float huge = VornSupport::absRotation(1e30f);
    EXPECT_GE(huge, 0.f);
    EXPECT_LE(huge, 360.f);

    // getNewPoint measures from the first point: (6, 8) is 10 away, so 5 lands on (3, 4).
    // getNewVec2 measures on from the second point, giving (9, 12), and a negative length goes
    // back. Equal points have no direction, so the point itself is returned. On the circle, angle
    // 0 is up and 90 is right.
    struct PointCase {
        const char* name;
        engine::Point got;
        engine::Point want;
    } points[] = {
        {"newPoint", VornSupport::getNewPoint(0, 0, 6, 8, 5), {3, 4}},
        {"newPoint beyond", VornSupport::getNewPoint(1, 1, 1, 3, 4), {1, 5}},
        {"newPoint same points", VornSupport::getNewPoint(2, 3, 2, 3, 5), {2, 3}},
        {"newVec2", VornSupport::getNewVec2(0, 0, 6, 8, 5), {9, 12}},
        {"newVec2 backwards", VornSupport::getNewVec2(0, 0, 0, 10, -4), {0, 6}},
        {"newVec2 same points", VornSupport::getNewVec2(2, 3, 2, 3, 5), {2, 3}},
        {"circle up", VornSupport::getPointInCircle(100, 100, 10, 0), {100, 110}},
        {"circle right", VornSupport::getPointInCircle(100, 100, 10, 90), {110, 100}},
        {"circle down", VornSupport::getPointInCircle(100, 100, 10, 180), {100, 90}},
        {"circle left", VornSupport::getPointInCircle(0, 0, 2, 270), {-2, 0}},
    };
    for (const auto& c : points) {
        EXPECT_NEAR(c.got.x, c.want.x, 1e-4f) << c.name;
        EXPECT_NEAR(c.got.y, c.want.y, 1e-4f) << c.name;
    }
}

}  // namespace
