/*
 * Builds labels and reads back their size, line breaks, letter positions, colours and font state.
 * The fixture writes a small bitmap font into a temporary folder and adds that folder to the
 * engine's search path, so a test gets real glyph metrics by naming digits.fnt and the fixed
 * fallback metric by naming a file that does not exist. Letter indices count code points, with
 * spaces and newlines included. Tests that need a glyph source install a stub backend for their
 * own duration.
 */
#include "engine/Label.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/Files.h"
#include "engine/MediaBackend.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Label;
using engine::Size;
using engine::TextAlign;

class Labels : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Each advance differs from its glyph's width (10 against 8, 14 against 12, 6 against 0),
        // so a layout that summed widths instead of advances would give other totals.
        dir.write("digits.fnt",
                  "info face=\"Digits\" size=24\n"
                  "common lineHeight=30 base=24 scaleW=64 scaleH=64 pages=1\n"
                  "page id=0 file=\"digits.png\"\n"
                  "char id=49 x=0 y=0 width=8 height=20 xoffset=1 yoffset=4 xadvance=10 page=0\n"
                  "char id=50 x=10 y=0 width=12 height=20 xoffset=0 yoffset=4 xadvance=14 page=0\n"
                  "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n"
                  "kerning first=49 second=50 amount=-2\n");
        engine::Files::instance().addSearchPath(dir.path(), true);
    }
    testsupport::TempDir dir;
};

TEST_F(Labels, MissingFontsMeasureWithTheFixedMetric) {
    // Bitmap fallback: size 20, so 10 units a letter and 20 a line.
    Label* bitmap = Label::createWithBitmapFont("no-such-font.fnt", "Score 12");
    EXPECT_FALSE(bitmap->hasFont());
    EXPECT_EQ(bitmap->getContentSize(), Size(80, 20));
    // TrueType: half the point size per code point, the point size per line.
    Label* ttf = Label::createWithTrueType("\xC3\xA9t\xC3\xA9", "fonts/missing.ttf", 30);
    EXPECT_FALSE(ttf->hasFont());
    // The string is five bytes but three code points, so the width is 3 * 15 = 45; counting bytes
    // would give 75.
    EXPECT_EQ(ttf->getContentSize(), Size(45, 30));
    EXPECT_EQ(ttf->getAnchorPoint(), engine::Point(0.5f, 0.5f));
}

