#include "net/TcpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "net/Traffic.h"

namespace {

constexpr const char* kKillBySever = "kill_by_sever";

// A large input is appended and decoded a slice at a time, so that the
// buffering cap counts bytes that did not decode rather than the size of
// one call.
constexpr size_t kAppendSlice = 64 * 1024;

// Connects a blocking socket within the time limit: the connect itself runs
// non-blocking and is waited for with poll.
bool connectWithin(int fd, const sockaddr_in& address, std::chrono::milliseconds timeout) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (result != 0 && errno != EINPROGRESS) return false;
    if (result != 0) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd waiter{fd, POLLOUT, 0};
            const int ready = ::poll(&waiter, 1, static_cast<int>(std::max<long long>(0, left.count())));
            if (ready > 0) break;
            if (ready == 0) {
                errno = ETIMEDOUT;
                return false;
            }
            if (errno != EINTR) return false;
        }
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
    }
    return fcntl(fd, F_SETFL, flags) == 0;
}

}  // namespace

TcpClient::TcpClient() : buffer_(kInitialCapacity) {}

TcpClient::~TcpClient() {
    close();
    const int fd = socket_.exchange(-1);
    if (fd >= 0) ::close(fd);
}

void TcpClient::diag(const char* format, ...) const {
    if (!diagnostics_) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

int TcpClient::connectToServer(const std::string& host, int port) {
    const int previous = socket_.exchange(-1);
    if (previous >= 0) ::close(previous);

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        diag("Error initializing socket %d\n", errno);
        return -1;
    }
    const int one = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof(one)) != 0 ||
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one)) != 0) {
        diag("Error setting options %d\n", errno);
        ::close(fd);
        return -1;
    }

    // getaddrinfo, unlike gethostbyname, is safe with many workers resolving at once.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (port < 0 || port > 65535 || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        if (found) freeaddrinfo(found);
        ::close(fd);
        return -1;
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, std::min<size_t>(sizeof(address), found->ai_addrlen));
    freeaddrinfo(found);
    char dotted[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof(dotted));
    diag("\tIP Address #%d: %s\n", 1, dotted);

    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (!connectWithin(fd, address, connectTimeout_)) {
        ::close(fd);
        return -1;
    }
    socket_ = fd;
    connected = true;
    return 0;
}

void TcpClient::saveAdress(const std::string& host, int port) {
    savedHost = host;
    savedPort = port;
}

bool TcpClient::sendMsg(const MsgHeader* msg) {
    uint8_t encoded[net::kMaxEncodedSize];
    const long length = net::encodeDer(msg, encoded, sizeof(encoded));
    if (length <= 0) return false;
    return net::noteSent(*this, socket_, msg, sendData(encoded, static_cast<size_t>(length)) == length);
}

long TcpClient::sendData(const void* data, size_t length) {
    const int fd = socket_;
    if (fd < 0) return -1;
    // The lock's data is the order of bytes on the stream: two threads that
    // send at once (the table scene and the leaving worker) must not
    // interleave the pieces of their messages. close() does not take it, so
    // a send blocked on a full socket is still woken by a shutdown.
    std::lock_guard<std::mutex> hold(sendLock_);
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < length) {
        const ssize_t wrote = ::send(fd, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return -1;
        sent += static_cast<size_t>(wrote);
    }
    return static_cast<long>(sent);
}

