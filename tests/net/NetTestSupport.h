// Helpers of the protocol tests: byte vectors from hex, DER encoding of a
// message into a vector. The bounded wait, the byte type and the loopback
// server are the shared ones of tests/support, under the names these tests
// have always used.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/MsgEnvelope.h"
#include "tests/support/Bytes.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/WaitUntil.h"

namespace nettest {

using testsupport::Bytes;
using testsupport::LoopbackServer;
using testsupport::waitUntil;

Bytes hex(const std::string& text);
std::string toHex(const Bytes& bytes);
std::string toHex(const std::string& bytes);
Bytes encode(const MsgHeader* msg);
Bytes concat(const Bytes& a, const Bytes& b);

// A message of the type with one parameter per (tag, bytes) pair.
net::MsgPtr messageWith(long type, const std::vector<std::pair<long, std::string>>& params);

// Writes every byte (the test's side of the socket).
bool sendAll(int fd, const Bytes& bytes);

}  // namespace nettest
