/*
 * Draws small scenes with the software renderer and reads single pixels back, to check progress
 * timers, render textures, meshes, nine-slice sprites, particles and clipping. Pictures are built
 * in memory from rows of colours, so the expected colour at a point follows from the test itself.
 * pixel() renders the running scene on first use and then reads from the kept image. A test that
 * changes the scene after a read has to call redraw() before it reads again, or it sees the
 * earlier picture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "engine/ClipNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/NineSliceSprite.h"
#include "engine/ParticleEmitter.h"
#include "engine/ProgressTimer.h"
#include "engine/Random.h"
#include "engine/RenderTexture.h"
#include "engine/SoftwareRenderer.h"
#include "engine/TexturedMesh.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Color4;
using engine::Point;

// Also the colour read back where nothing was drawn, so a black pixel in these tests means empty
// space.
constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};

class DrawingNodes : public testsupport::EngineTest {
protected:
    // A texture from rows of colours (top row first).
    static engine::Texture* texture(const std::vector<std::vector<Color4>>& rows) {
        // Packs the colours into four bytes per pixel, row after row. The width is taken from the
        // first row, so there must be at least one row and the rows must have equal length.
        std::vector<std::uint8_t> px;
        for (const auto& row : rows)
            for (const Color4& c : row) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        return engine::Texture::createWithPixels("test", static_cast<int>(rows[0].size()),
                                                 static_cast<int>(rows.size()), std::move(px));
    }
    // Takes a point in design units with y up. Image rows run down, so y = 240 reads row 479 - 240
    // = 239; x must stay within 0 to 799 and y within 0 to 479.
    Color4 pixel(float x, float y) {
        if (!rendered) {
            renderer = std::make_unique<engine::SoftwareRenderer>(800, 480);
            engine::Director::instance().render(*renderer);
            rendered = true;
        }
        return renderer->image().at(static_cast<int>(x), static_cast<int>(479.f - y));
    }
    // Only marks the image as out of date; the next pixel() call does the rendering, with a new
    // renderer.
    void redraw() { rendered = false; }
    std::unique_ptr<engine::SoftwareRenderer> renderer;
    bool rendered = false;
};

TEST_F(DrawingNodes, BarProgressShowsThePartFromItsMidpointAndProgressToLandsOnTime) {
    auto* sprite = engine::Sprite::createWithTexture(texture({{kRed, kRed}, {kRed, kRed}}));
    sprite->setScale(1.f);
    auto* timer = engine::ProgressTimer::create(sprite);
    timer->setScale(100.f);  // 200 x 200 units, centred at (400, 240)
    timer->setPosition({400, 240});
    // With the midpoint at the left and change along x only, the bar grows from left to right at
    // full height. At 50 percent it covers x from 300 to 400 of the 300 to 500 it can fill.
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(50);
    scene()->addChild(timer);
    EXPECT_EQ(pixel(350, 240), kRed);
    EXPECT_EQ(pixel(450, 240), kBlack);
    EXPECT_EQ(pixel(310, 330), kRed);  // full height

    timer->runAction(engine::ProgressTo::create(0.5, 100));
    driver.stepSeconds(0.25);
    // Halfway through the action the value is halfway from 50 to 100. The tolerance covers frame
    // rounding, while the end value below has to be exact.
    EXPECT_NEAR(timer->getPercentage(), 75.f, 2.f);
    driver.stepSeconds(0.25);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.f);
    redraw();
    EXPECT_EQ(pixel(480, 240), kRed);
}

TEST_F(DrawingNodes, RadialProgressSweepsClockwiseFromTheTop) {
    // One texel scaled by 200 gives a square from (300, 140) to (500, 340). The points read below
    // lie 50 units from its centre on each axis, one per quadrant, and a quarter sweep fills only
    // the top right one.
    auto* timer = engine::ProgressTimer::create(engine::Sprite::createWithTexture(texture({{kBlue}})));
    timer->setType(engine::ProgressKind::Radial);
    timer->setScale(200.f);
    timer->setPosition({400, 240});
    timer->setPercentage(25);
    scene()->addChild(timer);
    EXPECT_EQ(pixel(450, 290), kBlue);   // top right
    EXPECT_EQ(pixel(350, 290), kBlack);  // top left
    EXPECT_EQ(pixel(450, 190), kBlack);  // bottom right
}

TEST_F(DrawingNodes, RenderTextureKeepsWhatWasDrawnIntoIt) {
    auto* rt = engine::RenderTexture::create(100, 50);
    auto* square = engine::ColorLayer::create(kRed, 20, 20);
    square->setPosition({10, 10});
    // Drawing into the texture happens between begin() and end(); the pixels are read only after
    // end().
    rt->begin();
    rt->drawNode(*square);
    rt->end();
    const auto& px = rt->getTexture()->pixels();
    // Reads one texel by its column and its row from the top, four bytes each in a texture 100
    // wide.
    auto texel = [&](int x, int y) {
        return Color4{px[(y * 100 + x) * 4], px[(y * 100 + x) * 4 + 1], px[(y * 100 + x) * 4 + 2],
                      px[(y * 100 + x) * 4 + 3]};
    };
    EXPECT_EQ(texel(15, 34), kRed);  // rows run down: y = 50 - 1 - 15
    EXPECT_EQ(texel(50, 25).a, 0);
    rt->setPosition({300, 300});
    scene()->addChild(rt);
    // Point (315, 315) is (15, 15) inside the texture, within the square at 10 to 30. Point (350,
    // 320) falls on a texel with alpha 0, so the background shows through.
    EXPECT_EQ(pixel(315, 315), kRed);
    EXPECT_EQ(pixel(350, 320), kBlack);
}

TEST_F(DrawingNodes, MeshDrawsItsStripsAndFollowsChangedTextureCoordinates) {
    auto* mesh = engine::TexturedMesh::createWithTexture(texture({{kRed, kBlue}}));
    // A reference to the mesh's own vertices, so the later change to the texture coordinates
    // reaches the mesh without setting them again.
    auto& v = mesh->vertices();
    const Color4 white{255, 255, 255, 255};
    // One strip: a 100 x 100 quad showing the left (red) half of the texture.
    v = {{{0, 0}, {0.f, 1.f}, white},
         {{100, 0}, {0.5f, 1.f}, white},
         {{0, 100}, {0.f, 0.f}, white},
         {{100, 100}, {0.5f, 0.f}, white}};
    mesh->setStripLength(4);
    mesh->setPosition({100, 100});
    scene()->addChild(mesh);
    EXPECT_EQ(pixel(150, 150), kRed);
    // Moves the u range from 0 to 0.5 over to 0.5 to 1, which is the blue half of the two-texel
    // texture.
    for (auto& vertex : v) vertex.texCoord.x += 0.5f;
    redraw();
    EXPECT_EQ(pixel(150, 150), kBlue);
    EXPECT_EQ(pixel(250, 150), kBlack);
}

TEST_F(DrawingNodes, NineSliceKeepsItsCornersWhenStretched) {
    const Color4 g{0, 255, 0, 255};
    auto* picture = engine::Sprite::createWithTexture(texture({{kRed, g, kRed}, {g, kBlue, g}, {kRed, g, kRed}}));
    auto* nine = engine::createNodeWith(new engine::NineSliceSprite(), &engine::NineSliceSprite::initWithPicture,
                                        picture, engine::NineSliceInsets{});
    ASSERT_NE(nine, nullptr);
    nine->setAnchorPoint({0, 0});
    // The 3 x 3 picture covers x from 100 to 160 and y from 100 to 130. The corners keep one unit
    // each, so the blue middle is stretched to 58 x 28.
    nine->setPreferredSize({60, 30});
    nine->setPosition({100, 100});
    scene()->addChild(nine);
    EXPECT_EQ(pixel(100, 100), kRed);  // a corner stays 1 x 1
    EXPECT_EQ(pixel(101, 101), kBlue);
    EXPECT_EQ(pixel(130, 115), kBlue);
    EXPECT_EQ(pixel(130, 100), g);  // the bottom edge stretches along x
    EXPECT_EQ(pixel(159, 129), kRed);
}

TEST_F(DrawingNodes, ParticlesAreDeterministicAndMoveWithTheEmitter) {
    engine::ParticleConfig config;
    // With no speed, gravity or spread the particles stay on the emitter's position, so one pixel
    // there tells whether they are drawn.
    config.speed = 0;
    config.speedVariance = 0;
    config.gravity = {0, 0};
    config.positionVariance = {0, 0};
    config.startSize = 10;
    config.startSizeVariance = 0;
    config.endSize = 10;
    config.startColor = config.endColor = {255, 255, 0, 255};
    auto* emitter = engine::ParticleEmitter::create("no-such-star.png", config, 42);
    emitter->setPosition({400, 240});
    scene()->addChild(emitter);
    driver.step(3);
    ASSERT_FALSE(emitter->getModel().particles().empty());
    EXPECT_EQ(pixel(400, 240), (Color4{255, 255, 0, 255}));
    // No step runs between the move and the next read, so the living particles have to follow the
    // emitter at drawing time.
    emitter->setPosition({100, 100});
    redraw();
    EXPECT_EQ(pixel(400, 240), kBlack);
    EXPECT_EQ(pixel(100, 100), (Color4{255, 255, 0, 255}));

    // The reference keeps the emitter alive after it removes itself from the scene, so getParent()
    // can still be asked at the end.
    engine::RefPtr<engine::ParticleEmitter> twin(
        engine::ParticleEmitter::create("no-such-star.png", engine::ParticleConfig{}, 42));
    auto* other = engine::ParticleEmitter::create("no-such-star.png", engine::ParticleConfig{}, 42);
    scene()->addChild(twin.get());
    scene()->addChild(other);
    driver.step(20);
    ASSERT_EQ(twin->getModel().particles().size(), other->getModel().particles().size());
    // Same configuration and same seed, so after the same 20 steps both models must hold the same
    // particles, compared here by count and last position.
    EXPECT_EQ(twin->getModel().particles().back().position, other->getModel().particles().back().position);
    twin->stopSystem();
    twin->setAutoRemoveOnFinish(true);
    driver.stepSeconds(3);
    EXPECT_EQ(twin->getParent(), nullptr);
}

TEST_F(DrawingNodes, AnEmitterLeavesTheGamesRandomDrawsToTheGame) {
    engine::Random& game = engine::Random::shared();
    // Queues two values in the shared generator. If the emitter drew from it during the ten
    // frames, the values would be used up or handed out of order.
    game.feed({3, 0.5});
    scene()->addChild(engine::ParticleEmitter::create("no-such-star.png"));
    driver.step(10);
    EXPECT_EQ(game.nextInt31(), 3);
    EXPECT_EQ(game.nextDouble(), 0.5);
    EXPECT_EQ(game.fedValuesLeft(), 0u);
}

TEST_F(DrawingNodes, ClipNodeCutsItsChildrenToItsRectangleForDrawingAndTouches) {
    auto* clip = engine::ClipNode::create({50, 50});
    clip->setPosition({100, 100});
    scene()->addChild(clip);
    auto* big = engine::ColorLayer::create(kRed, 200, 200);
    // The layer spans 80 to 280 on both axes and the clip 100 to 150, so the points at 160 and 95
    // lie inside the layer but outside the clip.
    big->setPosition({-20, -20});
    clip->addChild(big);
    EXPECT_EQ(pixel(110, 110), kRed);
    EXPECT_EQ(pixel(160, 110), kBlack);
    EXPECT_EQ(pixel(95, 110), kBlack);

    auto& d = engine::EventDispatcher::instance();
    d.reset();
    int began = 0;
    engine::TouchListener l;
    l.onBegan = [&](const engine::Touch&) { return ++began > 0; };
    d.addTouchListener(l, big);
    clip->setClipsTouches(true);
    d.touchDown(1, {160, 110});
    d.touchUp(1, {160, 110});
    EXPECT_EQ(began, 0);
    d.touchDown(1, {120, 120});
    d.touchUp(1, {120, 120});
    EXPECT_EQ(began, 1);
    // The listener refers to the local counter, so it is dropped before that counter goes out of
    // scope.
    d.reset();
}

TEST_F(DrawingNodes, TheClipBelongsToTheNodeAndCutsEveryChildWhateverItsOrder) {
    auto* clip = engine::ClipNode::create({50, 50});
    clip->setPosition({100, 100});
    scene()->addChild(clip);
    // The clip adds no helper child of its own. Removing all children therefore cannot switch the
    // clipping off, and a child with the highest possible order cannot be drawn after it ends.
    EXPECT_TRUE(clip->getChildren().empty());
    clip->addChild(engine::ColorLayer::create(kBlue, 10, 10));
    clip->removeAllChildren();
    auto* front = engine::ColorLayer::create(kRed, 200, 200);
    front->setPosition({-20, -20});
    clip->addChild(front, INT_MAX);
    ASSERT_EQ(clip->getChildren().size(), 1u);
    EXPECT_EQ(pixel(110, 110), kRed);
    EXPECT_EQ(pixel(160, 110), kBlack);
    EXPECT_EQ(pixel(95, 95), kBlack);
}

TEST_F(DrawingNodes, AClipWithoutAFiniteSizeDrawsNothingOutsideItsOrigin) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const engine::Size sizes[] = {{nan, 50}, {50, nan}, {inf, 50}, {-inf, inf}, {1e30f, 1e30f}};
    for (const engine::Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        scene()->removeAllChildren();
        auto* clip = engine::ClipNode::create(size);
        clip->setPosition({100, 100});
        scene()->addChild(clip);
        auto* big = engine::ColorLayer::create(kRed, 200, 200);
        big->setPosition({-20, -20});
        clip->addChild(big);
        rendered = false;
        // The point lies inside the layer, which starts at (80, 80), but below and left of the
        // clip's origin at (100, 100). Not-a-number, infinite and huge sizes must all keep it
        // empty.
        EXPECT_EQ(pixel(95, 95), kBlack);
    }
}

}  // namespace
