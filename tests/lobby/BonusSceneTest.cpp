// The bonus menu and the lucky wheel against a scripted game server: the
// prize table, the spin and the prize added at once, the one question per
// visit, the failures, and the back keys.
#include "lobby/BonusScene.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/VornButtonSprite.h"
#include "lobby/HomeScene.h"
#include "lobby/LuckyBonusScene.h"
#include "lobby/MainScene.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

// A reply's number is one above its request's, as with the pairs 181 and 182, 20 and 21, and 80
// and 81 below.
constexpr int kCheckLucky = 178;
constexpr int kCheckLuckyReply = 179;

// The cases take both ends of each range, so a bound that is off by one shows up. 1 to 10 gives
// 500, for example, while 0 and 11 on either side give 150. 65535 is the largest draw that the
// two-byte field of the reply can carry.
TEST(LuckyPrizes, DrawValuesMapToTheirPrizes) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 150},   {1, 500},   {10, 500},  {11, 150},  {12, 100},    {114, 100}, {115, 150}, {116, 300},
        {151, 300}, {152, 150}, {153, 180}, {235, 180}, {236, 150},   {237, 400}, {257, 400}, {258, 150},
        {359, 150}, {65535, 150},
    };
    for (const auto& [draw, prize] : cases) EXPECT_EQ(LuckyBonusScene::prizeFor(draw), prize) << draw;
}

class BonusTest : public LobbyTest {
protected:
    LuckyBonusScene* openWheel() {
        run(LuckyBonusScene::scene());
        return running<LuckyBonusScene>();
    }
    // Sets the server's answer to the wheel's request. A result of 0 makes the draw count, as in
    // the winning test, and 1 refuses it. Must be called before the start button is tapped.
    void scriptDraw(std::uint8_t result, std::uint16_t draw) {
        server.on(kCheckLucky,
                  {derMessage(kCheckLuckyReply, {{417, be32(0)}, {323, byte1(result)}, {344, be16(draw)}})});
    }
    // Counts the draw requests among those the server received, which lets a test show that a tap
    // sent nothing.
    int draws() const {
        const auto types = requestTypes();
        return static_cast<int>(std::count(types.begin(), types.end(), kCheckLucky));
    }
};

TEST_F(BonusTest, TheOnlineGiftPointsToTheTableAndTheLuckyRowLeadsToTheWheel) {
    run(BonusScene::scene());
    BonusScene* bonus = running<BonusScene>();
    tap(bonus->rows[0]);
    EXPECT_EQ(noticeText(bonus->noticeBox), "<bonus_online_gift>");
    EXPECT_EQ(bonus->noticeBox->titleLabel->getString(), "<text_bonus_1>");
    tap(bonus->noticeBox->rightButton);
    EXPECT_FALSE(bonus->noticeBox->isVisible());
    tap(bonus->rows[BonusScene::kLuckyRow]);
    EXPECT_NE(stepUntilRunning<LuckyBonusScene>(), nullptr);
}

// The same box as the main menu's: its words, its length check, its request.
TEST_F(BonusTest, TheGiftCodeRowOpensTheMenusGiftCodeBoxAndSendsTheCode) {
    server.on(181, {derMessage(182, {{417, be32(0)}, {267, be32(9000)}})});
    run(BonusScene::scene());
    BonusScene* bonus = running<BonusScene>();
    tap(bonus->rows[BonusScene::kGiftCodeRow]);
    ASSERT_TRUE(bonus->noticeBox->inputBox->isVisible());
    EXPECT_EQ(bonus->noticeBox->titleLabel->getString(), "<giftcode_title>");
    EXPECT_EQ(bonus->noticeBox->leftButton->getText(), "<send>");
    EXPECT_EQ(bonus->noticeBox->rightButton->getText(), "<close>");

    bonus->noticeBox->inputBox->setText("ABC");
    tap(bonus->noticeBox->leftButton);
    driver.step();
    // Three letters are too few: the box answers with its own message after one step, with no
    // reply needed from the server.
    EXPECT_EQ(noticeText(bonus->noticeBox), "<text_giftcode_fall>");
    tap(bonus->noticeBox->rightButton);

    tap(bonus->rows[BonusScene::kGiftCodeRow]);
    bonus->noticeBox->inputBox->setText("ABCDEFGHIJ");
    tap(bonus->noticeBox->leftButton);
    // The accepted code has to travel to the server and back, so the test steps until the message
    // appears instead of a fixed number of times.
    ASSERT_TRUE(stepUntil([&] { return noticeText(bonus->noticeBox) == "<text_giftcode_success>"; }));
    EXPECT_EQ(requestTypes().back(), 181);
    EXPECT_FALSE(bonus->loading->isVisible());
}

