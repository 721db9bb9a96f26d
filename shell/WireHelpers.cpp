/*
 * Reads typed values out of a message's tagged parameters. The text and number readers go through
 * paramOf, which separates an absent parameter from an empty one; errorCodeOf then combines them
 * into one success-or-error answer for both families.
 */
#include "shell/WireHelpers.h"

#include "net/StringLists.h"
#include "net/messages/BaseMessage.h"

namespace shell {

bool paramOf(const MsgHeader& m, int tag, std::string& out) {
    const net::ParamBytes p = net::paramBytes(getParamByTag(&m, tag));
    if (!p.present) return false;
    // An empty parameter is still present: it returns true with out cleared, and the data pointer
    // is not used.
    if (p.size == 0) {
        out.clear();
    } else {
        out.assign(reinterpret_cast<const char*>(p.data), p.size);
    }
    return true;
}

std::vector<std::vector<std::string>> listsOf(const MsgHeader& m, int tag) {
    const net::ParamBytes p = net::paramBytes(getParamByTag(&m, tag));
    if (!p.present) return {};
    return net::decodeListOfLists(p.data, p.size);
}

std::string textOf(const MsgHeader& m, int tag) {
    std::string out;
    // The result is ignored because out stays empty when the tag is absent, so absent and empty
    // read alike here.
    paramOf(m, tag, out);
    return out;
}

namespace {

// Reads the first width bytes, highest first, and ignores extra ones: 01 A1 with width 2 gives
// 0x01A1, or 417. On failure out keeps its old value. The cast to an unsigned byte stops values
// from 0x80 up from spreading sign bits into the result.
bool bigEndianOf(const MsgHeader& m, int tag, std::size_t width, std::uint32_t& out) {
    std::string bytes;
    if (!paramOf(m, tag, bytes) || bytes.size() < width) return false;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v = (v << 8) | static_cast<std::uint8_t>(bytes[i]);
    out = v;
    return true;
}

}  // namespace

bool u8Of(const MsgHeader& m, int tag, std::uint8_t& out) {
    std::uint32_t v = 0;
    if (!bigEndianOf(m, tag, 1, v)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

bool u16Of(const MsgHeader& m, int tag, std::uint16_t& out) {
    std::uint32_t v = 0;
    if (!bigEndianOf(m, tag, 2, v)) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

bool u32Of(const MsgHeader& m, int tag, std::uint32_t& out) {
    return bigEndianOf(m, tag, 4, out);
}

std::uint32_t decimalOf(const std::string& text) {
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        // Stops at the largest 32-bit value instead of wrapping: "4294967296" gives 4294967295.
        // Checking after each digit also keeps the 64-bit sum from overflowing.
        if (v > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(v);
}

namespace {

// Only an optional sign and digits make a number.
bool isDecimalNumber(const std::string& text) {
    // Skips one leading sign; a text that is empty or only a sign then has no digits left and is
    // refused.
    std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

std::string errorCodeOf(const MsgHeader& m, Family family) {
    if (family == Family::Binary) {
        std::uint32_t code = 0;
        // A missing code, one shorter than four bytes and a zero all give the empty string that
        // means success.
        return u32Of(m, kTagErrorCode, code) && code != 0 ? std::to_string(code) : std::string();
    }
    const std::string text = textOf(m, kTagErrorCode);
    if (text.empty()) return {};
    // Checked before parsing, so "abc" is returned as it stands and is not taken for a number.
    if (!isDecimalNumber(text)) return text;
    const long code = net::lform::parseDecimal(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return code == 0 ? std::string() : std::to_string(code);
}

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace shell
