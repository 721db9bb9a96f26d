// The leaderboards against a scripted game server: one fetch per board and
// visit, rows from the reply, the loose reading of the error code, the
// player card of a row, and the back key.
#include "lobby/TopScene.h"

#include "kit/Loading.h"
#include "kit/VornButtonSprite.h"
#include "lobby/HomeScene.h"
#include "lobby/MainScene.h"
#include "overlays/BoxInfoGame.h"
#include "overlays/ObjFriend.h"
#include "shell/WorkerCaches.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

constexpr int kLoadTop = 80;
constexpr int kLoadTopReply = 81;

// Encodes one row per name, in the order given, with balances rising from 1000. The first row is
// thus the poorest, so a screen that sorted by balance instead of keeping the reply's order would
// be caught.
std::string rows(const std::vector<std::string>& names) {
    std::vector<TopInfo_s> list;
    std::uint32_t balance = 1000;
    for (const std::string& name : names) {
        TopInfo_s row;
        row.name = name;
        row.balance = balance++;
        row.level = 3;
        row.avatarId = 2;
        list.push_back(row);
    }
    return net::writeRecordList(list);
}

class TopSceneTest : public LobbyTest {
protected:
    TopScene* open() {
        run(TopScene::scene());
        return running<TopScene>();
    }
    // The board types the server was asked for, in order.
    std::vector<int> boardsAsked() const {
        std::vector<int> boards;
        for (const auto& r : server.received()) {
            if (r.type != kLoadTop) continue;
            // The board type is known by its length of one byte, not by its tag; parameter 256 is
            // left out whatever its length.
            for (const DerParam& p : derParams(r.bytes))
                if (p.tag != 256 && p.bytes.size() == 1) boards.push_back(static_cast<unsigned char>(p.bytes[0]));
        }
        return boards;
    }
    // Null when the cell does not exist, is empty, or its first child is not an ObjFriend. The
    // tests assert on the result before they use it.
    ObjFriend* rowAt(TopScene* top, std::size_t index) {
        engine::TableViewCell* cell = top->tableView->cellAtIndex(index);
        if (cell == nullptr || cell->getChildren().empty()) return nullptr;
        return dynamic_cast<ObjFriend*>(cell->getChildren().front());
    }
};

TEST_F(TopSceneTest, OpensOnTheBalanceBoardWithTheRowsInOrder) {
    server.on(kLoadTop, {derMessage(kLoadTopReply, {{417, be32(0)}, {279, rows({"first", "second", "third"})}})});
    TopScene* top = open();
    // Looked at before settle, while the fetch is still under way.
    EXPECT_TRUE(top->loading->isVisible());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(top->loading->isVisible());
    // A single entry also shows that opening the screen asks for no other board.
    EXPECT_EQ(boardsAsked(), std::vector<int>{TopScene::kBalance});
    ASSERT_EQ(top->tableView->numberOfCells(), 3u);
    ASSERT_NE(rowAt(top, 0), nullptr);
    EXPECT_EQ(rowAt(top, 0)->getName(), "first");
    EXPECT_EQ(rowAt(top, 0)->getBalanceLabel()->getString(), "1.000");
    EXPECT_EQ(rowAt(top, 0)->getIcon()->getPictureName(), ObjFriend::kCoinIcon);
    // The first entry is the top row.
    ASSERT_NE(rowAt(top, 1), nullptr);
    // World y grows upwards, so the higher row has the greater y.
    EXPECT_GT(rowAt(top, 0)->convertToWorldSpace({0, 0}).y, rowAt(top, 1)->convertToWorldSpace({0, 0}).y);
}

// Goes from the balance board to the level board and back. The rows of a visited board are kept
// for the visit, so the return and the second touch on the same tab send nothing.
TEST_F(TopSceneTest, EachBoardIsFetchedOncePerVisit) {
    server.on(kLoadTop, {derMessage(kLoadTopReply, {{417, be32(0)}, {279, rows({"a1", "a2"})}})});
    TopScene* top = open();
    ASSERT_TRUE(settle());
    tap(top->tabs[TopScene::kLevel]);
    ASSERT_TRUE(settle());
    tap(top->tabs[TopScene::kBalance]);
    driver.step();
    tap(top->tabs[TopScene::kBalance]);  // the board already shown: nothing
    ASSERT_TRUE(settle());
    EXPECT_FALSE(top->loading->isVisible());
    EXPECT_EQ(boardsAsked(), (std::vector<int>{TopScene::kBalance, TopScene::kLevel}));
    EXPECT_EQ(top->tableView->numberOfCells(), 2u);

    tap(top->tabs[TopScene::kFish]);
    ASSERT_TRUE(settle());
    ASSERT_NE(rowAt(top, 0), nullptr);
    // The icon follows the board: coins for the balance, a fish here.
    EXPECT_EQ(rowAt(top, 0)->getIcon()->getPictureName(), ObjFriend::kFishIcon);

    // Another visit asks again.
    testsupport::resetEngine();
    open();
    ASSERT_TRUE(settle());
    // Three fetches in the first visit (balance, level, fish) and one for the balance board of the
    // second.
    EXPECT_EQ(boardsAsked().size(), 4u);
}

