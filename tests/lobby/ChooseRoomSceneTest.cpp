/*
 * Drives the room choice screen from the outside: answers are scripted by request type, a scene is
 * opened, the driver steps until something shows, and then the scene, stored settings and recorded
 * requests are checked. Two servers take part: `server` answers lobby requests such as 197 for the
 * rooms and 204 for a room's tables, while `tables` takes the joins at the port those answers
 * carry. Answers must be scripted before the tap or opening that asks for them. The stored
 * key-room-lvl decides whether a scene starts at the level buttons or goes straight into a room.
 * The last test needs no scene and checks the seat marker rule alone.
 */
#include "lobby/ChooseRoomScene.h"

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "kit/BoxNotice.h"
#include "kit/Loading.h"
#include "net/TcpClient.h"
#include "net/messages/Records.h"
#include "tests/lobby/ScreenBounds.h"
#include "tests/lobby/ScreenFixture.h"

using testsupport::be16;
using testsupport::be32;
using testsupport::byte1;
using testsupport::Bytes;
using testsupport::derMessage;
using testsupport::derParams;
using testsupport::ScriptedServer;

namespace {

// `seated` is the total and already includes `second`: tableAt(0, 3, 1) is one second player plus
// two others. Callers keep second at or below seated, and seated within the four seats set here.
ClientTableInfo_s tableAt(std::uint8_t number, std::uint8_t seated, std::uint8_t second = 0, std::uint32_t bet = 500) {
    ClientTableInfo_s t;
    t.tableNumber = number;
    t.seatCount = 4;
    t.seatedCount = seated;
    t.secondCount = second;
    t.betMoney = bet;
    return t;
}

// The state list and the bets must describe the same number of rooms. The bets are packed as four
// bytes per room, so roomAnswer(2) carries 100 and 200.
Bytes roomAnswer(std::size_t rooms) {
    std::string bets;
    for (std::size_t i = 0; i < rooms; ++i) bets += be32(100 * static_cast<std::uint32_t>(i + 1));
    return derMessage(198, {{417, be32(0)}, {293, net::writeRoomStates(std::vector<std::uint8_t>(rooms, 1))}, {304, bets}});
}

// `total` is the size of the room, while `listed` holds just the tables worth describing; the
// screen fills in the others as empty. The port is the one a later join will connect to, so it
// decides which scripted server sees that join. A nonzero `error` turns the same answer into a
// refusal.
Bytes tableList(std::uint8_t total, const std::vector<ClientTableInfo_s>& listed, int port, std::uint32_t error = 0) {
    return derMessage(205, {{417, be32(error)},
                            {294, "127.0.0.1"},
                            {295, be16(static_cast<std::uint16_t>(port))},
                            {337, byte1(total)},
                            {313, net::writeRecordList(listed)}});
}

// Each number differs from its neighbours so that a mixed-up field shows: the accepted invitation
// must lead to game 1, level "2", table 6 and room 3.
Bytes invitation(int port) {
    return derMessage(249, {{257, "Bob"},
                            {294, "127.0.0.1"},
                            {295, be16(static_cast<std::uint16_t>(port))},
                            {299, be16(1)},
                            {300, byte1(2)},
                            {314, byte1(6)},
                            {301, byte1(3)}});
}

// Zero opens the table even without a player list; other codes lead to the notice box.
Bytes joinAnswer(std::uint32_t error) {
    return derMessage(195, {{417, be32(error)}});
}

// Counts over the whole life of the server, not since the last call. Tests that open several
// scenes therefore compare against a count taken earlier.
int countOf(const ScriptedServer& s, int type) {
    int n = 0;
    for (int t : s.receivedTypes()) n += t == type ? 1 : 0;
    return n;
}

// Fixture that keeps a rooms answer ready, so a test has to script just the table list and
// whatever follows it.
class RoomsTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A default of two rooms. A test that needs another number calls on() again for 197, and
        // the later script takes over.
        server.on(197, {roomAnswer(2)});
    }
    // The screen of `gameId`, reopening the last level and room as after a game.
    ChooseRoomScene* openAtLastRoom(int gameId) {
        // A stored level makes the scene skip the level buttons and request rooms at once. Level 0
        // is a real level here, not a sign for "none".
        engine::Settings::shared().setInt("key-room-lvl", 0);
        return open(gameId);
    }
    // Can be called repeatedly in one test: the first scene has to be started through the
    // fixture's run, and later ones replace the scene already running. One driver step follows on
    // both paths before the caller gets the scene.
    ChooseRoomScene* open(int gameId) {
        ChooseRoomScene* scene = ChooseRoomScene::createScene(gameId);
        if (engine::Director::instance().getRunningScene() == nullptr) {
            run(scene);
        } else {
            engine::Director::instance().replaceScene(scene);
        }
        driver.step();
        return scene;
    }
    // Both conditions are needed, since the old tables may still be there while a reload covers
    // them. A room of zero tables would never satisfy this, so tests script at least one.
    bool listShown(ChooseRoomScene* scene) {
        return stepUntil([scene] { return !scene->getTables().empty() && !scene->getLoading()->isVisible(); });
    }
    // Four tables share a grid row and carry the tags 1 to 4 in it: index 5 is row 5 / 4 = 1, tag
    // 5 % 4 + 1 = 2. The result is null when the row has no cell at the moment, as for rows
    // scrolled out of view.
    VornButtonSprite* tableButton(ChooseRoomScene* scene, std::size_t index) {
        engine::TableViewCell* cell = scene->getTablesLayer()->getTableView()->cellAtIndex(index / 4);
        return cell ? static_cast<VornButtonSprite*>(cell->getChildByTag(static_cast<int>(index % 4) + 1)) : nullptr;
    }
    std::string noticeText(ChooseRoomScene* scene) const { return scene->getNoticeBox()->messageLabel->getString(); }

    // Kept apart from the lobby server so that connections() on it proves whether a join was
    // attempted.
    ScriptedServer tables;
};

