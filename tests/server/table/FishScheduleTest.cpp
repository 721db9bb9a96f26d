/*
 * Draws batches of fish from a schedule on a clock the tests move by hand, so minutes of spawning
 * run without sleeping. Each test loads the game data, builds a schedule on it and passes the same
 * hand-kept time to every call, since makeBatch, alive, kill and livingCount judge by the time
 * they are given. The tests hold batches to the ranges the client can take, ids to a rest before
 * reuse, and single fish to their life from spawn to catch or departure.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "server/table/FishSchedule.h"
#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

TEST(FishSchedule, BatchesHoldValidFishWithTheBurstBias) {
    const GameData data = loadGameData();
    FishSchedule schedule(data, 40, 3);
    TimePoint now{};
    std::size_t fish = 0;
    for (int batch = 0; batch < 300; ++batch) {
        std::set<int> typesInBatch;
        // Counts switches between neighbouring fish, not distinct types: 4, 4, 7, 2 makes two
        // changes, the most a batch may have. The -1 keeps the first fish from counting as one.
        int changes = 0;
        int lastType = -1;
        for (const ClientFishInfo_s& f : schedule.makeBatch(now)) {
            ++fish;
            EXPECT_GE(f.fishType, 1);
            EXPECT_LE(f.fishType, 20);
            EXPECT_TRUE(data.hasPath(f.pathId)) << int(f.pathId);
            EXPECT_LE(f.mirror, 3);
            if (f.fishType < 6) {
                // The client subtracts 106: a period of 2 to 9 seconds.
                const int period = (f.burstPeriod + 256 - 106) % 256;
                // The period is kept as a byte offset by 106, so 108 gives (108 + 256 - 106) % 256
                // = 2 and 115 gives 9. Zero is kept for types from 6 up, which carry no period.
                EXPECT_NE(f.burstPeriod, 0);
                EXPECT_GE(period, 2);
                EXPECT_LE(period, 9);
            } else {
                EXPECT_EQ(f.burstPeriod, 0);
            }
            if (lastType >= 0 && f.fishType != lastType) ++changes;
            lastType = f.fishType;
        }
        // Each change of type pauses the client's spawning.
        EXPECT_LE(changes, 2);
        now += std::chrono::seconds(2);
    }
    EXPECT_GT(fish, 300u);
}

TEST(FishSchedule, IdsAreUniqueAmongTheLivingAndRestForTheLongestLifetime) {
    const GameData data = loadGameData();
    FishSchedule schedule(data, 60, 11);
    // The cast brings the lifetime to clock ticks, so it can be compared with the gap between two
    // spawns.
    const auto longest = std::chrono::duration_cast<std::chrono::steady_clock::duration>(schedule.longestLifetime());
    ASSERT_GT(schedule.longestLifetime().count(), data.longestSwimSeconds());
    TimePoint now{};
    std::map<std::uint8_t, TimePoint> lastSpawn;
    std::size_t spawned = 0;
    for (int batch = 0; batch < 400; ++batch) {
        std::set<std::uint8_t> inBatch;
        for (const ClientFishInfo_s& f : schedule.makeBatch(now)) {
            EXPECT_TRUE(inBatch.insert(f.fishId).second);
            auto previous = lastSpawn.find(f.fishId);
            if (previous != lastSpawn.end()) {
                // The gap runs from spawn to spawn, also for a fish killed in between, so catching
                // a fish early must not free its id early.
                EXPECT_GE(now - previous->second, longest) << int(f.fishId);
            }
            lastSpawn[f.fishId] = now;
            ++spawned;
        }
        EXPECT_LE(schedule.livingCount(now), 60u);
        // Catch some of them now and then.
        if (batch % 3 == 0 && !inBatch.empty()) schedule.kill(*inBatch.begin(), now);
        now += std::chrono::seconds(1);
    }
    // Ids came back into use: the schedule does not just run out.
    EXPECT_GT(spawned, 256u);
}

TEST(FishSchedule, AFishIsAliveUntilCaughtOrGone) {
    const GameData data = loadGameData();
    FishSchedule schedule(data, 40, 5);
    TimePoint now{};
    const std::vector<ClientFishInfo_s> batch = schedule.makeBatch(now);
    ASSERT_FALSE(batch.empty());
    const std::uint8_t first = batch.front().fishId;
    ASSERT_TRUE(schedule.alive(first, now));
    // The first fish of a new schedule has serial 1.
    EXPECT_EQ(schedule.alive(first, now)->serial, 1u);
    schedule.kill(first, now);
    EXPECT_FALSE(schedule.alive(first, now));
    const std::uint8_t second = batch.back().fishId;
    // A batch of one fish has the same front and back, and that fish is already dead, so the
    // expiry check is skipped.
    if (second != first) {
        EXPECT_TRUE(schedule.alive(second, now));
        // The end of the longest lifetime is exclusive: at exactly that moment the fish is already
        // gone.
        EXPECT_FALSE(schedule.alive(second, now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      schedule.longestLifetime())));
    }
    schedule.clear(now);
    EXPECT_EQ(schedule.livingCount(now), 0u);
}

}  // namespace
}  // namespace tabletest
