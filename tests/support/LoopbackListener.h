// A listening TCP socket on 127.0.0.1, on a port the system picks, so that
// tests running side by side never meet on a port. The scripted servers of
// the tests accept on it.
#pragma once

#include <chrono>

namespace testsupport {

class LoopbackListener {
public:
    // Binds and listens at once; port() is 0 if that failed.
    explicit LoopbackListener(int backlog = 16);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }
    // The next connection's socket (the caller closes it), or -1 when none
    // came within the limit or the listener was shut down.
    int accept(std::chrono::milliseconds limit);
    // The next connection's socket, or -1 once the listener is shut down.
    int accept();
    // Wakes a blocked accept for good.
    void shutdown();

    // A port on which nothing listens (bound once, then released).
    static int unusedPort();

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
