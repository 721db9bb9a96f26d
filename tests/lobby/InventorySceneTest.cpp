/*
 * Drives the inventory screen against a scripted server, from loading and paging to equipping and
 * selling. Opening the screen asks for guns, and choosing another tab asks for that kind; the rows
 * in the answer become tiles. Tapping a tile opens its details, whose action button equips or
 * sells and sends a request of its own. Loads run in the background, so a test has to wait until
 * the loading sign is gone before it reads tiles.
 */
#include "lobby/InventoryScene.h"

#include <gtest/gtest.h>

#include "kit/Loading.h"
#include "lobby/ObjItem.h"
#include "lobby/ObjItemDetails.h"
#include "net/StringLists.h"
#include "shell/GameInfo.h"
#include "shell/WorkerCaches.h"
#include "tests/lobby/GoodsFixture.h"

using goodstest::paramOf;
using testsupport::derMessage;
using testsupport::ScriptedServer;

namespace {

constexpr int kLoad = 16;
using Rows = std::vector<std::vector<std::string>>;

// Builds a successful answer. A row holds id, count, in-use flag and days left, all as text:
// {"203", "4", "0", "3"} is item 203, four owned, not in use, three days left.
testsupport::Bytes owned(const Rows& rows) {
    return derMessage(17, {{417, "0"}, {273, net::encodeListOfLists(rows, net::kNoListLimit)}});
}

// Ids run from 102 to 113 and then repeat. guns(13) therefore holds 102 twice, and the paging test
// expects both to get a tile.
Rows guns(int count) {
    Rows rows;
    for (int i = 0; i < count; ++i) rows.push_back({std::to_string(102 + i % 12), "1", "0", "30"});
    return rows;
}

class InventorySceneTest : public goodstest::GoodsTest {
protected:
    // The screen opens on guns and asks for them at once.
    InventoryScene* openLoaded() {
        // Waiting for the sign to vanish covers failed loads too, so a caller that needs tiles
        // must check for them itself.
        InventoryScene* inventory = open(InventoryScene::scene);
        EXPECT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
        return inventory;
    }
    // Lists the kind in each request of one type, in order of arrival. It reads 271 as decimal
    // text, which fits loads and sales; the equip request sends a raw byte there, on which
    // std::stoi would throw.
    std::vector<int> requestsOf(int type) const {
        std::vector<int> kinds;
        for (const auto& r : server.received()) {
            if (r.type == type) kinds.push_back(std::stoi(paramOf(r.bytes, 271)));
        }
        return kinds;
    }
    int loads() const { return static_cast<int>(requestsOf(kLoad).size()); }
};

}  // namespace

TEST_F(InventorySceneTest, EachKindIsAskedForOncePerVisitAndTurnsTwelveTilesAPage) {
    // Scripted by connection: the first load gets 13 guns, the second one item. Thirteen tiles
    // make a page of twelve and a page of one.
    server.onConnection(0, kLoad, {owned(guns(13))});
    server.onConnection(1, kLoad, {owned({{"203", "4", "0", "0"}})});
    InventoryScene* inventory = openLoaded();
    EXPECT_EQ(inventory->getTiles().size(), 12u);
    EXPECT_TRUE(inventory->getNextButton()->isVisible());
    EXPECT_FALSE(inventory->getPrevButton()->isVisible());
    tap(inventory->getNextButton());
    EXPECT_EQ(inventory->getPage(), 2);
    EXPECT_EQ(inventory->getTiles().size(), 1u);
    EXPECT_FALSE(inventory->getNextButton()->isVisible());

    tap(inventory->getTab(lobby::kItem));
    ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
    ASSERT_EQ(inventory->getTiles().size(), 1u);
    EXPECT_EQ(inventory->getTiles()[0]->getId(), 203);
    EXPECT_FALSE(inventory->getNextButton()->isVisible());
    EXPECT_FALSE(inventory->getPrevButton()->isVisible());

    // The guns come back without a request and from the first page, although page 2 was showing
    // when the tab was left.
    tap(inventory->getTab(lobby::kGun));
    EXPECT_FALSE(inventory->getLoading()->isVisible());
    EXPECT_EQ(inventory->getTiles().size(), 12u);
    EXPECT_EQ(requestsOf(kLoad), (std::vector<int>{lobby::kGun, lobby::kItem}));
}

TEST_F(InventorySceneTest, EntriesWithFewerThanFourValuesAreSkipped) {
    // The rows have four, three, no and one value. Only the first is complete, and the short ones
    // don't spoil the rest of the answer.
    server.on(kLoad, {owned({{"102", "1", "0", "30"}, {"103", "1", "1"}, {}, {"104"}})});
    InventoryScene* inventory = openLoaded();
    ASSERT_EQ(inventory->getTiles().size(), 1u);
    EXPECT_EQ(inventory->getTiles()[0]->getId(), 102);
}

