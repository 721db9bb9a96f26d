/*
 * Checks two top-up overlays: a box with an SMS panel and an in-app panel, and a form for prepaid
 * card codes. For the box, a recording host is installed in HostBridge, so messages and purchases
 * land in vectors that tests can read. The card form hands its texts to a callback instead, which
 * the fixture stores. Both fixtures set the account name "alice" before creating the overlay and
 * leave it closed, so a test has to show it before tapping.
 */
#include "overlays/BoxTopUp.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "overlays/BoxTopUpCard.h"
#include "shell/GameInfo.h"
#include "tests/lobby/ScreenBounds.h"
#include "tests/overlays/OverlayFixture.h"
#include "tests/overlays/RecordingHost.h"

namespace {

// Here value1 is the price as printed and value2 a bonus percentage: 20000, 15000 and 25 show as
// 20.000, 15.000 and 25%.
RechargeInfo_s sms(const char* keyword, const char* number, std::uint32_t coins, std::uint32_t price,
                   std::uint32_t bonus) {
    RechargeInfo_s r;
    r.name = keyword;
    r.serviceNumber = number;
    r.value0 = coins;
    r.value1 = price;
    r.value2 = bonus;
    return r;
}

// Unlike the SMS offers, value1 is in cents, so 199 stands for 1.99 USD.
RechargeVISAInfo_s iap(const char* product, std::uint32_t coins, std::uint32_t cents, std::uint32_t bonus) {
    RechargeVISAInfo_s r;
    r.name = product;
    r.value0 = coins;
    r.value1 = cents;
    r.value2 = bonus;
    return r;
}

class BoxTopUpTest : public overlaytest::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        host = std::make_shared<overlaytest::RecordingHost>();
        // The bridge is global, so TearDown clears it again. Otherwise this test's recorder would
        // still be installed when the next one starts.
        HostBridge::install(host);
        shell::AccountFields account;
        account.username = "alice";
        GameInfo::mUserInfo.setAccount(account);
        box = BoxTopUp::create([this] { ++cards; }, [this](int choice) { sent.push_back(choice); });
        scene()->addChild(box);
        box->close();
    }
    void TearDown() override {
        HostBridge::install(nullptr);
        OverlayTest::TearDown();
    }
    // Shows the box first, then fills the SMS rows and the in-app list. The enabled flag goes to
    // setInfo alone, so it reaches the list by no other route here.
    void showWith(const std::vector<RechargeInfo_s>& offers, bool enabled) {
        box->setVisible(true);
        box->setInfo(offers, enabled);
        box->setInfoVISA({iap("coins.small", 120000, 199, 0), iap("coins.big", 5000000, 100000000, 20)});
    }
    std::shared_ptr<overlaytest::RecordingHost> host;
    BoxTopUp* box = nullptr;
    int cards = 0;
    std::vector<int> sent;
};

}  // namespace

// Trailing zeros go, inner ones stay: 150 gives 1.5 but 105 gives 1.05. The largest 32-bit value,
// 4294967295, needs all ten digits, more than a float can hold.
TEST(BoxTopUpPrice, CentsPrintInFixedPointWithoutTrailingZeros) {
    const struct {
        std::uint32_t cents;
        const char* shown;
    } cases[] = {
        {199, "1.99 USD"},        {100, "1 USD"},   {150, "1.5 USD"}, {105, "1.05 USD"}, {0, "0 USD"},
        {100000000, "1000000 USD"}, {std::numeric_limits<std::uint32_t>::max(), "42949672.95 USD"},
    };
    for (const auto& c : cases) EXPECT_EQ(BoxTopUp::priceText(c.cents), c.shown) << c.cents;
}

TEST_F(BoxTopUpTest, TwoSmsOffersAreShownAndTouchingOneHasTheHostSendIt) {
    showWith({sms("FISH", "8785", 20000, 15000, 0), sms("FISH2", "8795", 50000, 30000, 25),
              sms("FISH3", "8705", 90000, 50000, 0)},
             true);
    EXPECT_TRUE(box->getSmsPanel()->isVisible());
    EXPECT_EQ(box->getOptionText(0),
              "<recharge_syntax1> FISH ruko alice \n<recharge_syntax3> 15.000 <recharge_syntax4> 20.000 "
              "<recharge_syntax5>");
    EXPECT_NE(box->getOptionText(1).find("FISH2 ruko alice"), std::string::npos);
    // A bonus of 0 hides the ribbon.
    EXPECT_FALSE(box->getBonusBadge(0)->isVisible());
    EXPECT_TRUE(box->getBonusBadge(1)->isVisible());
    EXPECT_EQ(box->getBonusLabel(1)->getString(), "25%");

    tap(centreOf(box->getSendButton(1)));
    // Stops the test here if nothing was sent, since indexing an empty vector is undefined.
    ASSERT_EQ(host->sms.size(), 1u);
    EXPECT_EQ(host->sms[0].first, "8795");
    EXPECT_EQ(host->sms[0].second, "FISH2 ruko alice");
    // Row 1 was tapped, yet the callback receives 0, so its argument is not the row index.
    EXPECT_EQ(sent, (std::vector<int>{0}));
    // The row itself sends too, not just its send button, and uses its own offer's number.
    tap(centreOf(box->getOptionButton(0)));
    ASSERT_EQ(host->sms.size(), 2u);
    EXPECT_EQ(host->sms[1].first, "8785");
    EXPECT_TRUE(box->getCardButton()->isVisible());
    tap(centreOf(box->getCardButton()));
    EXPECT_EQ(cards, 1);
}