TEST_F(BonusTest, TheStartButtonLeavesEveryPrizeOnTheWheelInSight) {
    LuckyBonusScene* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    int prizes = 0;
    for (const engine::Node* child : wheel->wheel->getChildren()) {
        const auto* prize = dynamic_cast<const engine::Label*>(child);
        if (prize == nullptr) continue;
        ++prizes;
        EXPECT_FALSE(overlapOnScreen(prize, wheel->startButton)) << prize->getString();
    }
    // One label for each different prize in the table: 100, 150, 180, 300, 400 and 500. The count
    // also keeps the loop from passing on a wheel without labels.
    EXPECT_EQ(prizes, 6);
}

TEST_F(BonusTest, AWinningDrawSpinsTheWheelAndAddsThePrizeAtOnce) {
    GameInfo::mUserInfo.setBalance(1000);
    scriptDraw(0, 10);
    LuckyBonusScene* wheel = openWheel();
    tap(wheel->startButton);
    EXPECT_TRUE(wheel->loading->isVisible());
    ASSERT_TRUE(settle());
    // Draw 10 is worth 500, so 1000 becomes 1500 as soon as the reply is handled, while the wheel
    // is still to turn.
    EXPECT_EQ(GameInfo::mUserInfo.balance(), 1500u);
    EXPECT_FALSE(wheel->startButton->isVisible());
    EXPECT_FALSE(wheel->loading->isVisible());
    // The picture is already chosen but stays hidden until the spin ends, so as not to give the
    // prize away.
    EXPECT_FALSE(wheel->prizePicture->isVisible());
    EXPECT_EQ(wheel->prizePicture->getPictureName(), "500.png");
    driver.stepSeconds(LuckyBonusScene::kSpinSeconds / 2);
    EXPECT_FALSE(wheel->prizePicture->isVisible());
    // The extra 0.05 s carries the time safely past the end of the spin.
    driver.stepSeconds(LuckyBonusScene::kSpinSeconds / 2 + 0.05);
    EXPECT_TRUE(wheel->prizePicture->isVisible());
    // Ten degrees short of five full turns, 5 * 360 = 1800.
    EXPECT_NEAR(wheel->wheel->getRotation(), 1790.f, 0.01f);
}

TEST_F(BonusTest, TheBackKeyDuringTheSpinLeavesAndThePrizeStays) {
    GameInfo::mUserInfo.setBalance(0);
    scriptDraw(0, 0);
    // The menu's own request is answered with the same 150 that draw 0 is worth, so the expected
    // balance holds before and after that reply.
    server.on(20, {derMessage(21, {{417, be32(0)}, {267, be32(150)}})});
    LuckyBonusScene* wheel = openWheel();
    tap(wheel->startButton);
    ASSERT_TRUE(settle());
    driver.stepSeconds(1.0);
    backKey();
    EXPECT_NE(stepUntilRunning<BonusScene>(), nullptr) << "back to the bonus menu it came from";
    EXPECT_EQ(GameInfo::mUserInfo.balance(), 150u);
}

TEST_F(BonusTest, ADrawAnsweredAfterTheWheelWasLeftIsDropped) {
    GameInfo::mUserInfo.setBalance(1000);
    // The server keeps its replies back until release, so the draw is answered only after the
    // wheel has been left.
    server.hold();
    scriptDraw(0, 10);
    server.on(20, {derMessage(21, {{417, be32(0)}, {267, be32(1000)}})});
    LuckyBonusScene* wheel = openWheel();
    tap(wheel->startButton);
    // The request must have arrived before the back key is pressed; otherwise there might be no
    // late reply to drop.
    ASSERT_TRUE(server.waitForRequests(1));
    backKey();
    BonusScene* bonus = stepUntilRunning<BonusScene>();
    ASSERT_NE(bonus, nullptr);
    server.release();
    ASSERT_TRUE(settle());
    driver.step(2);
    // Draw 10 would have made it 1500. The shared error code must stay empty too, or the next
    // visit to the wheel could find the old result.
    EXPECT_EQ(GameInfo::mUserInfo.balance(), 1000u);
    EXPECT_EQ(noticeText(bonus->noticeBox), "");
    EXPECT_TRUE(shell::mErrorCode_LuckyBonusScene.empty());
}

