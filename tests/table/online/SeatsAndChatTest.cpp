// The table's social side on the reference server: a forced leave and its
// ten seconds, seat swaps (a free seat, an occupied one with an answer, a
// refusal in a normal room), chat and emotions both ways, and the online-time gift.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/EventDispatcher.h"
#include "kit/Loading.h"
#include "kit/NoticeWatch.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "net/TcpClient.h"
#include "shell/RuntimeHooks.h"
#include "net/messages/MpMessages.h"
#include "table/TableSession.h"
#include "tests/table/online/OnlineFixture.h"

namespace tabletest {
namespace {

using table::GameScene;

class SocialTable : public OnlineTable {
protected:
    void SetUp() override {
        OnlineTable::SetUp();
        // The name is captured by copy, since the loop variable is gone by the time a scene is
        // asked for; the pointer itself is to a constant that lasts.
        for (const char* name : {kit::scenes::kChooseRoom, kit::scenes::kLogin})
            kit::SceneRegistry::add(name, [this, name](const std::any&) -> VornScene* {
                opened = name;
                return nullptr;
            });
    }
    // The scene asked for last, empty while none was. A test with several cases has to clear it
    // between them.
    std::string opened;
};

// The same button is touched in both cases and only the wait differs: 3 seconds lie within the ten
// and lead to the room choice, 11 lie past them and lead to the login.
TEST_F(SocialTable, AKickedPlayerHasTenSecondsInWhichLeavingGoesToTheRoomChoice) {
    struct Case {
        const char* victim;
        const char* host;
        double wait;
        const char* next;
    } cases[] = {{"Annie21", "Hosty21", 3.0, kit::scenes::kChooseRoom}, {"Annie22", "Hosty22", 11.0, kit::scenes::kLogin}};
    int tableId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victim);
        opened.clear();
        // The peer joins before our table opens, which makes it the host and lets it kick.
        Peer host = peer(c.host, GameScene::kRankRoom, tableId);
        // The id is raised after use, so host and victim share a table while the next case gets a
        // fresh one: table 1, then table 2.
        GameScene* table = openOnline(c.victim, GameScene::kRankRoom, tableId++);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(host.receiveType(225));
        MpKickPlayerRequest kick;
        kick.setUsername(c.victim);
        host.sendToken(kick);
        ASSERT_TRUE(pumpUntil([&] { return table->noticeBox()->isVisible(); }));
        // The notice names the server's reason, not a double login.
        EXPECT_NE(table->noticeBox()->messageLabel->getString(), kit::tr("error_double_login"));
        // Read right after the pump that first saw the notice, before further steps run the
        // countdown down.
        EXPECT_FLOAT_EQ(table->outGameCountdown(), 10.f);
        stepSeconds(c.wait);
        tapNode(table->noticeBox()->rightButton);
        EXPECT_EQ(opened, c.next);
        // The client itself must have closed the connection on leaving, rather than merely
        // noticing that it was gone.
        EXPECT_EQ(connection->getReasonKill(), "kill_by_client");
        // The reader thread has to finish before its connection is let go, and both must be
        // cleared before the next case opens another table.
        if (reader.joinable()) reader.join();
        connection.reset();
    }
}

