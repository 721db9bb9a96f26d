/*
 * Plays the check of catch places from both sides against a TableWorld with that check switched
 * on. An honest client aims by the shared fish motion and must be paid for each claim, while shots
 * into a corner must earn nothing whatever they claim. Both tests also read the service's claim
 * counters, so that they see why a claim was paid or refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "rules/FishCourse.h"
#include "rules/FishRoute.h"
#include "rules/NetGeometry.h"
#include "tests/server/table/AimingClient.h"
#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

TableRules checkedRules() {
    TableRules rules = TableWorld::defaultRules();
    rules.checkCatchPlaces = true;
    return rules;
}

TEST(CatchCheck, HonestAimedShotsArePaidForEveryFishTheyCatch) {
    TableWorld w(checkedRules());
    const Seat anna = w.join("annabel");
    Client client;
    int paid = 0;
    int tried = 0;
    for (int round = 0; round < 6; ++round) {
        // The batch as it arrives (the first with the join).
        std::vector<ClientFishInfo_s> batch = lastBatch(w, anna.conn);
        // Waits at most 200 steps of 0.1 s, 20 s of table time, for a batch.
        for (int tick = 0; batch.empty() && tick < 200; ++tick) {
            w.advance(0.1);
            batch = lastBatch(w, anna.conn);
        }
        ASSERT_FALSE(batch.empty()) << round;
        client.receive(batch, w.now, w.data, 1);
        for (Client::Seen& f : client.fish) {
            // Wait until the fish swims on the field as the client shows it.
            w.advance(0.3);
            // The same jitter goes into the aim and into the wait before the report, so the claim
            // arrives when the fish is at the aimed point.
            const double jitter = client.frameJitter();
            const rules::Vec2 target = client.aim(f, w.now, 0, jitter);
            if (!onField(target)) continue;
            ++tried;
            w.fire(anna, 3, {static_cast<std::uint16_t>(std::lround(target.x)), static_cast<std::uint16_t>(std::lround(target.y))});
            w.advance(rules::flightSeconds(rules::seatFirePoint(0), target) + jitter);
            // Drops batches that came during the flight, since receive() dates a batch by the
            // current time and would place an older one too late.
            w.takeType(anna.conn, MpListFishesNotify::kMsgType);
            w.report(anna, {f.record.fishId});
            paid += static_cast<int>(w.takeType(anna.conn, MpDeadFishMessageNotify::kMsgType).size());
        }
    }
    // Without enough shots on the field the equality below could hold with nothing tried.
    ASSERT_GT(tried, 10);
    EXPECT_EQ(paid, tried);
    EXPECT_EQ(w.service->claimCounts().notUnderNet, 0u);
}

TEST(CatchCheck, ShotsIntoACornerWithClaimsOfTheCostliestFishPayNothing) {
    TableWorld w(checkedRules());
    const Seat anna = w.join("annabel");
    w.advance(3.0);
    const std::int64_t before = w.balanceOf(anna.account);
    int spent = 0;
    for (int shot = 0; shot < 40; ++shot) {
        w.fire(anna, 1, {4, 4});
        spent += kRatio;
        w.advance(0.2);
        // Every fish the table was sent, costliest first, six to a claim.
        std::vector<std::uint8_t> ids = w.fishSeenBy(anna.conn);
        std::reverse(ids.begin(), ids.end());
        // The min keeps resize from padding a shorter list with zero ids.
        ids.resize(std::min<std::size_t>(ids.size(), 6));
        w.report(anna, ids);
    }
    EXPECT_TRUE(w.takeType(anna.conn, MpDeadFishMessageNotify::kMsgType).empty());
    EXPECT_EQ(w.balanceOf(anna.account), before - spent);
    // Shows that claims were refused for their place and not merely left unanswered.
    EXPECT_GT(w.service->claimCounts().notUnderNet, 0u);
    EXPECT_EQ(w.service->claimCounts().paid, 0u);
}

}  // namespace
}  // namespace tabletest
