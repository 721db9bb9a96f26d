// The few members of the catalogue that are more than one field.
#include "net/messages/MpMessages.h"

ClientPlayerInfoEX_s MpGetInfoPlayerGameResponse::getPlayerInfo() const {
    // Absent fields keep the record's defaults (achievements 1, infoNumber3 987634).
    ClientPlayerInfoEX_s info;
    getUsername(info.name);
    getBalance(info.money);
    getAvatarId(info.avatarId);
    getLevel(info.level);
    getInfoNumber3(info.infoNumber3);
    getInfoNumber1(info.infoNumber1);
    getInfoNumber2(info.infoNumber2);
    getAchievementLevel0(info.achievement0);
    getAchievementLevel1(info.achievement1);
    getAchievementLevel2(info.achievement2);
    uint8_t friendFlag = 0;
    if (getFriendFlag(friendFlag)) info.isFriend = friendFlag != 0;
    return info;
}

void MpJoinTableMessageRequest::addTableDefaults(uint16_t gameId, uint8_t gameLevel, uint8_t tableId, uint8_t roomId,
                                                 const std::string& tokenId) {
    // The table stamps go after the request's own parameters, in this order.
    setGameId(gameId);
    setGameLevel(gameLevel);
    setTableId(tableId);
    setRoomId(roomId);
    setTokenId(tokenId);
}
