// Builds and reads whole envelope messages as DER bytes, independently of the
// protocol library, so tests can script a server's replies and check what the
// client sent. Used with the scripted loopback server.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Bytes.h"

namespace testsupport {

struct DerParam {
    int tag;
    std::string bytes;
};

// A message of `type` with the parameters in order.
Bytes derMessage(int type, const std::vector<DerParam>& params);

// The parameters of a whole DER message in order; empty when it does not parse.
std::vector<DerParam> derParams(const Bytes& message);

// Value forms for scripting parameters.
std::string be16(std::uint16_t v);
std::string be32(std::uint32_t v);
std::string byte1(std::uint8_t v);

}  // namespace testsupport
