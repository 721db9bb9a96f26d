/*
 * Draws small scenes into an image in memory and compares single pixels with exact colours. Most
 * tests build nodes in the fixture's scene and let the director render them; the clip test calls
 * the renderer directly. Probes sit a pixel or two on either side of an expected edge, so a shift
 * or a wrong size shows up. Untouched pixels are expected to be opaque black.
 */
#include "engine/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Color4;
using engine::SoftwareRenderer;

class Drawing : public testsupport::EngineTest {
protected:
    // Pixel (x, y) of an 800 x 480 frame at design point (x + 0.5, 479.5 - y).
    Color4 at(const SoftwareRenderer& r, float designX, float designY) const {
        // Design y grows upwards while image rows grow downwards: design point (150, 100) reads
        // column 150, row 379. This holds for an 800 x 480 image alone, so the half-size test
        // indexes the image itself.
        return r.image().at(static_cast<int>(designX), static_cast<int>(479.f - designY));
    }
    engine::Texture* solidTexture(Color4 c, int w, int h) {
        std::vector<std::uint8_t> px;
        // Appends four bytes per pixel in the order red, green, blue, alpha, which makes w * h * 4
        // bytes in total.
        for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        return engine::Texture::createWithPixels("solid", w, h, std::move(px));
    }
};

TEST_F(Drawing, ColourLayerAndSpriteShowTheirColoursWhereTheyStand) {
    auto* layer = engine::ColorLayer::create({0, 0, 255, 255}, 200, 100);
    layer->setPosition({100, 50});
    scene()->addChild(layer);
    auto* sprite = engine::Sprite::createWithTexture(solidTexture({255, 0, 0, 255}, 40, 20));
    sprite->setPosition({400, 300});  // centred there
    scene()->addChild(sprite);
    SoftwareRenderer r(800, 480);
    engine::Director::instance().render(r);
    EXPECT_EQ(at(r, 150, 100), (Color4{0, 0, 255, 255}));
    // The layer grows from its position as the lower left corner, covering x 100 to 300 and y 50
    // to 150. This probe is just inside the far corner and the next one just past the right edge.
    EXPECT_EQ(at(r, 299, 149), (Color4{0, 0, 255, 255}));
    EXPECT_EQ(at(r, 301, 100), (Color4{0, 0, 0, 255}));
    EXPECT_EQ(at(r, 400, 300), (Color4{255, 0, 0, 255}));
    // Centred on (400, 300), the 40 x 20 sprite covers x 380 to 420 and y 290 to 310.
    EXPECT_EQ(at(r, 381, 291), (Color4{255, 0, 0, 255}));
    EXPECT_EQ(at(r, 378, 300), (Color4{0, 0, 0, 255}));
    EXPECT_EQ(at(r, 400, 312), (Color4{0, 0, 0, 255}));
}

TEST_F(Drawing, FrameIsStretchedToThePictureSizeAndTintAndOpacityApply) {
    auto* sprite = engine::Sprite::createWithTexture(solidTexture({255, 255, 255, 255}, 400, 240));
    sprite->setAnchorPoint({0, 0});
    sprite->setColor({255, 128, 0});
    sprite->setOpacity(255);
    scene()->addChild(sprite);
    SoftwareRenderer r(400, 240);  // half the design size
    engine::Director::instance().render(r);
    // At half scale the 400 x 240 sprite fills 200 x 120 pixels in the lower left, which is
    // columns 0 to 199 and rows 120 to 239. White texels times the tint give the tint itself.
    EXPECT_EQ(r.image().at(100, 200), (Color4{255, 128, 0, 255}));
    EXPECT_EQ(r.image().at(199, 121), (Color4{255, 128, 0, 255}));
    EXPECT_EQ(r.image().at(201, 121), (Color4{0, 0, 0, 255}));
    EXPECT_EQ(r.image().at(100, 118), (Color4{0, 0, 0, 255}));
}

TEST_F(Drawing, PictureWithoutPixelsIsAPlaceholderInTheColourOfItsName) {
    auto* sprite = engine::Sprite::createWithTexture(engine::Texture::create("fish-shark.png", 60, 60));
    sprite->setPosition({200, 200});
    scene()->addChild(sprite);
    SoftwareRenderer r(800, 480);
    engine::Director::instance().render(r);
    // Inside its frame, away from where the name is written.
    EXPECT_EQ(at(r, 200, 180), SoftwareRenderer::placeholderColor(sprite->getPictureName()));
    EXPECT_FALSE(SoftwareRenderer::placeholderColor("a.png") == SoftwareRenderer::placeholderColor("b.png"));
    EXPECT_EQ(SoftwareRenderer::placeholderColor("a.png"), SoftwareRenderer::placeholderColor("a.png"));
}

TEST_F(Drawing, ClipsNestAndLimitDrawing) {
    SoftwareRenderer r(800, 480);
    r.beginFrame({800, 480});
    r.pushClip({0, 0, 100, 100}, engine::Transform::identity());
    // Clips combine by intersection, leaving the square from 50 to 100 on both axes. (25, 75) lies
    // in the first clip alone and (150, 75) in the second alone, so both stay black.
    r.pushClip({50, 50, 200, 200}, engine::Transform::identity());
    r.drawSolidRect({0, 0, 800, 480}, engine::Transform::identity(), {0, 255, 0, 255});
    r.popClip();
    r.popClip();
    // Lies outside both clips, so it shows only if the two pops have lifted them completely.
    r.drawSolidRect({700, 0, 100, 100}, engine::Transform::identity(), {255, 0, 0, 255});
    EXPECT_EQ(at(r, 75, 75), (Color4{0, 255, 0, 255}));
    EXPECT_EQ(at(r, 25, 75), (Color4{0, 0, 0, 255}));
    EXPECT_EQ(at(r, 150, 75), (Color4{0, 0, 0, 255}));
    EXPECT_EQ(at(r, 750, 50), (Color4{255, 0, 0, 255}));
}

}  // namespace