long TcpClient::receiveData(void* buffer, size_t size) {
    const int fd = socket_;
    if (fd < 0) return -1;
    ssize_t got;
    do {
        got = ::recv(fd, buffer, size, 0);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

void TcpClient::setReasonKill(const std::string& reason) {
    std::lock_guard<std::mutex> hold(reasonLock_);
    reasonKill_ = reason;
}

std::string TcpClient::getReasonKill() const {
    std::lock_guard<std::mutex> hold(reasonLock_);
    return reasonKill_;
}

size_t TcpClient::getMsgSize() const {
    std::lock_guard<std::mutex> hold(queueLock_);
    return queue_.size();
}

bool TcpClient::getMsgAutoResponse(MsgHeader*& out) {
    net::MsgPtr oldest;
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        if (queue_.empty()) return false;
        oldest = std::move(queue_.front());
        queue_.pop_front();
    }
    out = oldest.release();
    return true;
}

MsgHeader* TcpClient::getMsgResponse() {
    uint8_t chunk[kChunkSize];
    for (;;) {
        if (!responseReady_) decodeBuffered();
        if (responseReady_) {
            responseReady_ = false;
            return pending_.release();
        }
        const long got = receiveData(chunk, sizeof(chunk));
        if (got <= 0) return nullptr;
        processData(chunk, static_cast<size_t>(got));
        if (gaveUp_) return nullptr;
    }
}

void TcpClient::receiveMessageHandler() {
    uint8_t chunk[kChunkSize];
    while (listening) {
        const long got = receiveData(chunk, sizeof(chunk));
        if (got <= 0) {
            // A reason set before close() (such as "kill_by_client") is kept.
            std::lock_guard<std::mutex> hold(reasonLock_);
            if (reasonKill_.empty()) reasonKill_ = kKillBySever;
            return;
        }
        processData(chunk, static_cast<size_t>(got));
    }
}

void TcpClient::close() {
    bool wasConnected = true;
    if (!connected.compare_exchange_strong(wasConnected, false)) return;
    started = false;
    const int fd = socket_;
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void TcpClient::processData(const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t offset = 0;
    do {
        if (gaveUp_) return;
        const size_t piece = std::min(length - offset, kAppendSlice);
        if (filled_ + piece > kMaxBufferedBytes) {
            giveUpStream();
            return;
        }
        if (piece > 0) appendBytes(bytes + offset, piece);
        offset += piece;
        decodeBuffered();
    } while (offset < length);
}

void TcpClient::appendBytes(const uint8_t* data, size_t length) {
    if (start_ + filled_ + length > buffer_.size()) {
        if (start_ >= filled_ && filled_ + length <= buffer_.size()) {
            // The decoded prefix is at least as long as the bytes moved, so
            // each decoded byte pays for at most one moved byte.
            std::memmove(buffer_.data(), buffer_.data() + start_, filled_);
        } else {
            std::vector<uint8_t> grown(std::max(buffer_.size() * 2, filled_ + length));
            std::memcpy(grown.data(), buffer_.data() + start_, filled_);
            buffer_.swap(grown);
        }
        start_ = 0;
    }
    std::memcpy(buffer_.data() + start_ + filled_, data, length);
    filled_ += length;
}

bool TcpClient::worthDecoding() {
    if (frame_.scan(buffer_.data() + start_, filled_) == net::BerFrameScanner::Result::Complete) return true;
    return lastAttempt_ == 0 || filled_ >= 2 * lastAttempt_;
}

void TcpClient::dropFront(size_t count) {
    count = std::min(count, filled_);
    start_ += count;
    filled_ -= count;
    if (filled_ == 0) start_ = 0;
    frame_.reset();
    lastAttempt_ = 0;
}

void TcpClient::decodeBuffered() {
    // A decode is never tried on fewer than 7 bytes.
    while (filled_ > 6) {
        const bool queueing = listening;
        if (!queueing && responseReady_) return;
        if (!worthDecoding()) return;

        asn_dec_rval_t rval;
        MsgHeader* msg = getMessage(buffer_.data() + start_, filled_, &rval);
        const bool frameComplete =
            frame_.scan(buffer_.data() + start_, filled_) == net::BerFrameScanner::Result::Complete;
        if (rval.code == RC_WMORE && !frameComplete) {
            diag("RC_MORE with consumed %lu\n", static_cast<unsigned long>(rval.consumed));
            lastAttempt_ = filled_;
            return;
        }
        if (rval.code != RC_OK) {
            // Also a "want more" although the element's bytes are all in: the
            // decoder can never finish it, so it is skipped like a failure.
            diag("RC_FAIL\n");
            dropFront(rval.consumed > 0 ? rval.consumed : 1);
            diag("Buffer remain %d\n", static_cast<int>(filled_));
            continue;
        }
        diag("RC_OK\n");
        dropFront(rval.consumed);
        net::noteReceived(*this, socket_, msg);
        net::MsgPtr owned(msg);
        if (queueing) {
            std::lock_guard<std::mutex> hold(queueLock_);
            queue_.push_back(std::move(owned));
        } else {
            pending_ = std::move(owned);
            responseReady_ = true;
            return;
        }
    }
}

void TcpClient::giveUpStream() {
    std::printf("Receive buffer passed %zu bytes without a message: closing the connection\n", kMaxBufferedBytes);
    gaveUp_ = true;
    {
        std::lock_guard<std::mutex> hold(reasonLock_);
        if (reasonKill_.empty()) reasonKill_ = kKillBySever;
    }
    std::vector<uint8_t>(kInitialCapacity).swap(buffer_);
    start_ = 0;
    filled_ = 0;
    frame_.reset();
    lastAttempt_ = 0;
    close();
}
