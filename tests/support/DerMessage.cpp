/*
 * Writes and reads messages as nested tag, length and content elements. A message is a sequence
 * (30) holding the type as an integer (02) and a list (30) of parameters, each a sequence of an
 * integer tag and an octet string (04). Writing goes from the innermost element outwards, because
 * a length precedes its content; reading walks inwards with one bounds-checked helper.
 */
#include "tests/support/DerMessage.h"

#include "tests/support/ScriptedServer.h"

namespace testsupport {

namespace {

// Uses the shortest form: 5 gives 05, 200 gives 81 C8 and 300 gives 82 01 2C. Two length bytes are
// the most it writes, so content must not exceed 65535 bytes.
void putLength(Bytes& out, std::size_t n) {
    if (n < 0x80) {
        out.push_back(static_cast<std::uint8_t>(n));
    } else if (n <= 0xFF) {
        out.push_back(0x81);
        out.push_back(static_cast<std::uint8_t>(n));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(n));
    }
}

void putElement(Bytes& out, std::uint8_t tag, const Bytes& content) {
    out.push_back(tag);
    putLength(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
}

Bytes integer(long v) {
    // Minimal two's complement, big-endian: drop a leading byte while the next
    // one's top bit still tells the sign.
    Bytes b;
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    // 257 shrinks from 00 00 01 01 to 01 01, but 200 keeps a zero as 00 C8, since C8 alone would
    // read as negative. The size check leaves one byte for 0.
    while (b.size() > 1 && ((b[0] == 0x00 && (b[1] & 0x80) == 0) || (b[0] == 0xFF && (b[1] & 0x80) != 0))) {
        b.erase(b.begin());
    }
    return b;
}

// Reads one element's tag, header length and content length at `at`.
bool readElement(const Bytes& m, std::size_t at, std::uint8_t& tag, std::size_t& header, std::size_t& length) {
    if (at + 2 > m.size()) return false;
    tag = m[at];
    const std::uint8_t first = m[at + 1];
    if (first < 0x80) {
        header = 2;
        length = first;
    } else {
        // The low seven bits count the length bytes that follow. Zero would be the indefinite
        // form, which DER forbids; more than three are refused.
        const std::size_t n = first & 0x7F;
        if (n == 0 || n > 3 || at + 2 + n > m.size()) return false;
        header = 2 + n;
        length = 0;
        for (std::size_t i = 0; i < n; ++i) length = (length << 8) | m[at + 2 + i];
    }
    // Success means the whole content lies inside the message, so callers index it without further
    // checks.
    return at + header + length <= m.size();
}

}  // namespace

// Type 2 with the one parameter 257 = "a" gives 30 0E 02 01 02 30 09 30 07 02 02 01 01 04 01 61.
Bytes derMessage(int type, const std::vector<DerParam>& params) {
    Bytes list;
    for (const DerParam& p : params) {
        Bytes param;
        putElement(param, 0x02, integer(p.tag));
        putElement(param, 0x04, Bytes(p.bytes.begin(), p.bytes.end()));
        putElement(list, 0x30, param);
    }
    Bytes body;
    putElement(body, 0x02, integer(type));
    putElement(body, 0x30, list);
    Bytes out;
    putElement(out, 0x30, body);
    return out;
}

// The type is checked for its place but not returned. A malformed parameter discards those read
// before it, and a message without parameters also gives an empty result.
std::vector<DerParam> derParams(const Bytes& m) {
    std::vector<DerParam> out;
    std::uint8_t tag = 0;
    std::size_t header = 0, length = 0;
    if (!readElement(m, 0, tag, header, length) || tag != 0x30) return {};
    std::size_t at = header;
    if (!readElement(m, at, tag, header, length) || tag != 0x02) return {};
    at += header + length;
    if (!readElement(m, at, tag, header, length) || tag != 0x30) return {};
    const std::size_t end = at + header + length;
    at += header;
    while (at < end) {
        std::size_t paramHeader = 0, paramLength = 0;
        if (!readElement(m, at, tag, paramHeader, paramLength) || tag != 0x30) return {};
        std::size_t inner = at + paramHeader;
        at += paramHeader + paramLength;
        if (!readElement(m, inner, tag, header, length) || tag != 0x02) return {};
        // Starting from -1 extends the sign: the byte FF yields -1, while 01 01 yields 257.
        long value = (length > 0 && (m[inner + header] & 0x80)) ? -1 : 0;
        for (std::size_t i = 0; i < length; ++i) value = (value << 8) | m[inner + header + i];
        inner += header + length;
        DerParam p{static_cast<int>(value), ""};
        // A parameter with no value, or one of another form, is kept with empty bytes; the bound
        // stops the next parameter from being taken as the value.
        if (inner < at && readElement(m, inner, tag, header, length) && tag == 0x04) {
            p.bytes.assign(m.begin() + static_cast<long>(inner + header),
                           m.begin() + static_cast<long>(inner + header + length));
        }
        out.push_back(std::move(p));
    }
    return out;
}

// High byte first: be16(5) is 00 05, always two bytes.
std::string be16(std::uint16_t v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>(v & 0xFF)};
}

std::string byte1(std::uint8_t v) {
    return std::string(1, static_cast<char>(v));
}

}  // namespace testsupport
