#include "net/TcpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "net/Traffic.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kKillBySever = "kill_by_sever";
constexpr const char* kKillByTimeOut = "kill_by_time_out";

// getaddrinfo, unlike gethostbyname, is safe with many workers resolving at once.
bool lookUp(const std::string& host, uint32_t& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        if (found) freeaddrinfo(found);
        return false;
    }
    sockaddr_in first{};
    std::memcpy(&first, found->ai_addr, std::min<size_t>(sizeof(first), found->ai_addrlen));
    freeaddrinfo(found);
    address = first.sin_addr.s_addr;
    return true;
}

// A lookup that runs on a thread of its own, so that the connect time limit
// and a close can end the wait while the system's resolver still blocks.
// The thread keeps this state alive and drops its answer when nobody waits.
struct Lookup {
    Lookup() : done(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Lookup() {
        if (done >= 0) ::close(done);
    }
    const int done;
    std::mutex lock;  // guards found and address
    bool found = false;
    uint32_t address = 0;
};

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

}  // namespace

TcpClient::TcpClient() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    decoder_.setDiagnostics(true);
}

TcpClient::~TcpClient() {
    close();
    const int fd = socket_.exchange(-1);
    if (fd >= 0) ::close(fd);
    if (wake_ >= 0) ::close(wake_);
}

void TcpClient::diag(const char* format, ...) const {
    if (!diagnostics_) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void TcpClient::wake() const {
    if (wake_ < 0) return;
    const uint64_t one = 1;
    // A full counter already wakes the waiter, so a failed write loses nothing.
    (void)!::write(wake_, &one, sizeof(one));
}

TcpClient::Wait TcpClient::waitFor(int fd, short events, Clock::time_point deadline) const {
    for (;;) {
        if (closing_) return Wait::Woken;
        pollfd waiters[2] = {{fd, events, 0}, {wake_, POLLIN, 0}};
        const int ready = ::poll(waiters, wake_ >= 0 ? 2 : 1, millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Wait::Failed;
        if (closing_) return Wait::Woken;
        if (waiters[0].revents != 0) return Wait::Ready;
        if (ready == 0 || Clock::now() >= deadline) return Wait::TimedOut;
        uint64_t stale;  // a wake-up that was not a close
        (void)!::read(wake_, &stale, sizeof(stale));
    }
}

bool TcpClient::resolve(const std::string& host, uint32_t& address, Clock::time_point deadline) {
    in_addr dotted{};
    if (inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
        address = dotted.s_addr;
        return true;
    }
    auto lookup = std::make_shared<Lookup>();
    if (lookup->done < 0) return false;
    Resolver resolver = resolver_ ? resolver_ : Resolver(lookUp);
    try {
        std::thread([lookup, resolver, host] {
            uint32_t found = 0;
            const bool ok = resolver(host, found);
            {
                std::lock_guard<std::mutex> hold(lookup->lock);
                lookup->found = ok;
                lookup->address = found;
            }
            const uint64_t one = 1;
            (void)!::write(lookup->done, &one, sizeof(one));
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    if (waitFor(lookup->done, POLLIN, deadline) != Wait::Ready) return false;
    std::lock_guard<std::mutex> hold(lookup->lock);
    address = lookup->address;
    return lookup->found;
}

// The connect itself runs non-blocking and is waited for with poll, beside
// the wake-up that close() signals.
bool TcpClient::connectWithin(int fd, uint32_t address, int port, Clock::time_point deadline) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(static_cast<uint16_t>(port));
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    if (result != 0 && errno != EINPROGRESS) return false;
    if (result != 0) {
        if (waitFor(fd, POLLOUT, deadline) != Wait::Ready) return false;
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
    }
    return fcntl(fd, F_SETFL, flags) == 0;
}

int TcpClient::connectToServer(const std::string& host, int port) {
    if (used_.exchange(true)) {
        diag("A used connection does not connect again\n");
        return -1;
    }
    if (closing_ || port < 0 || port > 65535) return -1;
    const auto deadline = Clock::now() + connectTimeout_;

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
    // A direct send that the peer does not take ends at the stall limit.
    timeval stall{};
    stall.tv_sec = static_cast<time_t>(stallLimit_.count() / 1000);
    stall.tv_usec = static_cast<suseconds_t>(stallLimit_.count() % 1000 * 1000);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof(stall));

    uint32_t address = 0;
    if (!resolve(host, address, deadline)) {
        ::close(fd);
        return -1;
    }
    char dotted[INET_ADDRSTRLEN] = {0};
    in_addr shown{};
    shown.s_addr = address;
    inet_ntop(AF_INET, &shown, dotted, sizeof(dotted));
    diag("\tIP Address #%d: %s\n", 1, dotted);

    if (!connectWithin(fd, address, port, deadline)) {
        ::close(fd);
        return -1;
    }
    socket_ = fd;
    connected = true;
    // A close between the connect and here saw no connection to shut down:
    // this side does it (close's exchange lets only one of the two through).
    if (closing_) {
        bool wasConnected = true;
        if (connected.compare_exchange_strong(wasConnected, false)) ::shutdown(fd, SHUT_RDWR);
        return -1;
    }
    if (started) tuneKeepAlive(fd);
    return 0;
}

void TcpClient::tuneKeepAlive(int fd) const {
    const int idle = kKeepAliveIdle;
    const int interval = kKeepAliveInterval;
    const int probes = kKeepAliveProbes;
    if (setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle)) != 0 ||
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval)) != 0 ||
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof(probes)) != 0) {
        diag("Error setting options %d\n", errno);
    }
}

