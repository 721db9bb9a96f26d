// The offline menu: the falling chest, the buttons, the music switch and
// the way into the offline table.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Settings.h"
#include "engine/SpriteFrameCache.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "table/GameScene.h"
#include "table/HomeSceneOff.h"
#include "table/OfflineShopBox.h"
#include "tests/table/TableFixture.h"

namespace tabletest {
namespace {

using table::HomeSceneOff;

// Opens the menu the way the program does, through the scene registry. The tests address its
// buttons by index: 1 is the diary, 2 play, 3 the shop and 4 the music switch.
class OfflineMenu : public TableTest {
protected:
    HomeSceneOff* open() {
        // With a transition time of zero one step is enough to make the menu the running scene.
        // The fatal ASSERT macros need a void function, so a failure here is only recorded and the
        // pointer is returned as it is.
        EXPECT_TRUE(kit::SceneRegistry::replaceScene(kit::scenes::kOfflineHome, 0.f));
        step();
        auto* menu = dynamic_cast<HomeSceneOff*>(engine::Director::instance().getRunningScene());
        EXPECT_NE(menu, nullptr);
        return menu;
    }
};

TEST_F(OfflineMenu, ButtonsComeUpOnlyAfterTheChestLands) {
    HomeSceneOff* menu = open();
    // Before the landing the buttons are hidden by a scale of zero and also take no touches; both
    // must hold, for a scale alone would not show that touches are off.
    for (VornButtonSprite* b : menu->buttons()) {
        EXPECT_FALSE(b->isRegisteredTouch());
        EXPECT_EQ(b->getScale(), 0.f);
    }
    ASSERT_TRUE(driver.stepUntil([&] { return menu->chest()->getPositionY() <= HomeSceneOff::kLandingY; }, 600));
    // The chest moves in steps and may pass the landing line a little before the wait sees it;
    // less than 5 units is allowed.
    EXPECT_GT(menu->chest()->getPositionY(), HomeSceneOff::kLandingY - 5.f);
    // 1.3 s in all after the landing. By then the last button must have grown to its full size.
    stepSeconds(0.5 + 0.5 + 0.3);
    for (VornButtonSprite* b : menu->buttons()) {
        EXPECT_TRUE(b->isRegisteredTouch());
        EXPECT_FLOAT_EQ(b->getScale(), 1.f);
    }
    EXPECT_EQ(menu->logo()->getOpacity(), 255);
    EXPECT_TRUE(engine::AudioEngine::shared().isMusicPlaying());
}

TEST_F(OfflineMenu, ATouchWhileTheChestFallsBringsTheButtonsUpAndTheNextTapAnswers) {
    HomeSceneOff* menu = open();
    VornButtonSprite* play = menu->buttons()[2];
    // The button has no size and takes no touch yet, so this tap only cuts the intro short. It
    // must not press the button as well, which is why the menu is still expected to be the running
    // scene below.
    tap(play->getPosition());  // where the button will be, long before the chest lands
    EXPECT_TRUE(menu->buttonsShown());
    EXPECT_EQ(menu->logo()->getOpacity(), 255);
    // The chest is put at its landing place at once instead of falling on behind the buttons.
    EXPECT_LE(menu->chest()->getPositionY(), HomeSceneOff::kLandingY);
    EXPECT_EQ(dynamic_cast<HomeSceneOff*>(engine::Director::instance().getRunningScene()), menu);
    // The button answers as soon as it shows, while it still grows.
    ASSERT_TRUE(driver.stepUntil([&] { return play->getScale() >= 0.5f; }, 60));
    tapNode(play);
    // Covers the change of scene; the table becomes the running scene only after it.
    stepSeconds(0.6);
    EXPECT_NE(dynamic_cast<table::GameScene*>(engine::Director::instance().getRunningScene()), nullptr);
}

TEST_F(OfflineMenu, AButtonThatShowsAnswersTheFirstTap) {
    HomeSceneOff* menu = open();
    VornButtonSprite* play = menu->buttons()[2];
    // Untouched, the intro runs its course; while the button still grows,
    // one tap opens the table.
    ASSERT_TRUE(driver.stepUntil([&] { return play->getScale() >= 0.5f; }, 600));
    // Makes sure that the tap below really meets a button that is still growing, between half and
    // full size, and not one that is already at rest.
    ASSERT_LT(play->getScale(), 1.f);
    tapNode(play);
    stepSeconds(0.6);
    EXPECT_NE(dynamic_cast<table::GameScene*>(engine::Director::instance().getRunningScene()), nullptr);
}

TEST_F(OfflineMenu, TheMusicButtonTurnsBothSwitches) {
    HomeSceneOff* menu = open();
    // Waits until the button takes touches; the second that follows lets it finish growing.
    ASSERT_TRUE(driver.stepUntil([&] { return menu->buttons()[4]->isRegisteredTouch(); }, 600));
    stepSeconds(1);
    // Compares the button's picture with a frame from the cache. Despite its name,
    // bt-music-off1.png is the picture for sound on and bt-music-off2.png the one for sound off.
    const auto shows = [&](const char* frame) {
        return menu->buttons()[4]->isFrameDisplayed(engine::SpriteFrameCache::instance().getSpriteFrameByName(frame));
    };
    EXPECT_TRUE(shows("bt-music-off1.png"));
    tapNode(menu->buttons()[4]);
    // The default passed to each read is the opposite of the expected value, so a key that was
    // never written fails the check. One tap must write both keys.
    EXPECT_FALSE(engine::Settings::shared().getBool(VornScene::kSoundKey, true));
    EXPECT_FALSE(engine::Settings::shared().getBool(VornScene::kMusicKey, true));
    EXPECT_TRUE(shows("bt-music-off2.png"));
    tapNode(menu->buttons()[4]);
    EXPECT_TRUE(engine::Settings::shared().getBool(VornScene::kSoundKey, false));
    EXPECT_TRUE(engine::Settings::shared().getBool(VornScene::kMusicKey, false));
    EXPECT_TRUE(shows("bt-music-off1.png"));
}

TEST_F(OfflineMenu, WithSoundOffTheMenuStartsSilent) {
    // Stored before the menu opens, so that the menu starts with the switch already off.
    engine::Settings::shared().setBool(VornScene::kSoundKey, false);
    HomeSceneOff* menu = open();
    EXPECT_TRUE(menu->buttons()[4]->isFrameDisplayed(
        engine::SpriteFrameCache::instance().getSpriteFrameByName("bt-music-off2.png")));
    // Music is judged only after the intro, when it would be playing with sound on. Checked
    // earlier, the silence would prove nothing.
    ASSERT_TRUE(driver.stepUntil([&] { return menu->buttons()[4]->isRegisteredTouch(); }, 600));
    EXPECT_FALSE(engine::AudioEngine::shared().isMusicPlaying());
}

TEST_F(OfflineMenu, PlayShopAndDiaryOpenTheOfflineTable) {
    // The tab counts only when the shop is shown; for the play button its 0 is a filler. The diary
    // is tab 2 of the same shop box.
    struct Case {
        int button;
        bool shopShown;
        int tab;
    };
    const Case cases[] = {{2, false, 0}, {3, true, 0}, {1, true, 2}};
    for (const Case& c : cases) {
        SetUp();
        // Money is stored as text. An amount other than the usual 500 shows that the table reads
        // the stored value.
        engine::Settings::shared().setString("key-money-game", "777");
        HomeSceneOff* menu = open();
        ASSERT_TRUE(driver.stepUntil([&] { return menu->buttons()[4]->isRegisteredTouch(); }, 600));
        stepSeconds(1);
        tapNode(menu->buttons()[static_cast<std::size_t>(c.button)]);
        stepSeconds(0.6);
        auto* table = dynamic_cast<table::GameScene*>(engine::Director::instance().getRunningScene());
        ASSERT_NE(table, nullptr) << c.button;
        EXPECT_EQ(table->mode(), table::GameScene::kOffline);
        EXPECT_EQ(table->money(), 777u);
        // The background may differ from one opening to the next, so only its range is checked.
        EXPECT_GE(table->tableInfo().backgroundId, 1);
        EXPECT_LE(table->tableInfo().backgroundId, 14);
        EXPECT_EQ(table->shopBox()->isVisible(), c.shopShown) << c.button;
        if (c.shopShown) {
            EXPECT_EQ(table->shopBox()->tabChosen(), c.tab);
        }
        TearDown();
    }
}

TEST_F(OfflineMenu, LeavingTheTableStoresTheMoneyAndReturnsToTheMenu) {
    table::GameScene* scene = openTable();
    scene->pauseGameOff();
    // A shot costs money, so the amount stored on leaving differs from the one the table opened
    // with.
    tap({400, 300});
    // Read after the shot and compared with the store at the very end, so nothing between may earn
    // or spend money.
    const std::uint32_t money = scene->money();
    tapNode(scene->backButton());
    ASSERT_TRUE(scene->noticeBox()->isVisible());
    EXPECT_EQ(scene->noticeBox()->leftButton->getText(), kit::tr("leave"));
    EXPECT_EQ(scene->noticeBox()->rightButton->getText(), kit::tr("stay"));
    // The left button leaves and the right one stays, as the two texts above confirm.
    tapNode(scene->noticeBox()->leftButton);
    stepSeconds(0.6);
    EXPECT_NE(dynamic_cast<HomeSceneOff*>(engine::Director::instance().getRunningScene()), nullptr);
    EXPECT_EQ(engine::Settings::shared().getString("key-money-game", ""), std::to_string(money));
}

}  // namespace
}  // namespace tabletest
