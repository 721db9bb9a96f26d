// The text-parameter ("legacy") message family: numbers travel
// as decimal text, lists as length-prefixed strings. BaseMessage owns one
// MsgHeader and offers the readers of received messages; BaseMessageRequest
// and BaseMessageResponse add the common fields and init(MsgExt), which
// fills an object from a received message. The concrete classes are the
// rows of net/messages/LegacyCatalogue.def (net/messages/LegacyMessages.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/MsgEnvelope.h"

// A received message handed to init.
using MsgExt = MsgHeader;

namespace net::lform {

// The value forms of the text family; each writes into and reads from a message.
// A read of an absent parameter yields empty text, 0 or an empty list.
struct Text {
    using Value = std::string;
    using Arg = const char*;  // null adds no parameter
    static void write(MsgHeader* msg, long tag, const char* value);
    static void write(MsgHeader* msg, long tag, const std::string& value);
    static Value read(const MsgHeader* msg, long tag);
    static void copy(const MsgHeader* from, MsgHeader* to, long tag);
};

// printf "%d" on writing; the leading digits (with a sign) on reading.
struct Number {
    using Value = int;
    using Arg = int;
    static void write(MsgHeader* msg, long tag, int value);
    static Value read(const MsgHeader* msg, long tag);
    static void copy(const MsgHeader* from, MsgHeader* to, long tag);
};

struct StringList {
    using Value = std::vector<std::string>;
    using Arg = const std::vector<std::string>&;
    static void write(MsgHeader* msg, long tag, Arg value);
    static Value read(const MsgHeader* msg, long tag);
    // Decoded and encoded again with no stop rule: every entry is kept.
    static void copy(const MsgHeader* from, MsgHeader* to, long tag);
};

struct ListOfLists {
    using Value = std::vector<std::vector<std::string>>;
    using Arg = const std::vector<std::vector<std::string>>&;
    static void write(MsgHeader* msg, long tag, Arg value);
    static Value read(const MsgHeader* msg, long tag);
    static void copy(const MsgHeader* from, MsgHeader* to, long tag);
};

// The binary fields of the login reply (big-endian, as in the binary family).
struct U16 {
    using Value = uint16_t;
    using Arg = uint16_t;
    static void write(MsgHeader* msg, long tag, uint16_t value);
    static Value read(const MsgHeader* msg, long tag);
    static void copy(const MsgHeader* from, MsgHeader* to, long tag);
};

struct Byte {
    using Value = uint8_t;
    using Arg = uint8_t;
    static void write(MsgHeader* msg, long tag, uint8_t value);
    static Value read(const MsgHeader* msg, long tag);
    static void copy(const MsgHeader* from, MsgHeader* to, long tag);
};

// Decimal text to a number: optional spaces and sign, then digits; 0 when
// there are none; saturates instead of overflowing.
long parseDecimal(const unsigned char* data, size_t size);

}  // namespace net::lform

// One field of a legacy message class: set<Name>(value), get<Name>().
#define NET_LEGACY_ACCESSORS(Name, Tag, Form)            \
    void set##Name(::net::lform::Form::Arg value) {      \
        ::net::lform::Form::write(getMsg(), Tag, value); \
    }                                                    \
    ::net::lform::Form::Value get##Name() const {        \
        return ::net::lform::Form::read(getMsg(), Tag);  \
    }

class BaseMessage {
public:
    virtual ~BaseMessage() = default;
    BaseMessage(BaseMessage&&) = default;
    BaseMessage& operator=(BaseMessage&&) = default;

    MsgHeader* getMsg() const { return msg_.get(); }
    net::MsgPtr releaseMsg() { return std::move(msg_); }
    long getMsgType() const { return msg_ ? msg_->msgType : -1; }
    // Drops the message and starts a fresh, empty one of that type (the
    // guest login sends a LoginMessageRequest whose message is of type 24).
    void replaceMessage(long type);

    // Readers of a (received) message, by tag or by position.
    static std::string getStringMsgByTag(const MsgHeader* msg, long tag);
    static int getIntMsgByTag(const MsgHeader* msg, long tag);
    static long getLongMsgByTag(const MsgHeader* msg, long tag);
    static std::string getStringMsg(const MsgHeader* msg, int index);
    static int getIntMsg(const MsgHeader* msg, int index);
    static long getLongMsg(const MsgHeader* msg, int index);
    static std::vector<std::string> getVectorMsgByTag(const MsgHeader* msg, long tag);
    static std::vector<std::vector<std::string>> getVectorInVectorMsgByTag(const MsgHeader* msg, long tag);

    // Raw bytes and the binary accessors, on this object's message.
    bool getDataByTag(long tag, std::string& out) const;
    void addUInt32(long tag, uint32_t value);
    void addUInt16(long tag, uint16_t value);
    void addUint8(long tag, uint8_t value);
    bool getUInt32(long tag, uint32_t& out) const;
    bool getUInt16(long tag, uint16_t& out) const;
    bool getUInt8(long tag, uint8_t& out) const;

protected:
    BaseMessage() = default;
    // Creates the message with this type, or retypes the one a base made;
    // remembered as the type init(MsgExt) starts afresh with.
    void initType(long type);
    void restart();

    // Copies this class's fields from a received message (generated per row).
    virtual void copyFields(const MsgHeader* from) { (void)from; }

private:
    net::MsgPtr msg_;
    long type_ = 0;
};

class BaseMessageRequest : public BaseMessage {
public:
    NET_LEGACY_ACCESSORS(RequestId, 416, Text)
    NET_LEGACY_ACCESSORS(TokenId, 256, Text)

    // Fills this object from a received message: a fresh message of the
    // class's type with the class's fields copied by tag.
    virtual void init(const MsgExt* msg);

protected:
    BaseMessageRequest() = default;
    void copyFields(const MsgHeader* from) override;
};

class BaseMessageResponse : public BaseMessage {
public:
    NET_LEGACY_ACCESSORS(RequestId, 416, Number)
    NET_LEGACY_ACCESSORS(ErrorCode, 417, Number)  // 0 when absent or empty: success
    NET_LEGACY_ACCESSORS(ErrorInfo, 418, Text)

    virtual void init(const MsgExt* msg);

protected:
    BaseMessageResponse() = default;
    void copyFields(const MsgHeader* from) override;
};
