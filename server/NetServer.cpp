#include "server/NetServer.h"

#include <array>
#include <cstdio>
#include <deque>
#include <optional>

#include "net/FrameDecoder.h"

namespace server {

class NetServer::Connection {
public:
    Connection(asio::ip::tcp::socket s, Role r, ConnId i, std::string addr, size_t cap, int idle)
        : socket(std::move(s)), role(r), id(i), address(std::move(addr)),
          decoder(cap, net::FrameDecoder::Garbage::Fail), idleSeconds(idle), lastHeard(IdleClock::now()) {}

    asio::ip::tcp::socket socket;
    Role role;
    ConnId id;
    std::string address;
    net::FrameDecoder decoder;
    std::array<uint8_t, 4096> readBuffer{};
    // A message sent to several seats is one buffer shared by their queues.
    std::deque<std::shared_ptr<const std::string>> writes;
    std::vector<std::shared_ptr<const std::string>> inFlight;  // the messages of the write under way
    std::vector<asio::const_buffer> inFlightBuffers;
    size_t inFlightBytes = 0;
    size_t queuedBytes = 0;  // queued and in flight
    bool writing = false;
    bool flushPosted = false;  // a flush is due at the end of this turn of the loop
    bool closing = false;  // no more reads; closed once the queue is empty
    bool closed = false;
    int idleSeconds;
    // A read only notes the times; the sweep closes connections silent past
    // their limit, or whose message under way began too long ago.
    IdleClock::time_point lastHeard;  // the last whole message (or the accept)
    std::optional<IdleClock::time_point> partialSince;
};

// Claims a slot for the address, or refuses and changes nothing. held receives the count before
// the claim: with most = 3, a count of 2 becomes 3 and returns true, while a count of 3 stays and
// returns false. Each success needs one giveBack(). The mutex is there because several servers can
// share one instance.
bool AddressCount::take(const std::string& address, int most, int& held) {
    std::lock_guard<std::mutex> lock(mutex_);
    int& count = held_[address];
    held = count;
    if (count >= most) return false;
    ++count;
    return true;
}

void AddressCount::giveBack(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto count = held_.find(address);
    // The entry goes when its count reaches zero, so the map does not keep addresses that have no
    // connections.
    if (count != held_.end() && --count->second <= 0) held_.erase(count);
}

NetServer::NetServer(asio::io_context& io, const NetLimits& limits, MessageSink& sink,
                     std::shared_ptr<AddressCount> shared)
    : io_(io), limits_(limits), sink_(sink),
      perAddress_(shared ? std::move(shared) : std::make_shared<AddressCount>()), sweep_(io),
      scratch_(net::kMaxEncodedSize) {}

// Closes the sockets without calling the sink, unlike stop(), which reports each connection
// through drop().
NetServer::~NetServer() {
    for (auto& [id, conn] : connections_) {
        asio::error_code ignored;
        conn->socket.close(ignored);
    }
}

// Returns the port actually bound, or -1 on failure. With port 0 the system picks a free one, so
// the number is read back from the socket. After the first failing step the others are skipped,
// and ec keeps that step's error for the log.
int NetServer::listen(Role role, const std::string& host, uint16_t port) {
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) {
        std::printf("server: cannot listen on %s: not an address\n", host.c_str());
        return -1;
    }
    auto listener = std::make_unique<Listener>(Listener{role, asio::ip::tcp::acceptor(io_)});
    const asio::ip::tcp::endpoint endpoint(address, port);
    listener->acceptor.open(endpoint.protocol(), ec);
    if (!ec) listener->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) listener->acceptor.bind(endpoint, ec);
    if (!ec) listener->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        std::printf("server: cannot listen on %s:%u: %s\n", host.c_str(), port, ec.message().c_str());
        return -1;
    }
    const int bound = listener->acceptor.local_endpoint().port();
    listeners_.push_back(std::move(listener));
    // The accept loop gets an index and not a reference, because listeners_ may reallocate when
    // another listener is added.
    accept(listeners_.size() - 1);
    return bound;
}

// Posted, so the work runs on the loop and stop() returns before it is done. The server must
// outlive the posted call.
void NetServer::stop() {
    asio::post(io_, [this] {
        stopped_ = true;
        sweep_.cancel();
        for (auto& l : listeners_) {
            asio::error_code ignored;
            l->acceptor.close(ignored);
        }
        // drop() erases from connections_, which would invalidate the iterator of a loop over the
        // map, so the connections are copied first.
        std::vector<std::shared_ptr<Connection>> all;
        for (auto& [id, conn] : connections_) all.push_back(conn);
        for (auto& conn : all) drop(conn, nullptr);
    });
}

