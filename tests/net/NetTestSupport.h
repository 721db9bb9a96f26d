// Helpers shared by the protocol tests: byte vectors from hex, DER encoding
// of a message into a vector, bounded waits, and a scripted loopback server
// (127.0.0.1, an ephemeral port, one accepted connection).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/MsgEnvelope.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;

Bytes hex(const std::string& text);
std::string toHex(const Bytes& bytes);
std::string toHex(const std::string& bytes);
Bytes encode(const MsgHeader* msg);
Bytes concat(const Bytes& a, const Bytes& b);

// A message of the type with one parameter per (tag, bytes) pair.
net::MsgPtr messageWith(long type, const std::vector<std::pair<long, std::string>>& params);

// Polls the condition every millisecond until it holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Writes every byte (the test's side of the socket).
bool sendAll(int fd, const Bytes& bytes);

// Accepts one connection on 127.0.0.1 and runs the script on it in a thread
// of its own; the connection is closed when the script returns.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(int fd)> script);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // True once the script has returned.
    bool finished() const { return finished_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace nettest
