/*
 * Renders an outline of a sprite into a texture and inspects its pixels, then confirms that the
 * sprite's own settings survived. The sprite gets unusual settings first, so a value that was
 * changed for drawing and not put back would show.
 */
#include <gtest/gtest.h>

#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "kit/VornSprite.h"
#include "kit/VornSupport.h"
#include "tests/kit/KitFixture.h"

namespace {

class StrokeTest : public kittest::KitTest {};

TEST_F(StrokeTest, TheOutlineRingsTheSpriteInItsColourAndLeavesTheSpriteAsItWas) {
    // so0.png is 14 x 18.
    VornSprite* sprite = VornSprite::createWithSpriteFrameName("so0.png");
    sprite->setPosition({300, 200});
    sprite->setColor({10, 20, 30});
    sprite->setOpacity(90);
    sprite->setVisible(false);
    sprite->setAutomaticRotate(true);
    layer()->addChild(sprite);

    engine::RenderTexture* stroke = VornSupport::createStroke(sprite, 3, {255, 0, 0}, 255);
    ASSERT_NE(stroke, nullptr);
    // The outline adds 3 on each side: 14 + 6 = 20 and 18 + 6 = 24.
    EXPECT_EQ(stroke->getContentSize(), engine::Size(20, 24));
    const engine::Texture* picture = stroke->getTexture();
    ASSERT_TRUE(picture->hasPixels());
    auto pixel = [picture](int x, int y) {
        // Pixels are four bytes each, row after row: (10, 12) starts at byte (12 * 20 + 10) * 4 =
        // 1000.
        const std::size_t i = (std::size_t(y) * picture->pixelsWide() + x) * 4;
        const auto& p = picture->pixels();
        return engine::Color4{p[i], p[i + 1], p[i + 2], p[i + 3]};
    };
    const engine::Color4 middle = pixel(10, 12);
    EXPECT_GT(middle.a, 0);
    EXPECT_GT(middle.r, 0);
    EXPECT_EQ(middle.g, 0) << "drawn in the outline's colour";
    EXPECT_EQ(middle.b, 0);
    // The ring is rounded, so the outermost corners of the texture stay transparent.
    for (const auto& corner : {pixel(0, 0), pixel(19, 0), pixel(0, 23), pixel(19, 23)}) EXPECT_EQ(corner.a, 0);
    // Straight above, below and beside the picture the ring is drawn.
    for (const auto& edge : {pixel(10, 0), pixel(10, 23), pixel(0, 12), pixel(19, 12)}) EXPECT_GT(edge.a, 0);

    EXPECT_EQ(sprite->getPosition(), engine::Point(300, 200));
    EXPECT_EQ(sprite->getRotation(), 0.f);
    EXPECT_EQ(sprite->getColor(), (engine::Color3{10, 20, 30}));
    EXPECT_EQ(sprite->getOpacity(), 90);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getBlendFunc(), engine::BlendMode::Normal);

    sprite->addChild(stroke, -1);
    // Starting at -3 with width 20 it ends at 17, which is 3 beyond the sprite's 14.
    EXPECT_EQ(stroke->getBoundingBox(), engine::Rect(-3, -3, 20, 24)) << "centred on the sprite";
    EXPECT_EQ(VornSupport::createStroke(nullptr, 3, {255, 0, 0}, 255), nullptr);
}

}  // namespace
