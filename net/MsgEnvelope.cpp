#include "net/MsgEnvelope.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "net/BerScan.h"
#include "net/StringLists.h"

MsgHeader* makeMessage(long type) {
    auto* msg = static_cast<MsgHeader*>(calloc(1, sizeof(MsgHeader)));
    if (msg) msg->msgType = type;
    return msg;
}

MsgParam* makeParam(long tag, const void* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
    auto* param = static_cast<MsgParam*>(calloc(1, sizeof(MsgParam)));
    if (!param) return nullptr;
    param->paramTag = tag;
    param->paramData = static_cast<OCTET_STRING_t*>(calloc(1, sizeof(OCTET_STRING_t)));
    if (!param->paramData) {
        free(param);
        return nullptr;
    }
    if (size > 0) {
        // One spare zero byte, as the runtime's own decoder leaves after octet strings.
        param->paramData->buf = static_cast<uint8_t*>(malloc(size + 1));
        if (!param->paramData->buf) {
            ASN_STRUCT_FREE(asn_DEF_MsgParam, param);
            return nullptr;
        }
        memcpy(param->paramData->buf, data, size);
        param->paramData->buf[size] = 0;
        param->paramData->size = static_cast<int>(size);
    }
    return param;
}

MsgHeader* addParam(MsgHeader* msg, MsgParam* param) {
    if (!msg || !param) {
        if (param) ASN_STRUCT_FREE(asn_DEF_MsgParam, param);
        return msg;
    }
    // One slot more per append; messages carry a handful of
    // parameters, so the reallocations cost nothing worth a growth policy.
    auto& list = msg->msgData.list;
    auto** grown = static_cast<MsgParam**>(realloc(list.array, sizeof(MsgParam*) * (list.count + 1)));
    if (!grown) {
        ASN_STRUCT_FREE(asn_DEF_MsgParam, param);
        return msg;
    }
    list.array = grown;
    list.array[list.count++] = param;
    list.size = list.count;
    return msg;
}

MsgHeader* addParam(MsgHeader* msg, long tag, const void* data, size_t size) {
    if (!msg || !data) return msg;
    return addParam(msg, makeParam(tag, data, size));
}

MsgHeader* addParam(MsgHeader* msg, long tag, const std::vector<std::string>& strings) {
    const std::string bytes = net::encodeStringList(strings, net::kListScratchSize);
    return addParam(msg, tag, bytes.data(), bytes.size());
}

MsgHeader* addParam(MsgHeader* msg, long tag, const std::vector<std::vector<std::string>>& lists) {
    const std::string bytes = net::encodeListOfLists(lists, net::kListScratchSize);
    return addParam(msg, tag, bytes.data(), bytes.size());
}

int getCountParam(const MsgHeader* msg) {
    return msg ? msg->msgData.list.count : 0;
}

MsgParam* getParam(const MsgHeader* msg, int index) {
    if (!msg || index < 0 || index >= msg->msgData.list.count) return nullptr;
    return msg->msgData.list.array[index];
}

MsgParam* getParamByTag(const MsgHeader* msg, long tag) {
    if (!msg) return nullptr;
    for (int i = 0; i < msg->msgData.list.count; ++i) {
        MsgParam* param = msg->msgData.list.array[i];
        if (param && param->paramTag == tag) return param;
    }
    return nullptr;
}

namespace {

// Type and tag numbers are signed 32-bit on the wire; the runtime holds them
// in a long, so a wider value would pass as a type or tag nobody sent.
bool fitsInt32(const MsgHeader* msg) {
    const auto fits = [](long value) {
        return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    };
    if (!fits(msg->msgType)) return false;
    for (int i = 0; i < msg->msgData.list.count; ++i) {
        const MsgParam* param = msg->msgData.list.array[i];
        if (param && !fits(param->paramTag)) return false;
    }
    return true;
}

}  // namespace

MsgHeader* getMessage(const void* buffer, size_t length, asn_dec_rval_t* result) {
    asn_dec_rval_t local;
    asn_dec_rval_t& rval = result ? *result : local;
    rval.code = RC_FAIL;
    rval.consumed = 0;
    if (!buffer) return nullptr;

    // Every header is walked before the decoder runs: a header of a form we
    // refuse (a length the runtime would shift past its sign bit among them)
    // fails here, and so does nesting deeper than the limit, which asn1c
    // would follow on a heap stack of its own without bound.
    const net::BerShape shape = net::berShape(static_cast<const uint8_t*>(buffer), length, net::kMaxBerNesting);
    if (shape.invalid || shape.depth > net::kMaxBerNesting) return nullptr;

    // The runtime's stack-usage check compares stack addresses, which means
    // nothing under sanitizers that move frames; the schema bounds recursion
    // to four levels and the walk above bounds the rest, so it is switched off.
    asn_codec_ctx_t codec{};
    codec.max_stack_size = 0;
    MsgHeader* msg = nullptr;
    rval = ber_decode(&codec, &asn_DEF_MsgHeader, reinterpret_cast<void**>(&msg), buffer, length);
    if (rval.code == RC_OK && !fitsInt32(msg)) {
        // Well framed, so the stream goes on behind it: the whole message is skipped.
        rval.code = RC_FAIL;
    }
    if (rval.code != RC_OK) {
        ASN_STRUCT_FREE(asn_DEF_MsgHeader, msg);
        return nullptr;
    }
    return msg;
}

void FreeMsg(MsgHeader* msg) {
    if (msg) ASN_STRUCT_FREE(asn_DEF_MsgHeader, msg);
}

namespace net {

long encodeDer(const MsgHeader* msg, void* out, size_t capacity) {
    if (!msg || !out) return -1;
    const asn_enc_rval_t rval = der_encode_to_buffer(&asn_DEF_MsgHeader, const_cast<MsgHeader*>(msg), out, capacity);
    if (rval.encoded < 0 || static_cast<size_t>(rval.encoded) > capacity) return -1;
    return static_cast<long>(rval.encoded);
}

ParamBytes paramBytes(const MsgParam* param) {
    ParamBytes out;
    if (!param || !param->paramData) return out;
    out.present = true;
    if (param->paramData->buf && param->paramData->size > 0) {
        out.data = param->paramData->buf;
        out.size = static_cast<size_t>(param->paramData->size);
    }
    return out;
}

}  // namespace net
