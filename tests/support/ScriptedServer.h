// A game server on loopback that answers by script, for tests of the client's
// connections. It accepts on an ephemeral port of 127.0.0.1, splits the byte
// stream into DER messages by their outer length, records each one, and per
// message type sends the scripted replies and then keeps, or closes, the
// connection. Used by the shell's worker, ping and supervisor tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/Bytes.h"
#include "tests/support/LoopbackListener.h"

namespace testsupport {

class ScriptedServer {
public:
    enum class After { Keep, Close };

    struct Received {
        int type = 0;
        Bytes bytes;  // the whole message as it arrived
        int connection = 0;
    };

    // Binds and starts accepting at once.
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return listener_.port(); }

    // What to do when a message of `requestType` arrives: send `replies` in
    // order, as separate writes, then keep or close the connection. A type
    // without a rule gets no answer and the connection stays open.
    void on(int requestType, std::vector<Bytes> replies, After after = After::Keep);
    // The same for one connection only (0 for the first accepted); it comes
    // before the rule for every connection. An empty list without Close keeps
    // that connection silent.
    void onConnection(int connection, int requestType, std::vector<Bytes> replies, After after = After::Keep);

    // While held, arrived messages are recorded but answered only after
    // `release` (or not at all, if the server goes first).
    void hold();
    void release();

    // Bounded waits; false when the limit passes first.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool waitForConnections(int count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // Until every accepted connection has been closed by the peer or the script.
    bool waitForAllClosed(std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    std::vector<Received> received() const;
    std::vector<int> receivedTypes() const;
    int connections() const;

    // A port on which nothing listens (bound once, then released).
    static int unusedPort();

private:
    struct Rule {
        std::vector<Bytes> replies;
        After after = After::Keep;
    };
    struct Peer {
        int fd = -1;
        bool open = true;
    };
    void acceptLoop();
    void serve(int fd, int index);
    bool answer(int fd, int index, int type);
    void markClosed(int index);

    LoopbackListener listener_;
    std::thread acceptThread_;

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    // Guarded by lock_.
    bool stopping_ = false;
    bool held_ = false;
    std::map<int, Rule> rules_;
    std::map<std::pair<int, int>, Rule> connectionRules_;  // (connection, type)
    std::vector<Received> received_;
    std::vector<Peer> peers_;
    std::vector<std::thread> servers_;
};

// Length of the DER element at the front of `data`, header included; 0 while
// incomplete, -1 when the bytes cannot start a message.
long derElementLength(const std::uint8_t* data, std::size_t size);
// The message type of a whole DER message, or -1.
int derMessageType(const Bytes& message);

}  // namespace testsupport
