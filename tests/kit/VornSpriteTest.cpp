/*
 * Checks VornSprite's touch handling, geometry, tags and texture changes on real nodes under the
 * fixture's layer. Touches go in through down, up and tap; a click is pending after the touch and
 * reaches the callback during a later step, so tests step before reading the counter. Most
 * expected numbers follow from the 140 x 50 button picture and the 520 x 300 box picture, placed
 * by their centres unless a test moves the anchor.
 */
#include "kit/VornSprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "tests/kit/KitFixture.h"

namespace {

using engine::Point;

// Gives the touch tests a registered sprite whose clicks are counted in the fixture, so the count
// can still be read after the sprite is gone.
class SpriteTest : public kittest::KitTest {
protected:
    VornSprite* addSprite(const Point& at) {
        VornSprite* sprite = VornSprite::createWithSpriteFrameName("btn_green.png");
        sprite->setPosition(at);
        sprite->registerTouch();
        sprite->setOnTouch([this] { ++clicks; });
        layer()->addChild(sprite);
        return sprite;
    }
    int clicks = 0;
};

// Reads through the indexed getter up to the tag count, so padding shows up in the comparison like
// any stored value.
std::vector<float> tagsOf(const VornSprite& sprite) {
    std::vector<float> out;
    for (std::size_t i = 0; i < sprite.getTagCount(); ++i) out.push_back(sprite.getTags(static_cast<int>(i)));
    return out;
}

TEST_F(SpriteTest, TagsPadWithMinusOneAndInsertWithoutReplacing) {
    VornSprite* sprite = VornSprite::createWithSpriteFrameName("btn_green.png");
    sprite->setTags(3, 2.5f);
    EXPECT_EQ(tagsOf(*sprite), (std::vector<float>{-1, -1, -1, 2.5f}));
    sprite->setTags(1, 7);
    EXPECT_EQ(tagsOf(*sprite), (std::vector<float>{-1, 7, -1, -1, 2.5f}));
    sprite->setTags(5, 9);
    EXPECT_EQ(tagsOf(*sprite), (std::vector<float>{-1, 7, -1, -1, 2.5f, 9}));
    // Reads outside the list also give -1, so a caller cannot tell a missing tag from a padded
    // one.
    EXPECT_EQ(sprite->getTags(6), -1.f);
    EXPECT_EQ(sprite->getTags(-1), -1.f);
}

// The sprite covers x 330 to 470 and y 215 to 265. A touch at 471 misses, while (470, 265),
// exactly on the corner, counts as inside.
TEST_F(SpriteTest, PlainSpriteClicksAtDownInsideItsRectangleOnly) {
    addSprite({400, 240});
    down({471, 240});
    up({471, 240});
    step();
    EXPECT_EQ(clicks, 0);
    down({470, 265});
    step();
    EXPECT_EQ(clicks, 1);
    up({470, 265});
    step();
    EXPECT_EQ(clicks, 1) << "a plain sprite never sees the release";
}

// With the rectangle check off, visibility is the remaining gate. The layer is shown again before
// the scene is hidden, so the last tap tests the outer ancestor by itself.
TEST_F(SpriteTest, WithoutBindingRectATouchAnywhereClicksWhileAncestorsAreVisible) {
    VornSprite* sprite = addSprite({400, 240});
    sprite->setBindingRect(false);
    tap({10, 10});
    EXPECT_EQ(clicks, 1);
    layer()->setVisible(false);
    tap({10, 10});
    EXPECT_EQ(clicks, 1);
    layer()->setVisible(true);
    scene()->setVisible(false);
    tap({10, 10});
    EXPECT_EQ(clicks, 1);
}

// With the anchor at the lower left corner the sprite covers 400 to 540 and 240 to 290, so the
// taps fall one unit outside and one inside.
TEST_F(SpriteTest, TheHitTestFollowsTheAnchorAndTheScale) {
    VornSprite* sprite = addSprite({400, 240});
    sprite->setAnchorPoint({0, 0});
    EXPECT_EQ(sprite->rect(), engine::Rect(0, 0, 140, 50));
    tap({399, 241});
    EXPECT_EQ(clicks, 0);
    tap({539, 289});
    EXPECT_EQ(clicks, 1);
    // The rectangle grows with the scale from 140 x 50 to 280 x 100. It leaves out the sprite's
    // position, which is still (400, 240).
    sprite->setScale(2.f);
    EXPECT_EQ(sprite->rect(), engine::Rect(0, 0, 280, 100));
}

TEST_F(SpriteTest, EdgesAndBasePositionUseParentsCornersUpToTheRoot) {
    VornSprite* sprite = VornSprite::createWithSpriteFrameName("btn_green.png");
    sprite->setPosition({100, 50});
    EXPECT_EQ(sprite->getBasePosition(), Point(100, 50)) << "a sprite without a parent is its own base";
    // The edges lie half a size either side of the centre: 100 - 70 = 30 and 100 + 70 = 170, then
    // 50 - 25 and 50 + 25.
    EXPECT_FLOAT_EQ(sprite->getPositionX1(), 30);
    EXPECT_FLOAT_EQ(sprite->getPositionX2(), 170);
    EXPECT_FLOAT_EQ(sprite->getPositionY1(), 25);
    EXPECT_FLOAT_EQ(sprite->getPositionY2(), 75);

    VornSprite* parent = VornSprite::createWithSpriteFrameName("boxnotice.png");  // 520 x 300
    parent->setPosition({400, 240});
    // From here the sprite's position is relative to the parent's lower left corner, not to the
    // parent's centre.
    parent->addChild(sprite);
    layer()->addChild(parent);
    layer()->setPosition({10, 20});
    // 100 + (400 - 260) + (10 - 0) + scene (0); 50 + (240 - 150) + 20.
    EXPECT_EQ(sprite->getBasePosition(), Point(250, 160));
}

// The check is one-sided: an edge of this sprite must lie inside the other on both axes. At (130,
// 10) the other spans x 60 to 200 and y -15 to 35, so the right edge 70 and top edge 25 hit. Equal
// spans or an enclosed other give no hit, because no edge is strictly inside.
TEST_F(SpriteTest, CollisionNeedsAnEdgeStrictlyInsideOnBothAxes) {
    struct Case {
        const char* name;
        Point other;
        engine::Size otherSize;
        bool hit;
    } cases[] = {
        {"overlapping right and above", {130, 10}, {140, 50}, true},
        {"overlapping right, equal span upright", {130, 0}, {140, 50}, false},
        {"overlapping left and below", {-100, -30}, {140, 50}, true},
        {"just touching", {140, 0}, {140, 50}, false},
        {"far away", {500, 0}, {140, 50}, false},
        {"this inside the other", {0, 0}, {300, 300}, true},
        {"this encloses the other", {0, 0}, {10, 10}, false},
        {"same size and place", {0, 0}, {140, 50}, false},
    };
    VornSprite* self = VornSprite::createWithSpriteFrameName("btn_green.png");
    for (const Case& c : cases) {
        VornSprite* other = VornSprite::createWithSpriteFrameName("btn_green.png");
        // Gives the other sprite the size for this case; self stays 140 x 50 at the origin
        // throughout.
        other->setRect({{0, 0}, c.otherSize});
        other->setPosition(c.other);
        EXPECT_EQ(self->colliWith(other), c.hit) << c.name;
    }
}

// The angle comes from the step between old and new position, clockwise from up: (100, 0) gives 90
// and (0, -100) gives 180. The first move happens before the switch is on and leaves the rotation
// at 0.
TEST_F(SpriteTest, AutomaticRotationTurnsTowardsEachNewPosition) {
    VornSprite* sprite = VornSprite::createWithSpriteFrameName("btn_green.png");
    sprite->setPosition({100, 100});
    EXPECT_EQ(sprite->getRotation(), 0.f);
    sprite->setAutomaticRotate(true);
    sprite->setPosition({200, 100});
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90.f);
    sprite->setPosition({200, 0});
    EXPECT_FLOAT_EQ(sprite->getRotation(), 180.f);
}

