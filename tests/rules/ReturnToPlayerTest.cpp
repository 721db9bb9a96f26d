/*
 * Plays the shooting game with random draws and checks that the coins won per coin spent match the
 * return the rules compute directly. The simulation uses the fish data from the assets directory,
 * hunting one fish after another until enough shots are fired. A second check uses a two-fish
 * table small enough to work out by hand.
 */
#include "rules/ReturnToPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "rules/CatchOdds.h"

namespace {

// A file that cannot be opened yields an empty string rather than an error, so the test checks the
// table is complete before using it.
std::string shipped(const std::string& relative) {
    const char* dir = std::getenv("PROJECT_ASSETS_DIR");
    std::ifstream in(std::string(dir ? dir : "assets") + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const rules::FishTable& shippedTable() {
    static const rules::FishTable table =
        rules::FishTable::fromText(shipped("data/fish-types.txt"), shipped("data/catch-tables.txt"));
    return table;
}

// The shots of one fish hunted to its catch, with the client's draws.
int hunt(const rules::FishTable& table, int type, int level, std::mt19937& draws) {
    const float g = rules::gunFactor(table, level, 0, 1);
    const int hitAbove = rules::hitThreshold(g);
    float hitAmount = 0.f;
    for (int shots = 1;; ++shots) {
        // A miss uses one draw and still counts as a shot; only a hit takes the second draw, which
        // decides the kill.
        if (static_cast<int>(draws() % 1000) <= hitAbove) continue;
        if (static_cast<int>(draws() % 1000) > rules::killThreshold(table, type, level, hitAmount, g)) return shots;
        // A hit that does not kill adds to the amount the next kill threshold is computed from, so
        // the odds depend on the earlier hits.
        hitAmount += table.fishHitWeight(type);
    }
}

TEST(ReturnToPlayer, AMillionSimulatedShotsAgreeWithTheComputedReturnWithinOnePerCent) {
    const rules::FishTable& table = shippedTable();
    ASSERT_TRUE(table.complete());
    // Types met as often as a table's schedule sends them (by fish count).
    rules::FishMix mix{};
    rules::FishMix values{};
    for (int t = 1; t <= 20; ++t) {
        // The weights are 0.54 for types 1 to 5, about 0.071 for 6 to 14 and about 0.013 for 15 to
        // 20. They need not sum to one, and index 0 stays at zero so it is never picked.
        mix[t] = t <= 5 ? 0.60 / 5 * 4.5 : t <= 14 ? 0.32 / 9 * 2.0 : 0.08 / 6;
        values[t] = table.type(t)->value;
    }
    for (int level : {1, 4, 7}) {
        std::mt19937 draws(20270104u + static_cast<unsigned>(level));
        std::discrete_distribution<int> pick(mix.begin(), mix.end());
        double won = 0.0;
        long shots = 0;
        // The count is tested between fish, so the last hunt runs to its catch and no shots are
        // left unpaid.
        while (shots < 1000000) {
            const int type = pick(draws);
            shots += hunt(table, type, level, draws);
            won += values[type];
        }
        const double simulated = won / (static_cast<double>(shots) * level);
        const double computed = rules::mixReturnPerCoin(table, mix, values, level, 1.0);
        EXPECT_NEAR(simulated / computed, 1.0, 0.01) << "level " << level << ": " << simulated << " vs " << computed;
    }
}

TEST(ReturnToPlayer, ACertainCatchNeedsOneHitAndAFishWithNoChanceIsNeverCaught) {
    const rules::FishTable table = rules::FishTable::fromText("1 10 1 1 100\n2 10 1 1 100\n",
                                                             "fish 1 100 0\nfish 2 0 0\ngun 1 35\n");
    // G = 35 - 5 - 1 = 29: a draw above 710 hits, 289 of 1000; a kill
    // needs a draw above 0, 999 of 1000.
    const double shots = 1000.0 / 289.0 / 0.999;
    // The expected count is about 3.464 shots; at two coins a shot, a fish worth 10 then returns
    // about 1.4436 per coin.
    EXPECT_NEAR(rules::expectedShotsToCatch(table, 1, 1), shots, 1e-9);
    EXPECT_NEAR(rules::returnPerCoin(table, 1, 1, 10.0, 2.0), 10.0 / (shots * 2.0), 1e-9);
    EXPECT_EQ(rules::expectedShotsToCatch(table, 2, 1), 0.0);
    EXPECT_EQ(rules::returnPerCoin(table, 2, 1, 10.0, 1.0), 0.0);
}

}  // namespace