TEST_F(BoxTopUpTest, AnOffersBonusLiesOnItsRibbonClearOfTheOffersWords) {
    // A bonus of 100 makes a three-digit label, a harder fit for the ribbon than 25%.
    showWith({sms("FISH", "8785", 20000, 15000, 0), sms("FISH2", "8795", 50000, 30000, 100)}, true);
    const engine::Label* bonus = box->getBonusLabel(1);
    ASSERT_TRUE(bonus->isVisible());
    // Bounds are taken in world space because the label and ribbon are compared with words that
    // hang under other parents.
    const engine::Rect ribbon = lobbytest::worldBoundsOf(box->getBonusBadge(1));
    const engine::Rect turned = lobbytest::worldBoundsOf(bonus);
    EXPECT_GE(turned.minX(), ribbon.minX());
    EXPECT_LE(turned.maxX(), ribbon.maxX());
    EXPECT_GE(turned.minY(), ribbon.minY());
    EXPECT_LE(turned.maxY(), ribbon.maxY());
    // Both pointers are cast to the shared base so that the braced list has one element type.
    for (const engine::Node* button : {static_cast<const engine::Node*>(box->getOptionButton(1)),
                                       static_cast<const engine::Node*>(box->getSendButton(1))})
        for (const engine::Node* word : button->getChildren()) EXPECT_FALSE(lobbytest::overlapOnScreen(bonus, word));
}

TEST_F(BoxTopUpTest, WithPurchasesOffTheSmsRowsDoNothingAndTheCardIsHidden) {
    showWith({sms("FISH", "8785", 20000, 15000, 0)}, false);
    // The offer text is still filled in when purchases are off. Just the sending is blocked.
    EXPECT_NE(box->getOptionText(0), "");
    tap(centreOf(box->getSendButton(0)));
    tap(centreOf(box->getOptionButton(0)));
    EXPECT_TRUE(host->sms.empty());
    EXPECT_FALSE(box->getCardButton()->isVisible());

    // The in-app tab still works.
    tap(centreOf(box->getIapTab()));
    EXPECT_TRUE(box->getIapPanel()->isVisible());
    EXPECT_FALSE(box->getSmsPanel()->isVisible());
    engine::TableViewCell* cell = box->getIapList()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    // The cell's first child is what takes the tap, and cell 0 holds the first product passed to
    // setInfoVISA.
    tap(centreOf(cell->getChildren().at(0)));
    ASSERT_EQ(host->purchases.size(), 1u);
    EXPECT_EQ(host->purchases[0].first, "coins.small");
    EXPECT_EQ(host->purchases[0].second, "alice");
}

TEST_F(BoxTopUpTest, APurchaseIsAskedOnlyWhileTheInAppPanelShows) {
    showWith({sms("FISH", "8785", 20000, 15000, 0)}, true);
    // The SMS panel is showing at this point, so the request is dropped.
    box->purchaseItem("coins.small");
    EXPECT_TRUE(host->purchases.empty());
    box->showIapPanel();
    box->close();
    // The in-app panel was chosen, but the box around it is closed, which is enough to refuse.
    box->purchaseItem("coins.small");
    EXPECT_TRUE(host->purchases.empty());
    // Reopening keeps the chosen panel, so the same call now reaches the host.
    box->setVisible(true);
    box->purchaseItem("coins.small");
    EXPECT_EQ(host->purchases.size(), 1u);
}

