// getMessage on arbitrary bytes. A decoded message must re-encode as DER
// and decode again to the same DER bytes, and every typed reader of both
// families (each row of both catalogues) must read it without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/MsgEnvelope.h"
#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"

namespace {

// Includes each catalogue with macros that turn its rows into code: every message row becomes a
// block that builds the typed reader over msg and calls the getters of its fields. The readers run
// whatever type msg really has, so they also meet messages that do not fit them.
void readEveryRow(const MsgHeader* msg) {
#define NET_MP_DECL(...)
#define NET_MP_FIELD(Name, Tag, Form) (void)typed.get##Name();
// FIELDS expands to getter calls on a local that must be named typed.
#define NET_MP_MESSAGE(Class, Base, Type, FIELDS) \
    {                                             \
        const Class typed(msg);                   \
        FIELDS                                    \
    }
#include "net/messages/MpCatalogue.def"
#undef NET_MP_MESSAGE
#undef NET_MP_FIELD
#undef NET_MP_DECL
    (void)MpGetInfoPlayerGameResponse(msg).getPlayerInfo();

#define NET_LEGACY_DECL(...)
#define NET_LEGACY_FIELD(Name, Tag, Form) (void)typed.get##Name();
// Base rows produce nothing here. Only request and response rows create a reader.
#define NET_LEGACY_BASE(Class, Base, FIELDS)
#define NET_LEGACY_ROW(Class, FIELDS) \
    {                                 \
        Class typed;                  \
        typed.init(msg);              \
        FIELDS                        \
    }
#define NET_LEGACY_REQUEST(Class, Base, Type, FIELDS) NET_LEGACY_ROW(Class, FIELDS)
#define NET_LEGACY_RESPONSE(Class, Base, Type, FIELDS) NET_LEGACY_ROW(Class, FIELDS)
#include "net/messages/LegacyCatalogue.def"
#undef NET_LEGACY_RESPONSE
#undef NET_LEGACY_REQUEST
#undef NET_LEGACY_ROW
#undef NET_LEGACY_BASE
#undef NET_LEGACY_FIELD
#undef NET_LEGACY_DECL

    // The untyped readers are tried on every parameter, by index and by the tag found there.
    for (int i = 0; i < getCountParam(msg); ++i) {
        (void)BaseMessage::getStringMsg(msg, i);
        (void)BaseMessage::getLongMsg(msg, i);
        const long tag = getParam(msg, i)->paramTag;
        (void)BaseMessage::getVectorMsgByTag(msg, tag);
        (void)BaseMessage::getVectorInVectorMsgByTag(msg, tag);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    asn_dec_rval_t rval;
    net::MsgPtr msg(getMessage(data, size, &rval));
    if (!msg) return 0;
    // Decoding may leave trailing bytes unread, but must not claim more than it was given.
    if (rval.code != RC_OK || rval.consumed > size) abort();

    std::vector<uint8_t> first(1 << 17);
    // Room for 131072 bytes. A negative length counts as a failed encoding and aborts.
    const long length = net::encodeDer(msg.get(), first.data(), first.size());
    if (length < 0) abort();
    net::MsgPtr again(getMessage(first.data(), static_cast<size_t>(length), &rval));
    // Unlike the fuzz input, the encoder's own output must be consumed to its last byte.
    if (!again || rval.consumed != static_cast<size_t>(length)) abort();
    std::vector<uint8_t> second(first.size());
    if (net::encodeDer(again.get(), second.data(), second.size()) != length) abort();
    // Lengths already match, so comparing the first length bytes settles equality.
    if (!std::equal(first.begin(), first.begin() + length, second.begin())) abort();

    readEveryRow(msg.get());
    return 0;
}