// Keeps one accept pending per listener. A refused address or a failed accept still arms the next
// one; only an aborted accept or a stopped server ends the chain.
void NetServer::accept(size_t index) {
    Listener& l = *listeners_[index];
    l.acceptor.async_accept([this, index](asio::error_code ec, asio::ip::tcp::socket socket) {
        if (stopped_) return;
        Listener& listener = *listeners_[index];
        if (!ec) {
            asio::error_code ignored;
            const std::string address = socket.remote_endpoint(ignored).address().to_string();
            int held = 0;
            // The slot taken here is given back in drop(), under the address string stored in the
            // connection.
            if (!perAddress_->take(address, limits_.maxPerAddress, held)) {
                std::printf("server: %s holds %d connections, refusing another\n", address.c_str(), held);
                socket.close(ignored);
            } else {
                socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                const int idle = listener.role == Role::Table ? limits_.tableIdleSeconds : limits_.requestIdleSeconds;
                auto conn = std::make_shared<Connection>(std::move(socket), listener.role, nextId_++, address,
                                                         limits_.maxMessageBytes, idle);
                start(conn);
            }
        } else if (ec == asio::error::operation_aborted) {
            return;
        }
        accept(index);
    });
}

void NetServer::start(std::shared_ptr<Connection> conn) {
    // The connection is registered before onOpened, so the sink can already send to it or close it
    // from inside that call.
    connections_[conn->id] = conn;
    if (!sweeping_) sweepIdle();
    sink_.onOpened(conn->id, conn->role);
    read(conn);
}

// One timer for every connection: re-arming a timer per connection on every
// read would cost more than the read (each may reprogram the kernel timer).
// A connection is closed within kSweep after its limit.
void NetServer::sweepIdle() {
    sweeping_ = true;
    sweep_.expires_after(kSweep);
    sweep_.async_wait([this](asio::error_code ec) {
        sweeping_ = false;
        if (ec || stopped_) return;
        const IdleClock::time_point now = IdleClock::now();
        std::vector<std::shared_ptr<Connection>> silent;
        std::vector<std::shared_ptr<Connection>> slow;
        const auto wholeMessage = std::chrono::seconds(limits_.wholeMessageSeconds);
        for (const auto& [id, conn] : connections_) {
            if (conn->partialSince && limits_.wholeMessageSeconds > 0 && now - *conn->partialSince >= wholeMessage) {
                slow.push_back(conn);
            } else if (conn->idleSeconds > 0 && now - conn->lastHeard >= std::chrono::seconds(conn->idleSeconds)) {
                silent.push_back(conn);
            }
        }
        for (auto& conn : silent) drop(conn, "idle limit");
        for (auto& conn : slow) drop(conn, "message not whole within its time limit");
        if (!connections_.empty()) sweepIdle();
    });
}

void NetServer::read(std::shared_ptr<Connection> conn) {
    conn->socket.async_read_some(asio::buffer(conn->readBuffer), [this, conn](asio::error_code ec, size_t n) {
        if (conn->closed || conn->closing) return;
        if (ec) {
            drop(conn, nullptr);
            return;
        }
        const IdleClock::time_point now = IdleClock::now();
        const net::FrameDecoder::Status status = conn->decoder.feed(conn->readBuffer.data(), n);
        // Any byte does not count as being heard: only a whole message does,
        // and the message under way must be whole within its limit.
        if (conn->decoder.ready() > 0) {
            conn->lastHeard = now;
            conn->partialSince.reset();
        }
        if (conn->decoder.buffered() == 0) conn->partialSince.reset();
        else if (!conn->partialSince) conn->partialSince = now;
        // Messages decoded before bad bytes are still served, in order.
        while (net::MsgPtr msg = conn->decoder.next()) {
            sink_.onMessage(conn->id, conn->role, *msg);
            if (conn->closed || conn->closing) return;
        }
        if (status == net::FrameDecoder::Status::Invalid) {
            std::printf("server: connection %llu from %s sent bytes that are no message, closing\n",
                        static_cast<unsigned long long>(conn->id), conn->address.c_str());
            drop(conn, nullptr);
            return;
        }
        if (status == net::FrameDecoder::Status::Overflow) {
            std::printf("server: connection %llu from %s sent a message over %zu bytes, closing\n",
                        static_cast<unsigned long long>(conn->id), conn->address.c_str(), limits_.maxMessageBytes);
            drop(conn, nullptr);
            return;
        }
        read(conn);
    });
}

void NetServer::send(ConnId id, const MsgHeader& msg) { sendToMany(&id, 1, msg); }

