/*
 * Holds the screens' caches and fills them from worker outcomes: one outcome leaves its slot, its
 * result lands, and only then does the caller get the code.
 */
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
// Set even when the inventory that landed is empty, which tells that case from one not loaded yet.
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
// A play-now answer that names no table lands nothing, so an earlier record stays here.
std::unique_ptr<roomStruct> mInviteInfo;
std::unique_ptr<roomStruct> mReconnectInfo;
std::string mIP;
std::uint16_t mPort = 0;

namespace shell {

std::string takeOutcome(OutcomeSlot& slot) {
    Outcome out = slot.take();
    // workerKind indexes its table unchecked, so a kind outside the range must stop here.
    if (out.kind < 0 || out.kind >= static_cast<int>(WorkerId::Count)) return out.code;
    const WorkerKind& kind = workerKind(static_cast<WorkerId>(out.kind));
    // The result decides, not the code: a login ending in "RECONECT" differs from its success
    // code, yet its table record lands.
    if (out.result) {
        out.result->land();
    } else if (kind.forget && (kind.success == nullptr || out.code != kind.success)) {
        // For example, "no_connection" from a player-details fetch resets that record.
        kind.forget();
    }
    return out.code;
}

kit::OutcomeSource outcomeSourceOf(OutcomeSlot& slot) {
    // Slots are process-long globals: the reference never dangles.
    return {[&slot] { return takeOutcome(slot); }, [&slot] { slot.abandon(); }};
}

}  // namespace shell
