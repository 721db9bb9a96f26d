/*
 * Checks a panel whose middle picture stretches to make room for a column of buttons, with a cap
 * following at each end. Each test builds a closed panel with addPanel(), opens or closes it and
 * steps engine time past the 0.2 second animation, or stops partway to catch it in between.
 * Interrupted animations get tests of their own, since a late step could leave buttons hidden or
 * displaced. The last test covers the delayed and bubbling actions on a plain node.
 */
#include "kit/BoxResize.h"

#include <gtest/gtest.h>

#include "kit/VornEffectActionManager.h"
#include "tests/kit/KitFixture.h"

namespace {

using engine::Point;

// mid-box-sp.png is 100 x 40, top-box-sp.png 100 x 20.
class PanelTest : public kittest::KitTest {
protected:
    BoxResize* addPanel(int buttons) {
        BoxResize* panel = BoxResize::createBoxResize("top-box-sp.png", "mid-box-sp.png", "top-box-sp.png");
        for (int i = 0; i < buttons; ++i) {
            panel->addButton(VornButtonSprite::createWithSpriteFrameName("btn_green.png", DARKEN));
        }
        panel->setPosition({400, 100});
        layer()->addChild(panel);
        panel->closeBox();  // buttons added after creation start shown, as callers know
        // Lets the closing animation finish, so every test starts from a panel at rest.
        driver.stepSeconds(0.2);
        return panel;
    }
};

TEST_F(PanelTest, TheTableMenuOpensIntoAColumnOfItsFixedHeight) {
    BoxResize* panel = addPanel(3);
    // Spacing, shift, height and anchor are set before opening, as showBox() starts the animation
    // towards them.
    panel->setDistance(70);
    panel->yShift = 20;
    panel->fixedSize = 190;
    panel->setAnchor({0.5f, 0});
    for (const auto& button : panel->getButtons()) EXPECT_FALSE(button->isVisible());

    panel->showBox();
    EXPECT_TRUE(panel->isOpen());
    driver.stepSeconds(0.1);
    // Scale times the picture's height of 40 gives the body's current height, here halfway through
    // the animation.
    const float halfway = panel->getBody()->getScaleY() * 40;
    EXPECT_GT(halfway, 40);
    EXPECT_LT(halfway, 190);
    // The caps follow the stretching frame by frame (a frame behind the body).
    EXPECT_GT(panel->getTopCap()->getPositionY(), 50);
    EXPECT_LE(panel->getTopCap()->getPositionY(), halfway + 10);
    driver.stepSeconds(0.1);

    // Neighbouring buttons are 70 apart, and the lowest is half of that above the panel's origin.
    const float want[] = {175, 105, 35};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(panel->getButtons()[k]->isVisible());
        EXPECT_EQ(panel->getButtons()[k]->getPosition(), Point(0, want[k]));
    }
    EXPECT_FLOAT_EQ(panel->getBody()->getScaleY(), 190.f / 40.f);
    // A cap is 20 high and sits outside the body, so its centre is 10 beyond the edge: 190 + 10 at
    // the top and -10 at the bottom.
    EXPECT_EQ(panel->getTopCap()->getPosition(), Point(0, 200));
    EXPECT_EQ(panel->getBottomCap()->getPosition(), Point(0, -10));
    EXPECT_TRUE(panel->getBottomCap()->isFlipY());
    // The caps are followed for one more frame after the stretching, and only then does tracking
    // stop.
    step();
    EXPECT_FALSE(panel->isTracking());
}

