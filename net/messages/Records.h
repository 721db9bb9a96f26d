// The packed records that travel inside list parameters, with
// one reader and one writer per record and the list rules: records lie back
// to back and a list ends at the first record that does not fit in the
// bytes left (never "while any byte remains"). Names are bytes followed by
// one zero byte; numbers are big-endian unless a record says otherwise.
// Used by the typed messages (net/messages/ParamForms.h) and the fuzz
// targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/messages/ByteReader.h"

// Whole screen coordinates; on the wire y (16-bit) then x (16-bit).
struct MpPoint_s {
    uint16_t x = 0;
    uint16_t y = 0;
};

// A seat-swap entry: name bytes, then the seat byte (see readRecord).
struct PlayerPosition_s {
    std::string name;
    uint8_t position = 0;
};

struct ReadyPlayer_s {
    uint8_t position = 0;
    uint8_t ready = 0;  // non-zero: ready
};

// Wire: name, 0, level, money (32), position, isHost, gunId, playerByte1.
struct ClientPlayerInfo_s {
    uint8_t isHost = 0;
    uint8_t playerByte1 = 0;  // carried along, not interpreted
    uint8_t position = 0;     // seat 0 to 3
    uint8_t level = 0;
    uint8_t gunId = 0;  // 100 + gun type; 0 = not set
    uint32_t money = 0;
    std::string name;
};

struct ClientItemInfo_s {
    uint32_t itemId = 0;
    uint32_t count = 0;
};

// Wire: seatCount, seatedCount, betMoney (32), secondCount, tableNumber.
struct ClientTableInfo_s {
    uint8_t seatCount = 0;
    uint32_t betMoney = 0;
    uint8_t seatedCount = 0;
    uint8_t secondCount = 0;
    uint8_t tableNumber = 0;
};

// Eight bytes copied as they are, in this order.
struct ClientFishInfo_s {
    uint8_t fishId = 0;
    uint8_t fishType = 0;
    uint8_t speed = 0;
    uint8_t mirror = 0;  // bit 1 set keeps x, bit 0 set keeps y
    uint8_t pathId = 0;  // path shape "map%d"
    uint8_t offsetX = 0;
    uint8_t offsetY = 0;
    uint8_t burstPeriod = 0;
};

// Wire: name, 0, avatarId (32), balance (32), level, status.
struct TopInfo_s {
    uint32_t avatarId = 0;
    uint32_t balance = 0;
    uint8_t level = 0;
    uint8_t status = 0;
    std::string name;
};

// Wire: name, 0, money (32, signed), resultByte.
struct GamePlayerResult_s {
    std::string name;
    int32_t money = 0;       // the player's money change in the game
    uint8_t resultByte = 0;  // experience gained
};

// Wire: name, 0, serviceNumber, 0, value0, value1, value2 (32 each).
struct RechargeInfo_s {
    std::string name;           // the SMS keyword
    std::string serviceNumber;  // where the SMS goes
    uint32_t value0 = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};

// Wire: name, 0, value0, value1, value2 (32 each).
struct RechargeVISAInfo_s {
    std::string name;  // the host's product code
    uint32_t value0 = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};

bool operator==(const MpPoint_s& a, const MpPoint_s& b);
bool operator==(const PlayerPosition_s& a, const PlayerPosition_s& b);
bool operator==(const ReadyPlayer_s& a, const ReadyPlayer_s& b);
bool operator==(const ClientPlayerInfo_s& a, const ClientPlayerInfo_s& b);
bool operator==(const ClientItemInfo_s& a, const ClientItemInfo_s& b);
bool operator==(const ClientTableInfo_s& a, const ClientTableInfo_s& b);
bool operator==(const ClientFishInfo_s& a, const ClientFishInfo_s& b);
bool operator==(const TopInfo_s& a, const TopInfo_s& b);
bool operator==(const GamePlayerResult_s& a, const GamePlayerResult_s& b);
bool operator==(const RechargeInfo_s& a, const RechargeInfo_s& b);
bool operator==(const RechargeVISAInfo_s& a, const RechargeVISAInfo_s& b);

namespace net {

// One record from the reader. False when it does not fit in the bytes
// left; the reader then stays where it was.
bool readRecord(ByteReader& in, MpPoint_s& out);
// PlayerPosition_s: a byte that, read as a signed 8-bit number, is at most
// 14 (0x00-0x0E, 0x80-0xFF) ends the name and is the seat; every other byte
// belongs to the name. False when no such byte comes.
bool readRecord(ByteReader& in, PlayerPosition_s& out);
bool readRecord(ByteReader& in, ReadyPlayer_s& out);
bool readRecord(ByteReader& in, ClientPlayerInfo_s& out);
bool readRecord(ByteReader& in, ClientItemInfo_s& out);
bool readRecord(ByteReader& in, ClientTableInfo_s& out);
bool readRecord(ByteReader& in, ClientFishInfo_s& out);
bool readRecord(ByteReader& in, TopInfo_s& out);
bool readRecord(ByteReader& in, GamePlayerResult_s& out);
bool readRecord(ByteReader& in, RechargeInfo_s& out);
bool readRecord(ByteReader& in, RechargeVISAInfo_s& out);

void writeRecord(std::string& out, const MpPoint_s& record);
void writeRecord(std::string& out, const PlayerPosition_s& record);
void writeRecord(std::string& out, const ReadyPlayer_s& record);
void writeRecord(std::string& out, const ClientPlayerInfo_s& record);
void writeRecord(std::string& out, const ClientItemInfo_s& record);
void writeRecord(std::string& out, const ClientTableInfo_s& record);
void writeRecord(std::string& out, const ClientFishInfo_s& record);
void writeRecord(std::string& out, const TopInfo_s& record);
void writeRecord(std::string& out, const GamePlayerResult_s& record);
void writeRecord(std::string& out, const RechargeInfo_s& record);
void writeRecord(std::string& out, const RechargeVISAInfo_s& record);

// Records back to back until the first one that does not fit.
template <class Record>
std::vector<Record> readRecordList(const unsigned char* data, size_t size) {
    std::vector<Record> out;
    ByteReader in(data, size);
    Record record;
    while (!in.atEnd() && readRecord(in, record)) {
        out.push_back(record);
        record = Record();
    }
    return out;
}

template <class Record>
std::string writeRecordList(const std::vector<Record>& records) {
    std::string out;
    for (const Record& record : records) writeRecord(out, record);
    return out;
}

// The seat-swap list: a parameter of fewer than 7 bytes is rejected (false).
bool readPlayerPositionList(const unsigned char* data, size_t size, std::vector<PlayerPosition_s>& out);
// The single seat-swap entry: the position starts at 255; false when no
// seat byte ends the name.
bool readPlayerPosition(const unsigned char* data, size_t size, PlayerPosition_s& out);

// The waiting-player reply (tag 279 of type 23): a record is read only
// while more than 16 bytes remain from its start (and it fits).
std::vector<TopInfo_s> readWaitingPlayers(const unsigned char* data, size_t size);

// Room states (tag 293): a byte below 128 is one room's state; 128 + n
// stands for n rooms of state 0. A level shows up to five rooms; one byte
// may stand for 127 of them, so the states read stop at kMaxRoomStates and
// a parameter that expands past it is cut there (a message under the
// receive cap would otherwise become some 133 million states).
constexpr size_t kMaxRoomStates = 1024;
std::vector<uint8_t> readRoomStates(const unsigned char* data, size_t size);
// Writes runs of two or more zeros as 128 + n; a state above 127 cannot
// travel and is written as 127.
std::string writeRoomStates(const std::vector<uint8_t>& states);

}  // namespace net