TEST_F(RoomsTest, LevelButtonLoadsItsRoomsAndTheStoredRoomsTables) {
    server.on(197, {roomAnswer(7)});
    server.on(204, {tableList(6, {tableAt(4, 2), tableAt(1, 3, 1)}, tables.port())});
    // Rooms count from 0, so this stored value picks the second tab.
    engine::Settings::shared().setInt("key-tab-room", 1);
    ChooseRoomScene* scene = ChooseRoomScene::createScene(0);
    run(scene);
    driver.stepSeconds(1.5);  // the level buttons pop in
    tap(scene->getPlaceButton(2));
    tap(scene->getPlaceButton(3));  // while the first level loads: ignored
    ASSERT_TRUE(listShown(scene));
    EXPECT_EQ(scene->getStage(), 1);
    // The button numbered 2 stands for level "1"; had the second tap counted, this would be
    // another level and 197 would have been sent twice.
    EXPECT_EQ(scene->getLevel(), "1");
    EXPECT_EQ(scene->getTabCount(), 7);
    EXPECT_TRUE(scene->getTab(4)->isVisible());
    // Seven rooms are known but just the tabs 0 to 4 exist as nodes, so getTab must be expected to
    // return null for a valid room number.
    EXPECT_EQ(scene->getTab(5), nullptr);
    EXPECT_EQ(scene->getCurrentTab(), 1);
    EXPECT_EQ(engine::Settings::shared().getInt("key-room-lvl", -1), 1);
    ASSERT_EQ(scene->getTables().size(), 6u);
    // The answer listed tables 4 and 1, in that order. They land at the index given by their
    // number, and the four gaps become empty four-seat tables numbered by their own index.
    for (std::size_t i : {0u, 2u, 3u, 5u}) {
        EXPECT_EQ(scene->getTables()[i].seatCount, 4) << i;
        EXPECT_EQ(scene->getTables()[i].seatedCount, 0) << i;
        EXPECT_EQ(scene->getTables()[i].tableNumber, i) << i;
    }
    EXPECT_EQ(scene->getTables()[1].secondCount, 1);
    EXPECT_EQ(scene->getTables()[4].seatedCount, 2);
    EXPECT_EQ(countOf(server, 197), 1);
    // The rooms request carries the level as one byte and then the game id as two.
    const auto asked = derParams(server.received().at(0).bytes);
    EXPECT_EQ(asked.at(0).bytes, byte1(1));
    EXPECT_EQ(asked.at(1).bytes, be16(0));
    // The two rows of the grid, the second holding two tables.
    EXPECT_TRUE(tableButton(scene, 5)->isVisible());
    // Six tables fill four slots of the first row and two of the second. The slot for index 6
    // still has its button, which is hidden, so a null check would not tell the two apart.
    EXPECT_FALSE(tableButton(scene, 6)->isVisible());

    // The room shown again loads nothing; another room replaces the list connection.
    const shell::ClientRef first = scene->getListClient();
    tap(scene->getTab(1));
    EXPECT_EQ(countOf(server, 204), 1);
    tap(scene->getTab(3));
    // Three requests in all: one 197, the 204 for the stored room 1 and the 204 for room 3.
    ASSERT_TRUE(server.waitForRequests(3));
    // `first` was taken before the tap because the scene moves on to a new connection; the reason
    // can be read just through the old reference.
    EXPECT_EQ(first->getReasonKill(), "kill_by_client");
    EXPECT_EQ(derParams(server.received().back().bytes).at(2).bytes, byte1(3));
}

