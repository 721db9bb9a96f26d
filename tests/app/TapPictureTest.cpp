/*
 * Checks which node tap-picture chooses and how long it waits for one. The buttons record their
 * label when tapped, so the order in tapped shows the choices made. The second argument of play
 * limits the wait for a picture, which keeps the failing runs short.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "tests/app/RunnerFixture.h"

namespace {

class TapPictureTest : public apptest::RunnerTest {};

TEST_F(TapPictureTest, TapsTheFrontMostVisibleTouchableNodesInTurn) {
    button("btn_green.png", {150, 100}, 1, true, "back");
    button("btn_green.png", {150, 300}, 3, true, "front");
    // Each button from here on misses one condition, and most of them lie in front of the two good
    // ones, so a condition left unchecked would change the result.
    button("btn_green.png", {450, 100}, 9, true, "hidden")->setVisible(false);
    engine::Node* hiddenParent = engine::Node::create();
    hiddenParent->setVisible(false);
    scene().addChild(hiddenParent, 8);
    button("btn_green.png", {450, 300}, 0, true, "under a hidden parent", hiddenParent);
    button("btn_green.png", {650, 100}, 7, false, "deaf");
    button("logo.png", {650, 350}, 10, true, "another picture");
    button("btn_green.png", {650, 220}, 11, true, "scaled to nothing")->setScale(0.f);
    button("btn_green.png", {900, 100}, 12, true, "off the screen");

    // Positions count from the front: 1 is the button at z 3, 2 the one at z 1.
    auto runner = play("tap-picture btn_green.png\ntap-picture btn_green.png 2\n");
    EXPECT_FALSE(runner->failed()) << runner->failure();
    EXPECT_EQ(tapped, (std::vector<std::string>{"front", "back"}));

    tapped.clear();
    // Only two nodes qualify, so position 3 fails after its half second without tapping another.
    runner = play("tap-picture btn_green.png 3\n", 0.5);
    EXPECT_TRUE(runner->failed());
    EXPECT_EQ(runner->failedLine(), 1);
    EXPECT_TRUE(tapped.empty());
}

TEST_F(TapPictureTest, WaitsForThePictureToShowThenStopsAtItsLimit) {
    engine::Sprite* late = button("btn_green.png", {300, 200}, 1, true, "late");
    late->setVisible(false);
    engine::Director::instance().getScheduler().scheduleOnce(
        &scene(), "show", [late](float) { late->setVisible(true); }, 1.f, false);

    auto runner = play("tap-picture btn_green.png\n");
    EXPECT_FALSE(runner->failed()) << runner->failure();
    EXPECT_EQ(tapped, std::vector<std::string>{"late"});
    EXPECT_GE(runner->time(), 1.0 - 1e-6);
    EXPECT_LE(runner->time(), 1.0 + 2 * apptest::kStep);

    runner = play("wait 0.25\ntap-picture logo.png\n", 2.0);
    ASSERT_TRUE(runner->failed());
    EXPECT_EQ(runner->failedLine(), 2);
    // The limit counts from the start of the step, not of the script: 0.25 + 2.0 = 2.25.
    EXPECT_NEAR(runner->time(), 2.25, 1e-6);
    EXPECT_NE(runner->failure().find("logo.png"), std::string::npos) << runner->failure();
}

}  // namespace