TEST_F(InventorySceneTest, ALaterVisitAsksAgainAndShowsOnlyTheNewAnswer) {
    server.on(kLoad, {owned(guns(3))});
    openLoaded();
    InventoryScene* again = openLoaded();
    EXPECT_EQ(loads(), 2);
    EXPECT_EQ(again->getTiles().size(), 3u);
    // The cache is shared between visits. Three entries instead of six show that the second answer
    // replaced the first.
    EXPECT_EQ(mCacheInventoryWeapon.size(), 3u);
}

TEST_F(InventorySceneTest, AFailedLoadLeavesThePageEmptyAndChoosingTheTabAgainRetries) {
    // Only the first connection is dropped; later loads get the general answer. The failure shows
    // no notice, just an empty page without a number.
    server.onConnection(0, kLoad, {}, ScriptedServer::After::Close);
    server.on(kLoad, {owned(guns(2))});
    InventoryScene* inventory = openLoaded();
    EXPECT_TRUE(inventory->getTiles().empty());
    EXPECT_FALSE(inventory->getPageNumber()->isVisible());
    EXPECT_FALSE(inventory->getNotice()->isVisible());

    // Going to another tab and back is what triggers the retry. A failed load doesn't count as
    // loaded, so guns appear twice in the list of requests.
    tap(inventory->getTab(lobby::kAvatar));
    ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
    tap(inventory->getTab(lobby::kGun));
    ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
    EXPECT_EQ(inventory->getTiles().size(), 2u);
    EXPECT_EQ(requestsOf(kLoad), (std::vector<int>{lobby::kGun, lobby::kAvatar, lobby::kGun}));
}

