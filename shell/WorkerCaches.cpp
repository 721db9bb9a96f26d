#include "shell/WorkerCaches.h"

#include "shell/WorkerKind.h"
#include "shell/WorkerResult.h"

std::vector<TopInfo_s> mCacheTop;
std::array<std::vector<TopInfo_s>, 3> mCacheTopByType;
std::vector<TopInfo_s> mCacheInvite;
TextRows mCacheFriend;
TextRows mCacheInventoryAvatar;
TextRows mCacheInventoryWeapon;
TextRows mCacheInventoryItem;
bool isLoadedAvatar = false;
bool isLoadedWeapon = false;
bool isLoadedItem = false;
std::unique_ptr<ClientPlayerInfoEX_s> mPlayerInfoMyself;
std::unique_ptr<ClientPlayerInfoEX_s> mPlayerShow;
std::unique_ptr<ClientPlayerInfoEX_s> mPlayerInfoFriend;
std::unique_ptr<ClientPlayerInfoEX_s> mPlayerInfoTop;
std::vector<std::uint8_t> mCacheRoomStates;
std::vector<std::uint32_t> mCacheRoomBets;
std::uint16_t mLuckyPercentage = 0;
std::vector<TopInfo_s>& m_cacheTop_Balance = mCacheTopByType[0];
std::vector<TopInfo_s>& m_cacheTop_Level = mCacheTopByType[1];
std::vector<TopInfo_s>& m_cacheTop_Fish = mCacheTopByType[2];
std::uint16_t& mPercentageLucky = mLuckyPercentage;
std::unique_ptr<roomStruct> mInviteInfo;
std::unique_ptr<roomStruct> mReconnectInfo;
std::string mIP;
std::uint16_t mPort = 0;

namespace shell {

namespace {

std::unique_ptr<ClientPlayerInfoEX_s>* playerCache(Cache cache) {
    switch (cache) {
        case Cache::PlayerInfoMyself:
            return &mPlayerInfoMyself;
        case Cache::PlayerShow:
            return &mPlayerShow;
        case Cache::PlayerInfoFriend:
            return &mPlayerInfoFriend;
        case Cache::PlayerInfoTop:
            return &mPlayerInfoTop;
        default:
            return nullptr;
    }
}

void storeInventory(TextRecords& page) {
    TextRows* rows[] = {&mCacheInventoryAvatar, &mCacheInventoryWeapon, &mCacheInventoryItem};
    bool* loaded[] = {&isLoadedAvatar, &isLoadedWeapon, &isLoadedItem};
    if (page.kind > 2) return;
    TextRows& cache = *rows[page.kind];
    for (auto& row : page.rows) cache.push_back(std::move(row));
    *loaded[page.kind] = true;
}

void storeJoin(JoinRecord& join, std::unique_ptr<roomStruct>& holder, bool remembersTheServer) {
    if (!join.record) return;
    if (remembersTheServer) {
        mIP = join.record->host;
        mPort = static_cast<std::uint16_t>(join.record->port);
    }
    holder = std::move(join.record);
}

void deliver(Cache cache, WorkerResult& result) {
    auto& data = result.data;
    if (auto* player = std::get_if<PlayerDetails>(&data)) {
        if (auto* slot = playerCache(cache)) *slot = std::make_unique<ClientPlayerInfoEX_s>(player->player);
    } else if (auto* top = std::get_if<TopRows>(&data)) {
        mCacheTop = top->rows;
        if (top->type < mCacheTopByType.size()) mCacheTopByType[top->type] = std::move(top->rows);
    } else if (auto* invite = std::get_if<InviteRows>(&data)) {
        mCacheInvite = std::move(invite->rows);
    } else if (auto* text = std::get_if<TextRecords>(&data)) {
        if (cache == Cache::Friend) mCacheFriend = std::move(text->rows);
        if (cache == Cache::Inventory) storeInventory(*text);
    } else if (auto* rooms = std::get_if<RoomList>(&data)) {
        mCacheRoomStates = std::move(rooms->states);
        mCacheRoomBets = std::move(rooms->bets);
    } else if (auto* lucky = std::get_if<LuckyDraw>(&data)) {
        mLuckyPercentage = lucky->percentage;
    } else if (auto* join = std::get_if<JoinRecord>(&data)) {
        if (cache == Cache::InviteInfo) storeJoin(*join, mInviteInfo, true);
        if (cache == Cache::ReconnectInfo) storeJoin(*join, mReconnectInfo, false);
    }
}

}  // namespace

std::string takeOutcome(OutcomeSlot& slot) {
    Outcome out = slot.take();
    if (out.kind < 0 || out.kind >= static_cast<int>(WorkerId::Count)) return out.code;
    const WorkerKind& kind = workerKind(static_cast<WorkerId>(out.kind));
    if (out.result) {
        deliver(kind.cache, *out.result);
    } else if (auto* player = playerCache(kind.cache); player != nullptr && out.code != kind.success) {
        player->reset();
    }
    return out.code;
}

}  // namespace shell
