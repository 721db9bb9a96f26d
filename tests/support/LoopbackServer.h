// A loopback server that runs a script on one accepted connection, for tests
// that play the peer byte by byte (the protocol's client tests). The script
// runs on a thread of its own with the connection's socket, which is closed
// when the script returns. For a server that answers messages by rule, see
// ScriptedServer.h.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "tests/support/LoopbackListener.h"

namespace testsupport {

class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(int fd)> script);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return listener_.port(); }
    // True once the script has returned (or no connection came in time).
    bool finished() const { return finished_; }

private:
    LoopbackListener listener_{4};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace testsupport
