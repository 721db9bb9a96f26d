#include "net/messages/Records.h"

#include <tuple>

namespace {

// Reads into a copy of the reader and commits only a whole record, so that
// a record cut short consumes nothing.
template <class Read>
bool whole(net::ByteReader& in, Read read) {
    net::ByteReader trial = in;
    if (!read(trial)) return false;
    in = trial;
    return true;
}

bool endsName(uint8_t byte) {
    return static_cast<int8_t>(byte) <= 14;
}

}  // namespace

bool operator==(const MpPoint_s& a, const MpPoint_s& b) {
    return a.x == b.x && a.y == b.y;
}
bool operator==(const PlayerPosition_s& a, const PlayerPosition_s& b) {
    return a.name == b.name && a.position == b.position;
}
bool operator==(const ReadyPlayer_s& a, const ReadyPlayer_s& b) {
    return a.position == b.position && a.ready == b.ready;
}
bool operator==(const ClientPlayerInfo_s& a, const ClientPlayerInfo_s& b) {
    return std::tie(a.isHost, a.playerByte1, a.position, a.level, a.gunId, a.money, a.name) ==
           std::tie(b.isHost, b.playerByte1, b.position, b.level, b.gunId, b.money, b.name);
}
bool operator==(const ClientItemInfo_s& a, const ClientItemInfo_s& b) {
    return a.itemId == b.itemId && a.count == b.count;
}
bool operator==(const ClientTableInfo_s& a, const ClientTableInfo_s& b) {
    return std::tie(a.seatCount, a.betMoney, a.seatedCount, a.secondCount, a.tableNumber) ==
           std::tie(b.seatCount, b.betMoney, b.seatedCount, b.secondCount, b.tableNumber);
}
bool operator==(const ClientFishInfo_s& a, const ClientFishInfo_s& b) {
    return std::tie(a.fishId, a.fishType, a.speed, a.mirror, a.pathId, a.offsetX, a.offsetY, a.burstPeriod) ==
           std::tie(b.fishId, b.fishType, b.speed, b.mirror, b.pathId, b.offsetX, b.offsetY, b.burstPeriod);
}
bool operator==(const TopInfo_s& a, const TopInfo_s& b) {
    return std::tie(a.avatarId, a.balance, a.level, a.status, a.name) ==
           std::tie(b.avatarId, b.balance, b.level, b.status, b.name);
}
bool operator==(const GamePlayerResult_s& a, const GamePlayerResult_s& b) {
    return a.name == b.name && a.money == b.money && a.resultByte == b.resultByte;
}
bool operator==(const RechargeInfo_s& a, const RechargeInfo_s& b) {
    return std::tie(a.name, a.serviceNumber, a.value0, a.value1, a.value2) ==
           std::tie(b.name, b.serviceNumber, b.value0, b.value1, b.value2);
}
bool operator==(const RechargeVISAInfo_s& a, const RechargeVISAInfo_s& b) {
    return std::tie(a.name, a.value0, a.value1, a.value2) == std::tie(b.name, b.value0, b.value1, b.value2);
}

