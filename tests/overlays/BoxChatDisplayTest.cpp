/*
 * Checks when a chat bubble shows and hides, which way it grows and which emotions it accepts,
 * first on its own and then through a seat. Time is moved on by stepping the driver, so the
 * bubble's scale can be read at chosen moments: 1 is fully shown, 0 is gone.
 */
#include "overlays/BoxChatDisplay.h"

#include <gtest/gtest.h>

#include "play/GunPlayer.h"
#include "tests/overlays/OverlayFixture.h"

namespace {

class Bubble : public overlaytest::OverlayTest {};

TEST_F(Bubble, SecondTextWithinFiveSecondsReplacesTheFirstAndShowsForFiveMore) {
    BoxChatDisplay* bubble = BoxChatDisplay::create(2);
    scene()->addChild(bubble);
    bubble->chatWithText("first");
    driver.stepSeconds(0.3);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.f);
    driver.stepSeconds(3.0);
    // This comes 3.3 s after the first text. The check at 4.5 s more is past the first text's five
    // seconds, so a leftover hide timer would fail it; 5.3 s after the second text the bubble must
    // be gone.
    bubble->chatWithText("second");
    EXPECT_EQ(bubble->getTextLabel()->getString(), "second");
    driver.stepSeconds(4.5);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.f);
    driver.stepSeconds(0.8);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.f);
}

TEST_F(Bubble, TopSeatBubbleGrowsDownAndBottomSeatBubbleUp) {
    for (int side : {1, 2}) {
        BoxChatDisplay* bubble = BoxChatDisplay::create(side);
        scene()->addChild(bubble);
        bubble->chatWithText("hello there");
        EXPECT_EQ(bubble->getMiddle()->getPositionY() > 0.f, side == 2) << side;
    }
}

TEST_F(Bubble, EmotionsOutsideTheTwentyFourAreIgnoredAndTheSeatShowsItsBubble) {
    GunPlayer::setBubbleFactory([](int side) { return BoxChatDisplay::create(side); });
    GunPlayer* seat = GunPlayer::createGun(0);
    scene()->addChild(seat);
    seat->flipY(true);
    auto* bubble = dynamic_cast<BoxChatDisplay*>(seat->getBubble());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getSide(), 1);
    // Valid ids run from 0 to 23, so 24 and -1 are the nearest values outside at either end.
    seat->showChatEmo(24);
    seat->showChatEmo(-1);
    EXPECT_EQ(bubble->getEmotionSprite(), nullptr);
    seat->showChatEmo(12);
    ASSERT_NE(bubble->getEmotionSprite(), nullptr);
    EXPECT_TRUE(bubble->getEmotionSprite()->isVisible());
    seat->showChatText("hey");
    EXPECT_FALSE(bubble->getEmotionSprite()->isVisible());
    // The factory is static and would otherwise stay set for later tests.
    GunPlayer::setBubbleFactory({});
}

}  // namespace
