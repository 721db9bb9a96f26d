// The length-prefixed string lists of the text-parameter family: a string
// list is, per string, one length byte and the bytes; a list of string lists
// is, per inner list, one length byte and the inner list's encoding. Used by
// addParam and by the legacy message classes.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace net {

// Scratch buffer size of the protocol's list building.
constexpr size_t kListScratchSize = 10240;
// A length that travels in one byte.
constexpr size_t kMaxShortLength = 255;
// No stop rule: used where received lists are encoded again, so that no
// entry of a long list is dropped.
constexpr size_t kNoListLimit = std::numeric_limits<size_t>::max();

// Encodes the strings, stopping at the first one whose length byte and bytes
// would pass limit. A string longer than 255 bytes is cut to 255 with a line
// on standard output. Returns the number of strings written through *written.
std::string encodeStringList(const std::vector<std::string>& strings, size_t limit, size_t* written = nullptr);

// Encodes each inner list with a 255-byte limit (its length travels in one
// byte; a cut inner list prints a line) and stops at the first inner list
// that would pass limit.
std::string encodeListOfLists(const std::vector<std::vector<std::string>>& lists, size_t limit);

// Reads length byte and bytes until the data is used up; a length byte that
// points past the end yields the bytes up to the end.
std::vector<std::string> decodeStringList(const unsigned char* data, size_t size);
std::vector<std::vector<std::string>> decodeListOfLists(const unsigned char* data, size_t size);

}  // namespace net
