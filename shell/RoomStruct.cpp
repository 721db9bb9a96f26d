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
    p.gunId = info.gunId == 0 ? kFirstGun : info.gunId;
    p.name = info.name;
    const auto entry = std::find_if(readyList.begin(), readyList.end(),
                                    [&](const ReadyPlayer_s& r) { return r.position == info.position; });
    p.ready = entry != readyList.end() && entry->ready != 0;
    return p;
}

void completeFromJoinAnswer(roomStruct& record, const MsgHeader& answer) {
    constexpr int kReadySeconds = 30;
    constexpr int kHostSeconds = 30;
    const MpJoinTableMessageResponse join(&answer);
    const std::vector<ReadyPlayer_s> ready = join.getReadyList();
    const std::vector<ClientPlayerInfo_s> players = join.getPlayerList();
    const std::vector<std::uint32_t> scores = join.getScoreList();
    record.items = join.getItemList();
    record.fishPrices = join.getFishPriceList();
    record.defaultBetMoney = join.getDefaultBet();
    record.gameTime = join.getGameDuration();
    record.minBetMoney = join.getMinimumBet();
    record.ratioLevel = join.getRatioLevel();
    record.backgroundId = join.getBackgroundId();
    record.readyTime = kReadySeconds;
    record.hostTime = kHostSeconds;
    // The multiplications are done wide: a huge minimum bet saturates.
    record.betLevels.clear();
    for (std::uint64_t factor : {1u, 10u, 20u}) {
        const std::uint64_t bet = std::uint64_t{record.minBetMoney} * factor;
        record.betLevels.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(bet, UINT32_MAX)));
    }
    record.players.clear();
    for (std::size_t i = 0; i < players.size(); ++i) {
        record.players.push_back(seatedPlayerOf(players[i], i < scores.size() ? scores[i] : 0, ready));
    }
}

}  // namespace shell
