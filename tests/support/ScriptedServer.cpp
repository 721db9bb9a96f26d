/*
 * Plays a server with one accepting thread and one thread per connection. Each connection thread
 * gathers bytes, cuts whole messages off the front, records them and then answers by rule. One
 * mutex guards the rules, the records and the peer list, and one condition variable announces
 * changes to them, which the bounded waits and the hold gate sleep on. Sockets are only shut down
 * while threads run; the destructor closes them after joining.
 */
#include "tests/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace testsupport {

namespace {

constexpr long kLargestMessage = 1 << 20;

bool sendAll(int fd, const Bytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return, where SIGPIPE would end the test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Below 0x80 the second byte is the length itself; otherwise its low seven bits count the length
// bytes that follow. The bytes 30 82 01 00 give two length bytes, a length of 256 and a result of
// 2 + 2 + 256 = 260.
long derElementLength(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    if (data[0] != 0x30) return -1;
    const std::uint8_t first = data[1];
    if (first < 0x80) return 2 + static_cast<long>(first);
    const std::size_t lengthBytes = first & 0x7f;
    if (lengthBytes == 0 || lengthBytes > 3) return -1;
    if (size < 2 + lengthBytes) return 0;
    long length = 0;
    for (std::size_t i = 0; i < lengthBytes; ++i) length = (length << 8) | data[2 + i];
    if (length > kLargestMessage) return -1;
    return 2 + static_cast<long>(lengthBytes) + length;
}

// Steps over the outer header and expects an INTEGER of one to four bytes as the first element
// inside.
int derMessageType(const Bytes& m) {
    const long outer = derElementLength(m.data(), m.size());
    if (outer <= 0) return -1;
    const std::size_t at = (m[1] < 0x80) ? 2 : 2 + (m[1] & 0x7f);
    if (m.size() < at + 2 || m[at] != 0x02) return -1;
    const std::size_t n = m[at + 1];
    if (n == 0 || n > 4 || m.size() < at + 2 + n) return -1;
    // Starting from -1 extends the sign: a single byte FF yields -1, while 00 80 yields 128.
    long value = (m[at + 2] & 0x80) ? -1 : 0;
    for (std::size_t i = 0; i < n; ++i) value = (value << 8) | m[at + 2 + i];
    return static_cast<int>(value);
}

ScriptedServer::ScriptedServer() { acceptThread_ = std::thread([this] { acceptLoop(); }); }

ScriptedServer::~ScriptedServer() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        // Shutting a socket down wakes its thread from recv. The flag is set under the same lock,
        // so a connection accepted meanwhile is either in this list or turned away by the accept
        // loop.
        for (const Peer& p : peers_) ::shutdown(p.fd, SHUT_RDWR);
        changed_.notify_all();
    }
    listener_.shutdown();
    acceptThread_.join();
    std::vector<std::thread> servers;
    {
        std::lock_guard<std::mutex> hold(lock_);
        servers.swap(servers_);
    }
    // Joined without the lock, because each connection thread takes it in markClosed before it
    // ends.
    for (auto& t : servers) t.join();
    for (const Peer& p : peers_) ::close(p.fd);
}

void ScriptedServer::on(int requestType, std::vector<Bytes> replies, After after) {
    std::lock_guard<std::mutex> hold(lock_);
    rules_[requestType] = Rule{std::move(replies), after};
}

void ScriptedServer::onConnection(int connection, int requestType, std::vector<Bytes> replies, After after) {
    std::lock_guard<std::mutex> hold(lock_);
    connectionRules_[{connection, requestType}] = Rule{std::move(replies), after};
}

void ScriptedServer::acceptLoop() {
    for (;;) {
        const int fd = listener_.accept();
        if (fd < 0) return;
        std::lock_guard<std::mutex> hold(lock_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        // The index is both the position in the peer list and the connection number that rules and
        // records use, so it is taken and filled under one lock.
        const int index = static_cast<int>(peers_.size());
        peers_.push_back({fd, true});
        servers_.emplace_back([this, fd, index] { serve(fd, index); });
        changed_.notify_all();
    }
}

void ScriptedServer::serve(int fd, int index) {
    Bytes buffer;
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        buffer.insert(buffer.end(), chunk, chunk + n);
        bool keep = true;
        while (keep) {
            const long length = derElementLength(buffer.data(), buffer.size());
            if (length < 0) {
                keep = false;
                break;
            }
            // An incomplete message stays in the buffer until more bytes arrive. One read may also
            // bring several messages, which this inner loop handles in turn.
            if (length == 0 || buffer.size() < static_cast<std::size_t>(length)) break;
            Bytes message(buffer.begin(), buffer.begin() + length);
            buffer.erase(buffer.begin(), buffer.begin() + length);
            const int type = derMessageType(message);
            {
                std::lock_guard<std::mutex> hold(lock_);
                // Recorded before the answer, so a test can wait for a request while its reply is
                // held back.
                received_.push_back({type, std::move(message), index});
                changed_.notify_all();
            }
            keep = answer(fd, index, type);
        }
        if (!keep) break;
    }
    ::shutdown(fd, SHUT_RDWR);
    markClosed(index);
}

void ScriptedServer::hold() {
    std::lock_guard<std::mutex> hold(lock_);
    held_ = true;
}

void ScriptedServer::release() {
    std::lock_guard<std::mutex> hold(lock_);
    held_ = false;
    changed_.notify_all();
}

bool ScriptedServer::answer(int fd, int index, int type) {
    // The rule is copied under the lock and sent after it is released, so a slow peer does not
    // block the other connections or the test.
    Rule rule;
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return !held_ || stopping_; });
        if (stopping_) return false;
        auto own = connectionRules_.find({index, type});
        auto it = rules_.find(type);
        if (own != connectionRules_.end()) {
            rule = own->second;
        } else if (it != rules_.end()) {
            rule = it->second;
        } else {
            return true;
        }
    }
    for (const Bytes& reply : rule.replies) {
        if (!sendAll(fd, reply)) return false;
    }
    return rule.after == After::Keep;
}

void ScriptedServer::markClosed(int index) {
    std::lock_guard<std::mutex> hold(lock_);
    peers_[static_cast<std::size_t>(index)].open = false;
    changed_.notify_all();
}

bool ScriptedServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, limit, [&] { return received_.size() >= count; });
}

bool ScriptedServer::waitForConnections(int count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, limit, [&] { return static_cast<int>(peers_.size()) >= count; });
}

bool ScriptedServer::waitForAllClosed(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> hold(lock_);
    // With no connection accepted yet this holds at once, so a test that expects one waits for the
    // connection first.
    return changed_.wait_for(
        hold, limit, [&] { return std::none_of(peers_.begin(), peers_.end(), [](const Peer& p) { return p.open; }); });
}

std::vector<ScriptedServer::Received> ScriptedServer::received() const {
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
}

std::vector<int> ScriptedServer::receivedTypes() const {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<int> types;
    for (const auto& r : received_) types.push_back(r.type);
    return types;
}

int ScriptedServer::connections() const {
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(peers_.size());
}

int ScriptedServer::unusedPort() { return LoopbackListener::unusedPort(); }

}  // namespace testsupport
