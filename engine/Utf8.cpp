#include "engine/Utf8.h"

namespace engine::utf8 {
namespace {

// Returns the sequence length announced by a lead byte, 0 for a byte that
// cannot start a sequence.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The allowed range of the second byte of a sequence, which rules out
// overlong forms, surrogates and values above U+10FFFF.
void secondByteRange(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
}

// Decodes one code point at text[pos]; sets used to the bytes consumed. A
// broken sequence consumes its longest valid beginning (at least one byte)
// and yields one U+FFFD, the usual substitution of maximal subparts.
char32_t decodeOne(std::string_view text, std::size_t pos, std::size_t& used) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const int len = sequenceLength(lead);
    used = 1;
    if (len == 1) return lead;
    if (len == 0) return kReplacement;
    char32_t cp = lead & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        if (pos + i >= text.size()) return kReplacement;
        const auto c = static_cast<unsigned char>(text[pos + i]);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (i == 1) secondByteRange(lead, low, high);
        if (!isContinuation(c) || c < low || c > high) return kReplacement;
        cp = (cp << 6) | (c & 0x3F);
        used = static_cast<std::size_t>(i + 1);
    }
    return cp;
}

}  // namespace

char32_t next(std::string_view text, std::size_t& pos) {
    std::size_t used = 1;
    const char32_t cp = decodeOne(text, pos, used);
    pos += used;
    return cp;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    decodeInto(out, text);
    return out;
}

void decodeInto(std::u32string& out, std::string_view text) {
    out.clear();
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t used = 1;
        out.push_back(decodeOne(text, pos, used));
        pos += used;
    }
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) append(out, cp);
    return out;
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t used = 1;
        decodeOne(text, pos, used);
        pos += used;
        ++count;
    }
    return count;
}

std::string truncate(std::string_view text, std::size_t maxCodePoints) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < maxCodePoints && pos < text.size(); ++n) {
        std::size_t used = 1;
        decodeOne(text, pos, used);
        pos += used;
    }
    return std::string(text.substr(0, pos));
}

}  // namespace engine::utf8