TEST_F(RoomsTest, PushesChangeTheListedTablesOnlyAndAnAcceptedInvitationJoinsThatTable) {
    // One 204 request is answered with three messages in a row: the list, a push that changes
    // tables, and an invitation. The push names table 9 in a room of three, which must neither
    // grow the list nor write outside it.
    server.on(204, {tableList(3, {}, tables.port()), derMessage(245, {{313, net::writeRecordList<ClientTableInfo_s>(
                                                                              {tableAt(1, 2), tableAt(9, 4)})}}),
                    invitation(tables.port())});
    // The join answer holds one player record with default values, which is what players.size()
    // counts below.
    tables.on(206, {derMessage(195, {{417, be32(0)}, {290, net::writeRecordList<ClientPlayerInfo_s>({{}})}})});
    ChooseRoomScene* scene = openAtLastRoom(1);
    // The invitation is scripted last, so once its notice shows, the push before it has been
    // handled and the table checks need no wait of their own.
    ASSERT_TRUE(stepUntil([scene] { return scene->getNoticeBox()->isVisible(); }));
    ASSERT_EQ(scene->getTables().size(), 3u);
    EXPECT_EQ(scene->getTables()[1].seatedCount, 2);
    EXPECT_EQ(noticeText(scene), "Bob invites you");
    EXPECT_EQ(scene->getNoticeBox()->leftButton->getText(), "<join>");
    EXPECT_EQ(scene->getNoticeBox()->rightButton->getText(), "<decline>");
    ASSERT_NE(mInviteInfo, nullptr);
    const shell::ClientRef list = scene->getListClient();

    tap(scene->getNoticeBox()->leftButton);
    // The stored invitation is dropped at the tap itself, before the join has been answered. A
    // later join can therefore not pick up its data.
    EXPECT_EQ(mInviteInfo, nullptr);
    ASSERT_TRUE(stepUntil([this] { return table != nullptr; }));
    EXPECT_EQ(table->tableId, 6);
    EXPECT_EQ(table->roomId, 3);
    EXPECT_EQ(table->level, "2");
    EXPECT_EQ(table->gameId, 1);
    EXPECT_EQ(table->seatCount, 4);
    EXPECT_EQ(table->players.size(), 1u);
    // Entering the table closes the list connection, which would otherwise go on receiving pushes
    // for a screen that has been left.
    EXPECT_EQ(list->getReasonKill(), "kill_by_client");
    const auto join = derParams(tables.received().at(0).bytes);
    // The third parameter of a join is the table number, here the 6 from the invitation.
    EXPECT_EQ(join.at(2).bytes, byte1(6));
}

TEST_F(RoomsTest, SkippedInvitationIsForgottenWithoutAJoin) {
    server.on(204, {tableList(2, {}, tables.port()), invitation(tables.port())});
    ChooseRoomScene* scene = openAtLastRoom(1);
    ASSERT_TRUE(stepUntil([scene] { return scene->getNoticeBox()->isVisible(); }));
    tap(scene->getNoticeBox()->rightButton);
    EXPECT_EQ(mInviteInfo, nullptr);
    EXPECT_FALSE(scene->getNoticeBox()->isVisible());
    // Extra steps give a wrongly started join time to reach the server; checking right after the
    // tap could pass too early.
    driver.step(10);
    EXPECT_FALSE(scene->isJoining());
    EXPECT_EQ(tables.connections(), 0);
}

