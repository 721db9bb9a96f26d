// A client at the table as the game's table scene is one, for the tests
// of what the table role makes of catch claims: it shows the fish of the
// batches it receives by the shared fish motion and aims where a fish will
// be when its bullet lands.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "rules/FishCourse.h"
#include "tests/server/table/TableWorld.h"

namespace tabletest {

double secondsOf(TimePoint from, TimePoint to);

// It creates each fish of a batch after the pauses it draws itself, on its
// own frames.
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

    void receive(const std::vector<ClientFishInfo_s>& records, TimePoint at, const GameData& data, int players);
    // Where to aim at a fish for a shot fired (relayed) at `shotAt`.
    rules::Vec2 aim(Seen& f, TimePoint shotAt, int seat, double landingJitter);
};

// The latest batch sent to conn since the last take, if any.
std::vector<ClientFishInfo_s> lastBatch(TableWorld& w, ConnId conn);
bool onField(const rules::Vec2& p);

}  // namespace tabletest
