// A rank room through its whole cycle on the reference server, our table
// scene as the host: set-up, ready (one player missing the countdown), the
// host's start, the timed game, the end with its result panels, and waiting
// again; a spectator who came during the game appears after its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/NoticeWatch.h"
#include "kit/Texts.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"
#include "tests/table/online/OnlineFixture.h"

namespace tabletest {
namespace {

using table::GameScene;

TEST_F(OnlineTable, ARankRoomRunsSetUpReadyStartGameResultsAndWaitsAgain) {
    server.shortenRankGames(4);
    GameScene* table = openOnline("Hosty01", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    Peer quick = peer("Quick01", GameScene::kRankRoom);
    Peer slow = peer("Slowy01", GameScene::kRankRoom);
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 3; }));
    ASSERT_TRUE(playerNamed(table, "Hosty01") && playerNamed(table, "Hosty01")->isHost);
    EXPECT_FALSE(table->isPlaying());

    // The host's set-up reaches every seat (the first set-up each peer
    // sees is the one that followed its join), the room's chips with it.
    setUpByBox(table, 0, 1);
    ASSERT_TRUE(quick.receiveType(241));
    ASSERT_TRUE(quick.receiveType(241));
    ASSERT_TRUE(pumpUntil([&] { return table->fireMoney() > 0; }));

    // One ready; the other lets the ready countdown run out. The host's
    // start stays dimmed until both are ready.
    quick.ready(joined);
    ASSERT_TRUE(pumpUntil([&] { return playerNamed(table, "Quick01")->ready; }));
    EXPECT_EQ(table->startButton()->getOpacity(), 155);
    stepSeconds(joined.readyTime + 1.0);
    EXPECT_LE(playerNamed(table, "Slowy01")->countdown, 0.f);
    EXPECT_FALSE(playerNamed(table, "Slowy01")->ready);
    slow.ready(joined);
    ASSERT_TRUE(pumpUntil([&] { return table->startButton()->getOpacity() == 255; }));

    // The host's touch starts the game on every seat.
    tapNode(table->startButton());
    ASSERT_TRUE(pumpUntil([&] { return table->isPlaying(); }));
    EXPECT_GT(table->clockSeconds(), 0.f);

    // A spectator who comes during the game is not at the table yet.
    Peer late = peer("Laters1", GameScene::kRankRoom);
    pump(0.5);
    EXPECT_EQ(playerNamed(table, "Laters1"), nullptr);

    // The timed game ends; the panels show, then leave, and the table waits again.
    ASSERT_TRUE(pumpUntil([&] { return !table->isPlaying(); }, 8.0));
    EXPECT_TRUE(table->resultShowing());
    ASSERT_TRUE(pumpUntil([&] { return !table->resultShowing(); }, 16.0));
    ASSERT_TRUE(pumpUntil([&] { return playerNamed(table, "Laters1") != nullptr; }, 3.0));
    EXPECT_FALSE(table->isPlaying());
    for (const auto& p : table->tableInfo().players) EXPECT_FALSE(p.ready) << p.name;
    EXPECT_TRUE(table->startButton()->isVisible());
    EXPECT_EQ(table->startButton()->getOpacity(), 155);
}

}  // namespace
}  // namespace tabletest

namespace tabletest {
namespace {

TEST_F(OnlineTable, WhenTheHostLeavesEveryReadyMarkClearsAndTheNewHostsCountdownRestarts) {
    Peer host = peer("Hosty91", GameScene::kRankRoom);
    GameScene* table = openOnline("Annie91", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    Peer other = peer("Other91", GameScene::kRankRoom);
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 3; }));
    other.ready(joined);
    ASSERT_TRUE(pumpUntil([&] { return playerNamed(table, "Other91")->ready; }));

    MpLeftTableMessageRequest leave;
    host.sendToken(leave);
    ASSERT_TRUE(pumpUntil([&] { return playerNamed(table, "Hosty91") == nullptr; }));
    for (const auto& p : table->tableInfo().players) EXPECT_FALSE(p.ready) << p.name;
    int hosts = 0;
    for (const auto& p : table->tableInfo().players)
        if (p.isHost) {
            ++hosts;
            EXPECT_FLOAT_EQ(p.countdown, static_cast<float>(joined.hostTime)) << p.name;
        }
    EXPECT_EQ(hosts, 1);
}

}  // namespace
}  // namespace tabletest

namespace tabletest {
namespace {

TEST_F(OnlineTable, AReadyRingCountsDownAndIsGoneOnceItsTimeRunsOutOrThePlayerIsReady) {
    GameScene* table = openOnline("Hosty03", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    Peer slow = peer("Slowy03", GameScene::kRankRoom);
    Peer quick = peer("Quick03", GameScene::kRankRoom);
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 3; }));
    const auto ringOf = [&](const std::string& name) {
        return table->guns()[playerNamed(table, name)->position]->getReadyRing();
    };
    step();
    // Two others not ready: both count down, the host's own ring waits.
    EXPECT_TRUE(ringOf("Slowy03")->isVisible());
    EXPECT_TRUE(ringOf("Quick03")->isVisible());
    EXPECT_FALSE(ringOf("Hosty03")->isVisible());

    quick.ready(joined);
    ASSERT_TRUE(pumpUntil([&] { return playerNamed(table, "Quick03")->ready; }));
    step();
    EXPECT_FALSE(ringOf("Quick03")->isVisible());
    stepSeconds(joined.readyTime + 1.0);
    ASSERT_LE(playerNamed(table, "Slowy03")->countdown, 0.f);
    EXPECT_FALSE(ringOf("Slowy03")->isVisible());
}

// The host's dimmed start answers a touch with why the game cannot start yet,
// and asks the server for nothing.
TEST_F(OnlineTable, TheHostsDimmedStartSaysWhyTheGameWaits) {
    GameScene* table = openOnline("Hosty31", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    std::vector<std::string> toasts;
    kit::setNoticeObserver([&](const char* kind, const std::string& text) {
        if (std::string(kind) == "toast") toasts.push_back(text);
    });
    const auto touchStartSays = [&](const char* key) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(table->startButton()->isVisible());
        ASSERT_EQ(table->startButton()->getOpacity(), 155);
        toasts.clear();
        tapNode(table->startButton());
        EXPECT_EQ(toasts, std::vector<std::string>{kit::tr(key)});
        pump(0.5);
        EXPECT_FALSE(table->isPlaying());
    };
    ASSERT_TRUE(pumpUntil([&] { return table->startButton()->isVisible(); }));
    touchStartSays("start_need_players");

    Peer guest = peer("Guest31", GameScene::kRankRoom);
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2; }));
    touchStartSays("start_need_ready");

    setUpByBox(table, 1, 1);  // a team game, with two of its four players
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().gameType == 1; }));
    guest.ready(joined);
    ASSERT_TRUE(pumpUntil([&] { return playerNamed(table, "Guest31") && playerNamed(table, "Guest31")->ready; }));
    touchStartSays("start_need_team");
    kit::setNoticeObserver({});
}

}  // namespace
}  // namespace tabletest
