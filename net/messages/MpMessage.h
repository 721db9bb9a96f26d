// The binary-parameter message family's base classes. A message
// object owns one MsgHeader; its typed setters append one parameter each
// and its getters read the first parameter of their tag through the field's
// form (net/messages/ParamForms.h). Every concrete message class is one row
// of net/messages/MpCatalogue.def, declared in net/messages/MpMessages.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/MsgEnvelope.h"
#include "net/messages/ParamForms.h"

// One field of a message class: set<Name>, get<Name>() (0 or empty when
// absent) and get<Name>(out) (presence; out unchanged when absent).
#define NET_MP_ACCESSORS(Name, Tag, Form)                 \
    void set##Name(::net::form::Form::Arg value) {        \
        setField<::net::form::Form>(Tag, value);          \
    }                                                     \
    ::net::form::Form::Value get##Name() const {          \
        return getField<::net::form::Form>(Tag);          \
    }                                                     \
    bool get##Name(::net::form::Form::Value& out) const { \
        return getField<::net::form::Form>(Tag, out);     \
    }

class MpMessage {
public:
    virtual ~MpMessage() = default;
    MpMessage(MpMessage&&) = default;
    MpMessage& operator=(MpMessage&&) = default;

    // The owned message, for sending; the object keeps ownership.
    MsgHeader* getMsg() const { return msg_.get(); }
    // Hands the message over (the object is empty afterwards).
    net::MsgPtr releaseMsg() { return std::move(msg_); }
    long getMsgType() const { return msg_ ? msg_->msgType : -1; }

    // Appends one parameter; nothing when bytes is null.
    void addComponent(long tag, const void* bytes, size_t length);
    // Copies the first parameter with the tag (binary-safe); false and out
    // unchanged when the message or the parameter is missing.
    bool getDataByTag(long tag, std::string& out) const;
    bool getUInt8(long tag, uint8_t& out) const;
    bool getUInt16(long tag, uint16_t& out) const;
    bool getUInt32(long tag, uint32_t& out) const;

protected:
    // No message yet: the most derived constructor makes one (initType).
    MpMessage() = default;
    // A fresh message of the received one's type holding a copy of every
    // parameter that has data, in order; the received message stays the caller's.
    explicit MpMessage(const MsgHeader* received);

    // Creates the message with this type, or retypes the one a base made.
    void initType(long type);

    template <class Form>
    void setField(long tag, typename Form::Arg value) {
        const std::string bytes = Form::encode(value);
        addComponent(tag, bytes.data(), bytes.size());
    }
    template <class Form>
    bool getField(long tag, typename Form::Value& out) const {
        const net::ParamBytes bytes = net::paramBytes(getParamByTag(msg_.get(), tag));
        if (!bytes.present) return false;
        typename Form::Value value{};
        if (!Form::decode(bytes.data, bytes.size, value)) return false;
        out = std::move(value);
        return true;
    }
    template <class Form>
    typename Form::Value getField(long tag) const {
        typename Form::Value value{};
        getField<Form>(tag, value);
        return value;
    }

private:
    net::MsgPtr msg_;
};

// A message the client sends: adds the session token (tag 256).
class MpMessageRequest : public MpMessage {
public:
    // A request of any type with no parameters, for the messages without a
    // class of their own; parameters go in with addComponent.
    explicit MpMessageRequest(long type) { initType(type); }
    explicit MpMessageRequest(const MsgHeader* received) : MpMessage(received) {}

    NET_MP_ACCESSORS(TokenId, 256, Text)

protected:
    MpMessageRequest() = default;
};

// A reply: adds the error code (tag 417; 0 or absent = success) and text (418).
class MpMessageResponse : public MpMessage {
public:
    explicit MpMessageResponse(long type) { initType(type); }
    explicit MpMessageResponse(const MsgHeader* received) : MpMessage(received) {}

    void setErrorCode(uint32_t code) { setField<net::form::U32>(417, code); }
    uint32_t getErrorCode() const { return getField<net::form::U32>(417); }
    void setErrorDescription(const std::string& text) { setField<net::form::Text>(418, text); }
    // The spelling is the system's own.
    std::string getErrorDesciption() const { return getField<net::form::Text>(418); }

protected:
    MpMessageResponse() = default;
};
