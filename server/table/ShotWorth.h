// What one shot may win, as the payout watch counts it: for every fish its
// net covered where the server's course puts the fish when the bullet
// lands (with the catch check's tolerance), the chance that the shooter's
// draws kill it times what the catch pays. The chances are the client's
// (rules::CatchOdds, online damage level 0) with the hit amount the server
// estimates for that seat. The client's net shares one hit roll among its
// fish until one is hit, so the k-th fish it tries is hit with the hit
// chance to the k-th power; the server does not know the client's order
// and takes the one that pays most: the costliest chances first. The
// tolerant net covers more than the client's does: both make the estimate
// lean high, never low.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "rules/FishTable.h"
#include "server/table/CatchCheck.h"
#include "server/table/FishSchedule.h"
#include "server/table/GameData.h"

namespace server::table {

struct Worth {
    double expected = 0.0;
    double variance = 0.0;
};

// What a catch of a fish type pays the shooter (the room's price and any bonus).
using CatchValue = std::function<double(int type)>;

// A fish under a net: its type, what its catch pays, and the seat's
// estimated hit amount on it, which the net raises by its expected hits.
struct NetFish {
    int type = 1;
    double value = 0.0;
    float* hits = nullptr;
};

// The worth of one net of that level and gun factor over these fish (in any order).
Worth netWorth(const rules::FishTable& table, int level, float gunFactor, std::vector<NetFish>& fish);

// gunType is the shooter's gun (its picture family, 1 with none equipped).
Worth shotWorth(FishSchedule& schedule, const GameData& data, const Shot& shot, int gunType, const CatchValue& value,
                std::chrono::steady_clock::time_point now, const CatchTolerance& tolerance = {});

}  // namespace server::table
