// The caches the screens read after seeing a worker's success code:
// leaderboards, invitable players, friends, owned goods, player details, the
// records of a table to join. They belong to the engine thread alone: a
// worker never writes them; what it filled travels with its outcome and lands
// here when the screen takes that outcome with `takeOutcome`. So no lock, and
// no worker ever writes into a cache a screen has just emptied.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/OutcomeSource.h"
#include "net/messages/Records.h"
#include "shell/GameInfo.h"
#include "shell/OutcomeSlot.h"
#include "shell/RoomStruct.h"

namespace shell {

// Engine thread: takes the oldest outcome of `slot`, lands its data in the
// cache its kind fills, and returns its code ("" when nothing waits). A
// failed player-details fetch discards that cache's record.
std::string takeOutcome(OutcomeSlot& slot);

// The slot as a screen's outcome poll (VornScene::watchOutcomes) sees it:
// taking lands the data as takeOutcome does.
kit::OutcomeSource outcomeSourceOf(OutcomeSlot& slot);

}  // namespace shell

using TextRows = std::vector<std::vector<std::string>>;

extern std::vector<TopInfo_s> mCacheTop;
// The leaderboard of each type (0, 1, 2) as last fetched on this screen visit.
extern std::array<std::vector<TopInfo_s>, 3> mCacheTopByType;
extern std::vector<TopInfo_s> mCacheInvite;
extern TextRows mCacheFriend;
extern TextRows mCacheInventoryAvatar;  // kind 0
extern TextRows mCacheInventoryWeapon;  // kind 1
extern TextRows mCacheInventoryItem;    // kind 2
extern bool isLoadedAvatar, isLoadedWeapon, isLoadedItem;
extern std::unique_ptr<ClientPlayerInfoEX_s> mPlayerInfoMyself;
extern std::unique_ptr<ClientPlayerInfoEX_s> mPlayerShow;
extern std::unique_ptr<ClientPlayerInfoEX_s> mPlayerInfoFriend;
extern std::unique_ptr<ClientPlayerInfoEX_s> mPlayerInfoTop;
// The states and bets of the rooms of the level last loaded.
extern std::vector<std::uint8_t> mCacheRoomStates;
extern std::vector<std::uint32_t> mCacheRoomBets;
extern std::uint16_t mLuckyPercentage;
// The same caches under the names the leaderboard and wheel screens know them by.
extern std::vector<TopInfo_s>& m_cacheTop_Balance;  // type 0
extern std::vector<TopInfo_s>& m_cacheTop_Level;    // type 1
extern std::vector<TopInfo_s>& m_cacheTop_Fish;     // type 2
extern std::uint16_t& mPercentageLucky;
// A table to join from a play-now answer (or an invitation), and the table of
// an unfinished game named by the login; null when there is none.
extern std::unique_ptr<roomStruct> mInviteInfo;
extern std::unique_ptr<roomStruct> mReconnectInfo;
// The table server of the current room.
extern std::string mIP;
extern std::uint16_t mPort;