TEST_F(BoxTopUpTest, TheOpenBoxTakesEveryTouchAndTheClosedOneNone) {
    showWith({sms("FISH", "8785", 20000, 15000, 0)}, true);
    tap({5, 5});
    EXPECT_EQ(tableTouches, 0);
    // The position is taken while the box is open, then tapped after closing to prove that the
    // hidden button no longer reacts.
    const engine::Point send = centreOf(box->getSendButton(0));
    tap(centreOf(box->getCloseButton()));
    EXPECT_FALSE(box->isVisible());
    tap({5, 5});
    EXPECT_EQ(tableTouches, 1);
    tap(send);
    EXPECT_TRUE(host->sms.empty());
}

TEST_F(BoxTopUpTest, TheRowsAreFilledOnceAndTheInAppListEveryTime) {
    showWith({sms("FISH", "8785", 20000, 15000, 0)}, true);
    // A second setInfo leaves the rows as they were, so the text still carries FISH and not OTHER.
    box->setInfo({sms("OTHER", "1111", 1, 1, 0)}, true);
    EXPECT_NE(box->getOptionText(0).find("FISH ruko"), std::string::npos);
    // The list is replaced rather than extended: two products before, one now.
    box->setInfoVISA({iap("only", 1, 1, 0)});
    EXPECT_EQ(box->getIapList()->numberOfCells(), 1u);
}

namespace {

class BoxTopUpCardTest : public overlaytest::OverlayTest {
protected:
    // Field order matters, because the callback fills this by position: serial, card, telco,
    // account.
    struct Sent {
        std::string serial, card, telco, account;
    };
    void SetUp() override {
        OverlayTest::SetUp();
        shell::AccountFields account;
        account.username = "alice";
        GameInfo::mUserInfo.setAccount(account);
        box = BoxTopUpCard::create([this](const std::string& s, const std::string& c, const std::string& t,
                                          const std::string& a) { sent.push_back({s, c, t, a}); });
        scene()->addChild(box);
        box->close();
    }
    BoxTopUpCard* box = nullptr;
    std::vector<Sent> sent;
};

}  // namespace

TEST_F(BoxTopUpCardTest, ShowingResetsTheFieldsToThePlayersAccount) {
    box->setVisible(true);
    box->getSerialBox()->setText("123456");
    box->getCardBox()->setText("999");
    box->getAccountBox()->setText("bob");
    box->close();
    // The reset shows up on reopening: typed serial and code are gone, and "bob" gives way to the
    // account name.
    box->setVisible(true);
    EXPECT_EQ(box->getSerialBox()->getText(), "");
    EXPECT_EQ(box->getCardBox()->getText(), "");
    EXPECT_EQ(box->getAccountBox()->getText(), "alice");
}

TEST_F(BoxTopUpCardTest, SubmitHandsOnTheTelcoAndTheTextsAndEmptiesTheCardFields) {
    box->setVisible(true);
    EXPECT_EQ(box->getTelco(), "VMS");
    tap(centreOf(box->getTelcoButton(2)));
    EXPECT_EQ(box->getTelco(), "VTE");
    // Choosing a telco moves the single enabled mark, so the other two must show the disabled
    // picture.
    const char* marks[] = {"card_disable.png", "card_disable.png", "card_enable.png"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(box->getTelcoMark(i)->getFileName(), marks[i]) << i;
    box->getSerialBox()->setText("SER123");
    box->getCardBox()->setText("123456789012");
    tap(centreOf(box->getSubmitButton()));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].serial, "SER123");
    EXPECT_EQ(sent[0].card, "123456789012");
    EXPECT_EQ(sent[0].telco, "VTE");
    EXPECT_EQ(sent[0].account, "alice");
    // The fields are emptied after the callback has its copies. The form stays open until cancel
    // is tapped.
    EXPECT_EQ(box->getSerialBox()->getText(), "");
    EXPECT_EQ(box->getCardBox()->getText(), "");
    tap(centreOf(box->getCancelButton()));
    EXPECT_FALSE(box->isVisible());
}

// Lengths of exactly 6 and 12 pass. When both are short, the serial is reported, so it is checked
// first.
TEST(BoxTopUpCardCheck, ASerialUnderSixOrACodeUnderTwelveCharactersIsRefused) {
    const struct {
        const char* serial;
        const char* card;
        const char* refused;
    } cases[] = {
        {"12345", "123456789012", "err_recharge_serial"},
        {"123456", "12345678901", "err_recharge_number"},
        {"12345", "1", "err_recharge_serial"},
        {"123456", "123456789012", nullptr},
    };
    for (const auto& c : cases) {
        const char* refused = BoxTopUpCard::checkCard(c.serial, c.card);
        // Null means accepted. It is mapped to an empty string first, because a std::string cannot
        // be built from a null pointer.
        EXPECT_EQ(refused ? std::string(refused) : "", c.refused ? std::string(c.refused) : "") << c.serial;
    }
}
