// The byte string the socket tests send and receive: whole messages, wire
// vectors and what a peer wrote.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

}  // namespace testsupport
