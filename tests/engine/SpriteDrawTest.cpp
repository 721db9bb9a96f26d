/*
 * Checks what sprites ask a renderer to draw, without producing pixels. A test builds a sprite,
 * hands it to drawOnly, which puts it in the scene and renders one frame into a recording
 * renderer, then compares the recorded call's kind, rectangles, colour and blend with the expected
 * ones. The last test draws nothing and looks only at how changing the picture changes a sprite's
 * size and name.
 */
#include <gtest/gtest.h>

#include "engine/AssetCatalogue.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace engine;
using Kind = testsupport::DrawCall::Kind;

class SpriteDrawing : public testsupport::EngineTest {
protected:
    // Expects exactly one call from the whole scene, so anything else already added must draw
    // nothing. The reference points into renderer.calls and is good only until that list changes;
    // at(0) throws if nothing was drawn.
    const testsupport::DrawCall& drawOnly(Node* n) {
        scene()->addChild(n);
        Director::instance().render(renderer);
        EXPECT_EQ(renderer.calls.size(), 1u);
        return renderer.calls.at(0);
    }
    testsupport::RecordingRenderer renderer;
};

TEST_F(SpriteDrawing, TextureWithPixelsDrawsAQuadWithItsRectColourAndBlend) {
    Texture* texture = Texture::createWithPixels("pic", 4, 2, std::vector<std::uint8_t>(32, 255));
    Sprite* s = Sprite::createWithTexture(texture);
    s->setBlendFunc(BlendMode::Additive);
    s->setColor({10, 20, 30});
    s->setOpacity(100);
    s->setPosition({100, 100});
    const auto& call = drawOnly(s);
    EXPECT_EQ(call.kind, Kind::Quad);
    EXPECT_EQ(call.source, Rect(0, 0, 4, 2));
    EXPECT_EQ(call.rect, Rect(0, 0, 4, 2));
    EXPECT_EQ(call.blend, BlendMode::Additive);
    EXPECT_EQ(call.color, (Color4{10, 20, 30, 100}));
    // The middle of the 4 x 2 quad lands on the sprite's position, so the sprite is anchored at
    // its centre.
    EXPECT_EQ(call.toWorld({2, 1}), Point(100, 100));
}

TEST_F(SpriteDrawing, TrimmedAtlasFrameSitsAtItsOffsetInsideTheUntrimmedSize) {
    SpriteFrame* frame =
        SpriteFrame::create(Texture::createWithPixels("atlas", 64, 64, std::vector<std::uint8_t>(64 * 64 * 4)),
                            Rect(2, 3, 40, 20), true, Point(1, -1), Size(44, 22));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(44, 22));
    const auto& call = drawOnly(s);
    // The trimmed picture is centred in the untrimmed size and then shifted by the offset: x = (44
    // - 40) / 2 + 1 = 3, y = (22 - 20) / 2 - 1 = 0.
    EXPECT_EQ(call.rect, Rect(3, 0, 40, 20));
    EXPECT_EQ(call.source, Rect(2, 3, 40, 20));
    EXPECT_TRUE(call.rotated);
}

TEST_F(SpriteDrawing, PaddedTextureShowsOnlyItsPictureFraction) {
    Texture* texture = Texture::createWithPixels("padded", 128, 64, std::vector<std::uint8_t>(128 * 64 * 4));
    texture->setContentFraction(100.f / 128.f, 50.f / 64.f);
    Sprite* s = Sprite::createWithTexture(texture);
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
    EXPECT_EQ(drawOnly(s).source, Rect(0, 0, 100, 50));
}

TEST_F(SpriteDrawing, EmptySpriteDrawsNothingAndPlaceholderCarriesItsName) {
    AssetCatalogue::instance().addManifestText("ghost.png 30 40\n");
    ::testing::internal::CaptureStdout();
    scene()->addChild(Sprite::create("absent.png"));
    ::testing::internal::GetCapturedStdout();
    Sprite* ghost = Sprite::createWithSpriteFrameName("ghost.png");
    // The absent sprite is still in the scene, so drawOnly's count of one also proves that it
    // draws nothing.
    const auto& call = drawOnly(ghost);
    EXPECT_EQ(call.kind, Kind::Placeholder);
    EXPECT_EQ(call.name, "ghost.png");
    EXPECT_EQ(call.rect, Rect(0, 0, 30, 40));
}

TEST_F(SpriteDrawing, SetTextureByNameSwapsThePictureAndItsSize) {
    AssetCatalogue::instance().addManifestText("a.png 10 10\nb.png 20 30\n");
    Sprite* s = Sprite::create("a.png");
    s->setTexture(std::string("b.png"));
    EXPECT_EQ(s->getContentSize(), Size(20, 30));
    EXPECT_EQ(s->getPictureName(), "b.png");
    s->setSpriteFrameByName("a.png");
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    // A null frame leaves the current picture in place.
    s->setSpriteFrame(nullptr);
    EXPECT_EQ(s->getPictureName(), "a.png");
}

}  // namespace
