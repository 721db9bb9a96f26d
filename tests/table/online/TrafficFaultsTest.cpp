// The table against table servers that misuse the connection's traffic: one
// that floods it with messages, one that stops reading what the table sends,
// and one that is merely quiet. The frame always ends, the engine thread
// never waits on the socket, and only a real stall ends the connection.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>

#include "kit/Texts.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "tests/net/NetTestSupport.h"
#include "tests/table/online/ScriptedTable.h"

namespace tabletest {
namespace {

using table::GameScene;
using testsupport::Bytes;

// Balance answers carrying first, first + 1, ... in one write, so that the
// table's money tells how far it has read.
Bytes balances(std::uint32_t first, std::uint32_t count) {
    Bytes out;
    for (std::uint32_t i = 0; i < count; ++i) {
        MpGetBalanceMessageResponse balance;
        balance.setErrorCode(0);
        balance.setBalance(first + i);
        const Bytes one = wire(balance);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

TEST_F(ScriptedTable, AFloodIsReadOneFrameAtATimeAndTheTablePlaysOn) {
    constexpr std::uint32_t kStart = 5000;
    constexpr std::uint32_t kQueued = 2000;   // waiting when the frame begins
    constexpr std::uint32_t kFlood = 20000;   // arriving while it runs
    GameScene* table = open(GameScene::kNormalRoom, {balances(kStart + 1, kQueued)});
    ASSERT_NE(table, nullptr);
    // A chat line sets the flood off: it comes while the frame drains what waited.
    server->on(MpChatMessageRequest::kMsgType, {balances(kStart + kQueued + 1, kFlood)});
    ASSERT_TRUE(nettest::waitUntil([&] { return connection->getMsgSize() == kQueued; }));
    table->chatBox()->onChatText("go");
    step();
    // The frame took what had waited and maybe the first of the flood, but
    // did not chase the flood to its end.
    EXPECT_GE(table->money(), kStart + kQueued);
    EXPECT_LT(table->money(), kStart + kQueued + kFlood);
    // Later frames read the rest, and the table still answers touches.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (table->money() < kStart + kQueued + kFlood && std::chrono::steady_clock::now() < end) {
        step();
        waitForMessage();
    }
    EXPECT_EQ(table->money(), kStart + kQueued + kFlood);
    endEntrySkip();
    tap({300, 250});
    EXPECT_TRUE(server->waitForRequests(3));
    EXPECT_TRUE(sent(MpFireBulletMessageRequest::kMsgType));
    EXPECT_FALSE(table->connectionLostShown()) << connection->getReasonKill();
}

TEST_F(ScriptedTable, AServerThatStopsReadingEndsTheTableWithoutEverHoldingAFrame) {
    constexpr auto kStall = std::chrono::milliseconds(3000);
    std::atomic<bool> release{false};
    nettest::LoopbackServer silent([&](int fd) {
        const int size = 2048;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
        nettest::waitUntil([&] { return release.load(); }, std::chrono::seconds(30));  // reads nothing
    });
    GameScene* table = openAt(silent.port(), GameScene::kNormalRoom, [&](TcpClient& client) {
        client.setStallLimit(kStall);
        const int size = 2048;
        setsockopt(client.descriptor(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    });
    ASSERT_NE(table, nullptr);
    const std::string line(180, 'x');
    auto longest = std::chrono::steady_clock::duration::zero();
    int frames = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!table->connectionLostShown() && std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 4; ++i) table->chatBox()->onChatText(line);
        const auto before = std::chrono::steady_clock::now();
        step();
        longest = std::max(longest, std::chrono::steady_clock::now() - before);
        ++frames;
        waitForMessage();
    }
    release = true;
    ASSERT_TRUE(table->connectionLostShown());
    EXPECT_EQ(table->noticeBox()->messageLabel->getString(), kit::tr("content_lostconnect"));
    EXPECT_EQ(connection->getReasonKill(), "kill_by_sever");
    // The socket was full for the whole stall limit, and no frame waited
    // for it: a send that blocked would have held one frame that long.
    EXPECT_LT(longest, kStall / 3);
    EXPECT_GT(frames, 5);
}

TEST_F(ScriptedTable, AQuietSpellLongerThanTheStallLimitLeavesTheTableConnected) {
    // A rank room waiting for its set-up hears nothing between balance
    // answers; the send after the quiet must not count the quiet as a stall.
    constexpr auto kStall = std::chrono::milliseconds(300);
    server = std::make_unique<testsupport::ScriptedServer>();
    GameScene* table = openAt(server->port(), GameScene::kRankRoom,
                              [&](TcpClient& client) { client.setStallLimit(kStall); });
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(server->waitForRequests(1));  // the opening gift ask, never answered
    const auto quietUntil = std::chrono::steady_clock::now() + 3 * kStall;
    while (std::chrono::steady_clock::now() < quietUntil) {
        step();
        waitForMessage();
    }
    table->chatBox()->onChatText("anyone?");
    EXPECT_TRUE(server->waitForRequests(2));
    step(2);
    EXPECT_TRUE(connection->connected) << connection->getReasonKill();
    EXPECT_FALSE(table->connectionLostShown());
}

}  // namespace
}  // namespace tabletest
