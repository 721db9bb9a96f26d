/*
 * Converts string lists, and lists of them, to and from bytes with one-byte length prefixes. The
 * nested forms build on the flat ones, so an inner list is encoded or decoded as a string list of
 * its own. Encoding stops at the first entry that does not fit and keeps the ones before it;
 * decoding shortens an entry that runs past the end.
 */
#include "net/StringLists.h"

#include <algorithm>
#include <cstdio>

namespace net {

std::string encodeStringList(const std::vector<std::string>& strings, size_t limit, size_t* written) {
    std::string out;
    size_t count = 0;
    for (const std::string& s : strings) {
        size_t length = s.size();
        if (length > kMaxShortLength) {
            std::printf("string of %zu bytes cut to %zu bytes in a string list\n", length, kMaxShortLength);
            length = kMaxShortLength;
        }
        // out never exceeds limit, so the subtraction cannot wrap. With limit 255, strings of 200
        // and 60 bytes need 201 and 61; only 54 remain, so the second is left out and count is 1.
        if (1 + length > limit - out.size()) break;
        out.push_back(static_cast<char>(length));
        out.append(s, 0, length);
        ++count;
    }
    if (written) *written = count;
    return out;
}

std::string encodeListOfLists(const std::vector<std::vector<std::string>>& lists, size_t limit) {
    std::string out;
    for (const auto& inner : lists) {
        size_t written = 0;
        // The inner scratch buffer of the list builder is 10240 bytes, but the inner
        // encoding's length travels in one byte, so 255 bytes is its real limit.
        const std::string encoded = encodeStringList(inner, kMaxShortLength, &written);
        if (written < inner.size()) {
            std::printf("inner string list cut to %zu of %zu strings (255 bytes)\n", written, inner.size());
        }
        if (1 + encoded.size() > limit - out.size()) break;
        out.push_back(static_cast<char>(encoded.size()));
        out += encoded;
    }
    return out;
}

std::vector<std::string> decodeStringList(const unsigned char* data, size_t size) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < size) {
        // pos < size keeps size - pos - 1 from wrapping. Bytes 05 61 62 give min(5, 2) = 2, so the
        // entry is "ab".
        const size_t length = std::min<size_t>(data[pos], size - pos - 1);
        ++pos;
        out.emplace_back(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
    }
    return out;
}

std::vector<std::vector<std::string>> decodeListOfLists(const unsigned char* data, size_t size) {
    std::vector<std::vector<std::string>> out;
    size_t pos = 0;
    while (pos < size) {
        const size_t length = std::min<size_t>(data[pos], size - pos - 1);
        ++pos;
        out.push_back(decodeStringList(data + pos, length));
        pos += length;
    }
    return out;
}

}  // namespace net
