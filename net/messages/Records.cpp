/*
 * Turns packed records into structs and back, and applies the rules of the lists that hold them.
 * Most record types state their layout in a fields walk, which readFields runs with a ByteReader
 * and writeFields with a ByteWriter; the readRecord and writeRecord overloads expose the pair.
 * PlayerPosition_s and GamePlayerResult_s have hand-written pairs, because a seat byte that ends a
 * name and a signed number do not fit that walk. Record reads go through whole, which lets a list
 * stop cleanly at a cut-off tail. Record writers append to the caller's string, so a list is built
 * by repeated calls.
 */
#include "net/messages/Records.h"

#include <algorithm>
#include <tuple>

namespace {

// Reads into a copy of the reader and commits only a whole record, so that
// a record cut short consumes nothing.
template <class Read>
bool whole(net::ByteReader& in, Read read) {
    net::ByteReader trial = in;
    // Only the reader is rolled back. The record being filled may keep fields read before the cut,
    // so the list readers store it only after true.
    if (!read(trial)) return false;
    in = trial;
    return true;
}

// The signed cast puts 128 to 255 below zero: 3 and 200 (-56) both end a name, while 65 belongs to
// it.
bool endsName(uint8_t byte) {
    return static_cast<int8_t>(byte) <= 14;
}

}  // namespace

// These comparisons cover each field of their struct. A field added to a struct must be added here
// too, or records that differ only in it compare equal.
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
    // std::tie compares through references, so no string is copied, and the name is reached only
    // when the numbers match.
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

namespace {

// The writing twin of ByteReader, so that one field walk serves both.
class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out_(out) {}
    // The writer's methods return true because the walks chain them with &&; a false would leave
    // the later fields unwritten.
    bool u8(uint8_t v) {
        putU8(out_, v);
        return true;
    }
    bool u16(uint16_t v) {
        putU16(out_, v);
        return true;
    }
    bool u32(uint32_t v) {
        putU32(out_, v);
        return true;
    }
    bool name(const std::string& v) {
        putName(out_, v);
        return true;
    }

private:
    std::string& out_;
};

// Each record's fields in wire order, walked by a ByteReader to read it and
// by a ByteWriter to write it: a layout is stated once.
template <class Io>
bool fields(Io& io, MpPoint_s& r) {
    // The && chain fixes the wire order, left to right, and stops at the first field that does not
    // fit. Here y goes first: x 300, y 200 is written 00 C8 01 2C.
    return io.u16(r.y) && io.u16(r.x);
}
template <class Io>
bool fields(Io& io, ReadyPlayer_s& r) {
    return io.u8(r.position) && io.u8(r.ready);
}
template <class Io>
bool fields(Io& io, ClientPlayerInfo_s& r) {
    // Wire order differs from the struct's order, so reordering the struct is harmless but
    // reordering this chain changes the format. A record takes the name's length plus 10 bytes: 13
    // for "Bob".
    return io.name(r.name) && io.u8(r.level) && io.u32(r.money) && io.u8(r.position) && io.u8(r.isHost) &&
           io.u8(r.gunId) && io.u8(r.playerByte1);
}
template <class Io>
bool fields(Io& io, ClientItemInfo_s& r) {
    return io.u32(r.itemId) && io.u32(r.count);
}
template <class Io>
bool fields(Io& io, ClientTableInfo_s& r) {
    return io.u8(r.seatCount) && io.u8(r.seatedCount) && io.u32(r.betMoney) && io.u8(r.secondCount) &&
           io.u8(r.tableNumber);
}
template <class Io>
bool fields(Io& io, ClientFishInfo_s& r) {
    return io.u8(r.fishId) && io.u8(r.fishType) && io.u8(r.speed) && io.u8(r.mirror) && io.u8(r.pathId) &&
           io.u8(r.offsetX) && io.u8(r.offsetY) && io.u8(r.burstPeriod);
}
template <class Io>
bool fields(Io& io, TopInfo_s& r) {
    return io.name(r.name) && io.u32(r.avatarId) && io.u32(r.balance) && io.u8(r.level) && io.u8(r.status);
}
template <class Io>
bool fields(Io& io, RechargeInfo_s& r) {
    return io.name(r.name) && io.name(r.serviceNumber) && io.u32(r.value0) && io.u32(r.value1) && io.u32(r.value2);
}
template <class Io>
bool fields(Io& io, RechargeVISAInfo_s& r) {
    return io.name(r.name) && io.u32(r.value0) && io.u32(r.value1) && io.u32(r.value2);
}

template <class Record>
bool readFields(ByteReader& in, Record& out) {
    return whole(in, [&](ByteReader& r) { return fields(r, out); });
}

// Needs no result check, since a ByteWriter call cannot report failure.
template <class Record>
void writeFields(std::string& out, const Record& record) {
    ByteWriter writer(out);
    // The writer only reads the fields; the walk is shared with the reader,
    // which needs them writable.
    fields(writer, const_cast<Record&>(record));
}

}  // namespace

