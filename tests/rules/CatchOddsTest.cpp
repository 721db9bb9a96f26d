#include "rules/CatchOdds.h"

#include <gtest/gtest.h>

#include "rules/NetGeometry.h"

namespace {

const rules::FishTable& table() {
    static const rules::FishTable t = rules::FishTable::fromText("1 1 12 6 110\n20 280 12 0 60\n",
                                                                "fish 1 60 30\nfish 20 0 0.2\ngun 1 25\ngun 9 90\n");
    return t;
}

TEST(CatchOdds, ChancesAreTheShareOfDrawsAboveTheClientsThresholds) {
    struct Case {
        int type, level, gunType;
        float hitAmount;
        double hit, kill;
    } cases[] = {
        // G = 25 - 5 + 1 - 2 = 19: a draw above 810 hits (189 of 1000);
        // a kill above 1000 - 600 - 1 x 0 x 19 / 100 = 400 (599 of 1000).
        {1, 1, 1, 0.f, 0.189, 0.599},
        // Hit amount 30 at level 1: threshold 400 - 30 x 19 / 100 = 394.3, truncated to 394.
        {1, 1, 1, 30.f, 0.189, 0.605},
        // G = 90 - 5 + 0 = 85 at level 9: the hit threshold 150; type 20 only
        // through its hit amount: 1000 - 9 x 10 x 85 / 100 = 923.5 -> 923.
        {20, 9, 2, 10.f, 0.849, 0.076},
    };
    for (const Case& c : cases) {
        const float g = rules::gunFactor(table(), c.level, 0, c.gunType);
        EXPECT_NEAR(rules::hitChance(g), c.hit, 1e-9) << c.type;
        EXPECT_NEAR(rules::killChance(table(), c.type, c.level, c.hitAmount, g), c.kill, 1e-9) << c.type;
    }
    EXPECT_EQ(rules::gunFactor(table(), 10, 0, 1), 0.f);  // no gun has level 10
    EXPECT_EQ(rules::drawChance(5000), 0.0);
    EXPECT_EQ(rules::drawChance(-7), 1.0);
}

TEST(NetGeometry, NetScalesWithTheLevelAndSeatsFireTowardsTheField) {
    EXPECT_EQ(rules::netPicture(1), 1);
    EXPECT_EQ(rules::netPicture(3), 2);
    EXPECT_EQ(rules::netPicture(9), 2);
    const rules::Box net = rules::netBox({400, 240}, 4, {120, 120});  // scale 0.7
    EXPECT_FLOAT_EQ(net.width, 84.f);
    EXPECT_FLOAT_EQ(net.x, 358.f);
    EXPECT_EQ(rules::seatFirePoint(0), (rules::Vec2{220, 32}));
    EXPECT_EQ(rules::seatFirePoint(1), (rules::Vec2{580, 32}));
    EXPECT_EQ(rules::seatFirePoint(2), (rules::Vec2{580, 448}));
    EXPECT_EQ(rules::seatFirePoint(3), (rules::Vec2{220, 448}));
    EXPECT_FLOAT_EQ(rules::flightSeconds({0, 0}, {600, 0}), 1.f);
}

}  // namespace