// The same call acts by origin: a sprite from a file loads the new picture and takes its size, one
// from a frame changes its picture name, and one from a bare texture records the name and keeps
// its look.
TEST_F(SpriteTest, SetTextureByNameFollowsHowTheSpriteWasMade) {
    VornSprite* fromFile = VornSprite::createWithFile("btn_green.png");
    fromFile->setTexture(std::string("boxnotice.png"));
    EXPECT_EQ(fromFile->getFileName(), "boxnotice.png");
    EXPECT_EQ(fromFile->getContentSize(), engine::Size(520, 300));

    VornSprite* fromFrame = VornSprite::createWithSpriteFrameName("btn_green.png");
    fromFrame->setTexture(std::string("edittext.png"));
    EXPECT_EQ(fromFrame->getPictureName(), "edittext.png");

    VornSprite* fromTexture = VornSprite::createWithTexture(fromFile->getTexture());
    EXPECT_EQ(fromTexture->getFileName(), "");
    fromTexture->setTexture(std::string("btn_green.png"));
    EXPECT_EQ(fromTexture->getFileName(), "btn_green.png");
    EXPECT_EQ(fromTexture->getContentSize(), engine::Size(520, 300)) << "only the name changes";
}

// The release comes between the touch and the step that would deliver the click. A click that
// survived it would call back for a sprite already taken out of the layer.
TEST_F(SpriteTest, PerformReleaseRemovesTheSpriteAndItsPendingClick) {
    VornSprite* sprite = addSprite({400, 240});
    sprite->addChild(engine::Node::create());
    down({400, 240});
    sprite->performRelease();
    step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(layer()->getChildrenCount(), 0u);
}

