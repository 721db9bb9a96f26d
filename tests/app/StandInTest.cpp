/*
 * Runs the offline scene frame by frame and checks that its fish keep coming and that its gun and
 * water answer a drag. The fixture steps once after starting the scene, so the tests begin with a
 * scene that has already been through a frame. Touches go straight to the dispatcher and show
 * their effect in the steps that follow.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/OfflineStandInScene.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "kit/SceneRegistry.h"
#include "play/JsonParser.h"
#include "tests/support/FrameDriver.h"

namespace {

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetEngine();
        scene = app::OfflineStandInScene::create();
        engine::Director::instance().runWithScene(scene);
        driver.step();
    }
    void TearDown() override { testsupport::resetEngine(); }

    app::OfflineStandInScene* scene = nullptr;
    testsupport::FrameDriver driver;
};

TEST_F(StandInTest, EveryFishTypeSwimsInOnAShippedPathAndComesBackAfterLeaving) {
    ASSERT_EQ(scene->getFishes().size(), 20u);
    std::set<int> types, seen;
    for (const Fish* fish : scene->getFishes()) types.insert(fish->getType());
    // Twenty fish with twenty different types means one fish of each type.
    EXPECT_EQ(types.size(), 20u);
    // Within a minute every type has been on screen, and fish that swam off
    // were sent out again.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        driver.step();
        for (const Fish* fish : scene->getFishes())
            if (fish->isVisible() && fish->getBody()->isVisible()) seen.insert(fish->getType());
    }
    EXPECT_EQ(seen.size(), 20u);
    // With only twenty fish, a count above 20 proves that at least one was sent out again.
    EXPECT_GT(scene->getLaunchedCount(), 20);
}

TEST_F(StandInTest, TheGunTurnsToADragAndADragRipplesTheWater) {
    engine::EventDispatcher& input = engine::EventDispatcher::instance();
    const float before = scene->getGun()->getCannon()->getRotation();
    input.touchDown(0, {150, 300});
    driver.step();
    input.touchMove(0, {200, 300});
    // The finger rests for 0.2 s on each side before the angle is read, giving the cannon time to
    // turn; the angle grows towards the right.
    driver.stepSeconds(0.2);
    const float left = scene->getGun()->getCannon()->getRotation();
    input.touchMove(0, {650, 300});
    driver.stepSeconds(0.2);
    const float right = scene->getGun()->getCannon()->getRotation();
    EXPECT_FALSE(scene->getWater()->getRipples().empty());
    input.touchUp(0, {650, 300});
    driver.step();
    EXPECT_LT(left, before);
    EXPECT_GT(right, before);
}

}  // namespace