TEST_F(InventorySceneTest, TheDetailsShowWhatIsOwned) {
    struct Case {
        int kind;
        Rows rows;
        std::string line;
        std::string text;
    };
    // Zero days means unlimited for a gun but is shown as 0 days for an avatar. The bonus and the
    // sale price aren't among the four values of a row, so the screen takes them from elsewhere.
    const Case cases[] = {
        {lobby::kGun, {{"105", "1", "0", "0"}}, "deadline", "<deadline>: <unlimited_time>"},
        {lobby::kGun, {{"105", "1", "0", "12"}}, "deadline", "<deadline>: 12<days>"},
        {lobby::kGun, {{"113", "1", "0", "12"}}, "exp", "+40%"},
        {lobby::kAvatar, {{"9", "1", "0", "0"}}, "deadline", "<deadline>: 0<days>"},
        {lobby::kItem, {{"203", "4", "0", "3"}}, "counter", "4"},
        {lobby::kItem, {{"203", "4", "0", "3"}}, "pricesale", "50.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The script answers every kind with the same rows. For avatars and items the first load,
        // for guns, gets them too, and the tiles are read only after the right tab has loaded.
        server.on(kLoad, {owned(c.rows)});
        InventoryScene* inventory = openLoaded();
        if (c.kind != lobby::kGun) {
            tap(inventory->getTab(c.kind));
            ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
        }
        ASSERT_EQ(inventory->getTiles().size(), 1u);
        tap(inventory->getTiles()[0]);
        ASSERT_TRUE(inventory->getDetails()->isVisible());
        EXPECT_EQ(inventory->getDetails()->lineText(c.line), c.text);
    }
}

TEST_F(InventorySceneTest, UsingAGunOrAnAvatarMarksItsTileAndTellsTheServer) {
    struct Case {
        int kind;
        int id;
    };
    for (const Case& c : {Case{lobby::kGun, 104}, Case{lobby::kAvatar, 12}}) {
        SCOPED_TRACE(c.kind);
        // The row before the chosen one is marked as in use, so the test can watch the mark move
        // from one tile to the other.
        server.on(kLoad, {owned({{std::to_string(c.id - 1), "1", "1", "0"}, {std::to_string(c.id), "1", "0", "0"}})});
        // Starting from 3 tells the two cases apart: equipping gun 104 must leave the avatar at 3,
        // while choosing avatar 12 changes it.
        GameInfo::mUserInfo.setAvatarId(3);
        InventoryScene* inventory = openLoaded();
        if (c.kind != lobby::kGun) {
            tap(inventory->getTab(c.kind));
            ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
        }
        ASSERT_EQ(inventory->getTiles().size(), 2u);
        ObjItem* worn = inventory->getTiles()[0];
        ObjItem* chosen = inventory->getTiles()[1];
        EXPECT_EQ(worn->getTag(), 1);

        // A tile in use offers nothing to do.
        tap(worn);
        EXPECT_FALSE(inventory->getDetails()->getActionButton()->isRegisteredTouch());
        back();
        tap(chosen);
        // Taken before the tap, so that the wait below is for the request this tap causes and not
        // for an earlier load.
        const std::size_t before = server.received().size();
        tap(inventory->getDetails()->getActionButton());
        // The user data and both tiles change at once on the tap, without waiting for the server.
        EXPECT_EQ(GameInfo::mUserInfo.read().avatarId, c.kind == lobby::kAvatar ? 12u : 3u);
        EXPECT_EQ(chosen->getTag(), 1);
        EXPECT_EQ(worn->getTag(), 0);
        EXPECT_FALSE(inventory->getDetails()->getActionButton()->isRegisteredTouch());
        EXPECT_EQ(inventory->getDetails()->getActionButton()->getFileName(), "btnusing.png");

        ASSERT_TRUE(server.waitForRequests(before + 1));
        const auto equip = server.received().back();
        EXPECT_EQ(equip.type, 38);
        // Id and kind are single raw bytes here, whereas a sale sends them as decimal text.
        EXPECT_EQ(paramOf(equip.bytes, 275).at(0), static_cast<char>(c.id));
        EXPECT_EQ(paramOf(equip.bytes, 271).at(0), static_cast<char>(c.kind));
    }
}

TEST_F(InventorySceneTest, SellingAnItemTellsTheServerAndLowersTheOwnedCount) {
    server.on(kLoad, {owned({{"203", "2", "0", "3"}})});
    InventoryScene* inventory = open(InventoryScene::scene);
    ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
    tap(inventory->getTab(lobby::kItem));
    ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
    // Two are owned and each round sells one. The first leaves "1" in the details; the empty
    // string stands for the last sale, after which there is no tile left to open.
    for (const char* left : {"1", ""}) {
        SCOPED_TRACE(left);
        ASSERT_FALSE(inventory->getTiles().empty());
        tap(inventory->getTiles()[0]);
        const std::size_t before = server.received().size();
        tap(inventory->getDetails()->getActionButton());
        EXPECT_FALSE(inventory->getDetails()->isVisible());
        ASSERT_TRUE(server.waitForRequests(before + 1));
        const auto sale = server.received().back();
        EXPECT_EQ(sale.type, 36);
        EXPECT_EQ(paramOf(sale.bytes, 275), "203");
        // One tap sells a single piece, however many are owned.
        EXPECT_EQ(paramOf(sale.bytes, 276), "1");
        EXPECT_EQ(paramOf(sale.bytes, 271), "2");
        if (*left) {
            tap(inventory->getTiles()[0]);
            EXPECT_EQ(inventory->getDetails()->lineText("counter"), left);
            back();
        }
    }
    EXPECT_TRUE(inventory->getTiles().empty());
}

TEST_F(InventorySceneTest, ASaleThatCannotReachTheServerSaysSo) {
    server.on(kLoad, {owned({{"203", "2", "0", "3"}})});
    InventoryScene* inventory = open(InventoryScene::scene);
    ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
    tap(inventory->getTab(lobby::kItem));
    ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
    // Redirected only after both loads have succeeded, so the sale is the one request that fails.
    pointAt(ScriptedServer::unusedPort());
    tap(inventory->getTiles()[0]);
    tap(inventory->getDetails()->getActionButton());
    ASSERT_TRUE(stepUntil([&] { return inventory->getNotice()->isVisible(); }));
    EXPECT_EQ(inventory->getNotice()->messageLabel->getString(), "<no_connection>");
}

TEST_F(InventorySceneTest, TheBackKeyWaitsForTheLoadThenClosesTheDetailsThenLeaves) {
    // Holding the answer keeps the load running, so the back key can be tried while the sign is
    // up.
    server.hold();
    InventoryScene* inventory = open(InventoryScene::scene);
    ASSERT_TRUE(server.waitForRequests(1));
    back();
    EXPECT_TRUE(inventory->getLoading()->isVisible());
    // The answer has to be scripted before the release, as the held request is answered from it.
    server.on(kLoad, {owned(guns(1))});
    server.release();
    ASSERT_TRUE(stepUntil([&] { return !inventory->getLoading()->isVisible(); }));
    tap(inventory->getTiles()[0]);
    back();
    EXPECT_FALSE(inventory->getDetails()->isVisible());
    // The first back key only closes the details and opens no scene. It takes a second one to
    // leave for the main menu.
    EXPECT_TRUE(opened.empty());
    back();
    settle();
    EXPECT_EQ(opened, (std::vector<std::string>{kit::scenes::kMainMenu}));
}
