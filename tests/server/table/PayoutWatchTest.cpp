#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "rules/CatchOdds.h"
#include "rules/FishCourse.h"
#include "rules/NetGeometry.h"
#include "server/table/FishSchedule.h"
#include "server/table/PayoutWatch.h"
#include "server/table/ShotWorth.h"
#include "tests/server/table/AimingClient.h"
#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

using Clock = std::chrono::steady_clock;

PayoutWatchRules smallWindow() {
    PayoutWatchRules r;
    r.windowShots = 100;
    r.bucketShots = 10;
    r.deviations = 4.0;
    r.marginCoins = 100.0;
    r.coolOffSeconds = 60.0;
    r.forgetSeconds = 120.0;
    return r;
}

// 100 shots each expecting 1 coin with variance 1: sigma 10, so the bound
// lies 4 x 10 + 100 = 140 coins above the expected 100.
TEST(PayoutWatch, HoldsOnlyAPayoutBeyondDeviationsPlusMargin) {
    struct Case {
        double paid;
        bool held;
    };
    const Case cases[] = {{0.0, false}, {100.0, false}, {239.0, false}, {241.0, true}, {5000.0, true}};
    for (const Case& c : cases) {
        PayoutWatch watch(smallWindow());
        const Clock::time_point t0{};
        for (int i = 0; i < 100; ++i) watch.shot(7, 1.0, 1.0, t0);
        const auto over = watch.paid(7, c.paid, t0);
        EXPECT_EQ(over.has_value(), c.held) << c.paid;
        EXPECT_EQ(watch.held(7, t0), c.held) << c.paid;
        EXPECT_FALSE(watch.held(8, t0));
        if (over) {
            EXPECT_DOUBLE_EQ(over->actual, c.paid);
        }
    }
}

TEST(PayoutWatch, OldShotsLeaveTheWindowAndTheHoldEndsAfterItsCoolOff) {
    PayoutWatch watch(smallWindow());
    Clock::time_point t{};
    // A lucky streak long ago...
    watch.shot(7, 0.0, 0.0, t);
    ASSERT_FALSE(watch.paid(7, 90.0, t));
    // ...leaves the window once its slot is older than the window: a
    // hundred newer shots and the rest of its slot.
    for (int i = 0; i < 110; ++i) watch.shot(7, 0.0, 0.0, t);
    EXPECT_GE(watch.figures(7).shots, 100u);
    EXPECT_LE(watch.figures(7).shots, 110u);
    EXPECT_DOUBLE_EQ(watch.figures(7).actual, 0.0);
    ASSERT_FALSE(watch.paid(7, 90.0, t));
    ASSERT_TRUE(watch.paid(7, 20.0, t));
    EXPECT_TRUE(watch.held(7, t + std::chrono::seconds(59)));
    EXPECT_FALSE(watch.held(7, t + std::chrono::seconds(61)));
}

TEST(PayoutWatch, ForgetsIdleAccountsButKeepsRunningHolds) {
    PayoutWatchRules rules = smallWindow();
    rules.coolOffSeconds = 600.0;
    PayoutWatch watch(rules);
    const Clock::time_point t{};
    watch.shot(1, 1.0, 1.0, t);
    watch.shot(2, 0.0, 0.0, t);
    ASSERT_TRUE(watch.paid(2, 1000.0, t));
    watch.prune(t + std::chrono::seconds(300));
    EXPECT_EQ(watch.accountCount(), 1u);
    EXPECT_TRUE(watch.held(2, t + std::chrono::seconds(300)));
    watch.prune(t + std::chrono::seconds(601));
    EXPECT_EQ(watch.accountCount(), 0u);
}

// The shooter's client as the table scene draws (step by step its catch
// rules): one roll for the net, each covered fish from the last to the
// first needs the roll above the hit threshold, then a new roll and a kill
// roll; a hit adds the type's hit weight to the fish's hit amount.
struct HonestNet {
    struct Fish {
        int type = 1;
        float clientHits = 0.f;
        float serverHits = 0.f;
        int shotsLeft = 0;  // it swims out of reach after these
    };
    const rules::FishTable& table;
    std::mt19937 random;
    std::vector<Fish> field;
    std::discrete_distribution<int> typeOf;

    HonestNet(const rules::FishTable& t, std::uint32_t seed) : table(t), random(seed) {
        const rules::FishMix mix = FishSchedule::typeMix();
        typeOf = std::discrete_distribution<int>(mix.begin(), mix.end());
    }
    int draw() { return static_cast<int>(random() % 1000); }

