/*
 * Compares the generator draw for draw with the C library's srand48 family, then checks known
 * values, range limits and values queued by hand. The C library keeps one global state, so a test
 * that uses it seeds both sides first and then takes the same draws from each in the same order.
 * Where values are queued, a second generator with the same seed stays unfed and shows what an
 * undisturbed draw would be.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <cstdlib>

using engine::Random;

namespace {
// Seeds to compare against the C library's own 48-bit generator, including
// values whose high 32 bits must be dropped and negative ones.
const long kSeeds[] = {0, 1, 42, 1735000000, -1, 0x123456789ABCLL, 2147483647};
}  // namespace

TEST(Random, MatchesTheClassic48BitFamilyForEveryKindOfDraw) {
    for (const long seed : kSeeds) {
        Random random(seed);
        srand48(seed);
        for (int i = 0; i < 200; ++i) {
            // Rotating through the three kinds of draw makes them share one state: if one kind
            // advanced it by a different number of steps, the next kind would already disagree.
            switch (i % 3) {
                case 0:
                    ASSERT_EQ(random.nextDouble(), drand48()) << "seed " << seed << " draw " << i;
                    break;
                case 1:
                    ASSERT_EQ(random.nextInt31(), lrand48()) << "seed " << seed << " draw " << i;
                    break;
                default:
                    ASSERT_EQ(random.nextSigned32(), mrand48()) << "seed " << seed << " draw " << i;
                    break;
            }
        }
    }
}

TEST(Random, ReseedingRestartsTheSequence) {
    Random random(7);
    const double first = random.nextDouble();
    random.nextInt31();
    random.seed(7);
    EXPECT_EQ(random.nextDouble(), first);
    // A known value: srand48(42) then drand48().
    random.seed(42);
    EXPECT_DOUBLE_EQ(random.nextDouble(), 0.74452500006100664);
    // These continue from the draw above, so they are the second and third values after seed 42,
    // not first draws.
    EXPECT_EQ(random.nextInt31(), 735945821);
    EXPECT_EQ(random.nextSigned32(), 477107655);
}

TEST(Random, DrawsStayInTheirRanges) {
    Random random(99);
    for (int i = 0; i < 5000; ++i) {
        const double d = random.nextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        ASSERT_GE(random.nextInt31(), 0);
        const int n = random.nextInt(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LE(n, 4);
    }
    // A range of one value gives that value, and a reversed range gives its first argument instead
    // of dividing by a zero or negative width.
    EXPECT_EQ(random.nextInt(5, 5), 5);
    EXPECT_EQ(random.nextInt(5, 2), 5);
}

TEST(Random, RangeIsLowPlusTheDrawModuloTheWidth) {
    Random random(3);
    srand48(3);
    // Both ends count, so 10 to 14 has width 14 - 10 + 1 = 5 and the remainders 0 to 4 map onto
    // it.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(random.nextInt(10, 14), 10 + lrand48() % 5);
}

TEST(Random, FedValuesComeBackInOrderThenTheGeneratorResumes) {
    Random random(5);
    Random untouched(5);
    random.feed({0.25, 7, 13, -6});
    EXPECT_EQ(random.nextDouble(), 0.25);
    EXPECT_EQ(random.nextInt31(), 7);
    EXPECT_EQ(random.nextInt(0, 3), 1);  // 13 mod 4
    // C++ gives -6 % 4 as -2, which would fall below the range; the remainder counted upwards is
    // 2, as -6 = -2 * 4 + 2.
    EXPECT_EQ(random.nextInt(0, 3), 2);  // -6 lands inside the range too
    EXPECT_EQ(random.fedValuesLeft(), 0u);
    // Four calls used four fed values and left the state alone, so this is still the first real
    // draw of seed 5.
    EXPECT_EQ(random.nextInt31(), untouched.nextInt31());
}

TEST(Random, AFedValueOutsideWhatTheCallReturnsIsReportedAndReplacedByADraw) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* call;
        double fed;
        // Results come back as double, which holds every 32-bit integer exactly, so one signature
        // serves all the calls.
        double (*draw)(Random&);
    };
    const Case cases[] = {
        {"nextDouble", 7, [](Random& r) { return r.nextDouble(); }},
        {"nextDouble", -0.25, [](Random& r) { return r.nextDouble(); }},
        {"nextDouble", 1.0, [](Random& r) { return r.nextDouble(); }},
        {"nextInt31", 3e9, [](Random& r) { return double(r.nextInt31()); }},
        {"nextInt31", -1, [](Random& r) { return double(r.nextInt31()); }},
        {"nextInt31", nan, [](Random& r) { return double(r.nextInt31()); }},
        {"nextSigned32", -3e9, [](Random& r) { return double(r.nextSigned32()); }},
        {"nextSigned32", std::numeric_limits<double>::infinity(), [](Random& r) { return double(r.nextSigned32()); }},
        {"nextInt", 1e10, [](Random& r) { return double(r.nextInt(0, 9)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << " fed " << c.fed);
        Random random(9);
        Random untouched(9);
        random.feed({c.fed});
        testing::internal::CaptureStdout();
        const double got = c.draw(random);
        const std::string out = testing::internal::GetCapturedStdout();
        // The bad value is used up, and the replacement is the first draw of seed 9, the same one
        // the unfed twin gives.
        EXPECT_EQ(got, c.draw(untouched));
        EXPECT_NE(out.find(c.call), std::string::npos) << out;
        EXPECT_EQ(random.fedValuesLeft(), 0u);
    }
}
