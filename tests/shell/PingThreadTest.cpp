/*
 * Sends pings to a scripted server and checks what their replies set off. A ping carries the
 * session token, and each event byte of value 1 in its reply leads to a balance request on the
 * same connection. A balance that arrives is stored and the refresh hook is run. Most tests call
 * pingOnce() directly, and one runs the real thread.
 */
#include "shell/PingThread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "tests/shell/RuntimeFixture.h"

using testsupport::be32;
using testsupport::derMessage;
using testsupport::ScriptedServer;

namespace {

class Ping : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The refresh runs where the engine queue would run it; here at once.
        shell::setEnginePost([](std::function<void()> task) { task(); });
        shell::setBalanceRefreshHook([this] { ++refreshes; });
    }
    void TearDown() override {
        shell::setBalanceRefreshHook(nullptr);
        shell::setEnginePost(nullptr);
        RuntimeFixture::TearDown();
    }
    // Atomic because the hook can also be run from the ping thread.
    std::atomic<int> refreshes{0};
    shell::PingThread ping{GameInfo::mUserInfo};
};

}  // namespace

TEST_F(Ping, EventsOneOneMakeTwoBalanceRequestsOnThePingConnection) {
    GameInfo::mUserInfo.online = true;
    // The length is given because event strings may hold zero bytes, at which a plain literal
    // would be cut short.
    server.on(18, {derMessage(19, {{328, std::string("\x01\x01", 2)}})});
    server.on(20, {derMessage(21, {{267, be32(4321)}})});
    ping.pingOnce();
    // Two event bytes of value 1 make two balance requests, so the refresh count below is 2 as
    // well.
    EXPECT_EQ(server.receivedTypes(), (std::vector<int>{18, 20, 20}));
    EXPECT_EQ(server.connections(), 1);
    for (const auto& r : server.received()) {
        const auto params = testsupport::derParams(r.bytes);
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].tag, 256);
        EXPECT_EQ(params[0].bytes, "tok-1");
    }
    EXPECT_EQ(GameInfo::mUserInfo.balance(), 4321u);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(Ping, ReplyWithoutEventsOrWithOtherEventsRunsNothing) {
    GameInfo::mUserInfo.online = true;
    server.on(18, {derMessage(19, {})});
    ping.pingOnce();
    server.on(18, {derMessage(19, {{328, std::string("\x02\x00\x07", 3)}})});
    ping.pingOnce();
    EXPECT_EQ(server.receivedTypes(), (std::vector<int>{18, 18}));
    EXPECT_EQ(refreshes, 0);
}

// The server closes instead of answering the balance request. The old 77 must stay, and no refresh
// may announce a change.
TEST_F(Ping, MissingBalanceReplyLeavesTheBalance) {
    GameInfo::mUserInfo.online = true;
    GameInfo::mUserInfo.setBalance(77);
    server.on(18, {derMessage(19, {{328, std::string("\x01", 1)}})});
    server.on(20, {}, ScriptedServer::After::Close);
    ping.pingOnce();
    EXPECT_EQ(GameInfo::mUserInfo.balance(), 77u);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(Ping, NoConnectionAtAllWhileOffline) {
    server.on(18, {derMessage(19, {})});
    for (int i = 0; i < 3; ++i) ping.pingOnce();
    EXPECT_EQ(server.connections(), 0);
    GameInfo::mUserInfo.online = true;
    ping.pingOnce();
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(Ping, ThreadPingsEveryPeriodWhileOnlineAndStopsWhileAPingWaits) {
    GameInfo::mUserInfo.online = true;
    server.on(18, {derMessage(19, {})});
    // Connections are counted from 0, so 2 is the third.
    server.onConnection(2, 18, {});  // the third ping waits for its reply until the stop closes it
    ping.start(std::chrono::milliseconds(5));
    ASSERT_TRUE(server.waitForRequests(3));
    const auto before = std::chrono::steady_clock::now();
    ping.stop();
    // The waiting ping would not end by itself, so a quick return shows that stop() closes its
    // connection.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_EQ(server.connections(), 3);
}

TEST_F(Ping, UnreachableServerIsSkippedQuietly) {
    GameInfo::mUserInfo.online = true;
    pointAt(ScriptedServer::unusedPort());
    ping.pingOnce();
    // The failed attempt must leave no entry in the registry.
    EXPECT_EQ(GameInfo::mUserInfo.clients.size(), 0u);
}
