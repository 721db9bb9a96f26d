/*
 * Runs a server inside the test process and talks to it over loopback TCP. startServer() fills the
 * options, starts the app and gives its event loop to a thread; stopServer() undoes this but keeps
 * options and data folder, so a test can start again on the same data. The request helpers open a
 * connection for each request, so what links one call to the next is the token, not the socket.
 */
#include "tests/server/ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "net/LoginDigest.h"
#include "tests/server/PgCluster.h"

namespace servertest {

// A failure does not throw: fd_ stays or becomes -1, connected() tells it, and later sends return
// false.
ProtocolClient::ProtocolClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

ProtocolClient::~ProtocolClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool ProtocolClient::sendBytes(const std::string& bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // send may take only a part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the peer into an error instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return fd_ >= 0;
}

bool ProtocolClient::send(const MsgHeader* msg) {
    std::string bytes(net::kMaxEncodedSize, '\0');
    const long size = net::encodeDer(msg, bytes.data(), bytes.size());
    if (size <= 0) return false;
    bytes.resize(static_cast<size_t>(size));
    return sendBytes(bytes);
}

net::MsgPtr ProtocolClient::receive(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // The decoder is asked before the socket, since one read can bring several messages and
        // the later ones would otherwise wait for new bytes.
        if (net::MsgPtr msg = decoder_.next()) return msg;
        if (fd_ < 0 || peerClosed_) return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return nullptr;
        pollfd p{fd_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again; the check of the time left ends the
        // loop.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        uint8_t buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            peerClosed_ = true;
            continue;
        }
        decoder_.feed(buffer, static_cast<size_t>(n));
    }
}

bool ProtocolClient::closedByServer(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (fd_ >= 0 && !peerClosed_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        // The time left is raised to at least 0, since a negative value would make poll wait
        // forever. With a limit of 0 the socket is still looked at once, which
        // closedByServerCount() builds on.
        if (::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) {
            if (left.count() <= 0) return false;
            continue;
        }
        uint8_t buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) peerClosed_ = true;
    }
    return true;
}

bool suiteOnPostgres() {
    const char* store = std::getenv("FISHTABLE_TEST_STORE");
    return store && std::string(store) == "postgresql";
}

int closedByServerCount(const std::vector<std::unique_ptr<ProtocolClient>>& clients) {
    int n = 0;
    for (const auto& c : clients) n += c->closedByServer(std::chrono::milliseconds(0)) ? 1 : 0;
    return n;
}

long legacyError(const MsgHeader* msg) { return BaseMessage::getLongMsgByTag(msg, 417); }

uint32_t binaryError(const MsgHeader* msg) { return MpMessageResponse(msg).getErrorCode(); }

void ServerFixture::startServer() {
    options_.dataDir = dir_.path() + "/data";
    // Port 0 lets the system choose a free one; gamePort() and registrationPort() give the real
    // numbers after the start.
    options_.gamePort = 0;
    options_.registrationPort = 0;
    options_.tablePort = 0;
    options_.clientKey = kClientKey;
    // Fewer rounds than production: the tests log in hundreds of times.
    options_.passwordIterations = 1000;
    if (options_.assetsDir.empty()) {
        const char* assets = std::getenv("PROJECT_ASSETS_DIR");
        options_.assetsDir = assets && *assets ? assets : PROJECT_ASSETS_FALLBACK;
    }
    // A URL that is already set stays, so a restart within a test finds its database again. The
    // macro can return from this function, which leaves app_ null; stopServer() accepts that.
    if (suiteOnPostgres() && options_.storeUrl.empty()) REQUIRE_POSTGRES_DATABASE(options_.storeUrl);
    app_ = std::make_unique<server::ServerApp>(options_);
    std::string error;
    ASSERT_TRUE(app_->start(error)) << error;
    loop_ = std::thread([this] { app_->run(); });
}

void ServerFixture::stopServer() {
    if (!app_) return;
    app_->stop();
    // The loop's thread uses app_, so it must have ended before the reset. It is not joinable when
    // the start failed before the thread was made.
    if (loop_.joinable()) loop_.join();
    app_.reset();
}

// Gives -1 when no reply came. An empty password is sent as it is, not as the digest of an empty
// text.
long ServerFixture::registerAccount(const std::string& name, const std::string& password) {
    ProtocolClient client(registrationPort());
    RegisterMessageRequest req;
    req.init(nullptr, nullptr, name, password.empty() ? std::string() : net::passwordDigest(password), "dev-1",
             "desktop", "player@example.com");
    net::MsgPtr reply = client.exchange(req.getMsg());
    if (!reply) return -1;
    EXPECT_EQ(reply->msgType, 1);
    return legacyError(reply.get());
}

net::MsgPtr ServerFixture::loginReply(const std::string& name, const std::string& password, const std::string& device) {
    ProtocolClient client(gamePort());
    LoginMessageRequest req;
    req.initLogin(name, password, device, "desktop", kClientKey);
    return client.exchange(req.getMsg());
}

std::string ServerFixture::login(const std::string& name, const std::string& password) {
    net::MsgPtr reply = loginReply(name, password);
    // The checks here do not end the test, so after a failure the caller goes on with whatever
    // token is returned, maybe an empty one.
    EXPECT_TRUE(reply);
    if (!reply) return "";
    EXPECT_EQ(reply->msgType, 3);
    EXPECT_EQ(legacyError(reply.get()), 0);
    return BaseMessage::getStringMsgByTag(reply.get(), 256);
}

std::string ServerFixture::newPlayer(const std::string& name) {
    EXPECT_EQ(registerAccount(name, "secret-" + name), 0);
    return login(name, "secret-" + name);
}

net::MsgPtr ServerFixture::request(const MsgHeader* msg) {
    ProtocolClient client(gamePort());
    return client.exchange(msg);
}

int64_t ServerFixture::balance(const std::string& token) {
    MpGetBalanceMessageRequest req;
    net::MsgPtr reply = request(req, token);
    if (!reply) return -1;
    EXPECT_EQ(reply->msgType, 21);
    return MpGetBalanceMessageResponse(reply.get()).getBalance();
}

// The lookup runs on the loop's thread, which owns the store; an unknown name gives 0.
server::AccountId ServerFixture::accountOf(const std::string& name) {
    return onLoop([&] {
        auto a = store().accountByName(name);
        return a ? a->id : server::AccountId{0};
    });
}

}  // namespace servertest