    // One shot at level L over one to three fish; returns what it won and
    // adds the server's estimate to worth.
    double shoot(int level, int gunType, const GameData& data, Worth& worth) {
        const std::size_t covered = 1 + random() % 3;
        while (field.size() < covered) field.push_back({typeOf(random), 0.f, 0.f, 1 + static_cast<int>(random() % 12)});
        const float g = rules::gunFactor(table, level, 0, gunType);
        std::vector<NetFish> seen;
        for (std::size_t i = 0; i < covered; ++i)
            seen.push_back({field[i].type, static_cast<double>(data.fishType(field[i].type).value), &field[i].serverHits});
        worth = netWorth(table, level, g, seen);
        double won = 0.0;
        int roll = draw();
        std::vector<bool> dead(covered, false);
        for (std::size_t i = covered; i-- > 0;) {
            if (roll <= rules::hitThreshold(g)) continue;
            roll = draw();
            Fish& f = field[i];
            dead[i] = draw() > rules::killThreshold(table, f.type, level, f.clientHits, g);
            f.clientHits += table.fishHitWeight(f.type);
            if (dead[i]) won += data.fishType(f.type).value;
        }
        for (std::size_t i = covered; i-- > 0;)
            if (dead[i] || --field[i].shotsLeft <= 0) field.erase(field.begin() + static_cast<long>(i));
        return won;
    }
};

TEST(PayoutWatch, AnHonestPlayerIsNeverHeldOverAHundredThousandShots) {
    const GameData data = loadGameData();
    const TableRules defaults;
    for (std::uint32_t seed : {1u, 2u, 3u, 2027u}) {
        HonestNet net(data.fishTable(), seed);
        PayoutWatch watch(defaults.payoutWatch);
        const Clock::time_point t{};
        double closest = 0.0;
        int holds = 0;
        for (int shot = 0; shot < 100000; ++shot) {
            const int level = 1 + (shot / 1000 + static_cast<int>(seed)) % 7;
            Worth worth;
            const double won = net.shoot(level, 1 + static_cast<int>(seed % 3), data, worth);
            watch.shot(1, worth.expected, worth.variance, t);
            if (won > 0.0 && watch.paid(1, won, t)) ++holds;
            const PayoutWatch::Figures f = watch.figures(1);
            closest = std::max(closest, (f.actual - f.expected) / watch.bound(f));
        }
        EXPECT_EQ(holds, 0) << "seed " << seed;
        std::printf("seed %u: closest approach to the bound %.2f of it\n", seed, closest);
    }
}

// A client that aims at every fish it sees and claims each one it aims at,
// with the cheapest gun (the most to gain) and the costliest.
TEST(PayoutWatch, AClientClaimingEveryFishItAimsAtIsHeldWithinAFewHundredShots) {
    for (std::uint8_t level : {1, 7}) {
        TableRules rules = TableWorld::defaultRules();
        rules.checkCatchPlaces = true;
        rules.payoutWatch = TableRules{}.payoutWatch;
        TableWorld w(rules);
        const Seat cheat = w.join("mallory");
        Client client;
        int shots = 0;
        while (w.service->claimCounts().holds == 0 && shots < 2000) {
            std::vector<ClientFishInfo_s> batch = lastBatch(w, cheat.conn);
            for (int tick = 0; batch.empty() && tick < 200; ++tick) {
                w.advance(0.1);
                batch = lastBatch(w, cheat.conn);
            }
            ASSERT_FALSE(batch.empty());
            client.receive(batch, w.now, w.data, 1);
            for (Client::Seen& f : client.fish) {
                w.advance(0.3);
                const rules::Vec2 target = client.aim(f, w.now, 0, 0.0);
                if (!onField(target)) continue;
                ++shots;
                w.fire(cheat, level,
                       {static_cast<std::uint16_t>(std::lround(target.x)), static_cast<std::uint16_t>(std::lround(target.y))});
                w.advance(rules::flightSeconds(rules::seatFirePoint(0), target));
                w.report(cheat, {f.record.fishId});
                if (w.service->claimCounts().holds > 0) break;
            }
        }
        std::printf("level %d: held after %d shots, %llu catches paid\n", level, shots,
                    static_cast<unsigned long long>(w.service->claimCounts().paid));
        ASSERT_EQ(w.service->claimCounts().holds, 1u) << int{level};
        EXPECT_LE(shots, 600) << int{level};
        // The hold is in the ledger, and changed no money.
        const auto& ledger = w.store.ledger();
        const auto row = std::find_if(ledger.begin(), ledger.end(), [&](const MemoryTableStore::LedgerRow& r) {
            return r.account == cheat.account && r.reason == MoneyReason::PayoutHold;
        });
        ASSERT_NE(row, ledger.end());
        EXPECT_EQ(row->delta, 0);
        EXPECT_EQ(w.balanceOf(cheat.account), w.store.startBalance(cheat.account) + w.store.ledgerSum(cheat.account));
        // While held, claims are not paid.
        const std::uint64_t paid = w.service->claimCounts().paid;
        for (Client::Seen& f : client.fish) {
            w.fire(cheat, level, {400, 240});
            w.advance(0.2);
            w.report(cheat, {f.record.fishId});
        }
        EXPECT_EQ(w.service->claimCounts().paid, paid);
        EXPECT_GT(w.service->claimCounts().held, 0u);
    }
}

}  // namespace
}  // namespace tabletest