// An invitation names the inviter's table server; a table chosen in the grid
// afterwards still joins on the room's own.
TEST_F(RoomsTest, TableChosenAfterAnInvitationJoinsOnTheRoomsServer) {
    // A second table server that must stay unused: the invitation names its port, while the room's
    // list names the port of `tables`.
    ScriptedServer elsewhere;
    server.on(204, {tableList(2, {}, tables.port()), invitation(elsewhere.port())});
    tables.on(206, {joinAnswer(0)});
    ChooseRoomScene* scene = openAtLastRoom(1);
    ASSERT_TRUE(stepUntil([scene] { return scene->getNoticeBox()->isVisible(); }));
    tap(scene->getNoticeBox()->rightButton);
    tap(tableButton(scene, 1));
    ASSERT_TRUE(stepUntil([this] { return table != nullptr; }));
    EXPECT_EQ(table->tableId, 1);
    // Checking both counts shows where the join went; the table id alone would be the same on
    // either server.
    EXPECT_EQ(tables.connections(), 1);
    EXPECT_EQ(elsewhere.connections(), 0);
}

// The screen names itself on its title bar; its background is the main menu's.
TEST_F(RoomsTest, TheTitleBarNamesTheRoomsOfItsGame) {
    const std::pair<int, const char*> cases[] = {{0, "<title_rooms_normal>"}, {1, "<title_rooms_rank>"}};
    for (const auto& [gameId, title] : cases) {
        const ChooseRoomScene* scene = open(gameId);
        std::vector<std::string> texts;
        // The title has no getter, so it is found among the siblings of the back button. Comparing
        // the whole list of labels also fails when a second label turns up beside the title.
        for (const engine::Node* child : scene->getBackButton()->getParent()->getChildren()) {
            if (const auto* label = dynamic_cast<const engine::Label*>(child)) texts.push_back(label->getString());
        }
        EXPECT_EQ(texts, std::vector<std::string>{title}) << gameId;
    }
}

// Covers a code with its own text and one button, a code that offers a choice and is tried both
// ways, and a code without special handling, which is shown as its number and closes back into the
// room.
TEST_F(RoomsTest, RefusedJoinLeadsWhereItsCodeSays) {
    struct Case {
        std::uint32_t code;
        bool accept;          // the confirm box's left button, else its right one
        const char* opened;   // the screen opened, or "" for the room choice reloading
        const char* message;
        const char* leftWord;  // "" when the left button is hidden
        const char* rightWord;
    } cases[] = {
        {306257, false, kit::scenes::kLogin, "<error_double_login>", "", "<close>"},
        {306267, true, kit::scenes::kMainMenuWithRecharge, "<306267>", "<top_up>", "<not_now>"},
        {306267, false, "", "<306267>", "<top_up>", "<not_now>"},
        {123, false, "", "<123>", "", "<close>"},
    };
    server.on(204, {tableList(4, {tableAt(0, 1)}, tables.port())});
    for (const Case& c : cases) {
        // Scripted anew in each round, since the join code is the one part of the conversation
        // that varies.
        tables.on(206, {joinAnswer(c.code)});
        opened.clear();
        ChooseRoomScene* scene = openAtLastRoom(0);
        ASSERT_TRUE(listShown(scene));
        // Opening the scene has already sent a 197 in this and earlier rounds, so the reload is
        // measured as one more than this count.
        const int roomLoads = countOf(server, 197);
        tap(tableButton(scene, 2));
        EXPECT_TRUE(scene->getLoading()->isVisible());
        ASSERT_TRUE(stepUntil([scene] { return scene->getNoticeBox()->isVisible(); })) << c.code;
        EXPECT_FALSE(scene->getLoading()->isVisible());
        EXPECT_EQ(noticeText(scene), c.message);
        const BoxNotice* box = scene->getNoticeBox();
        // The text of a hidden button is not compared, because it may still hold a word from
        // earlier use.
        EXPECT_EQ(box->leftButton->isVisible() ? box->leftButton->getText() : "", c.leftWord) << c.code;
        EXPECT_EQ(box->rightButton->getText(), c.rightWord) << c.code;
        tap(c.accept ? scene->getNoticeBox()->leftButton : scene->getNoticeBox()->rightButton);
        EXPECT_EQ(opened, c.opened) << c.code;
        if (std::string(c.opened).empty()) {
            EXPECT_TRUE(listShown(scene)) << c.code;
            EXPECT_EQ(countOf(server, 197), roomLoads + 1) << c.code;
        }
        // Joins of earlier rounds stay recorded, hence back() and not at(0).
        const auto join = derParams(tables.received().back().bytes);
        EXPECT_EQ(join.at(2).bytes, byte1(2)) << c.code;
    }
}

