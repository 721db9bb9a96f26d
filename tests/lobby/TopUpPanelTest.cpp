/*
 * Runs the top-up panel in a small scene of its own against a scripted server. Showing the panel
 * fetches the purchase options unless the session has them, then opens the top-up box; from there
 * an SMS goes to the host, or the card box sends a card to the server. Card outcomes come back
 * through the global slot mErrorCode_MainScene, which the scene polls, so a frame has to pass
 * before a notice shows or the loading sign goes. The options live in the global session and are
 * cleared around each test.
 */
#include "lobby/TopUpPanel.h"

#include <gtest/gtest.h>

#include "engine/Layer.h"
#include "kit/BoxNotice.h"
#include "kit/Loading.h"
#include "net/messages/Records.h"
#include "overlays/BoxTopUp.h"
#include "overlays/BoxTopUpCard.h"
#include "shell/GameInfo.h"
#include "shell/WorkerCaches.h"
#include "tests/lobby/GoodsFixture.h"

using testsupport::be32;
using testsupport::byte1;
using goodstest::paramOf;
using testsupport::derMessage;
using testsupport::ScriptedServer;

namespace {

constexpr int kPurchaseInfo = 12;
// The card request and its answer share this type; only the direction tells them apart.
constexpr int kCard = 160;

// The main menu's share of the top-up: its slot polled with the panel's handlers.
class MenuStandIn : public VornScene {
public:
    static MenuStandIn* create() {
        auto* s = engine::createNode<MenuStandIn>();
        // Comes before the getLayer() calls below, which hang the parts into this layer.
        s->addLayer(engine::Layer::create());
        s->loading = Loading::create();
        s->loading->hide();
        s->notice = BoxNotice::create();
        s->notice->setVisible(false);
        // The panel is handed the loading sign, so that has to exist first.
        s->panel = TopUpPanel::create(s->loading);
        // The notice lies in front of the loading sign, and both in front of the panel and its
        // boxes.
        s->getLayer()->addChild(s->panel, 5);
        s->getLayer()->addChild(s->loading, 10);
        s->getLayer()->addChild(s->notice, 20);
        // The casts give the list a single element type, without which it would not compile.
        for (engine::Node* n : {static_cast<engine::Node*>(s->loading), static_cast<engine::Node*>(s->notice)}) {
            n->setPosition({400, 240});
        }
        // Has to follow the panel's creation, since the handlers are the panel's own.
        s->watchOutcomes(shell::outcomeSourceOf(shell::mErrorCode_MainScene), s->panel->outcomeHandlers(), s->loading,
                         s->notice);
        return s;
    }
    // Filled by create() and null until then; they point at parts held by the layer, so they serve
    // only while this scene lives.
    Loading* loading = nullptr;
    BoxNotice* notice = nullptr;
    TopUpPanel* panel = nullptr;
};

// An accepted answer with one SMS offer and one coin pack; the tests below look for its name, its
// service number and a list of one cell.
testsupport::Bytes purchaseInfo() {
    RechargeInfo_s sms;
    sms.name = "FISH";
    sms.serviceNumber = "8785";
    sms.value0 = 20000;
    sms.value1 = 15000;
    RechargeVISAInfo_s iap;
    iap.name = "coins.small";
    iap.value0 = 100;
    iap.value1 = 199;
    return derMessage(13, {{417, be32(0)},
                           {330, net::writeRecordList(std::vector<RechargeInfo_s>{sms})},
                           {362, net::writeRecordList(std::vector<RechargeVISAInfo_s>{iap})},
                           {333, byte1(1)}});
}

class TopUpPanelTest : public goodstest::GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        // Options left in the session would spare the fetch, and the counts of requests below
        // would be off by one.
        GameInfo::mUserInfo.setPurchaseOptions({}, {}, false);
        server.on(kPurchaseInfo, {purchaseInfo()});
        menu = open(MenuStandIn::create);
    }
    void TearDown() override {
        GameInfo::mUserInfo.setPurchaseOptions({}, {}, false);
        GoodsTest::TearDown();
    }
    // Also serves when the options are already there: the box then opens without a request.
    void showTopUp() {
        menu->panel->showTopUp();
        ASSERT_TRUE(stepUntil([&] { return menu->panel->getTopUpBox()->isVisible(); }));
    }
    void type(engine::Node* field, const std::string& text) {
        // The touch gives the field the focus, which decides where the text input goes.
        tap(field);
        engine::EventDispatcher::instance().textInput(text);
    }
    // Opens the card box from the top-up box and submits what is typed.
    void submitCard(const std::string& serial, const std::string& card, const std::string& account) {
        showTopUp();
        tap(menu->panel->getTopUpBox()->getCardButton());
        BoxTopUpCard* box = menu->panel->getCardBox();
        ASSERT_TRUE(box->isVisible());
        EXPECT_FALSE(menu->panel->getTopUpBox()->isVisible());
        type(box->getSerialBox(), serial);
        type(box->getCardBox(), card);
        // An empty account leaves the field as the box filled it. Otherwise it is emptied first,
        // so that the typed name stands alone.
        if (!account.empty()) {
            box->getAccountBox()->setText("");
            type(box->getAccountBox(), account);
        }
        tap(box->getSubmitButton());
    }
    MenuStandIn* menu = nullptr;
};

}  // namespace

