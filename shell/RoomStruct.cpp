/*
 * Builds the table's seated-player record from one player of a join answer, matching the ready
 * mark by seat.
 */
#include "shell/RoomStruct.h"

#include <algorithm>

#include "net/messages/MpMessages.h"

namespace shell {

ClientPlayerInfoEX_s seatedPlayerOf(const ClientPlayerInfo_s& info, std::uint32_t score,
                                    const std::vector<ReadyPlayer_s>& readyList) {
    // A record without a gun sits with the first gun.
    constexpr std::uint8_t kFirstGun = 101;
    ClientPlayerInfoEX_s p;
    p.money = info.money;
    p.startMoney = info.money;
    p.score = score;
    p.isHost = info.isHost;
    p.playerByte1 = info.playerByte1;
    p.position = info.position;
    p.level = info.level;
    // For example, gun 0 becomes 101, while 105 stays 105.
    p.gunId = info.gunId == 0 ? kFirstGun : info.gunId;
    p.name = info.name;
    // The list's order does not matter: for seat 2, the first entry with position 2 decides,
    // wherever it stands.
    const auto entry = std::find_if(readyList.begin(), readyList.end(),
                                    [&](const ReadyPlayer_s& r) { return r.position == info.position; });
    // A seat without an entry is not ready; any non-zero mark means ready.
    p.ready = entry != readyList.end() && entry->ready != 0;
    return p;
}


}  // namespace shell
