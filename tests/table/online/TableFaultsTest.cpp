// How an online table ends when something goes wrong: a second login of
// the same account, the server gone, and the app sent to the background.
#include <gtest/gtest.h>

#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "tests/table/online/OnlineFixture.h"

namespace tabletest {
namespace {

using table::GameScene;

// The relogin is made on the server side under the name already seated, so the notice can only
// reach the table through pumped messages.
TEST_F(OnlineTable, ASecondLoginEndsTheTableWithTheDoubleLoginNotice) {
    GameScene* table = openOnline("Annie01");
    ASSERT_NE(table, nullptr);
    server.relogin("Annie01");
    ASSERT_TRUE(pumpUntil([&] { return table->noticeBox()->isVisible(); }));
    EXPECT_EQ(table->noticeBox()->messageLabel->getString(), kit::tr("error_double_login"));
    // The server's close that follows does not replace the notice.
    pump(0.3);
    EXPECT_EQ(table->noticeBox()->messageLabel->getString(), kit::tr("error_double_login"));
}

TEST_F(OnlineTable, TheServerGoneMidTableShowsTheLostConnectionNotice) {
    GameScene* table = openOnline("Annie01");
    ASSERT_NE(table, nullptr);
    // A short run with the server still up gives the baseline: the flag is false here, so its
    // later true comes from the stop and not from the opening.
    pump(0.3);
    EXPECT_FALSE(table->connectionLostShown());
    server.stop();
    // This wait passes its own limit of 10.0 in place of the default, as the table has to notice
    // the loss by itself.
    ASSERT_TRUE(pumpUntil([&] { return table->connectionLostShown(); }, 10.0));
    EXPECT_TRUE(table->noticeBox()->isVisible());
    EXPECT_EQ(table->noticeBox()->messageLabel->getString(), kit::tr("content_lostconnect"));
}

// Each row runs one way out on a fresh table: leftGame() must lead to the room choice, pauseGame()
// to the login. The names differ per row, so the second pass does not meet the players of the
// first.
TEST_F(OnlineTable, LeavingAndTheBackgroundCloseTheSeatAsTheClientsOwnDoing) {
    struct Case {
        const char* what;
        bool background;
        const char* nextScene;
        const char* own;
        const char* other;
    } cases[] = {{"leave", false, kit::scenes::kChooseRoom, "Annie11", "Bobby11"}, {"background", true, kit::scenes::kLogin, "Annie12", "Bobby12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string opened;
        // The factories write into this pass's own string, so they are registered again in each
        // pass. Returning nullptr means only the name of the requested scene is recorded.
        for (const char* name : {kit::scenes::kChooseRoom, kit::scenes::kLogin})
            kit::SceneRegistry::add(name, [&opened, name](const std::any&) -> VornScene* {
                opened = name;
                return nullptr;
            });
        GameScene* table = openOnline(c.own);
        ASSERT_NE(table, nullptr);
        Peer other = peer(c.other);
        // Both players must be seated before the exit, or there would be no second seat to receive
        // the leave message.
        ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2; }));
        if (c.background)
            table->pauseGame();
        else
            table->leftGame();
        // Nothing is pumped between the exit and these checks, so the scene change, the closed
        // connection and its reason must all be settled inside the call itself.
        EXPECT_EQ(opened, c.nextScene);
        EXPECT_FALSE(connection->connected);
        EXPECT_EQ(connection->getReasonKill(), "kill_by_client");
        // The server counts it as a leave: the other seat is told.
        net::MsgPtr left = other.receiveType(226);
        ASSERT_TRUE(left);
        EXPECT_EQ(MpLeftTableMessageNotify(left.get()).getUsername(), c.own);
        // The order matters: the reader thread has to end before its connection is released, and
        // both must be gone before the next pass opens another table.
        if (reader.joinable()) reader.join();
        connection.reset();
        scene = nullptr;
    }
}

}  // namespace
}  // namespace tabletest
