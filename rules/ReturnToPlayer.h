// What the catch rules give back: the coins a player can expect to win for
// each coin spent on shots, per gun level and fish type, and for a mix of
// fish. A fish is followed shot after shot until it is caught, each shot
// with the client's draws (rules::CatchOdds): a hit with the hit chance,
// then a kill with the kill chance for the hit amount so far; a hit that
// does not kill adds the type's hit weight. One fish under each net.
#pragma once

#include <array>

#include "rules/FishTable.h"

namespace rules {

struct ShotModel {
    int gunType = 1;     // the equipped gun's type (id less 100)
    int damageLevel = 0;  // online: always 0
};

// Expected shots to catch one fish of the type; 0 when it cannot be caught
// within a hundred thousand hits (a table that gives it no chance at all).
double expectedShotsToCatch(const FishTable& table, int type, int level, const ShotModel& shot = {});
// Coins won per coin spent, a shot costing ratio x level and a catch
// paying `value`.
double returnPerCoin(const FishTable& table, int type, int level, double value, double ratio,
                     const ShotModel& shot = {});

// How often each type is met, by fish count (index = type); any scale.
using FishMix = std::array<double, FishTable::kTypeCount + 1>;
// The return when every fish of the mix is hunted in its share, each type
// paying values[type].
double mixReturnPerCoin(const FishTable& table, const FishMix& mix, const FishMix& values, int level, double ratio,
                        const ShotModel& shot = {});

}  // namespace rules
