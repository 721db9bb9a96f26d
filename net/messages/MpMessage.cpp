/*
 * Builds an owned message, either fresh from a type or as a parameter-by-parameter copy of a
 * received one, and reads values back by tag. The integer getters rely on getField, which assigns
 * out only after decoding succeeds.
 */
#include "net/messages/MpMessage.h"

#include "net/messages/ByteReader.h"

MpMessage::MpMessage(const MsgHeader* received) {
    // Leaves the object without a message, so getMsgType returns -1.
    if (!received) return;
    msg_.reset(makeMessage(received->msgType));
    for (int i = 0; i < getCountParam(received); ++i) {
        const MsgParam* param = getParam(received, i);
        const net::ParamBytes bytes = net::paramBytes(param);
        // A parameter without data never reaches the getters.
        if (!bytes.present) continue;
        // A present parameter may have a null data pointer; the empty literal gives addParam a
        // valid address to go with the size.
        addParam(msg_.get(), param->paramTag, bytes.data ? static_cast<const void*>(bytes.data) : "", bytes.size);
    }
}

void MpMessage::initType(long type) {
    if (msg_) {
        msg_->msgType = type;
    } else {
        msg_.reset(makeMessage(type));
    }
}

void MpMessage::addComponent(long tag, const void* bytes, size_t length) {
    addParam(msg_.get(), tag, bytes, length);
}

bool MpMessage::getDataByTag(long tag, std::string& out) const {
    const net::ParamBytes bytes = net::paramBytes(getParamByTag(msg_.get(), tag));
    if (!bytes.present) return false;
    out = net::bytesToString(bytes.data, bytes.size);
    return true;
}

bool MpMessage::getUInt8(long tag, uint8_t& out) const {
    return getField<net::form::Byte>(tag, out);
}
bool MpMessage::getUInt16(long tag, uint16_t& out) const {
    return getField<net::form::U16>(tag, out);
}
bool MpMessage::getUInt32(long tag, uint32_t& out) const {
    return getField<net::form::U32>(tag, out);
}
