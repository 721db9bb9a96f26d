// How a rank game's chips turn into money: the ranking and each player's
// change of balance. Individual games: the most chips win; every other
// player pays the bet and the winners share it, less the house's fee.
// Team games (seats 0-1 against 2-3): the side with more chips wins, each
// of its players gains the bet less the fee and each loser pays the bet.
// Equal chips at the top pay nothing between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/table/TableStore.h"

namespace server::table {

struct RankEntry {
    AccountId account = 0;
    std::string name;
    int side = 0;             // seat div 2
    std::int64_t chips = 0;   // own chips, or the side's in team games
    std::uint32_t score = 0;
};

struct RankOutcome {
    AccountId account = 0;
    std::string name;
    std::int64_t change = 0;
};

// In rank order, best first.
std::vector<RankOutcome> rankResults(const std::vector<RankEntry>& entries, bool teamGame, std::uint32_t bet,
                                     std::uint8_t feePercent);

}  // namespace server::table
