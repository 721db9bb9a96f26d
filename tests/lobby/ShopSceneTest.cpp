/*
 * Drives the shop screen with touches and the back key against a scripted server, and checks what
 * the player sees, what was sent and what the session holds afterwards. A purchase runs from tile
 * to details box to action button; a worker sends the request, and a later frame turns its outcome
 * into a notice, hence the stepUntil before the checks. The balance and the avatar lie in the
 * global GameInfo::mUserInfo, not in the shop, so a test sets those it relies on before it opens
 * one. The server's script has to stand before the button is touched.
 */
#include "lobby/ShopScene.h"

#include <gtest/gtest.h>

#include "kit/Loading.h"
#include "kit/VornSupport.h"
#include "lobby/ObjItem.h"
#include "lobby/ObjItemDetails.h"
#include "shell/GameInfo.h"
#include "shell/OutcomeSlot.h"
#include "tests/lobby/GoodsFixture.h"

using testsupport::be32;
using goodstest::paramOf;
using testsupport::derMessage;
using testsupport::ScriptedServer;

namespace {

// Type of the purchase request. The scripted answers are of type 35 and carry the result under tag
// 417, where 0 means accepted.
constexpr int kBuy = 34;

class ShopSceneTest : public goodstest::GoodsTest {
protected:
    ShopScene* openShop() { return open(ShopScene::scene); }

    // Ids in tile order. An id may come up several times, since a gun has a tile for each of its
    // options.
    std::vector<int> tileIds(const ShopScene& shop) const {
        std::vector<int> ids;
        for (const ObjItem* t : shop.getTiles()) ids.push_back(t->getId());
        return ids;
    }
    // Opens the tab of `kind`, turns to `page` with the next button and touches tile `slot`.
    void openDetails(ShopScene& shop, int kind, int page, int slot) {
        // Touching the tab that is already chosen leaves its page alone, so for that tab the shop
        // must still be on page 1, as a fresh one is. From there page 6 takes five touches of the
        // next button.
        tap(shop.getTab(kind));
        for (int p = 1; p < page; ++p) tap(shop.getNextButton());
        // Stops here when the paging went astray, before a tile of the wrong page is touched.
        ASSERT_EQ(shop.getPage(), page);
        tap(shop.getTiles().at(static_cast<std::size_t>(slot)));
        ASSERT_TRUE(shop.getDetails()->isVisible());
    }
};

}  // namespace

TEST_F(ShopSceneTest, EachTabPagesThroughItsCatalogue) {
    struct Case {
        int kind;
        int pages;
        std::vector<int> lastPage;
    };
    // The last page of guns holds 112 and 113 three times each, one tile per option; the avatars
    // end on a page with a single tile.
    const Case cases[] = {
        {lobby::kGun, 6, {112, 112, 112, 113, 113, 113}},
        {lobby::kAvatar, 9, {50}},
        {lobby::kItem, 1, {203}},
    };
    ShopScene* shop = openShop();
    EXPECT_EQ(shop->getKind(), lobby::kGun);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        tap(shop->getTab(c.kind));
        ASSERT_EQ(shop->getKind(), c.kind);
        // One shop serves all the cases, so this also shows that a change of tab starts again at
        // page 1 after the previous tab was left on its last.
        EXPECT_EQ(shop->getPage(), 1);
        EXPECT_FALSE(shop->getPrevButton()->isVisible());
        for (int p = 1; p < c.pages; ++p) tap(shop->getNextButton());
        EXPECT_EQ(shop->getPage(), c.pages);
        EXPECT_EQ(tileIds(*shop), c.lastPage);
        EXPECT_FALSE(shop->getNextButton()->isVisible());
        // With a single page, as for the items, neither arrow shows; otherwise the way back is
        // open at the end.
        EXPECT_EQ(shop->getPrevButton()->isVisible(), c.pages > 1);
        EXPECT_TRUE(shop->getPageNumber()->isVisible());
        EXPECT_EQ(shop->getPageNumber()->getValues(), c.pages);
    }
}

TEST_F(ShopSceneTest, TheChosenTabDoesNotReloadItsPage) {
    ShopScene* shop = openShop();
    tap(shop->getNextButton());
    // Keeps the tile pointers and not the ids: page 2 built anew would show the same ids, so only
    // the objects themselves tell a reload.
    const std::vector<ObjItem*> before = shop->getTiles();
    tap(shop->getTab(lobby::kGun));
    EXPECT_EQ(shop->getPage(), 2);
    EXPECT_EQ(shop->getTiles(), before);
}