TEST_F(Labels, MaximumLineWidthWrapsWordsAndGrowsTheHeight) {
    // The whole text needs 13 * 10 = 130 units and "one two" needs 70, so a limit of 80 breaks at
    // the second space.
    Label* label = Label::createWithBitmapFont("no-such-font.fnt", "one two three", TextAlign::Center, 80.f);
    EXPECT_EQ(label->getLineCount(), 2u);
    EXPECT_EQ(label->getContentSize(), Size(70, 40));  // "one two" and "three"
    // "three" is centred under "one two": (70 - 50) / 2 from the left.
    EXPECT_FLOAT_EQ(label->getLetter(8)->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(label->getLetter(8)->getPositionY(), 0.f);
    EXPECT_FLOAT_EQ(label->getLetter(0)->getPositionY(), 20.f);
    // A new alignment moves the existing letters without a new string: the shorter line now starts
    // at 70 - 50 = 20.
    label->setAlignment(TextAlign::Right);
    EXPECT_FLOAT_EQ(label->getLetter(8)->getPositionX(), 20.f);
    // Zero means no limit, so the text returns to one line of 13 letters.
    label->setMaxLineWidth(0.f);
    EXPECT_EQ(label->getContentSize(), Size(130, 20));
    label->setString("a\nbc");
    EXPECT_EQ(label->getContentSize(), Size(20, 40));
    // The newline keeps a letter slot of its own, so indices into the string and into the letters
    // agree; index 4 is one past the end and gives null.
    EXPECT_EQ(label->getLetterCount(), 4u);
    EXPECT_EQ(label->getLetter(4), nullptr);
}

TEST_F(Labels, BitmapFontAdvancesKerningAndGlyphPlacementShapeTheText) {
    Label* label = Label::createWithBitmapFont("digits.fnt", "12 1", TextAlign::Left);
    ASSERT_TRUE(label->hasFont());
    // 10 + (14 - 2) + 6 + 10.
    EXPECT_EQ(label->getContentSize(), Size(38, 30));
    engine::Sprite* two = label->getLetter(1);
    // Pen 10, kerning -2, xoffset 0; top of the line 30, yoffset 4, height 20.
    EXPECT_FLOAT_EQ(two->getPositionX(), 8.f);
    EXPECT_FLOAT_EQ(two->getPositionY(), 6.f);
    // The first letter starts at pen 0 and is moved only by its xoffset of 1.
    EXPECT_FLOAT_EQ(label->getLetter(0)->getPositionX(), 1.f);
}

TEST_F(Labels, AnotherBitmapFontLaysTheSameTextOutAgainInPlace) {
    Label* label = Label::createWithBitmapFont("no-such-font.fnt", "12 1", TextAlign::Left);
    ASSERT_FALSE(label->hasFont());
    label->setBitmapFont("digits.fnt");
    ASSERT_TRUE(label->hasFont());
    EXPECT_EQ(label->getFontFile(), "digits.fnt");
    EXPECT_EQ(label->getContentSize(), Size(38, 30));
    // 10 - 2 = 8 again: the kerning of the new font applies, where the fixed metric would have put
    // this letter at 10.
    EXPECT_FLOAT_EQ(label->getLetter(1)->getPositionX(), 8.f);
    label->setString("1");
    EXPECT_EQ(label->getLetterCount(), 1u);
    // Letters left over from the longer string must also leave the tree, or they would go on being
    // drawn.
    EXPECT_EQ(label->getChildrenCount(), 1u);
}

TEST_F(Labels, LettersAreSpritesThatTakeTheirOwnColourUnderTheLabels) {
    Label* label = Label::createWithBitmapFont("no-such-font.fnt", "gold: 500");
    scene()->addChild(label);
    label->setColor({255, 255, 0});
    // Index 6 is the first digit, after "gold:" and the space.
    for (std::size_t i = 6; i < label->getLetterCount(); ++i) label->getLetter(i)->setColor({255, 0, 0});
    EXPECT_EQ(label->getLetter(0)->getDisplayedColor(), (engine::Color3{255, 255, 0}));
    // The displayed colour is the letter's own multiplied by the label's: red under yellow stays
    // red, as the label's green has nothing to act on.
    EXPECT_EQ(label->getLetter(7)->getDisplayedColor(), (engine::Color3{255, 0, 0}));
    label->setOpacity(100);
    EXPECT_EQ(label->getLetter(7)->getDisplayedOpacity(), 100);
    // Same length: the letters, and the colours given to them, stay.
    label->setString("gold: 900");
    EXPECT_EQ(label->getLetter(7)->getDisplayedColor(), (engine::Color3{255, 0, 0}));
    EXPECT_EQ(label->getChildrenCount(), 9u);
    // A shorter string drops the surplus sprites, from nine children to two.
    label->setString("ok");
    EXPECT_EQ(label->getChildrenCount(), 2u);
}

TEST_F(Labels, AFontMissingBeforeAnEngineResetIsLookedForAgainAfterIt) {
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Label::createWithBitmapFont("late.fnt", "1")->hasFont());
    ::testing::internal::GetCapturedStdout();
    // The file appears only after the first lookup has failed, so a miss remembered across the
    // reset would make the last expectation fail.
    dir.write("late.fnt", dir.read("digits.fnt"));
    testsupport::resetEngine();
    // The folder is registered again so that the second lookup has it, whatever the reset dropped.
    engine::Files::instance().addSearchPath(dir.path(), true);
    EXPECT_TRUE(Label::createWithBitmapFont("late.fnt", "1")->hasFont());
}

