// The table's return to players as an operator reads it: coins won per
// coin spent for every gun level and fish type, and for the fish mix the
// schedule sends, per room ratio. Printed by fishserver --rtp-report.
#pragma once

#include <string>
#include <vector>

#include "server/table/GameData.h"

namespace server::table {

// `ratios`: the rooms' ratio levels (a shot costs ratio x gun level); the
// catch pays the fish type's value, without a gun skin's bonus.
std::string returnReport(const GameData& data, const std::vector<int>& ratios, int highestGunLevel);

}  // namespace server::table