// Two moves build on each other: we first go to a free seat, then the host asks for that seat and
// gets it. In the end the host sits at `free` and we sit where the host began.
TEST_F(SocialTable, SeatsChangeByAFreeSeatByAnAcceptedAskAndNotInANormalRoom) {
    Peer host = peer("Hosty31", GameScene::kRankRoom);
    GameScene* table = openOnline("Annie31", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2; }));
    // Kept as a number before anything moves, because the last check needs the host's first seat
    // after the host has left it.
    const int hostSeat = playerNamed(table, "Hosty31")->position;
    // Finds the lowest seat that neither player holds: with 0 and 1 taken it stops at 2. Two
    // players hold at most two seats, so it never passes 2.
    int free = 0;
    while (free == hostSeat || free == playerNamed(table, "Annie31")->position) ++free;

    // A touch on a free seat moves us there.
    table->touchGun(free);
    ASSERT_TRUE(pumpUntil([&] { return playerNamed(table, "Annie31")->position == free; }));

    // The host asks for our seat; we accept, and both seats change.
    MpSwapPositionRequest ask;
    // The ask names the player whose seat is wanted together with that seat, not the asker. The
    // name is in lower case here, while the table's list knows the player as Annie31.
    ask.setPlayerPosition({"annie31", static_cast<std::uint8_t>(free)});
    host.sendToken(ask);
    ASSERT_TRUE(pumpUntil([&] { return table->noticeBox()->isVisible(); }));
    EXPECT_EQ(table->noticeBox()->leftButton->getText(), kit::tr("swap"));
    EXPECT_EQ(table->noticeBox()->rightButton->getText(), kit::tr("decline"));
    tapNode(table->noticeBox()->leftButton);
    ASSERT_TRUE(pumpUntil([&] { return playerNamed(table, "Hosty31")->position == free; }));
    // Checked without another wait: once the host's seat has changed, ours must have changed with
    // it, so no step shows two players in one seat.
    EXPECT_EQ(playerNamed(table, "Annie31")->position, hostSeat);
    EXPECT_FALSE(table->noticeBox()->isVisible());
}

TEST_F(SocialTable, AskingForAnOccupiedSeatInANormalRoomIsRefusedWithANotice) {
    GameScene* table = openOnline("Annie41");
    ASSERT_NE(table, nullptr);
    Peer other = peer("Bobby41");
    // Both players must be in the list first, as their seats are looked up by name below.
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2; }));
    const int mine = playerNamed(table, "Annie41")->position;
    // Normal rooms always play, and a running game asks no one.
    table->choosePosition(playerNamed(table, "Bobby41")->position);
    // The refusal is the server's answer, so the notice takes a round trip to appear. Our seat is
    // compared only after it, when a granted swap would have shown.
    ASSERT_TRUE(pumpUntil([&] { return table->noticeBox()->isVisible(); }));
    EXPECT_EQ(table->noticeBox()->messageLabel->getString(), kit::tr("response_swap_position"));
    EXPECT_EQ(playerNamed(table, "Annie41")->position, mine);
}

// One key does two things by turns: the first release closes the chat and must not bring up the
// question, the second, with the chat closed, brings it up.
TEST_F(SocialTable, TheBackKeyClosesTheOpenChatBeforeItAsksToLeave) {
    GameScene* table = openOnline("Annie52");
    ASSERT_NE(table, nullptr);
    tapNode(table->chatBox()->getToggle());
    // Gives the chat time to open, since the key's effect depends on its being open.
    stepSeconds(0.5);
    ASSERT_TRUE(table->chatBox()->isOpen());
    engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
    step();
    EXPECT_FALSE(table->chatBox()->isOpen());
    EXPECT_FALSE(table->noticeBox()->isVisible());
    engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
    step();
    EXPECT_TRUE(table->noticeBox()->isVisible());
    EXPECT_TRUE(opened.empty());  // asked, not left
}

// One direction is read on the peer's side, the other in our chat's history. The peer's two
// messages must add two entries, one for the line and one for the emotion, so the bad bytes may
// not cost the line its place.
TEST_F(SocialTable, ChatAndEmotionsTravelBothWaysUnderTheSendersTableName) {
    GameScene* table = openOnline("Annie51");
    ASSERT_NE(table, nullptr);
    Peer other = peer("Bobby51");
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2; }));

    // Hands the text straight to the chat's handler, without typing. The sender's name is not
    // given here; the table adds it, which the check on Annie51 shows.
    table->chatBox()->onChatText("hello table");
    net::MsgPtr chat = other.receiveType(71);
    ASSERT_TRUE(chat);
    EXPECT_EQ(MpChatMessageRequest(chat.get()).getChatContent(), "hello table");
    EXPECT_EQ(MpChatMessageRequest(chat.get()).getUsername(), "Annie51");

    // A peer's line, with bytes that are no text, and an emotion.
    MpChatMessageRequest line;
    line.setChatContent(std::string("hi \xff\xfe there"));
    line.setUsername("Bobby51");
    other.sendToken(line);
    MpChatEmotionMessageRequest smile;
    smile.setEmotionType("emo");
    smile.setEmotionId(5);
    smile.setUsername("Bobby51");
    other.sendToken(smile);
    const std::size_t before = table->chatBox()->historySize();
    ASSERT_TRUE(pumpUntil([&] { return table->chatBox()->historySize() == before + 2; }));
}