// Faces that draw every letter as a 2 x 2 square, opened from any path
// that is not empty: the backend keeps them, as the real one does.
class SquareFace final : public engine::TrueTypeFace {
public:
    float lineHeight() const override { return 10.f; }
    float advance(char32_t) const override { return 5.f; }
    float kerning(char32_t, char32_t) const override { return 0.f; }
    // Returns a pointer into the face itself, valid only as long as the backend that holds the
    // face.
    const engine::Image* glyph(char32_t) override { return &square_; }

private:
    engine::Image square_{engine::Image(2, 2)};
};

// A backend that decodes no image files and serves one shared face, whatever size is asked for. An
// empty path, the sign of a file that was not found, gives null.
class SquareMedia final : public engine::MediaBackend {
public:
    std::optional<engine::Image> decodeImage(const std::string&) override { return std::nullopt; }
    bool writePng(const engine::Image&, const std::string&) override { return false; }
    engine::TrueTypeFace* face(const std::string& path, float) override { return path.empty() ? nullptr : &face_; }
    engine::TrueTypeFace* fallbackFace(float size) override {
        // Recorded before the switch is looked at, so a refused request leaves its size here too.
        fallbackSize = size;
        return withFallback ? &face_ : nullptr;
    }

    bool withFallback = false;
    float fallbackSize = 0.f;

private:
    SquareFace face_;
};

// Installs the stub for the length of a scope and uninstalls it on the way out, so that later
// tests do not inherit it.
struct InstalledMedia {
    InstalledMedia() {
        auto media = std::make_unique<SquareMedia>();
        // Taken before the move, which hands ownership to the engine and leaves the unique_ptr
        // empty. The raw pointer must not be used once another backend is installed.
        backend = media.get();
        engine::installMediaBackend(std::move(media));
    }
    ~InstalledMedia() { engine::installMediaBackend(nullptr); }
    SquareMedia* backend;
};

TEST_F(Labels, ALetterTheBitmapFontLacksIsDrawnWithTheFallbackFaceInItsCell) {
    InstalledMedia media;
    media.backend->withFallback = true;
    dir.write("digits.png", "");
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the 2
    // would become part of \xad.
    Label* label = Label::createWithBitmapFont("digits.fnt", "1\xe4\xb8\xad" "2", TextAlign::Left);
    ASSERT_TRUE(label->hasFont());
    // The missing letter takes half the font's size (24), and the fallback face at that size draws it.
    EXPECT_EQ(label->getContentSize(), Size(10 + 12 + 14, 30));
    EXPECT_FLOAT_EQ(media.backend->fallbackSize, 24.f);
    engine::Sprite* missing = label->getLetter(1);
    ASSERT_NE(missing->getTexture(), nullptr);
    // The cell starts where the pen stands after "1", at its advance of 10.
    EXPECT_FLOAT_EQ(missing->getPositionX(), 10.f);
    // The glyph image is 2 x 2, so scale times 2 is the drawn size: 6 across and 15 up fill the 12
    // x 30 cell.
    EXPECT_FLOAT_EQ(missing->getScaleX() * 2.f, 12.f);
    EXPECT_FLOAT_EQ(missing->getScaleY() * 2.f, 30.f);
    // The letters the font has keep its own glyphs.
    EXPECT_NE(label->getLetter(0)->getTexture(), missing->getTexture());
}

TEST_F(Labels, SetStringPlacesLettersWithTheFontFoundWhenTheLabelOpened) {
    InstalledMedia media;
    dir.write("face.ttf", "any bytes: the backend opens it");
    Label* label = Label::createWithTrueType("ab", "face.ttf", 20);
    ASSERT_TRUE(label->hasFont());
    // Gone from disk: a label that searched the folders again on every
    // update would find nothing and draw empty letters.
    std::remove(dir.file("face.ttf").c_str());
    // The string grows by one, so the old letters and a newly made one all have to get their
    // glyphs from the face already open.
    label->setString("abc");
    for (std::size_t i = 0; i < label->getLetterCount(); ++i)
        EXPECT_NE(label->getLetter(i)->getTexture(), nullptr) << i;
}

}  // namespace
