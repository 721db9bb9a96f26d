/*
 * Checks that the pictures of a catch are reused and that their number stays bounded. The fixture
 * sends each picture on a short move that ends in the release action of the shared effects object,
 * then the driver steps time and the tests look at the same node pointers again. A released
 * picture stays on the scene, hidden, until the next request takes it; those above the bound leave
 * the scene instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/CompositeActions.h"
#include "engine/Tween.h"
#include "table/CatchEffects.h"
#include "tests/support/FrameDriver.h"

namespace {

using table::CatchEffects;

class CatchEffectsTest : public testsupport::EngineTest {
protected:
    // One flight as the table flies them: a short move, then the release.
    template <class Flying>
    Flying* fly(Flying* node) {
        // The release stands last in the sequence, so a picture becomes free only when its move is
        // over.
        node->runAction(engine::Sequence::create({engine::MoveBy::create(0.1f, {0, 50}), effects.release(node)}));
        return node;
    }

    CatchEffects effects;
};

TEST_F(CatchEffectsTest, AFinishedFlightHidesItsPicturesAndTheNextCatchTakesThemAgain) {
    engine::Label* amount = fly(effects.amount(scene(), "+7"));
    engine::Sprite* coin = fly(effects.coin(scene()));
    engine::ParticleEmitter* sparkle = fly(effects.sparkle(scene()));
    const std::size_t children = scene()->getChildrenCount();
    // Still in flight: a second catch gets pictures of its own.
    engine::Label* second = effects.amount(scene(), "+9");
    EXPECT_NE(second, amount);
    // This label never flies, so nothing releases it. It stays a child of the scene and is the one
    // extra child counted at the end.
    second->setVisible(false);
    ASSERT_TRUE(driver.stepUntil([&] { return !coin->isVisible(); }, 60));
    for (engine::Node* n : {static_cast<engine::Node*>(amount), static_cast<engine::Node*>(coin),
                            static_cast<engine::Node*>(sparkle)}) {
        EXPECT_FALSE(n->isVisible());
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(n->getParent(), scene());
    }
    ASSERT_TRUE(driver.stepUntil([&] { return !sparkle->isActive(); }, 600));  // it stopped emitting

    engine::Label* again = effects.amount(scene(), "+12");
    EXPECT_EQ(again, amount);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->getString(), "+12");
    engine::Sprite* coinAgain = effects.coin(scene());
    EXPECT_EQ(coinAgain, coin);
    EXPECT_EQ(coinAgain->getNumberOfRunningActions(), 1u);  // its turning frames, from the first
    EXPECT_EQ(effects.sparkle(scene()), sparkle);
    EXPECT_TRUE(sparkle->isActive());
    EXPECT_EQ(scene()->getChildrenCount(), children + 1);
}

TEST_F(CatchEffectsTest, PicturesBeyondTheBoundLeaveTheLayerAfterTheirFlight) {
    std::vector<engine::Sprite*> coins;
    // All coins are requested before any time passes, so none is free for reuse and each request
    // needs a new one.
    for (std::size_t i = 0; i < CatchEffects::kKeptPerKind + 3; ++i) coins.push_back(fly(effects.coin(scene())));
    EXPECT_EQ(scene()->getChildrenCount(), CatchEffects::kKeptPerKind + 3);
    // Twice the 0.1 s flight, enough for each release to run.
    driver.stepSeconds(0.2);
    EXPECT_EQ(scene()->getChildrenCount(), CatchEffects::kKeptPerKind);
    // Only the first coins are looked at; the last three have left the layer.
    for (std::size_t i = 0; i < CatchEffects::kKeptPerKind; ++i) EXPECT_FALSE(coins[i]->isVisible());
}

}  // namespace