void TcpClient::start() {
    started = true;
    const int fd = socket_;
    if (fd >= 0) tuneKeepAlive(fd);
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
    if (fd < 0 || !connected) return -1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    {
        std::lock_guard<std::mutex> hold(outLock_);
        if (queueSends_) {
            if (outgoing_.size() - outSent_ + length > kSendQueueBytes) {
                diag("Send queue full: message of %zu bytes not sent\n", length);
                return -1;
            }
            outgoing_.insert(outgoing_.end(), bytes, bytes + length);
            wake();
            return static_cast<long>(length);
        }
    }
    return sendDirect(fd, bytes, length);
}

long TcpClient::sendDirect(int fd, const uint8_t* bytes, size_t length) {
    size_t sent = 0;
    bool stalled = false;
    {
        // The lock's data is the order of bytes on the stream: two threads
        // that send at once (a worker and the leaving worker) must not
        // interleave the pieces of their messages. close() does not wait for
        // it, so a send blocked on a full socket is still woken by a shutdown.
        std::lock_guard<std::mutex> hold(sendLock_);
        while (sent < length) {
            const ssize_t wrote = ::send(fd, bytes + sent, length - sent, MSG_NOSIGNAL);
            if (wrote < 0 && errno == EINTR) continue;
            stalled = wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            if (wrote <= 0) break;
            sent += static_cast<size_t>(wrote);
        }
    }
    if (sent == length) return static_cast<long>(sent);
    if (stalled) {
        diag("The server took no byte for %lld ms: closing the connection\n",
             static_cast<long long>(stallLimit_.count()));
        endConnection(kKillBySever);
    }
    return -1;
}