TEST_F(PanelTest, WithoutAFixedSizeTheBodyStretchesToTheButtonsButNeverShrinks) {
    struct Case {
        int buttons;
        float distance;
        float height;
    } cases[] = {{4, 60, 240}, {1, 10, 40}, {0, 60, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        BoxResize* panel = addPanel(c.buttons);
        panel->setDistance(c.distance);
        panel->showBox();
        driver.stepSeconds(0.2);
        EXPECT_FLOAT_EQ(panel->getBody()->getScaleY() * 40, c.height);
        EXPECT_FLOAT_EQ(panel->getTopCap()->getPositionY(), c.height / 2 + 10);
        panel->removeFromParent();
    }
}

TEST_F(PanelTest, ClosingRightAfterOpeningReturnsEveryButtonToTheOriginHidden) {
    BoxResize* panel = addPanel(3);
    panel->showBox();
    // Three frames are too few to finish opening, so closing has to take over from buttons that
    // are still moving.
    step(3);
    panel->closeBox();
    EXPECT_FALSE(panel->isOpen());
    driver.stepSeconds(0.2);
    for (const auto& button : panel->getButtons()) {
        EXPECT_EQ(button->getPosition(), Point(0, 0));
        EXPECT_FALSE(button->isVisible());
    }
    EXPECT_FLOAT_EQ(panel->getBody()->getScaleY(), 1.f);
}

TEST_F(PanelTest, OpeningRightAfterClosingLeavesTheButtonsShown) {
    BoxResize* panel = addPanel(2);
    panel->showBox();
    driver.stepSeconds(0.2);
    panel->closeBox();
    step(2);
    panel->showBox();
    // Longer than one animation, so a hiding step left over from the interrupted closing would
    // have taken effect by now.
    driver.stepSeconds(0.3);
    for (const auto& button : panel->getButtons()) EXPECT_TRUE(button->isVisible());
    // The default distance is 60, so the first of two buttons is half a distance below the
    // column's top at 60.
    EXPECT_EQ(panel->getButtons()[0]->getPosition(), Point(0, 60 * 2 * 0.5f - 30));
}

TEST_F(PanelTest, OpenButtonsClickAndClearingRemovesThem) {
    BoxResize* panel = addPanel(2);
    int clicks = 0;
    panel->getButtons()[1]->setOnTouch([&clicks] { ++clicks; });
    panel->showBox();
    driver.stepSeconds(0.2);
    // Second button: 120 * 0.5 - 30 - 60 = 30 below the panel's origin.
    tap({400, 130});
    EXPECT_EQ(clicks, 0);
    tap({400, 70});
    EXPECT_EQ(clicks, 1);
    panel->clearAllButton();
    EXPECT_TRUE(panel->getButtons().empty());
    // The body and its two caps remain.
    EXPECT_EQ(panel->getChildrenCount(), 3u);
}

TEST_F(PanelTest, ATapOnAButtonStillClicksWhenThePanelClosesInTheSameFrame) {
    BoxResize* panel = addPanel(2);
    int clicks = 0;
    panel->getButtons()[1]->setOnTouch([&clicks] { ++clicks; });
    panel->showBox();
    driver.stepSeconds(0.2);
    down({400, 70});
    up({400, 70});
    // No frame passes between the release and the closing, so the click must survive the start of
    // an animation that will hide the button.
    panel->closeBox();
    step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PanelTest, BubbleEffectsScaleThroughTheirStepsInTheGivenTime) {
    engine::Node* node = engine::Node::create();
    layer()->addChild(node);
    node->runAction(VornEffectActionManager::getEffectScaleBuble(true, 1.f));
    // Over one second the steps end at 60, 80 and 100 percent of the time, with scales of 1.2, 0.9
    // and 1.
    driver.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.2f);
    driver.stepSeconds(0.2);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.9f);
    driver.stepSeconds(0.2);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.f);

    node->runAction(VornEffectActionManager::getEffectScaleBuble(false, 2.f));
    // The closing bubble peaks at 30 percent of its two seconds and then shrinks to nothing.
    driver.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.2f);
    driver.stepSeconds(1.4);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.f);

    // The three actions run side by side: half a second of waiting, then half a second of change.
    node->runAction(VornEffectActionManager::getActionMoveToWithDelay(0.5f, 0.5f, {10, 20}));
    node->runAction(VornEffectActionManager::getActionScaleToWithDelay(0.5f, 0.5f, 2, 3));
    node->runAction(VornEffectActionManager::getActionRotateToWithDelay(0.5f, 0.5f, 45, 45));
    driver.stepSeconds(0.5);
    // Allows a small error, as the added frame times may pass the end of the delay by a trace.
    EXPECT_NEAR(node->getPosition().x, 0, 1e-3);
    driver.stepSeconds(0.5);
    EXPECT_EQ(node->getPosition(), Point(10, 20));
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.f);
    EXPECT_FLOAT_EQ(node->getRotation(), 45.f);
}

}  // namespace