TEST_F(BonusTest, ARefusedDrawIsShownAgainWithoutAskingTwice) {
    scriptDraw(1, 0);
    LuckyBonusScene* wheel = openWheel();
    tap(wheel->startButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(noticeText(wheel->noticeBox), "<content_lucky_cantplay>");
    EXPECT_TRUE(wheel->startButton->isVisible());
    tap(wheel->noticeBox->rightButton);
    tap(wheel->startButton);
    driver.step();
    // The second tap repeats the refusal from memory: the notice is there after one step, no
    // loading shows, and the count of requests stays at one.
    EXPECT_EQ(noticeText(wheel->noticeBox), "<content_lucky_cantplay>");
    EXPECT_FALSE(wheel->loading->isVisible());
    EXPECT_EQ(draws(), 1);

    // A new visit asks again.
    testsupport::resetEngine();
    wheel = openWheel();
    tap(wheel->startButton);
    ASSERT_TRUE(settle());
    // The server lives on through the engine's reset, so its count includes the request of the
    // first visit.
    EXPECT_EQ(draws(), 2);
}

// A code ending in 256, a connection closed without a reply and a port where nothing listens must
// all look the same to the player: the same notice, and the login behind its button.
TEST_F(BonusTest, ALostConnectionLeadsBackToTheLogin) {
    struct Case {
        const char* name;
        int port;  // 0: the scripted server
        std::vector<DerParam> reply;  // empty: closed without a reply
    };
    const std::vector<Case> cases = {
        {"six digits ending in 256", 0, {{417, be32(102256)}, {323, byte1(0)}}},
        {"no reply", 0, {}},
        {"no server", ScriptedServer::unusedPort(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own server, so no script carries over. The engine is reset at the end
        // of the round, before this server is destroyed.
        ScriptedServer fresh;
        pointAt(c.port != 0 ? c.port : fresh.port());
        if (c.reply.empty()) {
            // In the case without a server this script is never used, because the client has been
            // pointed at the unused port.
            fresh.on(kCheckLucky, {}, ScriptedServer::After::Close);
        } else {
            fresh.on(kCheckLucky, {derMessage(kCheckLuckyReply, c.reply)});
        }
        LuckyBonusScene* wheel = openWheel();
        tap(wheel->startButton);
        ASSERT_TRUE(settle());
        EXPECT_EQ(noticeText(wheel->noticeBox), "<no_connection>");
        tap(wheel->noticeBox->rightButton);
        EXPECT_NE(stepUntilRunning<HomeScene>(), nullptr);
        testsupport::resetEngine();
    }
}

TEST_F(BonusTest, BackKeysOfTheLobbyScreensLeadToTheScreenTheyCameFrom) {
    // The screens are answered with a plain success, so no failure notice is up to take the back
    // key instead.
    server.on(20, {derMessage(21, {{417, be32(0)}})});
    server.on(80, {derMessage(81, {{417, be32(0)}})});
    struct Case {
        const char* screen;
        bool toBonus;  // else to the main menu
    } cases[] = {{kit::scenes::kBonus, false}, {kit::scenes::kLuckyBonus, true}, {kit::scenes::kTop, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // The screens are made by name through the registry, so no earlier screen exists: the way
        // back is fixed by the screen itself.
        run(kit::SceneRegistry::create(c.screen));
        ASSERT_TRUE(settle());
        backKey();
        if (c.toBonus) {
            EXPECT_NE(stepUntilRunning<BonusScene>(), nullptr);
        } else {
            EXPECT_NE(stepUntilRunning<MainScene>(), nullptr);
        }
        testsupport::resetEngine();
    }
}

}  // namespace
}  // namespace lobbytest
