/*
 * Runs the script on a thread that accepts one connection, waiting ten seconds at most for it. The
 * destructor joins that thread, so it blocks until the script has returned.
 */
#include "tests/support/LoopbackServer.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

LoopbackServer::LoopbackServer(std::function<void(int fd)> script) {
    if (listener_.port() == 0) throw std::runtime_error("no loopback listener");
    thread_ = std::thread([this, script = std::move(script)] {
        const int fd = listener_.accept(std::chrono::seconds(10));
        if (fd >= 0) {
            script(fd);
            ::close(fd);
        }
        finished_ = true;
    });
}

LoopbackServer::~LoopbackServer() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace testsupport
