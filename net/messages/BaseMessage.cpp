/*
 * Converts message parameters to and from text, decimal numbers, string lists and big-endian
 * integers, and builds on this the message object that owns them. Each read finds its parameter by
 * tag and works on a pointer and a size. Each copy first tests that the source has the parameter,
 * so an absent one stays absent in the target instead of turning into 0 or empty text. Both init
 * methods call restart and then the virtual copyFields. Since restart uses the remembered type,
 * initType or replaceMessage has to come first.
 */
#include "net/messages/BaseMessage.h"

#include <cstdio>
#include <limits>

#include "net/StringLists.h"
#include "net/messages/ByteReader.h"

namespace {

net::ParamBytes bytesOf(const MsgHeader* msg, long tag) {
    return net::paramBytes(getParamByTag(msg, tag));
}

std::string textOf(const net::ParamBytes& bytes) {
    return net::bytesToString(bytes.data, bytes.size);
}

void addBytes(MsgHeader* msg, long tag, const std::string& bytes) {
    addParam(msg, tag, bytes.data(), bytes.size());
}

// Matters where long is wider than int: 3000000000 becomes 2147483647 instead of being altered by
// the cast.
int clampToInt(long value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

namespace net::lform {

// Parsing ends at the first byte that is not a digit, so " -42abc" gives -42. The size is the only
// bound; no terminating zero is needed.
long parseDecimal(const unsigned char* data, size_t size) {
    size_t i = 0;
    while (i < size && (data[i] == ' ' || (data[i] >= '\t' && data[i] <= '\r'))) ++i;
    bool negative = false;
    // Takes one sign at most. In "--5" the second minus stops the digit loop at once and the
    // result is 0.
    if (i < size && (data[i] == '-' || data[i] == '+')) negative = data[i++] == '-';
    // Accumulated negatively, so that the most negative value fits too.
    const long lowest = std::numeric_limits<long>::min();
    long value = 0;
    for (; i < size && data[i] >= '0' && data[i] <= '9'; ++i) {
        const int digit = data[i] - '0';
        // Tests before multiplying, because signed overflow is undefined. Division truncates
        // toward zero: with a 32-bit long and value -214748364, digit 8 gives the limit -214748364
        // and still fits, while digit 9 gives -214748363 and saturates.
        if (value < (lowest + digit) / 10) {
            value = lowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The lowest value has no positive counterpart, so negating it would overflow; the maximum is
    // returned instead.
    return value == lowest ? std::numeric_limits<long>::max() : -value;
}

void Text::write(MsgHeader* msg, long tag, const char* value) {
    // The null test must precede the call, which builds a std::string from the pointer.
    if (value) addBytes(msg, tag, value);
}
void Text::write(MsgHeader* msg, long tag, const std::string& value) {
    addBytes(msg, tag, value);
}
Text::Value Text::read(const MsgHeader* msg, long tag) {
    return textOf(bytesOf(msg, tag));
}
void Text::copy(const MsgHeader* from, MsgHeader* to, long tag) {
    const ParamBytes bytes = bytesOf(from, tag);
    if (bytes.present) addBytes(to, tag, textOf(bytes));
}

void Number::write(MsgHeader* msg, long tag, int value) {
    // The longest result, "-2147483648", takes 11 characters and a terminator. The length from
    // snprintf leaves the terminator out of the parameter.
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%d", value);
    addParam(msg, tag, text, static_cast<size_t>(length));
}
Number::Value Number::read(const MsgHeader* msg, long tag) {
    const ParamBytes bytes = bytesOf(msg, tag);
    return clampToInt(parseDecimal(bytes.data, bytes.size));
}
void Number::copy(const MsgHeader* from, MsgHeader* to, long tag) {
    // Rewrites the number instead of copying its bytes: "007x" arrives as "7", and a present but
    // empty parameter as "0".
    if (bytesOf(from, tag).present) write(to, tag, read(from, tag));
}

void StringList::write(MsgHeader* msg, long tag, Arg value) {
    addParam(msg, tag, value);
}
StringList::Value StringList::read(const MsgHeader* msg, long tag) {
    const ParamBytes bytes = bytesOf(msg, tag);
    return decodeStringList(bytes.data, bytes.size);
}
void StringList::copy(const MsgHeader* from, MsgHeader* to, long tag) {
    if (bytesOf(from, tag).present) addBytes(to, tag, encodeStringList(read(from, tag), kNoListLimit));
}

void ListOfLists::write(MsgHeader* msg, long tag, Arg value) {
    addParam(msg, tag, value);
}
ListOfLists::Value ListOfLists::read(const MsgHeader* msg, long tag) {
    const ParamBytes bytes = bytesOf(msg, tag);
    return decodeListOfLists(bytes.data, bytes.size);
}
void ListOfLists::copy(const MsgHeader* from, MsgHeader* to, long tag) {
    if (bytesOf(from, tag).present) addBytes(to, tag, encodeListOfLists(read(from, tag), kNoListLimit));
}

void U16::write(MsgHeader* msg, long tag, uint16_t value) {
    std::string bytes;
    putU16(bytes, value);
    addBytes(msg, tag, bytes);
}
U16::Value U16::read(const MsgHeader* msg, long tag) {
    const ParamBytes bytes = bytesOf(msg, tag);
    uint16_t value = 0;
    // On fewer than two bytes the reader leaves value alone, so the result is 0. Bytes 01 02 give
    // 258.
    ByteReader(bytes.data, bytes.size).u16(value);
    return value;
}
void U16::copy(const MsgHeader* from, MsgHeader* to, long tag) {
    // Tests the size, not mere presence: a one-byte parameter reads as 0 and would otherwise be
    // copied as a genuine zero. Bytes after the second are dropped.
    if (bytesOf(from, tag).size >= 2) write(to, tag, read(from, tag));
}

void Byte::write(MsgHeader* msg, long tag, uint8_t value) {
    addParam(msg, tag, &value, 1);
}
Byte::Value Byte::read(const MsgHeader* msg, long tag) {
    const ParamBytes bytes = bytesOf(msg, tag);
    return bytes.size >= 1 ? bytes.data[0] : 0;
}
void Byte::copy(const MsgHeader* from, MsgHeader* to, long tag) {
    if (bytesOf(from, tag).size >= 1) write(to, tag, read(from, tag));
}

}  // namespace net::lform

// Pointers obtained earlier from getMsg are invalid after this. The new type is remembered, so a
// later restart keeps it.
void BaseMessage::replaceMessage(long type) {
    msg_.reset(makeMessage(type));
    type_ = type;
}

void BaseMessage::initType(long type) {
    type_ = type;
    // Constructors run base first, so a derived class finds the message already made and only
    // changes its type; the most derived type wins.
    if (msg_) {
        msg_->msgType = type;
    } else {
        msg_.reset(makeMessage(type));
    }
}

void BaseMessage::restart() {
    msg_.reset(makeMessage(type_));
}

std::string BaseMessage::getStringMsgByTag(const MsgHeader* msg, long tag) {
    return textOf(bytesOf(msg, tag));
}

int BaseMessage::getIntMsgByTag(const MsgHeader* msg, long tag) {
    return clampToInt(getLongMsgByTag(msg, tag));
}

long BaseMessage::getLongMsgByTag(const MsgHeader* msg, long tag) {
    const net::ParamBytes bytes = bytesOf(msg, tag);
    return net::lform::parseDecimal(bytes.data, bytes.size);
}

std::string BaseMessage::getStringMsg(const MsgHeader* msg, int index) {
    return textOf(net::paramBytes(getParam(msg, index)));
}

int BaseMessage::getIntMsg(const MsgHeader* msg, int index) {
    return clampToInt(getLongMsg(msg, index));
}

long BaseMessage::getLongMsg(const MsgHeader* msg, int index) {
    const net::ParamBytes bytes = net::paramBytes(getParam(msg, index));
    return net::lform::parseDecimal(bytes.data, bytes.size);
}

std::vector<std::string> BaseMessage::getVectorMsgByTag(const MsgHeader* msg, long tag) {
    return net::lform::StringList::read(msg, tag);
}

std::vector<std::vector<std::string>> BaseMessage::getVectorInVectorMsgByTag(const MsgHeader* msg, long tag) {
    return net::lform::ListOfLists::read(msg, tag);
}

// The result tells an absent parameter from an empty one: the former leaves out unchanged, the
// latter clears it and returns true.
bool BaseMessage::getDataByTag(long tag, std::string& out) const {
    const net::ParamBytes bytes = bytesOf(msg_.get(), tag);
    if (!bytes.present) return false;
    out = textOf(bytes);
    return true;
}

void BaseMessage::addUInt32(long tag, uint32_t value) {
    std::string bytes;
    net::putU32(bytes, value);
    addBytes(msg_.get(), tag, bytes);
}

void BaseMessage::addUInt16(long tag, uint16_t value) {
    net::lform::U16::write(msg_.get(), tag, value);
}

void BaseMessage::addUint8(long tag, uint8_t value) {
    net::lform::Byte::write(msg_.get(), tag, value);
}

// False means absent or shorter than four bytes; out then keeps its value.
bool BaseMessage::getUInt32(long tag, uint32_t& out) const {
    const net::ParamBytes bytes = bytesOf(msg_.get(), tag);
    return bytes.present && net::ByteReader(bytes.data, bytes.size).u32(out);
}

bool BaseMessage::getUInt16(long tag, uint16_t& out) const {
    const net::ParamBytes bytes = bytesOf(msg_.get(), tag);
    return bytes.present && net::ByteReader(bytes.data, bytes.size).u16(out);
}

bool BaseMessage::getUInt8(long tag, uint8_t& out) const {
    const net::ParamBytes bytes = bytesOf(msg_.get(), tag);
    return bytes.present && net::ByteReader(bytes.data, bytes.size).u8(out);
}

void BaseMessageRequest::init(const MsgExt* msg) {
    // Discards earlier fields, so repeated calls do not accumulate. The argument must not be this
    // object's own message, which is destroyed here before the copy.
    restart();
    copyFields(msg);
}

void BaseMessageRequest::copyFields(const MsgHeader* from) {
    net::lform::Text::copy(from, getMsg(), 416);
    net::lform::Text::copy(from, getMsg(), 256);
}

void BaseMessageResponse::init(const MsgExt* msg) {
    restart();
    copyFields(msg);
}

void BaseMessageResponse::copyFields(const MsgHeader* from) {
    // Tag 416 is a number here but text in a request, so an id such as "abc" is copied as "0".
    net::lform::Number::copy(from, getMsg(), 416);
    net::lform::Number::copy(from, getMsg(), 417);
    net::lform::Text::copy(from, getMsg(), 418);
}
