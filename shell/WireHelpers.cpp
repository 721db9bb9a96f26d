#include "shell/WireHelpers.h"

#include "net/StringLists.h"

namespace shell {

bool paramOf(const MsgHeader& m, int tag, std::string& out) {
    const net::ParamBytes p = net::paramBytes(getParamByTag(&m, tag));
    if (!p.present) return false;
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
    paramOf(m, tag, out);
    return out;
}

namespace {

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
        if (v > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(v);
}

std::uint32_t errorCodeOf(const MsgHeader& m, Family family) {
    if (family == Family::Legacy) return decimalOf(textOf(m, kTagErrorCode));
    std::uint32_t code = 0;
    u32Of(m, kTagErrorCode, code);
    return code;
}

void addValue(MsgHeader& m, int tag, Form form, const std::string& text, std::uint32_t number) {
    std::string bytes;
    switch (form) {
        case Form::Text:
            bytes = text;
            break;
        case Form::LowerText:
            bytes = lowerAscii(text);
            break;
        case Form::Decimal:
            bytes = std::to_string(number);
            break;
        case Form::Byte:
            bytes.push_back(static_cast<char>(number & 0xFF));
            break;
        case Form::ByteInTwo:
            bytes.push_back(static_cast<char>(number & 0xFF));
            bytes.push_back('\0');
            break;
        case Form::U16:
            bytes.push_back(static_cast<char>((number >> 8) & 0xFF));
            bytes.push_back(static_cast<char>(number & 0xFF));
            break;
        case Form::U32:
            for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((number >> shift) & 0xFF));
            break;
    }
    addParam(&m, tag, bytes.data(), bytes.size());
}

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace shell
