/*
 * Converts text by decoding one code point at a time and encoding it again. toValidUtf8 is a round
 * trip through UTF-16, and printableText builds on it.
 */
#include "shell/TextEncoding.h"

#include "engine/Utf8.h"

namespace shell {

namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // next moves i past what it decoded, which is why the loop has no step of its own.
        const char32_t c = engine::utf8::next(text, i);
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
            continue;
        }
        // Above U+FFFF the offset is split into two ten-bit halves: U+1F600 gives 0xF600, so
        // 0xD83D and then 0xDE00.
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            engine::utf8::append(out,
                                 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
            continue;
        }
        engine::utf8::append(out, (isHighSurrogate(unit) || isLowSurrogate(unit)) ? engine::utf8::kReplacement : unit);
    }
    return out;
}

std::string toValidUtf8(const std::string& text) {
    return utf16ToUtf8(utf8ToUtf16(text));
}

std::string printableText(const std::string& text, std::size_t maxCodePoints) {
    std::string shown = engine::utf8::truncate(toValidUtf8(text), maxCodePoints);
    // Working on bytes is sound because multi-byte UTF-8 uses only values from 0x80 up. The cast
    // keeps those from comparing as negative where char is signed.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return shown;
}

}  // namespace shell
