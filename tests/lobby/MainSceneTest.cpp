// The main menu against a scripted game server: the balance it asks for at
// once, the profile card, the gift code, the top-up, the guest's account
// change with the name-taken refusal, the "more" group, the way to every
// other screen and the logout.
#include "lobby/MainScene.h"

#include "engine/Settings.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/VornButtonSprite.h"
#include "lobby/BonusScene.h"
#include "lobby/HomeScene.h"
#include "lobby/TopScene.h"
#include "net/LoginDigest.h"
#include "lobby/TopUpPanel.h"
#include "overlays/BoxInfoGame.h"
#include "overlays/BoxTopUp.h"
#include "overlays/BoxTopUpCard.h"
#include "shell/RuntimeHooks.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

// In the exchanges scripted here a request type is answered by the next number up: 20 by 21, 8 by
// 9, 181 by 182. Tag 417 in a reply carries the result code, where 0 is success, and tag 267
// carries the balance as a 32-bit big-endian number.
constexpr int kBalance = 20;
constexpr int kBalanceReply = 21;

class MainSceneTest : public LobbyTest {
protected:
    // Returns as soon as the scene runs, without waiting for the balance answer, so a caller can
    // settle by itself and look at a failure. The pointer belongs to that one scene; after
    // testsupport::resetEngine() a test has to open a new menu.
    MainScene* open() {
        run(MainScene::scene());
        return running<MainScene>();
    }
    // The menu after its first balance answer.
    MainScene* openSettled(std::uint32_t balance = 1234) {
        // The reply must be scripted before open(), because the menu sends its balance request as
        // soon as it starts.
        server.on(kBalance, {derMessage(kBalanceReply, {{417, be32(0)}, {267, be32(balance)}})});
        MainScene* menu = open();
        // EXPECT rather than ASSERT, since a googletest ASSERT returns without a value and does
        // not compile in a function that returns a pointer.
        EXPECT_TRUE(settle());
        return menu;
    }
};

TEST_F(MainSceneTest, TheBalanceFromTheServerShowsAtOnce) {
    MainScene* menu = openSettled(1234567);
    EXPECT_EQ(menu->balanceLabel->getString(), "1.234.567 <money_unit>");
    EXPECT_TRUE(GameInfo::mUserInfo.online);
    // The fallback is 0, so reading -1 shows that the value was really written; a missing key
    // would give 0 and fail here.
    EXPECT_EQ(engine::Settings::shared().getInt("key-room-lvl", 0), -1);
    EXPECT_EQ(noticeText(menu->noticeBox), "");
}

