// The table-join record `roomStruct`: everything the table scene needs to open
// a table, with the table connection. The join, rejoin and play-now workers
// fill it; the screen that started the join completes it from the join answer
// and hands it to the table scene, which owns it from then on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/MsgEnvelope.h"
#include "net/messages/Records.h"
#include "shell/ConnectionRegistry.h"
#include "shell/GameInfo.h"

struct roomStruct {
    int gameType = 0;   // 0 individual, 1 team (seats 0 and 1 against 2 and 3)
    int seatCount = 0;  // 4 online, 1 offline
    std::uint32_t betMoney = 0;
    std::uint32_t defaultBetMoney = 0;
    std::uint32_t minBetMoney = 0;
    std::string level;  // game level as decimal text
    // The table connection. Shared with the thread that reads it, so neither
    // side can free it under the other.
    shell::ClientRef client;
    int roomId = 0;
    int ratioLevel = 0;
    int tableId = 0;
    int gameId = 0;  // 0 normal rooms, 1 rank rooms, 2 offline
    int backgroundId = 0;
    int gameTime = 0;
    int readyTime = 0;
    int hostTime = 0;
    std::uint8_t flagByte = 0;
    std::vector<ClientPlayerInfoEX_s> players;
    std::vector<ClientItemInfo_s> items;
    std::vector<std::uint32_t> betLevels;
    std::vector<std::uint16_t> fishPrices;
    // Where the table server is, from the reply that named it.
    std::string host;
    int port = 0;
};

namespace shell {

// A seated player as a join answer lists it: money taken twice, `score` (the
// join answer's score list at the player's index), gun 101 when the record
// has none, and ready when the ready-list entry for the same seat says so.
ClientPlayerInfoEX_s seatedPlayerOf(const ClientPlayerInfo_s& info, std::uint32_t score,
                                    const std::vector<ReadyPlayer_s>& readyList);

}  // namespace shell
