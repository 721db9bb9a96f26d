// What a worker hands over with its outcome code: the data it filled on its
// own thread (a player record, a leaderboard page, a join record), which
// becomes the screen's only when the screen takes the outcome. Until then the
// worker owns it, so nothing is ever written into memory a screen has freed.
// Used by the request workers and the screens that read their slots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "shell/GameInfo.h"
#include "shell/RoomStruct.h"

namespace shell {

// Player details (`mPlayerInfoMyself`, `mPlayerInfoFriend`, `mPlayerShow`, `mPlayerInfoTop`).
struct PlayerDetails {
    ClientPlayerInfoEX_s player;
};

// The friend list or the inventory: one list of texts per entry, by position.
struct TextRecords {
    std::vector<std::vector<std::string>> rows;
};

// The rooms of a level: their states and bets.
struct RoomList {
    std::vector<std::uint8_t> states;
    std::vector<std::uint32_t> bets;
};

struct LuckyDraw {
    std::uint16_t percentage = 0;
};

// A record to join a table with: the rejoin a login names, a play-now table.
struct JoinRecord {
    std::unique_ptr<roomStruct> record;
};

struct WorkerResult {
    std::variant<std::monostate, PlayerDetails, TextRecords, RoomList, LuckyDraw, JoinRecord> data;
};

}  // namespace shell