TEST_F(MainSceneTest, BalanceFailuresShowTheirNotice) {
    struct Case {
        const char* name;
        int port;  // 0: the scripted server
        bool answer;
        const char* notice;
    };
    // Three ways to fail: nothing listens on the port, the connection ends without a reply, or a
    // reply carries a non-zero result code. The code itself picks the last notice, so 306257 gives
    // "<306257>".
    const std::vector<Case> cases = {
        {"no server", ScriptedServer::unusedPort(), false, "<no_connection>"},
        {"no answer", 0, false, "<timeout>"},
        {"refused", 0, true, "<306257>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round has its own server, so a reply scripted for one case cannot answer the next.
        ScriptedServer fresh;
        pointAt(c.port != 0 ? c.port : fresh.port());
        if (c.answer) {
            fresh.on(kBalance, {derMessage(kBalanceReply, {{417, be32(306257)}})});
        } else {
            // An empty reply list with After::Close takes the request and then ends the connection
            // unanswered; the menu is expected to show this as a timeout.
            fresh.on(kBalance, {}, ScriptedServer::After::Close);
        }
        MainScene* menu = open();
        ASSERT_TRUE(settle());
        EXPECT_EQ(noticeText(menu->noticeBox), c.notice);
        // The reset comes while `fresh` is still alive, as that local is destroyed only at the end
        // of the round.
        testsupport::resetEngine();
    }
}

TEST_F(MainSceneTest, ABalanceChangeAnnouncedByTheServerRefreshesTheMenu) {
    // Tasks given to this hook are queued on the Director instead of running on the spot, which is
    // why the test steps frames before it reads the label.
    shell::setEnginePost([](std::function<void()> task) { engine::Director::instance().post(std::move(task)); });
    MainScene* menu = openSettled(10);
    // The new amount goes straight into the shared user info, with no server reply behind it. The
    // label showed 10 before, so 2.500 can only come from the announced refresh.
    GameInfo::mUserInfo.setBalance(2500);
    shell::notifyBalanceChanged();
    driver.step(2);
    EXPECT_EQ(menu->balanceLabel->getString(), "2.500 <money_unit>");
    // The hook is global and would outlive this test, so an empty one is put back.
    shell::setEnginePost({});
}

TEST_F(MainSceneTest, TheProfileButtonFetchesAndShowsTheOwnCard) {
    server.on(8, {derMessage(9, {{417, be32(0)}, {257, "Alice"}})});
    MainScene* menu = openSettled();
    tap(menu->profileButton);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(menu->profileBox->isVisible());
    EXPECT_EQ(menu->profileBox->getNameLabel()->getString(), "Alice");
    const auto received = server.received();
    ASSERT_EQ(received.back().type, 8);
    bool askedForSelf = false;
    // The request must name the player's own account, "alice", under tag 257. The reply spells it
    // "Alice", so the label check above also shows that the card displays the server's answer and
    // not the local name.
    for (const DerParam& p : derParams(received.back().bytes)) askedForSelf |= p.tag == 257 && p.bytes == "alice";
    EXPECT_TRUE(askedForSelf);
}

TEST_F(MainSceneTest, GiftCodesOfTheWrongLengthAreRefusedWithoutAsking) {
    server.on(181, {derMessage(182, {{417, be32(0)}, {267, be32(9000)}})});
    MainScene* menu = openSettled();
    // The field takes at most ten characters, so only shorter codes can be wrong.
    for (const char* code : {"ABCDEFGHI", ""}) {
        SCOPED_TRACE(code);
        tap(menu->giftButton);
        ASSERT_TRUE(menu->noticeBox->inputBox->isVisible());
        menu->noticeBox->inputBox->setText(code);
        tap(menu->noticeBox->leftButton);
        driver.step();
        EXPECT_EQ(noticeText(menu->noticeBox), "<text_giftcode_fall>");
        // The refusal has to be dismissed before the next round can tap the gift button again.
        tap(menu->noticeBox->rightButton);
    }
    const auto typesBefore = requestTypes();
    tap(menu->giftButton);
    // Twelve characters are entered and the field keeps the first ten, ABCDEFGHIJ, which is the
    // length the menu accepts.
    type(menu->noticeBox->inputBox, "ABCDEFGHIJKL");
    ASSERT_EQ(menu->noticeBox->inputBox->getText(), "ABCDEFGHIJ");
    tap(menu->noticeBox->leftButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(noticeText(menu->noticeBox), "<text_giftcode_success>");
    // The 9000 in the gift reply replaces the balance and is not added to it: the menu opened with
    // 1234, and a sum would show 10.234.
    EXPECT_EQ(menu->balanceLabel->getString(), "9.000 <money_unit>");
    EXPECT_EQ(requestTypes().size(), typesBefore.size() + 1);
    EXPECT_EQ(requestTypes().back(), 181);
}

TEST_F(MainSceneTest, TopUpAsksForThePurchaseOptionsOnceThenShowsTheBox) {
    RechargeInfo_s sms;
    sms.name = "KW";
    sms.serviceNumber = "8000";
    server.on(12, {derMessage(13, {{417, be32(0)}, {333, byte1(1)}, {330, net::writeRecordList(std::vector<RechargeInfo_s>{sms})}})});
    MainScene* menu = openSettled();
    BoxTopUp* box = menu->topUpPanel->getTopUpBox();
    ASSERT_FALSE(box->isVisible());
    tap(menu->topUpButton);
    ASSERT_TRUE(settle());
    // The box may open some frames after the reply has been handled, so settling alone is not
    // enough.
    ASSERT_TRUE(stepUntil([box] { return box->isVisible(); }));
    EXPECT_FALSE(menu->loading->isVisible());
    EXPECT_EQ(noticeText(menu->noticeBox), "");
    // The engine is reset but the user info keeps the purchase options, so the second menu should
    // open the box within one frame and send nothing. The count is taken after settling so that
    // the new menu's own balance request is already in it.
    testsupport::resetEngine();
    menu = open();
    ASSERT_TRUE(settle());
    const std::size_t asked = requestTypes().size();
    tap(menu->topUpButton);
    driver.step();
    EXPECT_TRUE(menu->topUpPanel->getTopUpBox()->isVisible());
    EXPECT_EQ(requestTypes().size(), asked);
}

TEST_F(MainSceneTest, AShortCardSerialIsRefusedInTheMenusNotice) {
    // With the last argument true the options count as already fetched, so the tap opens the box
    // without a request. Passing false, as a later test does, makes the menu ask for them.
    GameInfo::mUserInfo.setPurchaseOptions({RechargeInfo_s{}}, {}, true);
    MainScene* menu = openSettled();
    tap(menu->topUpButton);
    driver.step();
    tap(menu->topUpPanel->getTopUpBox()->getCardButton());
    BoxTopUpCard* card = menu->topUpPanel->getCardBox();
    ASSERT_TRUE(card->isVisible());
    const std::size_t asked = requestTypes().size();
    // Five characters are too short for a serial, while the card number has twelve, so the notice
    // can be pinned on the serial. The unchanged request count shows that the check is made before
    // anything is sent.
    type(card->getSerialBox(), "12345");
    type(card->getCardBox(), "123456789012");
    tap(card->getSubmitButton());
    driver.step();
    EXPECT_EQ(noticeText(menu->noticeBox), "<err_recharge_serial>");
    EXPECT_EQ(requestTypes().size(), asked);
}

TEST_F(MainSceneTest, OnlyAGuestMayChangeTheAccountAndATakenNameClosesTheBox) {
    EXPECT_FALSE(openSettled()->accountButton->isVisible());
    testsupport::resetEngine();

    // An empty password is what marks the player as a guest. It is set before the menu opens, so
    // the account button is there from the start.
    GameInfo::mUserInfo.setPassword("");
    server.on(5, {derMessage(6, {{417, be32(105257)}})});
    MainScene* menu = openSettled();
    ASSERT_TRUE(menu->accountButton->isVisible());
    tap(menu->accountButton);
    ASSERT_TRUE(menu->accountLayer->isVisible());
    menu->accountFields[0]->setText("newname1");
    menu->accountFields[1]->setText("secret22");
    // The fields are name, password and repeated password. The repeat differs in its last digit,
    // so the first submit is refused locally and the box stays open for the correction.
    menu->accountFields[2]->setText("secret23");
    tap(menu->accountSubmit);
    driver.step();
    EXPECT_EQ(noticeText(menu->noticeBox), "<pass_notsame>");
    tap(menu->noticeBox->rightButton);
    menu->accountFields[2]->setText("secret22");
    tap(menu->accountSubmit);
    ASSERT_TRUE(settle());
    EXPECT_EQ(noticeText(menu->noticeBox), "<105257>");
    // Unlike the local mismatch, a refusal from the server closes the account box, leaving the
    // notice alone on the screen.
    EXPECT_FALSE(menu->accountLayer->isVisible());
    const auto sent = derParams(server.received().back().bytes);
    bool hashed = false;
    // Tag 258 must hold the digest of the new password, not the password as typed.
    for (const DerParam& p : sent) hashed |= p.tag == 258 && p.bytes == net::passwordDigest("secret22");
    EXPECT_TRUE(hashed);
}

TEST_F(MainSceneTest, AChangedAccountIsRememberedForTheNextLogin) {
    GameInfo::mUserInfo.setPassword("");
    server.on(5, {derMessage(6, {{417, be32(0)}})});
    MainScene* menu = openSettled();
    tap(menu->accountButton);
    menu->accountFields[0]->setText("newname1");
    menu->accountFields[1]->setText("secret22");
    menu->accountFields[2]->setText("secret22");
    tap(menu->accountSubmit);
    ASSERT_TRUE(settle());
    HomeScene* home = stepUntilRunning<HomeScene>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->usernameField->getText(), "newname1");
    // The login screen gets the password in plain form, although the server was sent its digest.
    EXPECT_EQ(home->passwordField->getText(), "secret22");
}

TEST_F(MainSceneTest, EachButtonOpensItsScreen) {
    struct Case {
        const char* name;
        // A pointer to member, because each round builds a new menu and the button has to be
        // looked up in that one.
        VornButtonSprite* MainScene::*button;
        bool underMore;
        const char* standIn;  // "" for a lobby screen
        int argument;         // the room choice's game id
    };
    const std::vector<Case> cases = {
        {"normal play", &MainScene::normalButton, false, kit::scenes::kChooseRoom, 0},
        {"ranked play", &MainScene::rankButton, false, kit::scenes::kChooseRoom, 1},
        {"shop", &MainScene::shopButton, false, kit::scenes::kShop, -1},
        {"friends", &MainScene::friendButton, true, kit::scenes::kFriends, -1},
        {"inventory", &MainScene::inventoryButton, true, kit::scenes::kInventory, -1},
        {"leaderboards", &MainScene::topButton, false, "", -1},
        {"bonus", &MainScene::bonusButton, false, "", -1},
    };
    server.on(kBalance, {derMessage(kBalanceReply, {{417, be32(0)}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainScene* menu = open();
        if (c.underMore) {
            tap(menu->moreButton);
            // The grouped buttons take no touches until the group has finished opening; the extra
            // 0.1 seconds carries the clock past the end of the move.
            driver.stepSeconds(MainScene::kMoreSeconds + 0.1);
        }
        tap(menu->*c.button);
        // running<MainScene>() gives null once a scene of another type runs, so the comparison
        // ends the wait whichever screen comes next.
        ASSERT_TRUE(stepUntil([&] { return running<MainScene>() != menu; }));
        if (*c.standIn != '\0') {
            ASSERT_NE(standIn(), nullptr);
            EXPECT_EQ(standIn()->name, c.standIn);
            if (c.argument >= 0) {
                // The two play buttons open the same screen and differ only in this number: 0 for
                // normal play, 1 for ranked. The cast throws if the argument is not an int.
                EXPECT_EQ(std::any_cast<int>(standIn()->argument), c.argument);
            }
        } else {
            EXPECT_TRUE(running<TopScene>() != nullptr || running<BonusScene>() != nullptr);
        }
        testsupport::resetEngine();
    }
}

TEST_F(MainSceneTest, AScreenThatIsNotRegisteredLeavesTheMenuRunning) {
    // Without its registry entry the shop cannot be created, and the tap must leave the very same
    // menu object running.
    kit::SceneRegistry::remove(kit::scenes::kShop);
    MainScene* menu = openSettled();
    tap(menu->shopButton);
    driver.stepSeconds(1.0);
    EXPECT_EQ(running<MainScene>(), menu);
}

TEST_F(MainSceneTest, TheMoreGroupOpensAndClosesAndIgnoresTouchesWhileMoving) {
    MainScene* menu = openSettled();
    const float closedY = menu->friendButton->getPositionY();
    tap(menu->friendButton);
    driver.step();
    EXPECT_EQ(running<MainScene>(), menu);  // hidden under "more", touch off
    tap(menu->moreButton);
    // If this tap counted, it would turn the group back and the checks below would find it closed.
    tap(menu->moreButton);  // while moving: ignored
    driver.stepSeconds(MainScene::kMoreSeconds + 0.1);
    // Y grows upwards, so the opened column runs from the closed place to friends and then to
    // inventory above it.
    EXPECT_GT(menu->friendButton->getPositionY(), closedY);
    EXPECT_GT(menu->inventoryButton->getPositionY(), menu->friendButton->getPositionY());
    EXPECT_TRUE(menu->friendButton->isRegisteredTouch());
    for (const VornButtonSprite* opened : {menu->friendButton, menu->inventoryButton})
        for (const VornButtonSprite* play : {menu->normalButton, menu->rankButton})
            EXPECT_FALSE(overlapOnScreen(opened, play)) << "the opened column lies clear of the play buttons";
    tap(menu->moreButton);
    driver.stepSeconds(MainScene::kMoreSeconds + 0.1);
    EXPECT_EQ(menu->friendButton->getPositionY(), closedY);
    EXPECT_FALSE(menu->friendButton->isRegisteredTouch());
}

TEST_F(MainSceneTest, AGuestsLongNameAndBalanceStayClearOfTheAccountButtonAndTheGiftCodeOfThePlayButton) {
    shell::AccountFields account;
    account.username = "guest8345400123";
    account.fullname = "guest8345400123";
    GameInfo::mUserInfo.setAccount(account);
    GameInfo::mUserInfo.setPassword("");
    MainScene* menu = openSettled(1234567890);
    ASSERT_TRUE(menu->accountButton->isVisible());
    for (const engine::Label* text : {menu->nameLabel, menu->balanceLabel}) {
        EXPECT_FALSE(overlapOnScreen(text, menu->accountButton));
        // Neither text may run past the right edge of the profile button, even with a
        // fifteen-character name and a balance shown as 1.234.567.890.
        EXPECT_LE(worldBoundsOf(text).maxX(), worldBoundsOf(menu->profileButton).maxX());
    }
    EXPECT_FALSE(overlapOnScreen(menu->nameLabel, menu->balanceLabel));
    EXPECT_FALSE(overlapOnScreen(menu->giftButton, menu->normalButton));
    EXPECT_FALSE(overlapOnScreen(menu->giftButton, menu->profileButton));
}

// Whether `inner`'s screen bounds lie within `outer`'s.
bool within(const engine::Node* inner, const engine::Node* outer) {
    const engine::Rect a = worldBoundsOf(inner);
    const engine::Rect b = worldBoundsOf(outer);
    // The comparisons include equality, so a word that just touches the edge of its holder still
    // counts as inside.
    return a.minX() >= b.minX() && a.maxX() <= b.maxX() && a.minY() >= b.minY() && a.maxY() <= b.maxY();
}

// Looks at direct children only and returns the first label in child order, or null if there is
// none.
const engine::Label* wordOf(const engine::Node* node) {
    for (const engine::Node* child : node->getChildren())
        if (const auto* label = dynamic_cast<const engine::Label*>(child)) return label;
    return nullptr;
}

TEST_F(MainSceneTest, TheSignUpAndTopUpButtonsAndTheAccountTitleCarryTheGamesWordsWithinThem) {
    GameInfo::mUserInfo.setPassword("");
    MainScene* menu = openSettled();
    struct Case {
        const engine::Node* holder;
        const char* text;
    };
    const engine::Node* box = menu->accountLayer->getChildByTag(1);
    ASSERT_NE(box, nullptr);
    // Needed before front() below, which is undefined on an empty list.
    ASSERT_FALSE(box->getChildren().empty());
    const Case cases[] = {
        {menu->accountButton, "<sign_up>"},
        {menu->topUpButton, "<top_up>"},
        {box->getChildren().front(), "<title_account>"},  // the plaque on the box's edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::Label* word = wordOf(c.holder);
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->getString(), c.text);
        EXPECT_TRUE(within(word, c.holder));
    }
}

TEST_F(MainSceneTest, TheBackKeyAsksAndThenLogsOut) {
    MainScene* menu = openSettled();
    backKey();
    ASSERT_EQ(noticeText(menu->noticeBox), "<content_quitgame>");
    backKey();  // a second press answers the question as its skip button does
    EXPECT_FALSE(menu->noticeBox->isVisible());
    EXPECT_EQ(running<MainScene>(), menu);
    backKey();
    tap(menu->noticeBox->rightButton);
    EXPECT_FALSE(menu->noticeBox->isVisible());
    EXPECT_EQ(running<MainScene>(), menu);
    tap(menu->backButton);
    // The left button confirms leaving and the right one stays. The on-screen back button raises
    // the same question as the back key.
    tap(menu->noticeBox->leftButton);
    EXPECT_NE(stepUntilRunning<HomeScene>(), nullptr);
}

// Each button says what it does, never OK / OK.
TEST_F(MainSceneTest, EveryBoxOfTheMenuNamesWhatItsButtonsDo) {
    struct Case {
        const char* box;
        std::function<void(MainScene*)> open;
        // A null member pointer means that the words are read from the shared notice box; the
        // account box has buttons of its own on the menu.
        VornButtonSprite* MainScene::*left;
        VornButtonSprite* MainScene::*right;
        const char* leftWord;
        const char* rightWord;
    };
    auto noticeLeft = [](MainScene* m) { return m->noticeBox->leftButton; };
    auto noticeRight = [](MainScene* m) { return m->noticeBox->rightButton; };
    // The account row opens nothing, since the words on its buttons can be read while the box is
    // hidden.
    const Case cases[] = {
        {"logout", [this](MainScene*) { backKey(); }, nullptr, nullptr, "<logout>", "<stay>"},
        {"gift code", [this](MainScene* m) { tap(m->giftButton); }, nullptr, nullptr, "<send>", "<close>"},
        {"account", [](MainScene*) {}, &MainScene::accountSubmit, &MainScene::accountClose, "<save>", "<skip>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        MainScene* menu = openSettled();
        c.open(menu);
        VornButtonSprite* left = c.left ? menu->*c.left : noticeLeft(menu);
        VornButtonSprite* right = c.right ? menu->*c.right : noticeRight(menu);
        EXPECT_EQ(left->getText(), c.leftWord);
        EXPECT_EQ(right->getText(), c.rightWord);
        // The first child is taken as the button's word. Its bounding box includes its scale, so a
        // word shrunk to fit passes.
        EXPECT_LE(left->getChildren().front()->getBoundingBox().size.width, left->getContentSize().width);
    }
}

TEST_F(MainSceneTest, TheBackKeyClosesTheOpenBoxesOneByOneBeforeAskingToLeave) {
    EXPECT_FALSE(openSettled()->accountButton->isVisible());
    testsupport::resetEngine();
    GameInfo::mUserInfo.setPassword("");
    MainScene* menu = openSettled();
    tap(menu->accountButton);
    // Submitting empty fields puts a notice on top of the account box, which gives two open layers
    // for the back key to work through.
    tap(menu->accountSubmit);  // empty fields: a notice over the account box
    ASSERT_TRUE(stepUntil([menu] { return menu->noticeBox->isVisible(); }));

    backKey();
    EXPECT_FALSE(menu->noticeBox->isVisible()) << "the notice in front closes first";
    EXPECT_TRUE(menu->accountLayer->isVisible());
    backKey();
    EXPECT_FALSE(menu->accountLayer->isVisible());
    EXPECT_FALSE(menu->noticeBox->isVisible()) << "no leave question while a box was open";
    backKey();
    EXPECT_EQ(noticeText(menu->noticeBox), "<content_quitgame>");
}

TEST_F(MainSceneTest, OpenedWithTheTopUpTheMenuShowsTheBoxOnceTheOptionsCome) {
    server.on(12, {derMessage(13, {{417, be32(0)}, {333, byte1(1)}})});
    server.on(kBalance, {derMessage(kBalanceReply, {{417, be32(0)}})});
    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "by its own name" : "by the menu's argument");
        // The user info outlives the engine reset, so the options fetched in the first round must
        // be dropped or the second would not have to ask for them.
        GameInfo::mUserInfo.setPurchaseOptions({}, {}, false);
        run(byName ? kit::SceneRegistry::create(kit::scenes::kMainMenuWithRecharge)
                   : kit::SceneRegistry::create(kit::scenes::kMainMenu, true));
        MainScene* menu = running<MainScene>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(stepUntil([menu] { return menu->topUpPanel->getTopUpBox()->isVisible(); }));
        testsupport::resetEngine();
    }
    // The options are known from the last round, so nothing would hold the box back; a menu opened
    // without the argument must still leave it closed.
    run(kit::SceneRegistry::create(kit::scenes::kMainMenu));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(running<MainScene>()->topUpPanel->getTopUpBox()->isVisible());
}

}  // namespace
}  // namespace lobbytest