// In the first case the list itself succeeds and the server then closes the connection; in the
// other two the connection stays open and the code in the list is the problem. Code 314 is the
// exception that opens no other screen when its notice is closed.
TEST_F(RoomsTest, LostListConnectionOrRefusedListLeadsToTheLogin) {
    struct Case {
        std::uint32_t error;
        ScriptedServer::After after;
        const char* message;
        const char* opened;
    } cases[] = {
        {0, ScriptedServer::After::Close, "<content_lostconnect>", kit::scenes::kLogin},
        {777, ScriptedServer::After::Keep, "<777>", kit::scenes::kLogin},
        {314, ScriptedServer::After::Keep, "<314>", ""},
    };
    for (const Case& c : cases) {
        server.on(204, {tableList(2, {}, tables.port(), c.error)}, c.after);
        opened.clear();
        ChooseRoomScene* scene = openAtLastRoom(0);
        ASSERT_TRUE(stepUntil([scene] { return scene->getNoticeBox()->isVisible(); })) << c.message;
        EXPECT_EQ(noticeText(scene), c.message);
        EXPECT_FALSE(scene->getLoading()->isVisible());
        tap(scene->getNoticeBox()->rightButton);
        EXPECT_EQ(opened, c.opened);
    }
}

// Runs the same two steps through both inputs, since button and key have to agree on what "back"
// means at each stage.
TEST_F(RoomsTest, BackButtonAndBackKeyStepOutOfTheRoomFirstThenGoToTheMainMenu) {
    server.on(204, {tableList(2, {}, tables.port())});
    struct Case {
        const char* name;
        bool byKey;
    } cases[] = {{"the back button", false}, {"the back key", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        ChooseRoomScene* scene = openAtLastRoom(1);
        ASSERT_TRUE(listShown(scene));
        // Taken after the list is shown, so the next request to arrive is the one sent by going
        // back.
        const std::size_t asked = server.received().size();
        const shell::ClientRef list = scene->getListClient();
        auto goBack = [&] {
            if (c.byKey) {
                backKey();
            } else {
                tap(scene->getBackButton());
            }
        };
        goBack();
        EXPECT_EQ(scene->getStage(), 0);
        // -1 means that no room is open; 0 would be the first room.
        EXPECT_EQ(scene->getCurrentTab(), -1);
        EXPECT_EQ(GameInfo::mUserInfo.read().roomFlagB, 1);
        EXPECT_EQ(list->getReasonKill(), "kill_by_client");
        ASSERT_TRUE(server.waitForRequests(asked + 1));
        // Leaving the room is also reported to the server, with the game id as two bytes. The wait
        // above is needed because the request arrives some time after the tap.
        EXPECT_EQ(server.received().back().type, 199);
        EXPECT_EQ(derParams(server.received().back().bytes).at(0).bytes, be16(1));
        EXPECT_TRUE(opened.empty()) << "the levels show again, not the main menu";
        driver.stepSeconds(0.5);
        goBack();
        EXPECT_EQ(opened, kit::scenes::kMainMenu);
        engine::Settings::shared().setInt("key-room-lvl", 0);
    }
}

TEST_F(RoomsTest, TheGridOpensAtTheRoomsFirstTablesAtTheTop) {
    // 50 tables make 13 rows, the last one holding indexes 48 and 49, which is more than the view
    // shows at once.
    server.on(204, {tableList(50, {}, tables.port())});
    ChooseRoomScene* scene = openAtLastRoom(0);
    ASSERT_TRUE(listShown(scene));
    VornButtonSprite* first = tableButton(scene, 0);
    ASSERT_NE(first, nullptr) << "the first row is in view";
    EXPECT_EQ(tableButton(scene, 48), nullptr) << "the last row (tables 49, 50) is not";
    engine::TableView* view = scene->getTablesLayer()->getTableView();
    const engine::Rect viewRect{view->convertToWorldSpace({0, 0}), view->getViewSize()};
    // A tile's position is relative to its cell, so the cell converts it to world coordinates
    // before it is compared with the view. Y grows upwards, which makes the first row the one with
    // the larger y.
    const engine::Point firstAt = first->getParent()->convertToWorldSpace(first->getPosition());
    EXPECT_GT(firstAt.y, viewRect.midY()) << "table 1 sits in the view's upper half";
    EXPECT_LT(firstAt.y, viewRect.maxY());
}

TEST_F(RoomsTest, NoTableTileSeatOrBetReachesIntoTheRowAbove) {
    // Eight tables fill exactly two rows, so tableButton finds a tile for all eight slots.
    server.on(204, {tableList(8, {}, tables.port())});
    ChooseRoomScene* scene = openAtLastRoom(0);
    ASSERT_TRUE(listShown(scene));
    // Each tile with its seat markers, bet box and labels, row by row.
    std::vector<const engine::Node*> rows[2];
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t slot = 0; slot < 4; ++slot) {
            const engine::Node* tile = tableButton(scene, row * 4 + slot);
            ASSERT_NE(tile, nullptr);
            rows[row].push_back(tile);
            for (const engine::Node* child : tile->getChildren()) rows[row].push_back(child);
        }
    // Tiles in different cells have different parents, so positions cannot be compared directly
    // and the overlap is tested on screen. Every node of the upper row is paired with every node
    // of the lower one.
    for (const engine::Node* upper : rows[0])
        for (const engine::Node* lower : rows[1]) EXPECT_FALSE(lobbytest::overlapOnScreen(upper, lower));
}

