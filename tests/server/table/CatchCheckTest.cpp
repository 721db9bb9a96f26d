#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "rules/FishCourse.h"
#include "rules/FishRoute.h"
#include "rules/NetGeometry.h"
#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

TableRules checkedRules() {
    TableRules rules = TableWorld::defaultRules();
    rules.checkCatchPlaces = true;
    return rules;
}

double secondsOf(TimePoint from, TimePoint to) {
    return std::chrono::duration<double>(to - from).count();
}

// A client at the table as the game's table scene is one: it creates each
// fish of a batch after the pauses it draws itself, on its own frames, and
// shows it by the shared fish motion; it aims where a fish will be when its
// bullet lands.
struct Client {
    struct Seen {
        ClientFishInfo_s record;
        double born = 0.0;  // seconds after the batch arrived
        std::shared_ptr<rules::FishCourse> course;
    };
    std::vector<Seen> fish;
    TimePoint batchAt;
    std::mt19937 draws{2027};

    double frameJitter() { return std::uniform_real_distribution<double>(0.0, 1.0 / 60.0)(draws); }

    void receive(const std::vector<ClientFishInfo_s>& records, TimePoint at, const GameData& data, int players) {
        batchAt = at;
        fish.clear();
        int k = static_cast<int>(draws() % 2) + 1;
        int lastType = records.back().fishType;
        double delay = 0.0;
        for (std::size_t i = records.size(); i-- > 0;) {
            const ClientFishInfo_s& r = records[i];
            if (r.fishType != lastType) {
                delay += 2.0 - 0.25 * players;
                if (k > 0) delay += 0.5;
                else k = static_cast<int>(draws() % 2) + 1;
                lastType = r.fishType;
                --k;
            }
            rules::FishCourseSpec spec;
            spec.route = rules::routeFor(data.path(r.pathId), r.mirror, r.offsetX, r.offsetY);
            spec.speed = data.fishType(r.fishType).speed;
            spec.burstPeriod = rules::burstPeriodOf(r.fishType, r.burstPeriod);
            spec.id = r.fishId;
            spec.picture = data.pictures().fishSize(r.fishType);
            fish.push_back({r, delay + frameJitter(), std::make_shared<rules::FishCourse>(spec)});
        }
    }

    // Where to aim at a fish for a shot fired (relayed) at `shotAt`.
    rules::Vec2 aim(Seen& f, TimePoint shotAt, int seat, double landingJitter) {
        const rules::Vec2 muzzle = rules::seatFirePoint(seat);
        rules::Vec2 target = f.course->positionAt(secondsOf(batchAt, shotAt) - f.born);
        for (int i = 0; i < 4; ++i) {
            const double landed = secondsOf(batchAt, shotAt) + rules::flightSeconds(muzzle, target) + landingJitter;
            target = f.course->positionAt(landed - f.born);
        }
        return target;
    }
};

std::vector<ClientFishInfo_s> lastBatch(TableWorld& w, ConnId conn) {
    std::vector<ClientFishInfo_s> records;
    for (const MpMessageResponse& m : w.takeType(conn, MpListFishesNotify::kMsgType))
        records = MpListFishesNotify(m.getMsg()).getFishList();
    return records;
}

bool onField(const rules::Vec2& p) {
    return p.x >= 20 && p.x <= 780 && p.y >= 20 && p.y <= 460;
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
        for (int tick = 0; batch.empty() && tick < 200; ++tick) {
            w.advance(0.1);
            batch = lastBatch(w, anna.conn);
        }
        ASSERT_FALSE(batch.empty()) << round;
        client.receive(batch, w.now, w.data, 1);
        for (Client::Seen& f : client.fish) {
            // Wait until the fish swims on the field as the client shows it.
            w.advance(0.3);
            const double jitter = client.frameJitter();
            const rules::Vec2 target = client.aim(f, w.now, 0, jitter);
            if (!onField(target)) continue;
            ++tried;
            w.fire(anna, 3, {static_cast<std::uint16_t>(std::lround(target.x)), static_cast<std::uint16_t>(std::lround(target.y))});
            w.advance(rules::flightSeconds(rules::seatFirePoint(0), target) + jitter);
            w.takeType(anna.conn, MpListFishesNotify::kMsgType);
            w.report(anna, {f.record.fishId});
            paid += static_cast<int>(w.takeType(anna.conn, MpDeadFishMessageNotify::kMsgType).size());
        }
    }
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
        ids.resize(std::min<std::size_t>(ids.size(), 6));
        w.report(anna, ids);
    }
    EXPECT_TRUE(w.takeType(anna.conn, MpDeadFishMessageNotify::kMsgType).empty());
    EXPECT_EQ(w.balanceOf(anna.account), before - spent);
    EXPECT_GT(w.service->claimCounts().notUnderNet, 0u);
    EXPECT_EQ(w.service->claimCounts().paid, 0u);
}

}  // namespace
}  // namespace tabletest
