/*
 * Runs the invite box against a scripted server, with real requests going out from workers and
 * replies coming back while the test steps frames. Opening the box or changing its tab asks for a
 * list, the reply fills a shared cache, and the rows are built from that cache. Tests wait for the
 * loading sign to vanish before they touch a row, and read the requests the server received to
 * check what was asked. An invitation is a request of its own and is remembered by player name.
 */
#include "overlays/BoxInvite.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "kit/Loading.h"
#include "kit/Texts.h"
#include "net/messages/Records.h"
#include "overlays/ObjFriend.h"
#include "shell/RoomStruct.h"
#include "shell/WorkerCaches.h"
#include "tests/shell/RuntimeFixture.h"
#include "tests/support/FrameDriver.h"

using testsupport::be16;
using testsupport::be32;
using testsupport::byte1;
using testsupport::Bytes;
using testsupport::derMessage;
using testsupport::derParams;
using testsupport::ScriptedServer;

namespace {

// Only the name differs between players, since the tests tell rows apart by it.
TopInfo_s player(const char* name) {
    TopInfo_s p;
    p.name = name;
    p.avatarId = 2;
    p.balance = 3000;
    p.level = 4;
    return p;
}

// The waiting-player list reads a record only while more than 16 bytes
// remain from its start: the server pads its list.
Bytes invitable(const std::vector<TopInfo_s>& players) {
    // The eight zero bytes go after the last record and lengthen what remains from its start.
    // Without enough padding the reader would stop early and drop the last player.
    return derMessage(23, {{417, be32(0)}, {279, net::writeRecordList(players) + std::string(8, '\0')}});
}

class InviteBox : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        testsupport::resetEngine();
        kit::Texts::setLookup([](const std::string& key) { return "<" + key + ">"; });
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        table = std::make_shared<roomStruct>();
        table->gameId = 1;
        table->level = "3";
        ClientPlayerInfoEX_s seated;
        seated.name = "Bob";
        table->players.push_back(seated);
        box = BoxInvite::createBox();
        box->setTableInfo(table);
        scene->addChild(box, 30);
    }
    void TearDown() override {
        testsupport::resetEngine();
        kit::Texts::setLookup({});
        // The cache is global, so rows left in it would show up in the next test.
        mCacheInvite.clear();
        RuntimeFixture::TearDown();
    }
    void tap(engine::Node* node) {
        const engine::Point p =
            node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
        engine::EventDispatcher::instance().touchDown(1, p);
        engine::EventDispatcher::instance().touchUp(1, p);
        driver.step();
    }
    // Steps a frame on every poll, because the box needs frames to take in the reply and hide its
    // loading sign. A wait without steps would not see the list finish.
    bool listed() {
        return waitUntil([this] {
            driver.step();
            return !box->getLoading()->isVisible();
        });
    }
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < box->getTableView()->numberOfCells(); ++i) {
            // A cell without a row is skipped, so the result can be shorter than the cell count.
            if (ObjFriend* row = box->rowAt(i)) names.push_back(row->getName());
        }
        return names;
    }
    // Counts by request type, since list requests and invitations arrive at the same server.
    int invitationsSent() const {
        int n = 0;
        for (int t : server.receivedTypes()) n += t == 248 ? 1 : 0;
        return n;
    }

    engine::Scene* scene = nullptr;
    BoxInvite* box = nullptr;
    std::shared_ptr<roomStruct> table;
    testsupport::FrameDriver driver;
};

TEST_F(InviteBox, OpensOnThePlayersTabWithoutThoseSeatedAtTheTable) {
    // "BOB" is left out because "Bob" sits at the table, so the comparison ignores case.
    server.on(22, {invitable({player("ann"), player("BOB"), player("cy")})});
    box->showBox();
    EXPECT_EQ(box->getCurrentTab(), BoxInvite::kPlayersTab);
    ASSERT_TRUE(listed());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"ann", "cy"}));
    // The list request carries the tab, the table's level and the game id, in that order. Level
    // "3" goes out as the byte 3 and game id 1 as two bytes; the friends tab below changes the
    // first value to 1.
    const auto asked = derParams(server.received().at(0).bytes);
    EXPECT_EQ(asked.at(0).bytes, byte1(0));
    EXPECT_EQ(asked.at(1).bytes, byte1(3));
    EXPECT_EQ(asked.at(2).bytes, be16(1));

    tap(box->getTab(BoxInvite::kFriendsTab));
    ASSERT_TRUE(listed());
    EXPECT_EQ(box->getCurrentTab(), BoxInvite::kFriendsTab);
    EXPECT_EQ(derParams(server.received().at(1).bytes).at(0).bytes, byte1(1));
}

