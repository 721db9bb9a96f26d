/*
 * Runs ripples over a background picture and watches the texture coordinates of its grid together
 * with the list of live ripples. Ripples are added directly or by dragging, the driver advances
 * them, and the tests check that they end, reflect at an edge and leave the grid as it was.
 */
#include "play/RippleSprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/EventDispatcher.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Point;

class Ripples : public testsupport::EngineTest {
protected:
    // With its centre at (400, 240) the 800 by 480 picture fills the screen from the origin, so
    // touch points and ripple centres use the same numbers. Stopping the automatic ripples leaves
    // the first one running, hence the wait.
    void SetUp() override {
        EngineTest::SetUp();
        ripple = RippleSprite::create("new_background_home.png");
        ripple->stopAutoRipple();
        ripple->setPosition({400, 240});
        scene()->addChild(ripple);
        driver.stepSeconds(1.5);  // the first automatic ripple ends
        EXPECT_TRUE(ripple->getRipples().empty());
    }
    // Compares exactly, so even a tiny leftover offset counts as not restored.
    bool atBase() const {
        for (std::size_t i = 0; i < ripple->getVertexCount(); ++i)
            if (!(ripple->getTexCoord(i) == ripple->getBaseTexCoords()[i])) return false;
        return true;
    }
    bool allFinite() const {
        for (std::size_t i = 0; i < ripple->getVertexCount(); ++i)
            if (!std::isfinite(ripple->getTexCoord(i).x) || !std::isfinite(ripple->getTexCoord(i).y)) return false;
        return true;
    }
    RippleSprite* ripple = nullptr;
};

TEST_F(Ripples, TextureCoordinatesReturnToTheirBaseWhenTheRipplesEnd) {
    ASSERT_EQ(ripple->getVertexCount(), 40u * 61u * 2u);
    ripple->addRipple({300, 200}, RIPPLE_DAMPED, 2.f);
    ripple->addRipple({500, 300}, RIPPLE_RINGS, 1.5f);
    driver.stepSeconds(0.5);
    EXPECT_FALSE(atBase());
    driver.stepSeconds(1.0);
    EXPECT_TRUE(ripple->getRipples().empty());
    // One more frame after the list is empty, so that the grid is settled without ripples before
    // it is compared.
    driver.step();
    EXPECT_TRUE(atBase());
}

TEST_F(Ripples, CentreOnAVertexAndAZeroRadiusGiveNoBrokenCoordinates) {
    // The distance from this vertex to the centre is 0, so dividing by it for a direction would
    // give NaN.
    ripple->addRipple({400, 240}, RIPPLE_DAMPED, 2.f);  // a grid vertex
    ripple->addRipple({200, 120}, RIPPLE_UNIFORM, 0.f);
    // The ripple of radius 0 is refused when added, leaving just the first.
    EXPECT_EQ(ripple->getRipples().size(), 1u);
    for (int i = 0; i < 30; ++i) {
        driver.step();
        ASSERT_TRUE(allFinite()) << i;
    }
}

TEST_F(Ripples, ReflectionAppearsOnceTheRingPassesTheNearEdgeOnly) {
    ripple->addRipple({10, 240}, RIPPLE_DAMPED, 2.f);
    // The ring grows 200 / 1.4 units per second: past 10 units after 0.07 s.
    driver.stepSeconds(0.05);
    EXPECT_EQ(ripple->getRipples().size(), 1u);
    // In all 0.15 s have passed and the ring is about 21 units wide, beyond the left edge 10 units
    // away. The reflection is centred as far outside that edge, at x = -10.
    driver.stepSeconds(0.1);
    ASSERT_EQ(ripple->getRipples().size(), 2u);
    const RIPPLE_DATA& child = ripple->getRipples()[1];
    EXPECT_FALSE(child.parent);
    EXPECT_EQ(child.centre, Point(-10, 240));
    EXPECT_FLOAT_EQ(child.strength, 0.5f);
    EXPECT_FLOAT_EQ(child.radius, ripple->getRipples()[0].radius);
    EXPECT_FLOAT_EQ(child.runTime, ripple->getRipples()[0].runTime);
    driver.stepSeconds(1.0);
    EXPECT_EQ(ripple->getRipples().size(), 2u);  // never a right one: the radius is 200
}

TEST_F(Ripples, DragLeavesATrailOfAtMostOneRipplePerTenthOfASecond) {
    auto& input = engine::EventDispatcher::instance();
    input.touchDown(1, {100, 100});
    EXPECT_EQ(ripple->getRipples().size(), 1u);
    driver.stepSeconds(0.05);
    input.touchMove(1, {120, 100});
    EXPECT_EQ(ripple->getRipples().size(), 1u);
    // Now about 0.12 s since the first ripple, so the move may leave another; at 0.05 s it was too
    // early.
    driver.stepSeconds(0.07);
    input.touchMove(1, {140, 100});
    EXPECT_EQ(ripple->getRipples().size(), 2u);
    EXPECT_EQ(ripple->getRipples()[1].centre, Point(140, 100));
    input.touchUp(1, {140, 100});
    // The picture's very edge is inside it.
    EXPECT_TRUE(ripple->isPointInsideSprite({800, 480}));
    EXPECT_FALSE(ripple->isPointInsideSprite({800.5f, 0}));
}

}  // namespace
