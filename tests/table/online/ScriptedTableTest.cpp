// The table scene against a scripted table server that sends what a
// faulty or hostile one might: short lists, seats and item ids no table
// has, garbage between messages, and a loss larger than the balance.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Director.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "overlays/BoxTopUp.h"
#include "shell/GameInfo.h"
#include "shell/TextEncoding.h"
#include "tests/table/online/OnlineFixture.h"
#include "tests/table/online/ScriptedTable.h"

namespace tabletest {
namespace {

using table::GameScene;
using testsupport::Bytes;

// Every case opens a table of its own with a script of one message, so nothing a message changed
// can reach the next case. The table must ignore the misfit and also keep its connection.
TEST_F(ScriptedTable, MessagesThatDoNotFitTheTableChangeNothing) {
    MpSwapPositionIndication shortAsk;
    shortAsk.setPlayerPositionList({{"bobby01", 0}});
    MpJoinTableMessageNotify emptyJoin;
    emptyJoin.setPlayerList({});
    MpSwapPositionNotify farSeat;
    farSeat.setPlayerPositionList({{"bobby01", 7}});
    // The two item cases share this builder and differ in the item id alone: same user, same fish
    // ids 1 and 2, same place. A report sent for 200 and not for 202 can therefore come only from
    // the id.
    const auto itemUse = [](std::uint8_t id) {
        MpUseItemMessageNotify use;
        use.setUsername("Bobby01");
        use.setItemId(id);
        use.setFishList({1, 2});
        use.setItemPosition({300, 200});
        return wire(use);
    };

    // The check takes the table as an argument because the table is not opened until the loop
    // below. Checks on what the client sent capture the fixture instead, for `sent` and `server`.
    struct Case {
        const char* what;
        Bytes message;
        std::function<void(GameScene*)> check;
    } cases[] = {
        {"a swap ask of one entry", wire(shortAsk), [](GameScene* t) { EXPECT_FALSE(t->noticeBox()->isVisible()); }},
        {"a join naming nobody", wire(emptyJoin), [](GameScene* t) { EXPECT_EQ(t->tableInfo().players.size(), 2u); }},
        {"a seat no table has", wire(farSeat), [](GameScene* t) { EXPECT_EQ(t->tableInfo().players[1].position, 1); }},
        {"an item no online table has", itemUse(202),
         [this](GameScene*) { EXPECT_FALSE(sent(MpDeadFishMessageRequest::kMsgType)); }},
        // The near copy that must differ: a bomb makes this client report its ids too.
        {"a bomb of another player", itemUse(200), [this](GameScene*) {
             // The opening gift ask is the first request, so the report is the second. It has to
             // be waited for, since it travels over a connection and `sent` could look too early.
             EXPECT_TRUE(server->waitForRequests(2));
             EXPECT_TRUE(sent(MpDeadFishMessageRequest::kMsgType));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* table = open(GameScene::kNormalRoom, {c.message});
        ASSERT_NE(table, nullptr);
        // Without this the message might not have been handled yet, and the checks that nothing
        // changed would pass for no reason.
        settle();
        c.check(table);
        EXPECT_FALSE(table->connectionLostShown());
    }
}

// The garbage goes out ahead of a good gift message. The gift label and the money can change only
// if the reader finds the start of the next message again: 1000 held before and the gift's 50 make
// 1050.
TEST_F(ScriptedTable, GarbageBetweenMessagesIsSkippedAndTheTablePlaysOn) {
    MpGiftOnlineMessageResponse gift;
    gift.setTime(600);
    gift.setGiftMoney(50);
    Bytes garbage = {0xff, 0x00, 0x13, 0x37, 0x42, 0x99, 0x00, 0x00};
    GameScene* table = open(GameScene::kNormalRoom, {garbage, wire(gift)});
    ASSERT_NE(table, nullptr);
    settle();
    EXPECT_TRUE(table->giftLabel()->isVisible());
    EXPECT_EQ(table->money(), 1050u);
    EXPECT_FALSE(table->connectionLostShown());
}

// The player starts from 100. A change of -5000 stops at 0 instead of wrapping the unsigned
// balance, +40 gives 140, and a loss under a name that is not at the table leaves the 100 alone.
TEST_F(ScriptedTable, ALossLargerThanTheBalanceLeavesItAtZero) {
    struct Case {
        const char* name;
        std::int32_t change;
        std::uint32_t balance;
    } cases[] = {{"Annie01", -5000, 0}, {"Annie01", 40, 140}, {"Nobody01", -5000, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.change) + c.name);
        MpEndGameMessageNotify end;
        end.setGameResult({{c.name, c.change, 3}});
        GameScene* table = open(GameScene::kRankRoom, {wire(end)});
        ASSERT_NE(table, nullptr);
        settle();
        EXPECT_TRUE(table->resultShowing());
        // The balance is read 5.5 seconds in, not at once, and the result must be gone after the
        // further 5 seconds, 10.5 in all.
        stepSeconds(5.5);
        EXPECT_EQ(GameInfo::mUserInfo.balance(), c.balance);
        stepSeconds(5.0);
        EXPECT_FALSE(table->resultShowing());
    }
}

TEST_F(ScriptedTable, ATableWhoseConnectionIsAlreadyGoneOpensAndSaysSo) {
    GameScene* table = open(GameScene::kNormalRoom, {});
    ASSERT_NE(table, nullptr);
    closeTable();
    // The hand-over came too late: the opening gift ask already finds no connection.
    roomStruct room = table->tableInfo();
    // A client that was just made and never connected stands for the lost connection.
    room.client = std::make_shared<TcpClient>();
    // The scene is made through the registry because the fixture's `open` would give it a live
    // connection. The cast is needed since the registry hands back the base scene type, and it
    // yields null if another scene is registered under the name.
    auto* late = dynamic_cast<GameScene*>(kit::SceneRegistry::create(kit::scenes::kTable, room));
    ASSERT_NE(late, nullptr);
    engine::Director::instance().runWithScene(late);
    step(2);
    EXPECT_TRUE(late->connectionLostShown());
    EXPECT_EQ(late->noticeBox()->messageLabel->getString(), kit::tr("content_lostconnect"));
}

// The catch names Annie01 alone, yet both players must end with 555 and 77, as seats 0 and 1 are
// on the same side. The fish list is empty, so the totals can come only from the message's own
// numbers, and 555 replaces the 5000 of the set-up rather than adding to it.
TEST_F(ScriptedTable, InATeamGameACatchGivesTheServersTotalsToTheWholeSide) {
    MpSetupGameMessageNotify setup;
    setup.setGameType(1);
    setup.setBetMoney(1000);
    setup.setFireMoney(5000);
    setup.setRemainingTime(100);  // below the game time: a game runs
    MpDeadFishMessageNotify dead;
    dead.setUsername("Annie01");
    dead.setFishList({});
    dead.setFishMoney(77);
    dead.setFireMoney(555);
    // The set-up has to come first: it makes this a running team game, without which the catch
    // would not count for a side.
    GameScene* table = open(GameScene::kRankRoom, {wire(setup), wire(dead)});
    ASSERT_NE(table, nullptr);
    settle();
    ASSERT_TRUE(table->isPlaying());
    for (const auto& p : table->tableInfo().players) {
        EXPECT_EQ(p.money, 555u) << p.name;
        EXPECT_EQ(p.score, 77u) << p.name;
    }
}

TEST_F(ScriptedTable, ServerTextsReachTheTableAsValidText) {
    MpKickPlayerNotify refused;
    refused.setUsername("Bobby01");
    refused.setErrorCode(275);
    MpServerNoticeMessageNotify notice;
    // The bytes ff and fe occur nowhere in valid UTF-8. The space after them also ends the hex
    // escape, which would otherwise take in any hex digits that follow.
    notice.setContent(std::string("sale \xff\xfe now"));
    MpLeftTableMessageNotify forced;
    // The name comes in lower case, unlike the Annie01 of the other messages, and the notice and
    // countdown must appear all the same.
    forced.setUsername("annie01");
    forced.setErrorCode(305);
    struct Case {
        const char* what;
        Bytes message;
        std::function<void(GameScene*)> check;
    } cases[] = {
        {"a refused kick asked by a player who is not the host", wire(refused),
         [](GameScene* t) { EXPECT_EQ(countLabels(t, kit::tr("protected_kick_request")), 1); }},
        {"a notice with bytes that are no text", wire(notice),
         [](GameScene* t) {
             // Reading the front of an empty queue is undefined, so this check has to stop the
             // case first.
             ASSERT_FALSE(t->getToastQueue().empty());
             // Cleaning text that is already valid changes nothing, so equality shows that the
             // toast was cleaned before it was queued. Finding "now" then shows that the text was
             // not cut off at the first bad byte.
             EXPECT_EQ(shell::toValidUtf8(t->getToastQueue().front()), t->getToastQueue().front());
             EXPECT_NE(t->getToastQueue().front().find("now"), std::string::npos);
         }},
        {"a forced leave with its reason", wire(forced),
         [](GameScene* t) {
             EXPECT_TRUE(t->noticeBox()->isVisible());
             // The server's error code, written as digits, is itself the key of the text.
             EXPECT_EQ(t->noticeBox()->messageLabel->getString(), kit::tr("305"));
             // The countdown starts from 10 and `settle` has already used up a little of it, hence
             // a range and not an exact value.
             EXPECT_GT(t->outGameCountdown(), 9.f);
             EXPECT_LE(t->outGameCountdown(), 10.f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* table = open(GameScene::kRankRoom, {c.message});
        ASSERT_NE(table, nullptr);
        settle();
        c.check(table);
    }
}

TEST_F(ScriptedTable, AShotWithoutTheMoneyOpensTheTopUpOnceThenShowsItsButton) {
    GameScene* table = open(GameScene::kNormalRoom, {});
    ASSERT_NE(table, nullptr);
    // Offers already known: the box opens at once.
    GameInfo::mUserInfo.setPurchaseOptions({{"FISH10", "8100", 10000, 12000, 0}}, {}, true);
    // With no money at the table the next tap cannot pay for a shot. The tap itself is an ordinary
    // one.
    table->getInfoMyselft()->money = 0;
    ASSERT_NE(table->topUpBox(), nullptr);
    endEntrySkip();
    EXPECT_FALSE(table->topUpBox()->isVisible());
    tap({300, 250});
    EXPECT_TRUE(table->topUpBox()->isVisible());
    EXPECT_FALSE(table->topUpButton()->isVisible());
    table->topUpBox()->close();
    // The closed box gets a few frames before the next tap, so that a box seen afterwards would be
    // one opened again.
    step(10);
    tap({300, 250});
    EXPECT_FALSE(table->topUpBox()->isVisible());
    EXPECT_TRUE(table->topUpButton()->isVisible());
}

// The largest bet is 4294967295, the top of 32 unsigned bits; one more would wrap to 0 and must be
// marked too large instead. Empty text and letters are invalid without that mark, so a caller can
// tell too much money from no number at all. The value is 0 whenever the text is invalid, and dots
// are skipped: "1.000" reads as 1000.
TEST(BetText, TypedBetsAreReadWithoutWrapping) {
    struct Case {
        const char* text;
        bool valid;
        bool tooLarge;
        std::uint32_t value;
    } cases[] = {{"1.000", true, false, 1000},          {"4294967295", true, false, 4294967295u},
                 {"4294967296", false, true, 0},        {"999999999999", false, true, 0},
                 {"", false, false, 0},                 {"12a", false, false, 0}};
    for (const Case& c : cases) {
        const table::BetText bet = table::parseBet(c.text);
        EXPECT_EQ(bet.valid, c.valid) << c.text;
        EXPECT_EQ(bet.tooLarge, c.tooLarge) << c.text;
        EXPECT_EQ(bet.value, c.value) << c.text;
    }
}

}  // namespace
}  // namespace tabletest
