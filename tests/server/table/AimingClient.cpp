/*
 * Plays the client's side of a batch of fish: receive() gives each record a birth time and a
 * course, and aim() reads that course to lead the target. Times are kept in seconds after batchAt,
 * so receive() has to run before aim().
 */
#include "tests/server/table/AimingClient.h"

#include "rules/FishRoute.h"
#include "rules/NetGeometry.h"

namespace tabletest {

double secondsOf(TimePoint from, TimePoint to) {
    return std::chrono::duration<double>(to - from).count();
}

void Client::receive(const std::vector<ClientFishInfo_s>& records, TimePoint at, const GameData& data, int players) {
    batchAt = at;
    fish.clear();
    int k = static_cast<int>(draws() % 2) + 1;
    // Reads the last record, so the batch must not be empty.
    int lastType = records.back().fishType;
    double delay = 0.0;
    for (std::size_t i = records.size(); i-- > 0;) {
        const ClientFishInfo_s& r = records[i];
        if (r.fishType != lastType) {
            // With one player a change of type adds 1.75 s, or 2.25 s while k is above zero.
            delay += 2.0 - 0.25 * players;
            if (k > 0)
                delay += 0.5;
            else
                k = static_cast<int>(draws() % 2) + 1;
            lastType = r.fishType;
            --k;
        }
        fish.push_back({r, delay + frameJitter(), std::make_shared<rules::FishCourse>(data.courseOf(r))});
    }
}

rules::Vec2 Client::aim(Seen& f, TimePoint shotAt, int seat, double landingJitter) {
    const rules::Vec2 muzzle = rules::seatFirePoint(seat);
    rules::Vec2 target = f.course->positionAt(secondsOf(batchAt, shotAt) - f.born);
    // The flight time depends on the target and the target on the flight time, so the guess is
    // refined four times.
    for (int i = 0; i < 4; ++i) {
        const double landed = secondsOf(batchAt, shotAt) + rules::flightSeconds(muzzle, target) + landingJitter;
        target = f.course->positionAt(landed - f.born);
    }
    return target;
}

std::vector<ClientFishInfo_s> lastBatch(TableWorld& w, ConnId conn) {
    std::vector<ClientFishInfo_s> records;
    for (const MpMessageResponse& m : w.takeType(conn, MpListFishesNotify::kMsgType))
        records = MpListFishesNotify(m.getMsg()).getFishList();
    return records;
}

bool onField(const rules::Vec2& p) {
    return p.x >= 20 && p.x <= 780 && p.y >= 20 && p.y <= 460;
}

}  // namespace tabletest
