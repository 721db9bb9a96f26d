/*
 * Opens, waits on and closes a TCP socket bound to the loopback address. The constructor both
 * binds and listens, so a client can connect as soon as it has the port, even before an accept
 * runs. A port of 0 is the sign that setup failed.
 */
#include "tests/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

namespace {

// A socket bound to 127.0.0.1 on a port the system picks, and that port (0
// on failure).
int boundSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    // The bind asked for port 0, so the number the system chose is known only once getsockname has
    // written it back into the address, in network byte order.
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LoopbackListener::LoopbackListener(int backlog) {
    int port = 0;
    fd_ = boundSocket(port);
    if (fd_ >= 0 && ::listen(fd_, backlog) == 0) port_ = port;
}

LoopbackListener::~LoopbackListener() {
    if (fd_ >= 0) ::close(fd_);
}

int LoopbackListener::accept(std::chrono::milliseconds limit) {
    pollfd waiter{fd_, POLLIN, 0};
    if (::poll(&waiter, 1, static_cast<int>(limit.count())) != 1) return -1;
    return ::accept(fd_, nullptr, nullptr);
}

int LoopbackListener::accept() {
    for (;;) {
        const int fd = ::accept(fd_, nullptr, nullptr);
        // A signal that interrupts the wait does not end it.
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

void LoopbackListener::shutdown() { ::shutdown(fd_, SHUT_RDWR); }

int LoopbackListener::unusedPort() {
    int port = 0;
    const int fd = boundSocket(port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace testsupport