TcpClient::Flush TcpClient::flushQueued(int fd, bool& progressed) {
    std::lock_guard<std::mutex> order(sendLock_);
    std::lock_guard<std::mutex> hold(outLock_);
    while (outSent_ < outgoing_.size()) {
        const ssize_t wrote =
            ::send(fd, outgoing_.data() + outSent_, outgoing_.size() - outSent_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Flush::Blocked;
        if (wrote <= 0) return Flush::Failed;
        outSent_ += static_cast<size_t>(wrote);
        progressed = true;
    }
    outgoing_.clear();
    outSent_ = 0;
    return Flush::Done;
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

void TcpClient::startListener() {
    listening = true;
    std::lock_guard<std::mutex> hold(outLock_);
    queueSends_ = true;
}

size_t TcpClient::getMsgSize() const {
    std::lock_guard<std::mutex> hold(queueLock_);
    return queue_.size();
}

bool TcpClient::getMsgAutoResponse(MsgHeader*& out) {
    net::MsgPtr oldest;
    bool resume;
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        if (queue_.empty()) return false;
        oldest = std::move(queue_.front());
        queue_.pop_front();
        resume = readHeld_;
        readHeld_ = false;
    }
    if (resume) wake();
    out = oldest.release();
    return true;
}

MsgHeader* TcpClient::getMsgResponse() {
    uint8_t chunk[kChunkSize];
    for (;;) {
        if (net::MsgPtr msg = decoder_.next()) {
            net::noteReceived(*this, socket_, msg.get());
            return msg.release();
        }
        if (gaveUp_) return nullptr;
        const long got = receiveData(chunk, sizeof(chunk));
        if (got <= 0) {
            // The stream has ended: the connection is no longer alive.
            close();
            return nullptr;
        }
        processData(chunk, static_cast<size_t>(got));
    }
}

void TcpClient::endConnection(const char* reason) {
    {
        // A reason set before close() (such as "kill_by_client") is kept.
        std::lock_guard<std::mutex> hold(reasonLock_);
        if (reasonKill_.empty()) reasonKill_ = reason;
    }
    close();
}

void TcpClient::receiveMessageHandler() {
    queueDecoded();  // what arrived before the switch to listening
    {
        std::lock_guard<std::mutex> hold(outLock_);
        queueSends_ = true;
    }
    uint8_t chunk[kChunkSize];
    auto lastHeard = Clock::now();
    auto lastTaken = Clock::now();  // the peer last took a byte, or there was none to take
    while (listening) {
        const int fd = socket_;
        if (fd < 0 || gaveUp_) break;
        bool pending;
        {
            std::lock_guard<std::mutex> hold(outLock_);
            pending = outSent_ < outgoing_.size();
        }
        const bool full = queueFull();
        const auto now = Clock::now();
        if (!pending) lastTaken = now;
        if (full) lastHeard = now;
        if (pending && now - lastTaken >= stallLimit_) {
            diag("The server took no byte for %lld ms: closing the connection\n",
                 static_cast<long long>(stallLimit_.count()));
            endConnection(kKillBySever);
            break;
        }
        if (silenceLimit_.count() > 0 && now - lastHeard >= silenceLimit_) {
            diag("Nothing from the server for %lld ms: closing the connection\n",
                 static_cast<long long>(silenceLimit_.count()));
            endConnection(kKillByTimeOut);
            break;
        }
        auto deadline = now + std::chrono::hours(24);
        if (pending) deadline = std::min(deadline, lastTaken + stallLimit_);
        if (silenceLimit_.count() > 0) deadline = std::min(deadline, lastHeard + silenceLimit_);

        // A hang-up or an error is reported even while reading is held: the
        // read below then takes what is left until the end of the stream.
        const short events = static_cast<short>((full ? 0 : POLLIN) | (pending ? POLLOUT : 0));
        pollfd waiters[2] = {{fd, events, 0}, {wake_, POLLIN, 0}};
        const int ready = ::poll(waiters, wake_ >= 0 ? 2 : 1, millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            endConnection(kKillBySever);
            break;
        }
        // Bytes queued while the loop waited with nothing to send have
        // waited only since it woke: the stall clock starts now, not when
        // the quiet began.
        if (!pending) lastTaken = Clock::now();
        if (wake_ >= 0 && (waiters[1].revents & POLLIN) != 0) {
            uint64_t count;
            (void)!::read(wake_, &count, sizeof(count));
        }
        if ((waiters[0].revents & POLLOUT) != 0) {
            bool progressed = false;
            if (flushQueued(fd, progressed) == Flush::Failed) {
                endConnection(kKillBySever);
                break;
            }
            if (progressed) lastTaken = Clock::now();
        }
        if ((waiters[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t got = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (got <= 0) {
                endConnection(kKillBySever);
                break;
            }
            lastHeard = Clock::now();
            processData(chunk, static_cast<size_t>(got));
        }
    }
    std::lock_guard<std::mutex> hold(outLock_);
    queueSends_ = false;
    outgoing_.clear();
    outSent_ = 0;
}

void TcpClient::close() {
    closing_ = true;
    wake();
    bool wasConnected = true;
    if (!connected.compare_exchange_strong(wasConnected, false)) return;
    started = false;
    const int fd = socket_;
    if (fd < 0) return;
    // A last message queued just before the close (the leave request) goes
    // out if the socket takes it now; nothing here waits for the peer.
    std::unique_lock<std::mutex> order(sendLock_, std::try_to_lock);
    if (order.owns_lock()) {
        std::lock_guard<std::mutex> hold(outLock_);
        if (outSent_ < outgoing_.size()) {
            const ssize_t wrote =
                ::send(fd, outgoing_.data() + outSent_, outgoing_.size() - outSent_, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote > 0) outSent_ += static_cast<size_t>(wrote);
        }
    }
    ::shutdown(fd, SHUT_RDWR);
}

void TcpClient::processData(const void* data, size_t length) {
    if (gaveUp_) return;
    const auto status = decoder_.feed(static_cast<const uint8_t*>(data), length);
    if (listening) queueDecoded();
    if (status != net::FrameDecoder::Status::Ok) giveUpStream();
}

void TcpClient::queueDecoded() {
    if (decoder_.ready() == 0) return;
    std::lock_guard<std::mutex> hold(queueLock_);
    while (net::MsgPtr msg = decoder_.next()) {
        net::noteReceived(*this, socket_, msg.get());
        queue_.push_back(std::move(msg));
    }
}

bool TcpClient::queueFull() {
    // Set under the queue's lock, so that a take between this test and the
    // poll below still finds the flag and wakes the loop.
    std::lock_guard<std::mutex> hold(queueLock_);
    readHeld_ = queue_.size() >= kMaxQueuedMessages;
    return readHeld_;
}

void TcpClient::giveUpStream() {
    std::printf("Receive buffer passed %zu bytes without a message: closing the connection\n", kMaxBufferedBytes);
    gaveUp_ = true;
    endConnection(kKillBySever);
}