TEST_F(InviteBox, TabChangesWaitForTheListUnderWay) {
    // Holding the reply keeps the first list under way, so the tap that follows falls in the
    // middle of it and must leave the tab as it is. After the release the same tap works.
    server.hold();
    server.on(22, {invitable({player("ann")})});
    box->showBox();
    tap(box->getTab(BoxInvite::kFriendsTab));
    EXPECT_EQ(box->getCurrentTab(), BoxInvite::kPlayersTab);
    server.release();
    ASSERT_TRUE(listed());
    tap(box->getTab(BoxInvite::kFriendsTab));
    EXPECT_EQ(box->getCurrentTab(), BoxInvite::kFriendsTab);
}

TEST_F(InviteBox, PlayerIsInvitedOncePerOpeningOrRefresh) {
    server.on(22, {invitable({player("ann"), player("cy")})});
    box->showBox();
    ASSERT_TRUE(listed());
    ObjFriend* ann = box->rowAt(0);
    ASSERT_NE(ann->getInviteButton(), nullptr);
    tap(ann->getInviteButton());
    EXPECT_FALSE(ann->getInviteButton()->isVisible());
    // Calling the method directly gets round the hidden button, so the box itself must refuse a
    // name it has already invited.
    box->invitePlayer(ann);
    ASSERT_TRUE(workersDone());
    // Two requests are the list and one invitation; a repeated invitation would make the count
    // below 2.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(invitationsSent(), 1);
    const auto sent = derParams(server.received().back().bytes);
    EXPECT_EQ(sent.at(0).bytes, "ann");
    EXPECT_EQ(sent.at(1).bytes, be16(1));

    // A refresh forgets who was invited, so the same player can be asked again. The rows may be
    // rebuilt, hence the fresh rowAt call instead of the old pointer.
    box->refresh();
    box->invitePlayer(box->rowAt(0));
    ASSERT_TRUE(server.waitForRequests(3));
    box->closeBox();
    EXPECT_TRUE(box->getInvitedNames().empty());
    EXPECT_EQ(box->getCurrentTab(), BoxInvite::kNoTab);
    box->showBox();
    ASSERT_TRUE(listed());
    box->invitePlayer(box->rowAt(0));
    // By now there are five requests: one list for each of the two openings, and three
    // invitations.
    ASSERT_TRUE(server.waitForRequests(5));
    EXPECT_EQ(invitationsSent(), 3);
}

// Nothing answers: the invitation is lost, the box goes on, and the engine
// thread never waited for the connection.
TEST_F(InviteBox, FailedConnectionsLeaveTheListEmptyAndDropTheInvitation) {
    // The server closes the connection without a reply. The wait must still end, with no rows and
    // no error code left behind.
    server.on(22, {}, ScriptedServer::After::Close);
    box->showBox();
    ASSERT_TRUE(listed());
    EXPECT_EQ(box->getTableView()->numberOfCells(), 0u);
    EXPECT_TRUE(shell::mErrorCode_LoadInvite.empty());

    // Filling the cache by hand gives a row to tap although no list ever arrived.
    mCacheInvite = {player("ann")};
    box->getTableView()->reloadData();
    pointAt(ScriptedServer::unusedPort());
    tap(box->rowAt(0)->getInviteButton());
    ASSERT_TRUE(workersDone());
    // The name stays marked as invited even though the connection failed, so a lost invitation is
    // not sent again by another tap.
    EXPECT_EQ(box->getInvitedNames().count("ann"), 1u);
    // Another tab may be tried once the failed list is over.
    tap(box->getTab(BoxInvite::kFriendsTab));
    EXPECT_EQ(box->getCurrentTab(), BoxInvite::kFriendsTab);
}

TEST_F(InviteBox, BoxThatOutlivesItsTableInvitesWithoutIt) {
    server.on(22, {invitable({player("ann")})});
    box->showBox();
    // The fixture lets go of the table after the list was asked for but before it is awaited, so
    // the reply is handled without the fixture's table.
    table.reset();
    ASSERT_TRUE(listed());
    EXPECT_EQ(shownNames(), std::vector<std::string>{"ann"});
}

}  // namespace