TEST_F(ShopSceneTest, APurchaseTheServerAcceptsTakesThePriceOffTheBalance) {
    struct Case {
        const char* what;
        // Pages count from 1, slots from 0: page 6, slot 5 is the last gun tile, 113 with its
        // option 3.
        int kind, page, slot;
        std::uint32_t balance;
        int id, option;
        std::string price;  // as the box shows it
        std::string deadline;
        std::uint32_t after;
        std::string shown;
    };
    // The third case asks 200,000,000 of a balance of 150,000,000. As the server accepts, the
    // purchase stands and the balance stops at 0; a plain unsigned subtraction would wrap to
    // 4,244,967,296.
    const Case cases[] = {
        {"a gun for 28 days", lobby::kGun, 1, 1, 100000, 102, 2, "40.000", "<28days>", 60000, "60.000 <money_unit>"},
        {"the dearest gun without limit", lobby::kGun, 6, 5, 300000000, 113, 3, "200.000.000", "<xxdays>", 100000000,
         "100.000.000 <money_unit>"},
        {"a gun dearer than the balance", lobby::kGun, 6, 5, 150000000, 113, 3, "200.000.000", "<xxdays>", 0,
         "0 <money_unit>"},
        {"an avatar", lobby::kAvatar, 1, 0, 10000, 2, 1, "10.000", "<7days>", 0, "0 <money_unit>"},
    };
    server.on(kBuy, {derMessage(35, {{417, be32(0)}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameInfo::mUserInfo.setBalance(c.balance);
        // Differs from the avatar bought below, 2, so the last check can tell a newly set avatar
        // from one left alone.
        GameInfo::mUserInfo.setAvatarId(7);
        ShopScene* shop = openShop();
        openDetails(*shop, c.kind, c.page, c.slot);
        EXPECT_EQ(shop->getDetails()->lineText("price"), c.price);
        EXPECT_EQ(shop->getDetails()->lineText("deadline"), "<deadline>: " + c.deadline);
        // Counted just before the button is touched, so that it is the index of the purchase among
        // everything received, earlier cases included.
        const std::size_t sent = server.received().size();
        tap(shop->getDetails()->getActionButton());
        EXPECT_TRUE(shop->getLoading()->isVisible());
        ASSERT_TRUE(stepUntil([&] { return shop->getNotice()->isVisible(); }));

        const auto buy = server.received().at(sent);
        EXPECT_EQ(buy.type, kBuy);
        // Compares the first byte of the parameter only; the cast gives both sides the same type.
        EXPECT_EQ(paramOf(buy.bytes, 275).at(0), static_cast<char>(c.id));
        EXPECT_EQ(paramOf(buy.bytes, 319).at(0), static_cast<char>(c.option));
        EXPECT_EQ(shop->getNotice()->messageLabel->getString(), "<success_buyitem>");
        EXPECT_FALSE(shop->getDetails()->isVisible());
        EXPECT_FALSE(shop->getLoading()->isVisible());
        const shell::SessionData session = GameInfo::mUserInfo.read();
        EXPECT_EQ(session.balance, c.after);
        EXPECT_EQ(shop->getBalanceLabel()->getString(), c.shown);
        // Buying an avatar also puts it on, here 2 in place of 7; buying a gun leaves the 7.
        EXPECT_EQ(session.avatarId, c.kind == lobby::kAvatar ? static_cast<std::uint32_t>(c.id) : 7u);
    }
}

TEST_F(ShopSceneTest, TooFewCoinsOffersTheTopUpInTheMainMenu) {
    // The shop leaves the refusal to the server: the case above with a price beyond the balance
    // was sent all the same. This code brings a notice with two buttons.
    server.on(kBuy, {derMessage(35, {{417, be32(134267)}})});
    GameInfo::mUserInfo.setBalance(500);
    ShopScene* shop = openShop();
    openDetails(*shop, lobby::kGun, 1, 0);
    tap(shop->getDetails()->getActionButton());
    ASSERT_TRUE(stepUntil([&] { return shop->getNotice()->isVisible(); }));
    EXPECT_EQ(shop->getNotice()->messageLabel->getString(), "<134267>");
    EXPECT_EQ(shop->getNotice()->leftButton->getText(), "<top_up>");
    EXPECT_EQ(shop->getNotice()->rightButton->getText(), "<not_now>");
    EXPECT_EQ(GameInfo::mUserInfo.balance(), 500u);
    tap(shop->getNotice()->leftButton);
    settle();
    EXPECT_EQ(opened, (std::vector<std::string>{kit::scenes::kMainMenuWithRecharge}));
    // Compares addresses only. The shop may be gone after the change of scene, so it must not be
    // read through this pointer any more.
    EXPECT_NE(running(), shop);
}

TEST_F(ShopSceneTest, AFailedPurchaseShowsItsNoticeAndKeepsTheBalance) {
    struct Case {
        // Names the case and is also the text key of the expected notice.
        const char* code;
        std::function<void(ScriptedServer&)> script;
    };
    // In turn: a connection closed without an answer, an error code from the server, and no server
    // at all. The last has to stay last, since it points the runtime at an unused port and nothing
    // in the loop points it back.
    const Case cases[] = {
        {"timeout", [](ScriptedServer& s) { s.on(kBuy, {}, ScriptedServer::After::Close); }},
        {"134257", [](ScriptedServer& s) { s.on(kBuy, {derMessage(35, {{417, be32(134257)}})}); }},
        {"no_connection", [](ScriptedServer&) { pointAt(ScriptedServer::unusedPort()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        c.script(server);
        GameInfo::mUserInfo.setBalance(90000);
        ShopScene* shop = openShop();
        openDetails(*shop, lobby::kGun, 1, 0);
        tap(shop->getDetails()->getActionButton());
        ASSERT_TRUE(stepUntil([&] { return shop->getNotice()->isVisible(); }));
        EXPECT_EQ(shop->getNotice()->messageLabel->getString(), std::string("<") + c.code + ">");
        EXPECT_EQ(GameInfo::mUserInfo.balance(), 90000u);
        // A failure closes the details box as a success does; only the notice stays in front.
        EXPECT_FALSE(shop->getDetails()->isVisible());
        EXPECT_FALSE(shop->getLoading()->isVisible());
    }
}

TEST_F(ShopSceneTest, TheBackKeyClosesTheFrontBoxThenLeadsToTheMainMenu) {
    ShopScene* shop = openShop();
    openDetails(*shop, lobby::kItem, 1, 0);
    // While the loading sign shows, the back key is swallowed and the box behind it stays.
    shop->getLoading()->show();
    back();
    EXPECT_TRUE(shop->getDetails()->isVisible());
    shop->getLoading()->hide();
    // With the notice and the details box both open, each press closes one, the notice first; only
    // a press with neither open leaves the shop.
    shop->getNotice()->setVisible(true);
    back();
    EXPECT_FALSE(shop->getNotice()->isVisible());
    EXPECT_TRUE(shop->getDetails()->isVisible());
    back();
    EXPECT_FALSE(shop->getDetails()->isVisible());
    EXPECT_TRUE(opened.empty());
    back();
    settle();
    EXPECT_EQ(opened, (std::vector<std::string>{kit::scenes::kMainMenu}));
}

TEST_F(ShopSceneTest, TheBackButtonLeadsToTheMainMenu) {
    ShopScene* shop = openShop();
    tap(shop->getBackButton());
    settle();
    EXPECT_EQ(opened, (std::vector<std::string>{kit::scenes::kMainMenu}));
}

TEST_F(ShopSceneTest, TheOpenDetailsBoxTakesEveryTouch) {
    ShopScene* shop = openShop();
    openDetails(*shop, lobby::kGun, 1, 0);
    // Either touch would leave a trace if it got past the box: the back button an entry in opened,
    // the tab another kind.
    tap(shop->getBackButton());
    tap(shop->getTab(lobby::kAvatar));
    settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(shop->getKind(), lobby::kGun);
    EXPECT_TRUE(shop->getDetails()->isVisible());
}

// The answer of a purchase for a shop that has gone changes nothing.
TEST_F(ShopSceneTest, AnAnswerAfterTheShopHasGoneIsDropped) {
    server.on(kBuy, {derMessage(35, {{417, be32(0)}})});
    // Keeps the answer back, so that the shop can be replaced while its purchase is still under
    // way.
    server.hold();
    GameInfo::mUserInfo.setBalance(100000);
    ShopScene* shop = openShop();
    openDetails(*shop, lobby::kGun, 1, 0);
    tap(shop->getDetails()->getActionButton());
    // The request must have reached the server before the shop goes, or there would be no late
    // answer to drop.
    ASSERT_TRUE(server.waitForRequests(1));
    open(VornScene::create);
    server.release();
    // The worker has to be through with the answer first; the frames after it then give anything
    // still polling the chance to act on it.
    ASSERT_TRUE(workersDone());
    driver.step(3);
    EXPECT_EQ(GameInfo::mUserInfo.balance(), 100000u);
    // The slot is a global that outlives the shop, so a late outcome could have been left in it
    // even with the balance untouched.
    EXPECT_TRUE(shell::mErrorcode_ObjItemDetails.empty());
}

TEST_F(ShopSceneTest, EachTileShowsThePriceItsDetailsBoxAsksInsideTheTile) {
    ShopScene* shop = openShop();
    for (const int kind : {lobby::kGun, lobby::kAvatar, lobby::kItem}) {
        SCOPED_TRACE(kind);
        tap(shop->getTab(kind));
        for (std::size_t slot = 0; slot < shop->getTiles().size(); ++slot) {
            ObjItem* tile = shop->getTiles()[slot];
            ASSERT_NE(tile->getPriceLabel(), nullptr);
            tap(tile);
            ASSERT_TRUE(shop->getDetails()->isVisible());
            EXPECT_EQ(tile->getPriceLabel()->getString(),
                      VornSupport::addDotMoney(static_cast<std::int64_t>(shop->getDetails()->getUnitPrice())));
            // The open box takes every touch, so it has to go before the next tile can be reached.
            shop->getDetails()->setVisible(false);
            // Both boxes are taken in the tile's own space with y growing upwards, so below the
            // name means that the price's top edge is under the name's bottom edge.
            const engine::Rect price = tile->getPriceLabel()->getBoundingBox();
            const engine::Rect name = tile->getNameLabel()->getBoundingBox();
            EXPECT_GE(price.minX(), 0.f);
            EXPECT_LE(price.maxX(), tile->getContentSize().width);
            EXPECT_GE(price.minY(), 0.f);
            EXPECT_LT(price.maxY(), name.minY()) << "the price sits below the name";
        }
    }
}