// These overloads let readRecordList pick a layout by record type while the templates stay
// private. A new plain record needs a fields walk and both overloads.
bool readRecord(ByteReader& in, MpPoint_s& out) {
    return readFields(in, out);
}
bool readRecord(ByteReader& in, ReadyPlayer_s& out) {
    return readFields(in, out);
}
bool readRecord(ByteReader& in, ClientPlayerInfo_s& out) {
    return readFields(in, out);
}
bool readRecord(ByteReader& in, ClientItemInfo_s& out) {
    return readFields(in, out);
}
bool readRecord(ByteReader& in, ClientTableInfo_s& out) {
    return readFields(in, out);
}
bool readRecord(ByteReader& in, ClientFishInfo_s& out) {
    return readFields(in, out);
}
bool readRecord(ByteReader& in, TopInfo_s& out) {
    return readFields(in, out);
}
bool readRecord(ByteReader& in, RechargeInfo_s& out) {
    return readFields(in, out);
}
bool readRecord(ByteReader& in, RechargeVISAInfo_s& out) {
    return readFields(in, out);
}

void writeRecord(std::string& out, const MpPoint_s& record) {
    writeFields(out, record);
}
void writeRecord(std::string& out, const ReadyPlayer_s& record) {
    writeFields(out, record);
}
void writeRecord(std::string& out, const ClientPlayerInfo_s& record) {
    writeFields(out, record);
}
void writeRecord(std::string& out, const ClientItemInfo_s& record) {
    writeFields(out, record);
}
void writeRecord(std::string& out, const ClientTableInfo_s& record) {
    writeFields(out, record);
}
void writeRecord(std::string& out, const ClientFishInfo_s& record) {
    writeFields(out, record);
}
void writeRecord(std::string& out, const TopInfo_s& record) {
    writeFields(out, record);
}
void writeRecord(std::string& out, const RechargeInfo_s& record) {
    writeFields(out, record);
}
void writeRecord(std::string& out, const RechargeVISAInfo_s& record) {
    writeFields(out, record);
}

// A seat's name runs up to its seat byte: any byte of 14 or less ends it.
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
        // The bytes ran out before a seat byte came, so the name has no end and the entry does not
        // count.
        return false;
    });
}

// Nothing is checked here. The entry reads back unchanged only if the name holds bytes 15 to 127
// and the position is outside that range.
void writeRecord(std::string& out, const PlayerPosition_s& record) {
    out += record.name;
    putU8(out, record.position);
}

// The money change travels as its 32-bit two's complement.
bool readRecord(ByteReader& in, GamePlayerResult_s& out) {
    return whole(in, [&](ByteReader& r) {
        uint32_t money = 0;
        if (!(r.name(out.name) && r.u32(money) && r.u8(out.resultByte))) return false;
        // The bits are kept and only their reading changes: FF FF FF 9C becomes -100.
        out.money = static_cast<int32_t>(money);
        return true;
    });
}

void writeRecord(std::string& out, const GamePlayerResult_s& record) {
    putName(out, record.name);
    putU32(out, static_cast<uint32_t>(record.money));
    putU8(out, record.resultByte);
}

bool readPlayerPositionList(const unsigned char* data, size_t size, std::vector<PlayerPosition_s>& out) {
    // A short parameter leaves out untouched. From 7 bytes on the result is true even when no
    // entry fits and the list comes out empty.
    if (size < 7) return false;
    out = readRecordList<PlayerPosition_s>(data, size);
    return true;
}

bool readPlayerPosition(const unsigned char* data, size_t size, PlayerPosition_s& out) {
    ByteReader in(data, size);
    PlayerPosition_s record;
    record.position = 255;
    if (!readRecord(in, record)) return false;
    // Assigned only after a whole entry was read, so a failure leaves the caller's value alone.
    out = record;
    return true;
}

std::vector<TopInfo_s> readWaitingPlayers(const unsigned char* data, size_t size) {
    std::vector<TopInfo_s> out;
    ByteReader in(data, size);
    TopInfo_s record;
    // A record takes the name's length plus 11 bytes. With a five-letter name that is 16, so it is
    // not read when it comes last; with six letters it is.
    while (in.remaining() > 16 && readRecord(in, record)) {
        out.push_back(record);
        record = TopInfo_s();
    }
    return out;
}

std::vector<uint8_t> readRoomStates(const unsigned char* data, size_t size) {
    std::vector<uint8_t> states;
    // Bytes 2, 131, 5 give the states 2, 0, 0, 0, 5. The size test also keeps the subtraction
    // below from wrapping.
    for (size_t i = 0; i < size && states.size() < kMaxRoomStates; ++i) {
        if (data[i] < 128) {
            states.push_back(data[i]);
        } else {
            // The last run is clipped to the room left: with 1020 states held, byte 133 adds 4
            // zeros, not 5. Byte 128 adds none.
            const size_t run = std::min<size_t>(data[i] - 128u, kMaxRoomStates - states.size());
            states.insert(states.end(), run, uint8_t{0});
        }
    }
    return states;
}

// Does not apply kMaxRoomStates, so a longer list is written in full but cut when read back.
std::string writeRoomStates(const std::vector<uint8_t>& states) {
    std::string out;
    for (size_t i = 0; i < states.size();) {
        size_t run = 0;
        while (i + run < states.size() && states[i + run] == 0 && run < 127) ++run;
        // A run stops at 127 because 128 + 127 = 255 fills the byte: 200 zeros become 255 and 201
        // (127 + 73). A lone zero falls to the other branch as a plain 0.
        if (run >= 2) {
            putU8(out, static_cast<uint8_t>(128 + run));
            i += run;
        } else {
            // A byte of 128 or more would be read back as a run of zeros, hence the cap.
            putU8(out, states[i] < 128 ? states[i] : 127);
            ++i;
        }
    }
    return out;
}

}  // namespace net
