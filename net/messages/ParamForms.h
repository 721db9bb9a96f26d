// The value encodings ("forms"): how one parameter's bytes hold
// a value. Each form has a Value type, the Arg type its setter takes, an
// encoder and a decoder; the decoder returns false (absent) when the
// payload is shorter than the form. The message catalogue names one form
// per field, and MpMessage's field accessors do the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/messages/ByteReader.h"
#include "net/messages/Records.h"

namespace net::form {

struct Byte {
    using Value = uint8_t;
    using Arg = uint8_t;
    static std::string encode(Arg v) { return std::string(1, static_cast<char>(v)); }
    static bool decode(const unsigned char* p, size_t n, Value& out) { return ByteReader(p, n).u8(out); }
};

// The value, then a filler byte written as 0 and ignored (shop requests).
struct ByteInTwo {
    using Value = uint8_t;
    using Arg = uint8_t;
    static std::string encode(Arg v) { return std::string{static_cast<char>(v), '\0'}; }
    static bool decode(const unsigned char* p, size_t n, Value& out) {
        if (n < 2) return false;
        out = p[0];
        return true;
    }
};

struct U16 {
    using Value = uint16_t;
    using Arg = uint16_t;
    static std::string encode(Arg v) {
        std::string out;
        putU16(out, v);
        return out;
    }
    static bool decode(const unsigned char* p, size_t n, Value& out) { return ByteReader(p, n).u16(out); }
};

struct U32 {
    using Value = uint32_t;
    using Arg = uint32_t;
    static std::string encode(Arg v) {
        std::string out;
        putU32(out, v);
        return out;
    }
    static bool decode(const unsigned char* p, size_t n, Value& out) { return ByteReader(p, n).u32(out); }
};

// Tags 368 and 369: the reader of this family takes four bytes, the writer
// of the same message elsewhere writes two; both widths are read. Written
// as four bytes, which holds every value of the signed 32-bit field.
struct InfoNumber {
    using Value = int32_t;
    using Arg = int32_t;
    static std::string encode(Arg v) { return U32::encode(static_cast<uint32_t>(v)); }
    static bool decode(const unsigned char* p, size_t n, Value& out) {
        ByteReader in(p, n);
        if (n >= 4) {
            uint32_t v = 0;
            in.u32(v);
            out = static_cast<int32_t>(v);
            return true;
        }
        uint16_t v = 0;
        if (!in.u16(v)) return false;
        out = v;
        return true;
    }
};

struct Text {
    using Value = std::string;
    using Arg = const std::string&;
    static std::string encode(Arg v) { return v; }
    static bool decode(const unsigned char* p, size_t n, Value& out) {
        out = bytesToString(p, n);
        return true;
    }
};

// A list of byte values (fish identifiers, server events).
struct Bytes {
    using Value = std::vector<uint8_t>;
    using Arg = const std::vector<uint8_t>&;
    static std::string encode(Arg v) { return std::string(v.begin(), v.end()); }
    static bool decode(const unsigned char* p, size_t n, Value& out) {
        out.assign(p, p + (p ? n : 0));
        return true;
    }
};

// Consecutive big-endian values; a value cut short ends the list.
template <class Number, class Scalar>
struct NumberList {
    using Value = std::vector<Number>;
    using Arg = const std::vector<Number>&;
    static std::string encode(Arg v) {
        std::string out;
        for (Number x : v) out += Scalar::encode(x);
        return out;
    }
    static bool decode(const unsigned char* p, size_t n, Value& out) {
        out.clear();
        for (size_t at = 0; at + sizeof(Number) <= n; at += sizeof(Number)) {
            Number x = 0;
            Scalar::decode(p + at, sizeof(Number), x);
            out.push_back(x);
        }
        return true;
    }
};
using U16List = NumberList<uint16_t, U16>;
using U32List = NumberList<uint32_t, U32>;

// One packed record.
template <class Record>
struct One {
    using Value = Record;
    using Arg = const Record&;
    static std::string encode(Arg v) {
        std::string out;
        writeRecord(out, v);
        return out;
    }
    static bool decode(const unsigned char* p, size_t n, Value& out) {
        ByteReader in(p, n);
        return readRecord(in, out);
    }
};
using Point = One<MpPoint_s>;

// Packed records back to back.
template <class Record>
struct List {
    using Value = std::vector<Record>;
    using Arg = const std::vector<Record>&;
    static std::string encode(Arg v) { return writeRecordList(v); }
    static bool decode(const unsigned char* p, size_t n, Value& out) {
        out = readRecordList<Record>(p, n);
        return true;
    }
};
using ReadyPlayerList = List<ReadyPlayer_s>;
using ClientPlayerInfoList = List<ClientPlayerInfo_s>;
using ClientItemInfoList = List<ClientItemInfo_s>;
using ClientTableInfoList = List<ClientTableInfo_s>;
using ClientFishInfoList = List<ClientFishInfo_s>;
using TopInfoList = List<TopInfo_s>;
using GamePlayerResultList = List<GamePlayerResult_s>;
using RechargeInfoList = List<RechargeInfo_s>;
using RechargeVISAInfoList = List<RechargeVISAInfo_s>;

// The seat-swap forms of tag 257.
struct PlayerPosition {
    using Value = PlayerPosition_s;
    using Arg = const PlayerPosition_s&;
    static std::string encode(Arg v) { return One<PlayerPosition_s>::encode(v); }
    static bool decode(const unsigned char* p, size_t n, Value& out) { return readPlayerPosition(p, n, out); }
};
struct PlayerPositionList {
    using Value = std::vector<PlayerPosition_s>;
    using Arg = const std::vector<PlayerPosition_s>&;
    static std::string encode(Arg v) { return writeRecordList(v); }
    static bool decode(const unsigned char* p, size_t n, Value& out) { return readPlayerPositionList(p, n, out); }
};

// The waiting-player list: TopInfo_s records read only while more than 16
// bytes remain from a record's start.
struct WaitingPlayerList {
    using Value = std::vector<TopInfo_s>;
    using Arg = const std::vector<TopInfo_s>&;
    static std::string encode(Arg v) { return writeRecordList(v); }
    static bool decode(const unsigned char* p, size_t n, Value& out) {
        out = readWaitingPlayers(p, n);
        return true;
    }
};

struct RoomStates {
    using Value = std::vector<uint8_t>;
    using Arg = const std::vector<uint8_t>&;
    static std::string encode(Arg v) { return writeRoomStates(v); }
    static bool decode(const unsigned char* p, size_t n, Value& out) {
        out = readRoomStates(p, n);
        return true;
    }
};

}  // namespace net::form