TEST_F(TopUpPanelTest, ThePurchaseOptionsAreFetchedOnceASessionAndFillTheBox) {
    showTopUp();
    BoxTopUp* box = menu->panel->getTopUpBox();
    EXPECT_FALSE(menu->loading->isVisible());
    EXPECT_NE(box->getOptionText(0).find("FISH ruko alice"), std::string::npos);
    EXPECT_EQ(box->getIapList()->numberOfCells(), 1u);
    const auto ask = server.received().at(0);
    EXPECT_EQ(ask.type, kPurchaseInfo);
    EXPECT_EQ(paramOf(ask.bytes, 335), "vn");
    EXPECT_EQ(paramOf(ask.bytes, 363), "pkg");

    tap(box->getCloseButton());
    EXPECT_FALSE(box->isVisible());
    // No frames are stepped this time: with the options in the session the box opens within the
    // call, and the count of requests stays at 1.
    menu->panel->showTopUp();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(TopUpPanelTest, AnSmsHandedToTheHostClosesTheBoxAndWaitsTenSeconds) {
    showTopUp();
    tap(menu->panel->getTopUpBox()->getSendButton(0));
    ASSERT_EQ(host->sms.size(), 1u);
    EXPECT_EQ(host->sms[0].first, "8785");
    EXPECT_FALSE(menu->panel->getTopUpBox()->isVisible());
    EXPECT_TRUE(menu->loading->isVisible());
    // 9.9 and then 10.1 seconds in all enclose the ten-second wait without depending on the exact
    // frame at which it ends.
    driver.stepSeconds(9.9);
    EXPECT_TRUE(menu->loading->isVisible());
    driver.stepSeconds(0.2);
    EXPECT_FALSE(menu->loading->isVisible());
}

TEST_F(TopUpPanelTest, EachCardOutcomeShowsItsNotice) {
    struct Case {
        const char* what;
        std::string serial, card, account;
        std::function<void(ScriptedServer&)> script;
        const char* notice;
        // Whether the input passes the box's own checks and goes out; this decides below whether
        // the card box has closed and a request is expected.
        bool sent;
    };
    // The first two cases fall one character short: 5 for a serial where 6 pass, 11 for a code
    // where 12 pass. They need no script, as nothing is sent.
    const Case cases[] = {
        {"a short serial", "12345", "123456789012", "", nullptr, "err_recharge_serial", false},
        {"a short code", "123456", "12345678901", "", nullptr, "err_recharge_number", false},
        {"another account refused", "123456", "123456789012", "bob",
         [](ScriptedServer& s) { s.on(kCard, {derMessage(kCard, {{417, be32(160257)}})}); }, "username_notexist",
         true},
        {"no answer", "123456", "123456789012", "bob",
         [](ScriptedServer& s) { s.on(kCard, {}, ScriptedServer::After::Close); }, "timeout", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.script) c.script(server);
        // Gets the fetch of the options out of the way before the count is taken. Otherwise in the
        // first case it would be counted as a card sent, and later the index of the card would be
        // wrong.
        showTopUp();
        const std::size_t before = server.received().size();
        submitCard(c.serial, c.card, c.account);
        ASSERT_TRUE(stepUntil([&] { return menu->notice->isVisible(); }));
        EXPECT_EQ(menu->notice->messageLabel->getString(), std::string("<") + c.notice + ">");
        // Refused input leaves the card box open behind the notice; a card that was sent has
        // closed it.
        EXPECT_EQ(menu->panel->getCardBox()->isVisible(), !c.sent);
        if (c.sent) {
            const auto card = server.received().at(before);
            EXPECT_EQ(card.type, kCard);
            EXPECT_EQ(paramOf(card.bytes, 284), c.serial);
            EXPECT_EQ(paramOf(card.bytes, 257), c.account);
        } else {
            EXPECT_EQ(server.received().size(), before);
        }
        // A notice still showing would fulfil the next case's wait at once, with the old text.
        menu->notice->setVisible(false);
        menu->panel->getCardBox()->close();
    }
}

TEST_F(TopUpPanelTest, ACardForThePlayersOwnAccountIsSentAndNotAwaited) {
    server.hold();
    menu->panel->showTopUp();
    ASSERT_TRUE(server.waitForRequests(1));
    server.release();
    ASSERT_TRUE(stepUntil([&] { return menu->panel->getTopUpBox()->isVisible(); }));
    tap(menu->panel->getTopUpBox()->getCardButton());
    BoxTopUpCard* box = menu->panel->getCardBox();
    type(box->getSerialBox(), "123456");
    type(box->getCardBox(), "123456789012");
    box->getAccountBox()->setText("");
    // The name is matched without regard to case: typed in capitals, it still counts as the
    // player's own and goes out in small letters.
    type(box->getAccountBox(), "ALICE");
    tap(box->getSubmitButton());
    // The options were the first request and the card is the second, hence index 1 below.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(paramOf(server.received().at(1).bytes, 257), "alice");
    ASSERT_TRUE(workersDone());
    // Past the ten seconds the loading sign has gone by itself, and no outcome was reported,
    // though no answer to the card is scripted.
    driver.stepSeconds(10.1);
    EXPECT_FALSE(menu->notice->isVisible());
    EXPECT_FALSE(menu->loading->isVisible());
}

TEST_F(TopUpPanelTest, AnAcceptedCardForAnotherAccountEndsTheWaitWithoutANotice) {
    // Code 0 only ends the wait; a refusal such as 160257 above would bring a notice as well.
    server.on(kCard, {derMessage(kCard, {{417, be32(0)}})});
    submitCard("123456", "123456789012", "bob");
    EXPECT_TRUE(menu->loading->isVisible());
    // The frame after the answer, well before the ten seconds.
    ASSERT_TRUE(workersDone());
    driver.step();
    EXPECT_FALSE(menu->loading->isVisible());
    EXPECT_FALSE(menu->notice->isVisible());
    EXPECT_FALSE(menu->panel->getCardBox()->isVisible());
}