TEST_F(RoomsTest, TheFirstRowsSeatsLieBelowTheRoomTabsAndTheBetsCaptionBesideItsFigure) {
    server.on(204, {tableList(8, {}, tables.port())});
    ChooseRoomScene* scene = openAtLastRoom(0);
    ASSERT_TRUE(listShown(scene));
    // The first room tab is found by its tag, 50, in the tables layer.
    const engine::Node* firstTab = scene->getTablesLayer()->getChildByTag(50);
    ASSERT_NE(firstTab, nullptr);
    const float tabsBottom = lobbytest::worldBoundsOf(firstTab).minY();
    for (std::size_t slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        const engine::Node* tile = tableButton(scene, slot);
        ASSERT_NE(tile, nullptr);
        for (const engine::Node* child : tile->getChildren()) {
            // Hidden children may lie anywhere without harm.
            if (!child->isVisible()) continue;
            EXPECT_LE(lobbytest::worldBoundsOf(child).maxY(), tabsBottom);
        }
        // The caption is a child of the bet box, while the figure hangs on the tile itself. They
        // are laid out separately, so moving one does not move the other.
        const engine::Node* betBox = tile->getChildByTag(10);
        const engine::Node* figure = tile->getChildByTag(2);
        ASSERT_TRUE(betBox && figure);
        const auto* caption = dynamic_cast<const engine::Label*>(betBox->getChildByTag(1));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), "<label-bet-money>");
        EXPECT_TRUE(caption->isVisible());
        EXPECT_FALSE(lobbytest::overlapOnScreen(caption, figure));
    }
}

TEST_F(RoomsTest, PlayNowJoinsTheTableTheAnswerNamesAndWithoutOneShowsANotice) {
    struct Case {
        bool withHost;
    } cases[] = {{true}, {false}};
    tables.on(206, {joinAnswer(0)});
    for (const Case& c : cases) {
        // The answer names level 1, table 2 and room 0 in both rounds. What tells a found table
        // from none is the presence of the host and port, not the code, which is zero each time.
        std::vector<testsupport::DerParam> answer{{417, be32(0)}, {300, byte1(1)}, {314, byte1(2)}, {301, byte1(0)}};
        if (c.withHost) {
            answer.push_back({294, "127.0.0.1"});
            answer.push_back({295, be16(static_cast<std::uint16_t>(tables.port()))});
        }
        server.on(183, {derMessage(184, answer)});
        ChooseRoomScene* scene = open(1);
        ASSERT_TRUE(scene->getPlayNowButton()->isVisible());
        tap(scene->getPlayNowButton());
        if (c.withHost) {
            ASSERT_TRUE(stepUntil([this] { return table != nullptr; }));
            EXPECT_EQ(table->gameId, 1);
            EXPECT_EQ(table->tableId, 2);
            EXPECT_EQ(table->level, "1");
        } else {
            ASSERT_TRUE(stepUntil([scene] { return scene->getNoticeBox()->isVisible(); }));
            EXPECT_EQ(noticeText(scene), "<text_playnow_notable>");
            EXPECT_FALSE(scene->isJoining());
        }
    }
    EXPECT_EQ(derParams(server.received().at(0).bytes).at(0).bytes, be16(1));
    // Counted over both rounds: the one with a host connected once, the one without never did.
    EXPECT_EQ(tables.connections(), 1);
}