// Unknown or closed ids are skipped. Encoding waits for the first open recipient, so a message for
// nobody costs nothing, and later recipients share the same bytes.
void NetServer::sendToMany(const ConnId* ids, size_t count, const MsgHeader& msg) {
    std::shared_ptr<const std::string> bytes;
    for (size_t i = 0; i < count; ++i) {
        auto it = connections_.find(ids[i]);
        if (it == connections_.end() || it->second->closed) continue;
        const std::shared_ptr<Connection> conn = it->second;
        if (!bytes) {
            const long size = net::encodeDer(&msg, scratch_.data(), scratch_.size());
            if (size <= 0) {
                std::printf("server: a message of type %ld does not encode, not sent\n", msg.msgType);
                return;
            }
            // Copied out of scratch_, which the next message overwrites while this one may still
            // be queued.
            bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(scratch_.data()),
                                                        static_cast<size_t>(size));
        }
        queue(conn, bytes);
    }
}

void NetServer::queue(const std::shared_ptr<Connection>& conn, const std::shared_ptr<const std::string>& bytes) {
    // Bytes being written count too. With a limit of 1000, 600 in flight and 300 waiting, a
    // message of 100 just fits and one of 101 drops the connection. The drop calls onClosed before
    // send() returns.
    if (conn->queuedBytes + bytes->size() > limits_.maxQueuedBytes) {
        std::printf("server: connection %llu from %s does not read its replies, closing\n",
                    static_cast<unsigned long long>(conn->id), conn->address.c_str());
        drop(conn, nullptr);
        return;
    }
    conn->queuedBytes += bytes->size();
    conn->writes.push_back(bytes);
    // What a turn of the loop sends to a connection leaves in one write at
    // its end: a relay to a seat often comes with other messages for it.
    if (conn->writing || conn->flushPosted) return;
    conn->flushPosted = true;
    asio::post(io_, [this, conn] {
        conn->flushPosted = false;
        flush(conn);
    });
}

// Starts a write if none is running. It runs again after each write until the queue is empty, and
// at that point a closing connection is dropped.
void NetServer::flush(std::shared_ptr<Connection> conn) {
    if (conn->writing || conn->closed) return;
    if (conn->writes.empty()) {
        if (conn->closing) drop(conn, nullptr);
        return;
    }
    // Everything queued goes out in one gathered write: a busy table sends
    // several messages to a seat per turn of the loop, and one system call
    // per message would cost more than the messages.
    conn->inFlight.assign(conn->writes.begin(), conn->writes.end());
    conn->writes.clear();
    conn->inFlightBuffers.clear();
    conn->inFlightBytes = 0;
    for (const auto& bytes : conn->inFlight) {
        conn->inFlightBuffers.emplace_back(bytes->data(), bytes->size());
        conn->inFlightBytes += bytes->size();
    }
    // Two overlapping async_write calls on one socket could interleave their bytes, so this flag
    // allows one at a time.
    conn->writing = true;
    asio::async_write(conn->socket, conn->inFlightBuffers, [this, conn](asio::error_code ec, size_t) {
        conn->writing = false;
        if (conn->closed) return;
        if (ec) {
            drop(conn, nullptr);
            return;
        }
        // Only the finished batch is subtracted; messages queued during the write remain counted.
        conn->queuedBytes -= conn->inFlightBytes;
        conn->inFlight.clear();
        flush(conn);
    });
}

// Graceful end: what is queued is still sent, whereas drop() discards it. With nothing queued, in
// flight or posted, the connection is dropped before this returns. During a write, flush() does
// nothing here and the write's completion finishes the job.
void NetServer::close(ConnId id, const char* why) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    std::shared_ptr<Connection> conn = it->second;
    if (why) {
        std::printf("server: closing connection %llu from %s: %s\n", static_cast<unsigned long long>(id),
                    conn->address.c_str(), why);
    }
    conn->closing = true;
    // A posted flush sends what is queued and then ends the connection.
    if (!conn->flushPosted) flush(conn);
}

std::string NetServer::addressOf(ConnId id) const {
    const auto it = connections_.find(id);
    return it == connections_.end() ? std::string() : it->second->address;
}

void NetServer::setIdleLimit(ConnId id, int seconds) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    const std::shared_ptr<Connection> conn = it->second;
    // A new limit counts from now.
    conn->idleSeconds = seconds;
    // Without this, a connection silent for 50 seconds that gets a limit of 30 would go at the
    // next sweep.
    conn->lastHeard = IdleClock::now();
}

// By value: the map entry that may hold the caller's reference is erased here.
void NetServer::drop(std::shared_ptr<Connection> conn, const char* why) {
    // Makes a second drop harmless, so the slot is given back once and onClosed is called once.
    if (conn->closed) return;
    if (why) {
        std::printf("server: closing connection %llu from %s: %s\n", static_cast<unsigned long long>(conn->id),
                    conn->address.c_str(), why);
    }
    conn->closed = true;
    asio::error_code ignored;
    conn->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    conn->socket.close(ignored);
    perAddress_->giveBack(conn->address);
    connections_.erase(conn->id);
    // Last, after the erase: if the sink sends to or closes this id from onClosed, the lookup
    // finds nothing.
    sink_.onClosed(conn->id, conn->role);
}

}  // namespace server