// The reply carries no list (279). A board without rows does not count as fetched, so coming back
// to it sends a second request: 0, 1, 0.
TEST_F(TopSceneTest, AnEmptyBoardIsAskedForAgain) {
    server.on(kLoadTop, {derMessage(kLoadTopReply, {{417, be32(0)}})});
    TopScene* top = open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(top->tableView->numberOfCells(), 0u);
    tap(top->tabs[TopScene::kLevel]);
    ASSERT_TRUE(settle());
    tap(top->tabs[TopScene::kBalance]);
    ASSERT_TRUE(settle());
    EXPECT_EQ(boardsAsked(), (std::vector<int>{0, 1, 0}));
}

// Both 100256 and 1256 end in 256, but only the six-digit code is taken as a lost connection: its
// notice comes up and the row sent with it is dropped. With 1256 there is no notice and both rows
// are shown.
TEST_F(TopSceneTest, ErrorCodesAreReadLoosely) {
    struct Case {
        const char* name;
        int port;  // 0: the scripted server
        std::vector<DerParam> reply;  // empty: closed without a reply
        const char* notice;
        std::size_t rows;
    };
    const std::vector<Case> cases = {
        {"six digits ending in 256", 0, {{417, be32(100256)}, {279, rows({"x"})}}, "<no_connection>", 0},
        {"four digits ending in 256", 0, {{417, be32(1256)}, {279, rows({"x", "y"})}}, "", 2},
        {"no reply", 0, {}, "<no_connection>", 0},
        {"no server", ScriptedServer::unusedPort(), {}, "<no_connection>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server for each case, so that no script or request of the case before is left over.
        ScriptedServer fresh;
        // In the case without a server this one still runs, but the runtime is pointed at an
        // unused port.
        pointAt(c.port != 0 ? c.port : fresh.port());
        if (c.reply.empty()) {
            fresh.on(kLoadTop, {}, ScriptedServer::After::Close);
        } else {
            fresh.on(kLoadTop, {derMessage(kLoadTopReply, c.reply)});
        }
        TopScene* top = open();
        ASSERT_TRUE(settle());
        EXPECT_EQ(noticeText(top->noticeBox), c.notice);
        EXPECT_EQ(top->tableView->numberOfCells(), c.rows);
        // The case without a notice has nothing to close and stays on the leaderboards.
        if (*c.notice != '\0') {
            // The connection is gone: closing the notice leads to the login screen.
            tap(top->noticeBox->rightButton);
            EXPECT_NE(stepUntilRunning<HomeScene>(), nullptr);
        }
        // The screen goes before `fresh` does at the end of the round, so it never outlives its
        // server.
        testsupport::resetEngine();
    }
}

TEST_F(TopSceneTest, TouchingARowOpensThatPlayersCard) {
    server.on(kLoadTop, {derMessage(kLoadTopReply, {{417, be32(0)}, {279, rows({"Winner"})}})});
    // Types 8 and 9 are the request for a player's details and its reply.
    server.on(8, {derMessage(9, {{417, be32(0)}, {257, "Winner"}})});
    TopScene* top = open();
    ASSERT_TRUE(settle());
    ASSERT_NE(rowAt(top, 0), nullptr);
    tap(rowAt(top, 0));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(top->profileBox->isVisible());
    EXPECT_EQ(top->profileBox->getNameLabel()->getString(), "Winner");
    // The card shows the name as the reply spells it, while the request must carry it in lower
    // case. The request for the card is the last one received.
    bool askedInLowerCase = false;
    for (const DerParam& p : derParams(server.received().back().bytes))
        askedInLowerCase |= p.tag == 257 && p.bytes == "winner";
    EXPECT_TRUE(askedInLowerCase);
}

TEST_F(TopSceneTest, ARefusedCardShowsTheRefusal) {
    server.on(kLoadTop, {derMessage(kLoadTopReply, {{417, be32(0)}, {279, rows({"Winner"})}})});
    server.on(8, {derMessage(9, {{417, be32(306257)}})});
    TopScene* top = open();
    ASSERT_TRUE(settle());
    // Called directly, since the refusal does not depend on the touch.
    top->showInfoDetail("Winner");
    ASSERT_TRUE(settle());
    EXPECT_EQ(noticeText(top->noticeBox), "<306257>");
    // A refusal must leave no player record behind.
    EXPECT_EQ(mPlayerInfoTop, nullptr);
}

TEST_F(TopSceneTest, BackKeyWaitsForTheFetchThenLeadsToTheMainMenu) {
    // Held before the screen opens, so that its first fetch is certain to be open when the back
    // key comes.
    server.hold();
    server.on(kLoadTop, {derMessage(kLoadTopReply, {{417, be32(0)}})});
    server.on(20, {derMessage(21, {{417, be32(0)}})});
    TopScene* top = open();
    backKey();
    EXPECT_EQ(running<TopScene>(), top);
    server.release();
    ASSERT_TRUE(settle());
    // With the fetch answered the screen can be left again, here by its own button.
    tap(top->backButton);
    EXPECT_NE(stepUntilRunning<MainScene>(), nullptr);
}

}  // namespace
}  // namespace lobbytest