// Back from the background the screen logs in again and reloads the room it
// showed, even though that room is the current one.
TEST_F(RoomsTest, ReturnFromTheBackgroundLogsInAgainAndReloadsTheRoom) {
    server.on(204, {tableList(2, {}, tables.port())});
    // The new token differs from whatever was stored, so reading it back proves that the answer of
    // this login was taken over.
    server.on(2, {derMessage(3, {{417, "0"}, {256, "tok-9"}})});
    ChooseRoomScene* scene = openAtLastRoom(0);
    ASSERT_TRUE(listShown(scene));
    const shell::ClientRef list = scene->getListClient();
    scene->pauseGame();
    EXPECT_EQ(list->getReasonKill(), "kill_by_client");
    scene->resumeGame();
    // The counts below are read without a further wait, so they also require the login and the
    // rooms request to go out before the second table request.
    ASSERT_TRUE(stepUntil([this] { return countOf(server, 204) == 2; }));
    EXPECT_EQ(countOf(server, 2), 1);
    EXPECT_EQ(countOf(server, 197), 2);
    EXPECT_EQ(GameInfo::mUserInfo.tokenId(), "tok-9");
    EXPECT_EQ(scene->getCurrentTab(), 0);
}

TEST_F(RoomsTest, LeavingATableReopensTheLevelAndRoomLastEntered) {
    server.on(197, {roomAnswer(3)});
    server.on(204, {tableList(2, {}, tables.port())});
    // Level and room differ from each other and from zero, so swapped or ignored settings show.
    // Room 1 exists because the answer above offers three.
    engine::Settings::shared().setInt("key-room-lvl", 2);
    engine::Settings::shared().setInt("key-tab-room", 1);
    ChooseRoomScene* scene = ChooseRoomScene::createSceneFromGame(1);
    run(scene);
    ASSERT_TRUE(listShown(scene));
    EXPECT_EQ(GameInfo::mUserInfo.read().roomFlagA, 1);
    EXPECT_EQ(scene->getLevel(), "2");
    EXPECT_EQ(scene->getCurrentTab(), 1);
    // Request 0 is the 197 for the rooms, request 1 the 204 for the tables. The latter carries the
    // level first and the room third.
    const auto asked = derParams(server.received().at(1).bytes);
    EXPECT_EQ(asked.at(0).bytes, byte1(2));
    EXPECT_EQ(asked.at(2).bytes, byte1(1));
}

// Without second players, the seated ones fill seats from 0 in state 2. With some, seats 0 and 1
// belong to them in state 3 and the others take seats 2 and 3 in state 4; a single second player
// sits on seat 1. Free seats are 1. For 3 seated and 1 second this gives {1, 3, 4, 4}, and the
// seats not in state 1 add up to seatedCount.
TEST(RoomGrid, SeatMarkersShowWhoSitsWhere) {
    struct Case {
        ClientTableInfo_s t;
        std::array<int, 4> states;
    } cases[] = {
        {tableAt(0, 0), {1, 1, 1, 1}},
        {tableAt(0, 2), {2, 2, 1, 1}},
        {tableAt(0, 3, 1), {1, 3, 4, 4}},
        {tableAt(0, 4, 2), {3, 3, 4, 4}},
        {tableAt(0, 1, 1), {1, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(ChooseRoomLayer::seatState(c.t, k), c.states[static_cast<std::size_t>(k)])
                << int(c.t.seatedCount) << "/" << int(c.t.secondCount) << " seat " << k;
        }
    }
}

}  // namespace
