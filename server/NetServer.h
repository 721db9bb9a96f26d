// The servers' event loop side: listening sockets and connections on one
// Asio io_context, never a thread per connection. A connection owns its read
// buffer, a frame decoder with the server's cap (a message is at most 20480
// bytes; undecodable input closes the connection with a line), a bounded
// write queue (a peer that does not read is closed, not buffered for), and
// an idle limit (request connections 30 s, table connections 35 s of
// silence; one sweep a second closes those past it). Each address may hold
// a limited number of connections.
//
// Decoded messages go to a MessageSink with the connection's id and role;
// the sink answers through the Outbox this class implements.
//
// Threads: every member runs on the io_context's thread; stop() may be
// called from another thread (it posts itself). The per-address count may
// be shared with the transports of other loops.
#pragma once

#include <asio.hpp>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Outbox.h"

namespace server {

struct NetLimits {
    size_t maxMessageBytes = 20480;
    size_t maxQueuedBytes = size_t{1} << 20;
    int maxPerAddress = 64;
    int requestIdleSeconds = 30;
    int tableIdleSeconds = 35;
    // A message must arrive whole within this from its first byte, so that
    // a peer that trickles bytes cannot hold its connection for ever; the
    // idle limits count from the last whole message.
    int wholeMessageSeconds = 10;
};

// Open connections per address, shared by the transports of one server
// (the table loops each have one): taken at accept and given back at close,
// never on the way of a message, so a mutex costs nothing that matters.
class AddressCount {
public:
    // Counts one more for the address; false, counting nothing, when it holds `most`.
    bool take(const std::string& address, int most, int& held);
    void giveBack(const std::string& address);

private:
    std::mutex mutex_;  // guards held_
    std::map<std::string, int> held_;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void onOpened(ConnId conn, Role role) { (void)conn, (void)role; }
    virtual void onMessage(ConnId conn, Role role, const MsgHeader& msg) = 0;
    virtual void onClosed(ConnId conn, Role role) = 0;
};

class NetServer final : public Outbox {
public:
    using IdleClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSweep{1000};

    // `shared` counts the connections per address together with other
    // transports of the server; null: this one's own count.
    NetServer(asio::io_context& io, const NetLimits& limits, MessageSink& sink,
              std::shared_ptr<AddressCount> shared = nullptr);
    // The count this transport shares (for the server's further transports).
    const std::shared_ptr<AddressCount>& addressCount() const { return perAddress_; }
    ~NetServer() override;

    // Starts accepting on host:port for the role; the bound port (useful
    // with 0), or -1 with a line on standard output.
    int listen(Role role, const std::string& host, uint16_t port);
    // Closes the listening sockets and every connection (any thread).
    void stop();

    void send(ConnId conn, const MsgHeader& msg) override;
    // Encodes once and queues the same bytes on every connection listed.
    void sendToMany(const ConnId* conns, size_t count, const MsgHeader& msg);
    void close(ConnId conn, const char* why) override;
    void setIdleLimit(ConnId conn, int seconds) override;
    std::string addressOf(ConnId conn) const override;

    size_t connectionCount() const { return connections_.size(); }

    class Connection;

private:
    void accept(size_t listener);
    void start(std::shared_ptr<Connection> conn);
    void read(std::shared_ptr<Connection> conn);
    void queue(const std::shared_ptr<Connection>& conn, const std::shared_ptr<const std::string>& bytes);
    void flush(std::shared_ptr<Connection> conn);
    void sweepIdle();
    void drop(std::shared_ptr<Connection> conn, const char* why);

    struct Listener {
        Role role;
        asio::ip::tcp::acceptor acceptor;
    };

    asio::io_context& io_;
    NetLimits limits_;
    MessageSink& sink_;
    std::vector<std::unique_ptr<Listener>> listeners_;
    std::map<ConnId, std::shared_ptr<Connection>> connections_;
    std::shared_ptr<AddressCount> perAddress_;
    asio::steady_timer sweep_;
    bool sweeping_ = false;
    std::vector<uint8_t> scratch_;  // sized once: encoding never clears it
    ConnId nextId_ = 1;
    bool stopped_ = false;
};

}  // namespace server
