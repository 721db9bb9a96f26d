/*
 * Feeds text font descriptions to the parser and checks what it keeps. A well-formed sample covers
 * the fields, pages, glyphs and kerning; the other inputs carry bad numbers, lack a line height or
 * hold too many glyphs. The parser clamps or skips single bad values, but without a usable line
 * height it gives no font at all.
 */
#include "engine/BitmapFont.h"

#include <gtest/gtest.h>

#include <string>

using engine::BitmapFont;

namespace {
// Mixes line endings, repeated spaces, and quoted names containing a space, which must not split
// the value.
const char* kFont =
    "info face=\"Test Face\" size=32 bold=0\n"
    "common lineHeight=36 base=28 scaleW=256 scaleH=128 pages=1 packed=0\r\n"
    "page id=0 file=\"test font.png\"\n"
    "chars count=3\n"
    "char id=65   x=1 y=2 width=20 height=24 xoffset=-1 yoffset=4 xadvance=19 page=0 chnl=15\n"
    "char id=86 x=30 y=2 width=18 height=24 xoffset=0 yoffset=4 xadvance=17 page=0\n"
    "char id=233 x=60 y=0 width=10 height=30 xoffset=1 yoffset=0 xadvance=12 page=0\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-3\n";
}

TEST(BitmapFont, ReadsMetricsGlyphsPagesAndKerning) {
    const auto font = BitmapFont::parse(kFont);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->size(), 32);
    EXPECT_EQ(font->lineHeight(), 36);
    EXPECT_EQ(font->base(), 28);
    EXPECT_EQ(font->pageSize(), engine::Size(256, 128));
    ASSERT_EQ(font->pages().size(), 1u);
    EXPECT_EQ(font->pages()[0], "test font.png");
    const auto* a = font->glyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->width, 20);
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->xAdvance, 19);
    ASSERT_NE(font->glyph(0xE9), nullptr);
    EXPECT_EQ(font->glyph(U'Z'), nullptr);
    EXPECT_EQ(font->kerning(U'A', U'V'), -3);
    // Kerning belongs to an ordered pair: 65 then 86 is A before V, and the reverse order has
    // none.
    EXPECT_EQ(font->kerning(U'V', U'A'), 0);
}

// Glyph 66 is the one that survives. Id 4294967296 is 2 to the 32nd and would wrap to 0 in 32
// bits. A negative x becomes 0, but an advance may be negative and is clamped at the limit below
// zero.
TEST(BitmapFont, HostileNumbersAreClampedOrSkipped) {
    const std::string text =
        "common lineHeight=99999999999999 base=-5 scaleW=abc\n"
        "page id=100000 file=\"far.png\"\n"
        "page id=-1 file=\"neg.png\"\n"
        "char id=-4 x=1 xadvance=3\n"
        "char id=4294967296 xadvance=3\n"
        "char id=66 x=-7 width=999999 xadvance=-99999999\n"
        "kerning first=65 amount=5\n"
        "char";
    const auto font = BitmapFont::parse(text);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lineHeight(), BitmapFont::kMaxCoordinate);
    EXPECT_EQ(font->base(), 0);
    EXPECT_LE(font->pages().size(), BitmapFont::kMaxPages);
    EXPECT_EQ(font->glyphCount(), 1u);
    const auto* b = font->glyph(U'B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 0);
    EXPECT_EQ(b->width, BitmapFont::kMaxCoordinate);
    EXPECT_EQ(b->xAdvance, -BitmapFont::kMaxCoordinate);
}

TEST(BitmapFont, TextWithoutLineHeightIsNoFont) {
    EXPECT_FALSE(BitmapFont::parse(""));
    EXPECT_FALSE(BitmapFont::parse("\x89PNG\r\n\x1a\n garbage"));
    EXPECT_FALSE(BitmapFont::parse("common lineHeight=0\n"));
}

TEST(BitmapFont, GlyphCountIsBounded) {
    std::string text = "common lineHeight=10\n";
    // The ids all differ, so the count is held down by the limit and not by repeated glyphs.
    for (std::size_t i = 0; i < BitmapFont::kMaxGlyphs + 10; ++i)
        text += "char id=" + std::to_string(i) + " xadvance=1\n";
    const auto font = BitmapFont::parse(text);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyphCount(), BitmapFont::kMaxGlyphs);
}
