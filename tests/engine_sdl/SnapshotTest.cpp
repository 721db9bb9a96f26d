/*
 * Renders small scenes through the SDL backends, saves them as a PNG and checks single pixels of
 * the decoded picture. The fixture installs the backends, makes its temp directory a search path
 * and offers helpers to write input pictures and take a snapshot. Tests add nodes to scene() first
 * and call snapshot() afterwards, then look pixels up in design coordinates. The label tests also
 * compare measured sizes with and without a real font.
 */
#include "engine/sdl/SdlHost.h"
#include "engine/sdl/SdlMedia.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MediaBackend.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Color4;

class Snapshot : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The backends have to be in place before a test calls writePicture() or snapshot(), since
        // both go through mediaBackend().
        engine::sdl::installBackends(false);
        engine::FileUtils::instance().addSearchPath(dir.path(), true);
    }
    // A PNG of one colour, written through the backend so the sprite loads it from disk.
    void writePicture(const std::string& name, Color4 c, int w, int h) {
        engine::Image image(w, h);
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = c.r;
            image.pixels[i + 1] = c.g;
            image.pixels[i + 2] = c.b;
            image.pixels[i + 3] = c.a;
        }
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(engine::mediaBackend()->writePng(image, dir.file(name)));
    }
    engine::Image snapshot() {
        const std::string path = dir.file("snapshot.png");
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed decode yields an empty image, so callers should check the size before
        // reading pixels.
        EXPECT_TRUE(engine::sdl::saveSnapshot(path));
        auto image = engine::mediaBackend()->decodeImage(path);
        EXPECT_TRUE(image);
        return image ? *image : engine::Image();
    }
    // Design point (x, y) in the 800 x 480 picture, whose rows run downwards.
    static Color4 at(const engine::Image& image, int x, int y) { return image.at(x, 479 - y); }
    testsupport::TempDir dir;
};

TEST_F(Snapshot, ColourLayerAndSpriteFromAPngShowAtTheirPlaces) {
    writePicture("red-box.png", {255, 0, 0, 255}, 64, 32);
    auto* layer = engine::ColorLayer::create({0, 128, 255, 255}, 300, 200);
    layer->setPosition({20, 20});
    scene()->addChild(layer);
    auto* sprite = engine::Sprite::create("red-box.png");
    // Stops here if the file was not loaded, as the colour checks below would then say nothing
    // about the PNG.
    ASSERT_TRUE(sprite->getTexture() && sprite->getTexture()->hasPixels());
    sprite->setPosition({600, 300});
    scene()->addChild(sprite);
    const engine::Image image = snapshot();
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(at(image, 100, 100), (Color4{0, 128, 255, 255}));
    EXPECT_EQ(at(image, 600, 300), (Color4{255, 0, 0, 255}));
    // The 64 x 32 sprite is centred on (600, 300) and covers x 568 to 632 and y 284 to 316. This
    // point is just inside its lower left corner, while x = 640 below is 8 units past its right
    // edge.
    EXPECT_EQ(at(image, 570, 286), (Color4{255, 0, 0, 255}));
    EXPECT_EQ(at(image, 640, 300), (Color4{0, 0, 0, 255}));
    EXPECT_EQ(at(image, 400, 400), (Color4{0, 0, 0, 255}));
}

TEST_F(Snapshot, LabelWithAMissingFontIsDrawnInsideItsFixedMetricBox) {
    auto* back = engine::ColorLayer::create({0, 0, 0, 255});
    scene()->addChild(back);
    auto* label = engine::Label::createWithTrueType("WWWW", "fonts/missing.ttf", 40);
    label->setAnchorPoint({0, 0});
    label->setPosition({100, 100});
    label->setColor({255, 255, 0});
    scene()->addChild(label);
    // Without its font a label counts half the font size per character: 4 * 40 / 2 = 80 wide and
    // 40 high.
    ASSERT_EQ(label->getContentSize(), engine::Size(80, 40));
    const engine::Image image = snapshot();
    int inked = 0, outside = 0;
    // Scans 20 units beyond the 80 x 40 box on each side, so glyphs spilling over the edge are
    // counted as outside.
    for (int y = 80; y < 160; ++y)
        for (int x = 80; x < 200; ++x) {
            const Color4 c = at(image, x, y);
            const bool ink = c.r > 100 && c.g > 100 && c.b < 50;
            const bool inBox = x >= 100 && x < 180 && y >= 100 && y < 140;
            (inBox ? inked : outside) += ink ? 1 : 0;
        }
    // Skips only after the size check and the snapshot, so those run even on machines without a
    // fallback font.
    if (!engine::mediaBackend()->fallbackFace(40)) GTEST_SKIP() << "no fallback font installed";
    EXPECT_GT(inked, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(Snapshot, TrueTypeLabelMeasuresWithTheRealFaceWhenTheFileExists) {
    const std::string font = engine::sdl::kFallbackFontPath;
    if (!engine::mediaBackend()->face(font, 20)) GTEST_SKIP() << "no TrueType font installed";
    auto* wide = engine::Label::createWithTrueType("WWW", font, 20);
    auto* narrow = engine::Label::createWithTrueType("iii", font, 20);
    EXPECT_TRUE(wide->hasFont());
    EXPECT_GT(wide->getContentSize().width, narrow->getContentSize().width);
    // Three characters at size 20 would give 3 * 10 = 30 by the fixed metric.
    EXPECT_NE(wide->getContentSize().width, 30.f);  // not the fixed metric
    auto* wrapped = engine::Label::createWithTrueType("one two three four", font, 20, engine::TextAlign::Left, 60.f);
    EXPECT_GT(wrapped->getLineCount(), 1u);
    EXPECT_LE(wrapped->getContentSize().width, 60.f);
}

}  // namespace