TEST_F(SocialTable, TheOnlineGiftCountsDownAndItsMoneyIsTheServers) {
    GameScene* table = openOnline("Annie61");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return table->giftLabel()->isVisible(); }));
    // While the countdown is showing, the gift cannot be taken.
    EXPECT_FALSE(table->giftButton()->isRegisteredTouch());
    // The next balance refresh brings the server's books.
    stepSeconds(table::TableSession::kBalanceSeconds + 0.1);
    // The refresh asks the server, so the new amount takes a while to come. The table's unsigned
    // money is widened to a signed 64-bit number to compare like with like.
    ASSERT_TRUE(pumpUntil([&] { return static_cast<std::int64_t>(table->money()) == server.balanceOf("Annie61"); }));
}

}  // namespace
}  // namespace tabletest

namespace tabletest {
namespace {

TEST_F(SocialTable, ASeatTouchShowsThePlayersDetailsAndAddFriendSaysSentAfterASecond) {
    // Adding a friend uses a connection of its own, not the table's, so the general endpoints must
    // point at the test's server before anything is asked.
    shell::ServerEndpoints at;
    at.host = "127.0.0.1";
    at.gamePort = server.gamePortForTests();
    at.clientKey = servertest::kClientKey;
    shell::setServerEndpoints(at);
    Peer other = peer("Bobby71", GameScene::kRankRoom);
    GameScene* table = openOnline("Annie71", GameScene::kRankRoom);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2; }));
    // On an occupied seat the touch opens the player's details; on a free one in a rank room it
    // would move us there.
    table->touchGun(playerNamed(table, "Bobby71")->position);
    EXPECT_TRUE(table->loading()->isVisible());  // until the details come
    ASSERT_TRUE(pumpUntil([&] { return table->playerInfoBox()->getNameLabel()->getString() == "Bobby71"; }));
    EXPECT_TRUE(table->playerInfoBox()->isVisible());
    EXPECT_FALSE(table->loading()->isVisible());
    // The request's connection stays a second, then the table says it was
    // sent: for a second ask too, which the server refuses (one is pending).
    std::vector<std::string> toasts;
    // Collects toasts alone. The kind is turned into a string so that its letters are compared and
    // not two pointers.
    kit::setNoticeObserver([&toasts](const char* kind, const std::string& text) {
        if (std::string(kind) == "toast") toasts.push_back(text);
    });
    const std::string sent = kit::tr("success_addfriend");
    const auto sentToasts = [&] { return std::count(toasts.begin(), toasts.end(), sent); };
    for (int ask = 1; ask <= 2; ++ask) {
        const auto asked = std::chrono::steady_clock::now();
        // The first ask goes through the button, which also closes the box. The button is then out
        // of reach, so the second ask calls the table directly.
        if (ask == 1) {
            tapNode(table->playerInfoBox()->getAddFriendButton());
            EXPECT_FALSE(table->playerInfoBox()->isVisible());
        } else {
            table->addFriend("Bobby71");
        }
        // The count runs on over both asks: 1 after the first, 2 after the second.
        ASSERT_TRUE(pumpUntil([&] { return sentToasts() == ask; }, 5.0)) << ask;
        // Real time from a clock that cannot be set back, so the second is truly waited out. The
        // later check on the server shows that the refused second ask left the first one pending.
        EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1)) << ask;
        EXPECT_TRUE(server.friendAsked("Annie71", "Bobby71")) << ask;
    }
    // The observer writes into the local `toasts` and so must not outlive this function.
    kit::setNoticeObserver({});
    // No code of the server's answers reached the player.
    EXPECT_EQ(toasts.size(), 2u);
}

}  // namespace
}  // namespace tabletest
