// A seated player as the table code keeps it, with the defaults
// of its default constructor. It lives here because the player-details
// reply (MpGetInfoPlayerGameResponse::getPlayerInfo) fills one and net/
// sits below the shell; the table and the lobby use it through this header.
#pragma once

#include <cstdint>
#include <string>

struct ClientPlayerInfoEX_s {
    uint32_t money = 0;
    uint32_t startMoney = 0;
    uint32_t score = 0;
    int32_t infoNumber1 = 0;
    int32_t infoNumber2 = 0;
    uint32_t infoNumber3 = 987634;  // the offline table keeps this default
    uint8_t isHost = 0;
    uint8_t playerByte1 = 0;
    uint8_t position = 0;
    uint8_t level = 0;
    uint8_t gunId = 0;
    uint8_t avatarId = 0;
    uint8_t achievement0 = 1;
    uint8_t achievement1 = 1;
    uint8_t achievement2 = 1;
    std::string name;
    bool ready = false;
    bool isFriend = false;
    float countdown = 0.0f;
};