namespace net {

bool readRecord(ByteReader& in, MpPoint_s& out) {
    return whole(in, [&](ByteReader& r) { return r.u16(out.y) && r.u16(out.x); });
}

bool readRecord(ByteReader& in, PlayerPosition_s& out) {
    return whole(in, [&](ByteReader& r) {
        std::string name;
        uint8_t byte = 0;
        while (r.u8(byte)) {
            if (endsName(byte)) {
                out.name = name;
                out.position = byte;
                return true;
            }
            name.push_back(static_cast<char>(byte));
        }
        return false;
    });
}

bool readRecord(ByteReader& in, ReadyPlayer_s& out) {
    return whole(in, [&](ByteReader& r) { return r.u8(out.position) && r.u8(out.ready); });
}

bool readRecord(ByteReader& in, ClientPlayerInfo_s& out) {
    return whole(in, [&](ByteReader& r) {
        return r.name(out.name) && r.u8(out.level) && r.u32(out.money) && r.u8(out.position) && r.u8(out.isHost) &&
               r.u8(out.gunId) && r.u8(out.playerByte1);
    });
}

bool readRecord(ByteReader& in, ClientItemInfo_s& out) {
    return whole(in, [&](ByteReader& r) { return r.u32(out.itemId) && r.u32(out.count); });
}

bool readRecord(ByteReader& in, ClientTableInfo_s& out) {
    return whole(in, [&](ByteReader& r) {
        return r.u8(out.seatCount) && r.u8(out.seatedCount) && r.u32(out.betMoney) && r.u8(out.secondCount) &&
               r.u8(out.tableNumber);
    });
}

bool readRecord(ByteReader& in, ClientFishInfo_s& out) {
    return whole(in, [&](ByteReader& r) {
        return r.u8(out.fishId) && r.u8(out.fishType) && r.u8(out.speed) && r.u8(out.mirror) && r.u8(out.pathId) &&
               r.u8(out.offsetX) && r.u8(out.offsetY) && r.u8(out.burstPeriod);
    });
}

bool readRecord(ByteReader& in, TopInfo_s& out) {
    return whole(in, [&](ByteReader& r) {
        return r.name(out.name) && r.u32(out.avatarId) && r.u32(out.balance) && r.u8(out.level) && r.u8(out.status);
    });
}

bool readRecord(ByteReader& in, GamePlayerResult_s& out) {
    return whole(in, [&](ByteReader& r) {
        uint32_t money = 0;
        if (!(r.name(out.name) && r.u32(money) && r.u8(out.resultByte))) return false;
        out.money = static_cast<int32_t>(money);
        return true;
    });
}

bool readRecord(ByteReader& in, RechargeInfo_s& out) {
    return whole(in, [&](ByteReader& r) {
        return r.name(out.name) && r.name(out.serviceNumber) && r.u32(out.value0) && r.u32(out.value1) &&
               r.u32(out.value2);
    });
}

bool readRecord(ByteReader& in, RechargeVISAInfo_s& out) {
    return whole(in, [&](ByteReader& r) {
        return r.name(out.name) && r.u32(out.value0) && r.u32(out.value1) && r.u32(out.value2);
    });
}

void writeRecord(std::string& out, const MpPoint_s& record) {
    putU16(out, record.y);
    putU16(out, record.x);
}

void writeRecord(std::string& out, const PlayerPosition_s& record) {
    out += record.name;
    putU8(out, record.position);
}

void writeRecord(std::string& out, const ReadyPlayer_s& record) {
    putU8(out, record.position);
    putU8(out, record.ready);
}

void writeRecord(std::string& out, const ClientPlayerInfo_s& record) {
    putName(out, record.name);
    putU8(out, record.level);
    putU32(out, record.money);
    putU8(out, record.position);
    putU8(out, record.isHost);
    putU8(out, record.gunId);
    putU8(out, record.playerByte1);
}

void writeRecord(std::string& out, const ClientItemInfo_s& record) {
    putU32(out, record.itemId);
    putU32(out, record.count);
}

void writeRecord(std::string& out, const ClientTableInfo_s& record) {
    putU8(out, record.seatCount);
    putU8(out, record.seatedCount);
    putU32(out, record.betMoney);
    putU8(out, record.secondCount);
    putU8(out, record.tableNumber);
}

void writeRecord(std::string& out, const ClientFishInfo_s& record) {
    for (uint8_t byte : {record.fishId, record.fishType, record.speed, record.mirror, record.pathId, record.offsetX,
                         record.offsetY, record.burstPeriod}) {
        putU8(out, byte);
    }
}

void writeRecord(std::string& out, const TopInfo_s& record) {
    putName(out, record.name);
    putU32(out, record.avatarId);
    putU32(out, record.balance);
    putU8(out, record.level);
    putU8(out, record.status);
}

void writeRecord(std::string& out, const GamePlayerResult_s& record) {
    putName(out, record.name);
    putU32(out, static_cast<uint32_t>(record.money));
    putU8(out, record.resultByte);
}

void writeRecord(std::string& out, const RechargeInfo_s& record) {
    putName(out, record.name);
    putName(out, record.serviceNumber);
    putU32(out, record.value0);
    putU32(out, record.value1);
    putU32(out, record.value2);
}

void writeRecord(std::string& out, const RechargeVISAInfo_s& record) {
    putName(out, record.name);
    putU32(out, record.value0);
    putU32(out, record.value1);
    putU32(out, record.value2);
}

bool readPlayerPositionList(const unsigned char* data, size_t size, std::vector<PlayerPosition_s>& out) {
    if (size < 7) return false;
    out = readRecordList<PlayerPosition_s>(data, size);
    return true;
}

bool readPlayerPosition(const unsigned char* data, size_t size, PlayerPosition_s& out) {
    ByteReader in(data, size);
    PlayerPosition_s record;
    record.position = 255;
    if (!readRecord(in, record)) return false;
    out = record;
    return true;
}

std::vector<TopInfo_s> readWaitingPlayers(const unsigned char* data, size_t size) {
    std::vector<TopInfo_s> out;
    ByteReader in(data, size);
    TopInfo_s record;
    while (in.remaining() > 16 && readRecord(in, record)) {
        out.push_back(record);
        record = TopInfo_s();
    }
    return out;
}

std::vector<uint8_t> readRoomStates(const unsigned char* data, size_t size) {
    std::vector<uint8_t> states;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] < 128) {
            states.push_back(data[i]);
        } else {
            states.insert(states.end(), data[i] - 128u, uint8_t{0});
        }
    }
    return states;
}

std::string writeRoomStates(const std::vector<uint8_t>& states) {
    std::string out;
    for (size_t i = 0; i < states.size();) {
        size_t run = 0;
        while (i + run < states.size() && states[i + run] == 0 && run < 127) ++run;
        if (run >= 2) {
            putU8(out, static_cast<uint8_t>(128 + run));
            i += run;
        } else {
            putU8(out, states[i] < 128 ? states[i] : 127);
            ++i;
        }
    }
    return out;
}

}  // namespace net
