// A reference server on a thread of the test, in a fresh data folder, with
// ports chosen by the system, and a small blocking protocol client with
// bounded waits. Used by every test of tests/server. The suite runs twice:
// on the SQLite file of the data folder (the server's default), and with
// FISHTABLE_TEST_STORE=postgresql on a fresh database of the process's
// PostgreSQL cluster (PgCluster) for each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/FrameDecoder.h"
#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"
#include "server/ServerApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

namespace servertest {

constexpr const char* kClientKey = "0123456789abcdef0123456789abcdef";
constexpr int64_t kStartBalance = 50000;

// One TCP connection to the server; every wait is bounded.
class ProtocolClient {
public:
    explicit ProtocolClient(int port);
    ~ProtocolClient();
    ProtocolClient(const ProtocolClient&) = delete;
    ProtocolClient& operator=(const ProtocolClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const MsgHeader* msg);
    bool sendBytes(const std::string& bytes);
    // The next message; null when none comes within the limit or the server closed.
    net::MsgPtr receive(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // True when the server ends the connection within the limit (pending messages are dropped).
    bool closedByServer(std::chrono::milliseconds limit = std::chrono::seconds(5));
    net::MsgPtr exchange(const MsgHeader* msg) { return send(msg) ? receive() : nullptr; }

private:
    int fd_ = -1;
    net::FrameDecoder decoder_{size_t{1} << 20, net::FrameDecoder::Garbage::Fail};
    bool peerClosed_ = false;
};

// The shared bounded wait, under the name the server tests use.
inline bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return testsupport::waitUntil(condition, limit);
}

// True when this run of the suite keeps its stores in PostgreSQL.
bool suiteOnPostgres();

// How many of the clients the server has ended (each looked at without waiting).
int closedByServerCount(const std::vector<std::unique_ptr<ProtocolClient>>& clients);

// The text family's error code of a reply (decimal text).
long legacyError(const MsgHeader* msg);
// The binary family's error code of a reply (32-bit); 0 when absent.
uint32_t binaryError(const MsgHeader* msg);

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override { startServer(); }
    void TearDown() override { stopServer(); }

    void startServer();
    void stopServer();

    int gamePort() const { return app_->gamePort(); }
    int registrationPort() const { return app_->registrationPort(); }

    // Runs f on the server's event loop and waits for its result (the store
    // and the handlers belong to that thread).
    template <class F>
    auto onLoop(F f) -> decltype(f()) {
        std::packaged_task<decltype(f())()> task(std::move(f));
        auto result = task.get_future();
        asio::post(app_->io(), [&task] { task(); });
        return result.get();
    }
    server::Store& store() { return app_->store(); }
    server::ServerApp& app() { return *app_; }

    // 0 on success, else the reply's error code.
    long registerAccount(const std::string& name, const std::string& password);
    // The login reply (type 3) or null.
    net::MsgPtr loginReply(const std::string& name, const std::string& password, const std::string& device = "dev-1");
    // The token of a successful login; fails the test otherwise.
    std::string login(const std::string& name, const std::string& password);
    // A registered and logged-in account: its token.
    std::string newPlayer(const std::string& name);
    // One request on a fresh game-port connection, its reply.
    net::MsgPtr request(const MsgHeader* msg);
    template <class Message>
    net::MsgPtr request(Message& message, const std::string& token) {
        message.setTokenId(token.c_str());
        return request(message.getMsg());
    }
    int64_t balance(const std::string& token);
    server::AccountId accountOf(const std::string& name);

    testsupport::TempDir dir_;
    server::ServerOptions options_;

private:
    std::unique_ptr<server::ServerApp> app_;
    std::thread loop_;
};

}  // namespace servertest
