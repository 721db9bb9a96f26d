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

#include "net/messages/Records.h"
#include "shell/GameInfo.h"
#include "shell/RoomStruct.h"

namespace shell {

// Player details (`mPlayerInfoMyself`, `mPlayerInfoFriend`, `mPlayerShow`, `mPlayerInfoTop`).
struct PlayerDetails {
    ClientPlayerInfoEX_s player;
};

// One leaderboard page (`mCacheTop` and the cache of its type).
struct TopRows {
    std::uint8_t type = 0;
    std::vector<TopInfo_s> rows;
};

// Players that can be invited (`mCacheInvite`).
struct InviteRows {
    std::vector<TopInfo_s> rows;
};

// The friend list or one kind of owned goods: one list of texts per entry, by position.
struct TextRecords {
    std::vector<std::vector<std::string>> rows;
    std::uint32_t kind = 0;  // owned goods: 0 avatars, 1 guns, 2 items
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
    std::variant<std::monostate, PlayerDetails, TopRows, InviteRows, TextRecords, RoomList, LuckyDraw, JoinRecord> data;
};

}  // namespace shell
