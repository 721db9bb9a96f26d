// The online table's session rules against a scripted table server: a
// forced leave freezes the table behind its notice, the leave question of a
// running rank game warns of the lost bet, and a fish batch's pauses count
// everybody at the table.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EventDispatcher.h"
#include "engine/Random.h"
#include "kit/BoxNotice.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "net/messages/MpMessages.h"
#include "overlays/BoxChat.h"
#include "table/TableSession.h"
#include "table/TableText.h"
#include "tests/table/online/OnlineFixture.h"
#include "tests/table/online/ScriptedTable.h"

namespace tabletest {
namespace {

using table::GameScene;
using testsupport::Bytes;

Bytes batch(const std::vector<ClientFishInfo_s>& records) {
    MpListFishesNotify fish;
    fish.setFishList(records);
    return wire(fish);
}

const Fish* liveFish(const GameScene* table, int id) {
    for (const auto& f : table->fishes())
        if (f->isVisible() && !f->isDead() && f->getIdText() == std::to_string(id)) return f.get();
    return nullptr;
}

std::size_t countSent(const testsupport::ScriptedServer& server, long type) {
    const std::vector<int> types = server.receivedTypes();
    return static_cast<std::size_t>(std::count(types.begin(), types.end(), type));
}

TEST_F(ScriptedTable, AForcedLeaveStopsTheTableBehindItsNoticeWhileItsCountdownRuns) {
    MpGiftOnlineMessageResponse gift;
    gift.setTime(600);
    gift.setGiftMoney(0);
    GameScene* table = open(GameScene::kNormalRoom, {wire(gift), batch({fishRecord(9, 1)})});
    ASSERT_NE(table, nullptr);
    settle();
    const Fish* fish = liveFish(table, 9);
    ASSERT_NE(fish, nullptr);
    // The server sends us away when it hears our next chat line.
    MpLeftTableMessageNotify forced;
    forced.setUsername("annie01");
    forced.setErrorCode(305);
    server->on(MpChatMessageRequest::kMsgType, {wire(forced)});
    table->chatBox()->onChatText("bye");
    ASSERT_TRUE(server->waitForRequests(2));
    for (int i = 0; i < 60 && !table->noticeBox()->isVisible(); ++i) {
        step();
        waitForMessage();
    }
    ASSERT_TRUE(table->noticeBox()->isVisible());

    const engine::Point fishAt = fish->getPosition();
    const std::string giftShown = table->giftLabel()->getString();
    const std::size_t balanceAsks = countSent(*server, MpGetBalanceMessageRequest::kMsgType);
    stepSeconds(table::TableSession::kBalanceSeconds + 2.0);
    // Nothing moves, counts or asks behind the notice...
    EXPECT_EQ(fish->getPosition(), fishAt);
    EXPECT_EQ(table->giftLabel()->getString(), giftShown);
    EXPECT_FALSE(server->waitForRequests(3 + balanceAsks, std::chrono::milliseconds(200)));
    EXPECT_EQ(countSent(*server, MpGetBalanceMessageRequest::kMsgType), balanceAsks);
    // ...but the 10 s in which leaving goes to the room choice run out.
    EXPECT_EQ(table->outGameCountdown(), 0.f);
    EXPECT_TRUE(table->noticeBox()->isVisible());
}

TEST_F(ScriptedTable, LeavingARunningRankGameWarnsOfTheLostBetAndItsButtonsSayLeaveAndStay) {
    const auto setUp = [](int type, int remaining) {
        MpSetupGameMessageNotify setup;
        setup.setGameType(static_cast<std::uint8_t>(type));
        setup.setBetMoney(1000);
        setup.setFireMoney(5000);
        setup.setRemainingTime(static_cast<std::uint16_t>(remaining));
        return wire(setup);
    };
    const std::string question = kit::tr("content_quitroom");
    struct Case {
        const char* what;
        int mode;
        std::vector<Bytes> script;
        std::string message;
    } cases[] = {
        {"an individual game running", GameScene::kRankRoom, {setUp(0, 100)}, kit::tr("warning_quitgame1") + question},
        {"a team game running: three bets",
         GameScene::kRankRoom,
         {setUp(1, 100)},
         table::formatText(kit::tr("warning_quitgame"), {VornSupport::addDotMoney(3000)}) + question},
        {"a rank room waiting for its game", GameScene::kRankRoom, {setUp(0, 320)}, question},
        {"a normal room", GameScene::kNormalRoom, {}, question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* table = open(c.mode, c.script);
        ASSERT_NE(table, nullptr);
        settle();
        engine::EventDispatcher::instance().keyPressed(engine::KeyCode::Back);
        engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
        step();
        ASSERT_TRUE(table->noticeBox()->isVisible());
        EXPECT_EQ(table->noticeBox()->messageLabel->getString(), c.message);
        EXPECT_EQ(countLabels(table->noticeBox()->leftButton, kit::tr("leave")), 1);
        EXPECT_EQ(countLabels(table->noticeBox()->rightButton, kit::tr("stay")), 1);
        // Stay keeps the player at the table.
        tapNode(table->noticeBox()->rightButton);
        EXPECT_FALSE(table->noticeBox()->isVisible());
    }
}

TEST_F(ScriptedTable, ABatchPausesForEveryPlayerAtTheTableWatchersIncluded) {
    // A third player joins to watch: three at the table, two seated.
    ClientPlayerInfo_s watcher;
    watcher.name = "Carol01";
    watcher.position = 5;
    MpJoinTableMessageNotify join;
    join.setPlayerList({watcher});
    GameScene* table = open(GameScene::kNormalRoom, {});
    ASSERT_NE(table, nullptr);
    settle();
    // k = 2: the change of type adds half a second. Three players: 2 − 0.75
    // + 0.5 = 1.75 s; counting the seated two it would be 2.0 s.
    engine::Random::shared().feed({1});
    server->on(MpChatMessageRequest::kMsgType, {wire(join), batch({fishRecord(101, 1), fishRecord(102, 2)})});
    table->chatBox()->onChatText("fish");
    for (int i = 0; i < 120 && !liveFish(table, 102); ++i) {
        step();
        waitForMessage();
    }
    ASSERT_NE(liveFish(table, 102), nullptr);
    ASSERT_EQ(table->tableInfo().players.size(), 3u);
    stepSeconds(1.7);
    EXPECT_EQ(liveFish(table, 101), nullptr);
    stepSeconds(0.1);
    EXPECT_NE(liveFish(table, 101), nullptr);
}

}  // namespace
}  // namespace tabletest
