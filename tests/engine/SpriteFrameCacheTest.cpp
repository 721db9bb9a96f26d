/*
 * Feeds atlas descriptions to the sprite frame cache as property-list text and checks the frames
 * that come out. The atlas helper wraps frame entries in a complete document,
 * addSpriteFramesWithText returns how many frames it accepted, and getSpriteFrameByName hands them
 * back. The fixture lists atlas.png in the asset catalogue beforehand, since a frame's texture and
 * its bounds depend on what the catalogue knows.
 */
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/AssetCatalogue.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "tests/support/FrameDriver.h"

namespace {

using namespace engine;

// The default texture name matches the picture that SetUp lists; a test passes another name to see
// what happens when the metadata points elsewhere.
std::string atlas(const std::string& frames, int format, const std::string& texture = "atlas.png") {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>";
}

class FrameCache : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Gives the atlas a known size of 256 x 256, against which frame rectangles can be found
        // to stick out.
        AssetCatalogue::instance().addManifestText("atlas.png 256 256\n");
    }
    SpriteFrameCache& cache = SpriteFrameCache::instance();
};

TEST_F(FrameCache, ReadsFramesOfEveryFormat) {
    // Each body describes the same frame in its format's own keys: separate numbers in 0, brace
    // strings in 1 and 2, renamed keys in 3. One set of expectations therefore serves all four.
    struct Case {
        int format;
        std::string body;
    } cases[] = {
        {0,
         "<key>f0.png</key><dict><key>x</key><integer>2</integer><key>y</key><integer>3</integer>"
         "<key>width</key><integer>40</integer><key>height</key><integer>20</integer>"
         "<key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
         "<key>originalWidth</key><integer>44</integer><key>originalHeight</key><integer>22</integer></dict>"},
        {1,
         "<key>f1.png</key><dict><key>frame</key><string>{{2,3},{40,20}}</string>"
         "<key>offset</key><string>{1,-1}</string><key>sourceSize</key><string>{44,22}</string></dict>"},
        {2,
         "<key>f2.png</key><dict><key>frame</key><string>{{2,3},{40,20}}</string>"
         "<key>offset</key><string>{1,-1}</string><key>rotated</key><true/>"
         "<key>sourceColorRect</key><string>{{1,1},{40,20}}</string>"
         "<key>sourceSize</key><string>{44,22}</string></dict>"},
        {3,
         "<key>f3.png</key><dict><key>textureRect</key><string>{{2,3},{40,20}}</string>"
         "<key>spriteOffset</key><string>{1,-1}</string><key>textureRotated</key><false/>"
         "<key>spriteSourceSize</key><string>{44,22}</string><key>spriteSize</key><string>{40,20}</string></dict>"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(cache.addSpriteFramesWithText(atlas(c.body, c.format), "x.png"), 1u) << c.format;
        // The format number is part of the frame's key, so every case looks up its own frame and
        // not one left by an earlier case.
        SpriteFrame* f = cache.getSpriteFrameByName("f" + std::to_string(c.format) + ".png");
        ASSERT_NE(f, nullptr) << c.format;
        EXPECT_EQ(f->getRect(), Rect(2, 3, 40, 20)) << c.format;
        EXPECT_EQ(f->getOffset(), Point(1, -1)) << c.format;
        EXPECT_EQ(f->getOriginalSize(), Size(44, 22)) << c.format;
        // Only the format 2 body turns rotation on; format 3 says false and the other two leave
        // the key out, which counts as not rotated.
        EXPECT_EQ(f->isRotated(), c.format == 2) << c.format;
        // The name in the metadata wins over the "x.png" passed as the second argument.
        EXPECT_EQ(f->getTexture()->name(), "atlas.png") << c.format;
    }
}

TEST_F(FrameCache, SpriteFromAnAtlasFrameHasTheUntrimmedSize) {
    cache.addSpriteFramesWithText(atlas("<key>gun.png</key><dict><key>frame</key><string>{{0,0},{30,60}}</string>"
                                        "<key>offset</key><string>{0,0}</string><key>sourceSize</key>"
                                        "<string>{32,64}</string></dict>",
                                        2),
                                  "x.png");
    Sprite* s = Sprite::createWithSpriteFrameName("gun.png");
    // The sprite takes the untrimmed 32 x 64, not the 30 x 60 that the frame occupies in the
    // atlas.
    EXPECT_EQ(s->getContentSize(), Size(32, 64));
    EXPECT_TRUE(s->isFrameDisplayed(cache.getSpriteFrameByName("gun.png")));
}

TEST_F(FrameCache, WithoutItsAtlasPictureEachFrameIsAPlaceholderOfItsOwnSize) {
    cache.addSpriteFramesWithText(atlas("<key>a.png</key><dict><key>frame</key><string>{{0,0},{30,60}}</string>"
                                        "<key>sourceSize</key><string>{32,64}</string></dict>",
                                        2, "missing.png"),
                                  "x.png");
    SpriteFrame* f = cache.getSpriteFrameByName("a.png");
    ASSERT_NE(f, nullptr);
    // With missing.png not in the catalogue, the frame gets a texture under its own name in place
    // of the atlas, and keeps its untrimmed size.
    EXPECT_EQ(f->getTexture()->name(), "a.png");
    EXPECT_EQ(f->getOriginalSize(), Size(32, 64));
}

TEST_F(FrameCache, DamagedAtlasesAddOnlyTheFramesThatMakeSense) {
    // Offset and source size are left out here, and the frame is still accepted below, so both are
    // optional in format 2.
    const std::string good = "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>";
    // In order: no text, a document cut short, frames that are no dictionary, an unknown format
    // around a good frame, a rectangle lacking a number, a negative width, a huge width, a
    // rectangle past the edge (250 + 8 = 258, beyond 256), an entry that is no dictionary, and a
    // number that does not parse.
    const std::string damaged[] = {
        "",
        "<plist><dict><key>frames</key>",
        "<plist><dict><key>frames</key><string>x</string></dict></plist>",
        atlas(good, 7),
        atlas("<key>a.png</key><dict><key>frame</key><string>{{0,0},{8}}</string></dict>", 2),
        atlas("<key>b.png</key><dict><key>frame</key><string>{{0,0},{-8,8}}</string></dict>", 2),
        atlas("<key>c.png</key><dict><key>frame</key><string>{{0,0},{1e30,8}}</string></dict>", 2),
        atlas("<key>d.png</key><dict><key>frame</key><string>{{250,250},{8,8}}</string></dict>", 2),
        atlas("<key>e.png</key><string>not a dict</string>", 2),
        atlas("<key>f.png</key><dict><key>x</key><string>nan</string></dict>", 0),
    };
    for (const auto& text : damaged) EXPECT_EQ(cache.addSpriteFramesWithText(text, "x.png"), 0u) << text;
    // Damage is judged frame by frame: the empty g.png is dropped while ok.png beside it is kept,
    // hence a count of 1.
    EXPECT_EQ(cache.addSpriteFramesWithText(atlas(good + "<key>g.png</key><dict/>", 2), "x.png"), 1u);
    EXPECT_NE(cache.getSpriteFrameByName("ok.png"), nullptr);
}

TEST_F(FrameCache, AtlasMetadataCannotNameATextureOutsideItsFolder) {
    cache.addSpriteFramesWithText(
        atlas("<key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>", 2, "../../etc/x.png"),
        "atlas.png");
    SpriteFrame* f = cache.getSpriteFrameByName("a.png");
    ASSERT_NE(f, nullptr);
    // The path in the metadata is passed over and the second argument names the texture. Cutting
    // the path down to x.png would not give this result, because that picture is not in the
    // catalogue.
    EXPECT_EQ(f->getTexture()->name(), "atlas.png");
}

TEST_F(FrameCache, UnknownNameResolvesThroughTheManifestAndMissingOneIsNull) {
    AssetCatalogue::instance().addManifestText("probe (1).png 90 45\n");
    // No atlas defines this frame; it is made from the manifest line. The name itself contains a
    // space, so the line cannot simply be split at its first one.
    SpriteFrame* f = cache.getSpriteFrameByName("probe (1).png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getOriginalSize(), Size(90, 45));
    // A name found in neither place gives null and no placeholder, so callers have to check the
    // result.
    EXPECT_EQ(cache.getSpriteFrameByName("probe99 (1).png"), nullptr);
    EXPECT_EQ(cache.addSpriteFramesWithFile("nowhere.plist"), 0u);
}

}  // namespace