TEST_F(SpriteTest, ByReferenceSettersUnwrapBoxedValuesFromCallActions) {
    VornSprite* sprite = addSprite({400, 240});
    VornSprite* fromFile = VornSprite::createWithFile("boxnotice.png");
    // The boxes are held by RefPtr and copied into the lambdas, so they are still alive when the
    // sequence runs them later.
    engine::RefPtr<engine::Ref> texture(fromFile->getTexture());
    engine::RefPtr<engine::Ref> hidden(engine::Bool::create(false));
    engine::RefPtr<engine::Ref> flipped(engine::Bool::create(true));
    engine::RefPtr<engine::Ref> place(engine::PointValue::create({12, 34}));
    sprite->runAction(engine::Sequence::create({
        engine::CallFunc::create([sprite, texture] { sprite->setTextureByRef(texture.get()); }),
        engine::CallFunc::create([sprite, hidden] { sprite->setVisibleByRef(hidden.get()); }),
        engine::CallFunc::create([sprite, flipped] { sprite->setFlipXByRef(flipped.get()); }),
        engine::CallFunc::create([sprite, flipped] { sprite->setFlipYByRef(flipped.get()); }),
        engine::CallFunc::create([sprite, place] { sprite->setPositionByRef(place.get()); }),
    }));
    // One frame is enough for all five calls, as instant actions take no time in a sequence.
    step();
    EXPECT_EQ(sprite->getContentSize(), engine::Size(520, 300));
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_TRUE(sprite->isFlipY());
    EXPECT_EQ(sprite->getPosition(), Point(12, 34));

    // A box of another kind, or none, changes nothing.
    sprite->setVisibleByRef(place.get());
    sprite->setPositionByRef(nullptr);
    // A boxed flag is no texture and no name, so the picture keeps its 520 x 300 size.
    sprite->setTextureByRef(hidden.get());
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getPosition(), Point(12, 34));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(520, 300));

    // A boxed string is taken as a picture name, so this setter accepts either a texture or a
    // name.
    engine::RefPtr<engine::Ref> name(engine::String::create("edittext.png"));
    sprite->setTextureByRef(name.get());
    EXPECT_EQ(sprite->getPictureName(), "edittext.png");
}

}  // namespace
