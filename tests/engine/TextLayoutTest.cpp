/*
 * Checks the layout step that turns code points and font metrics into lines and glyph positions,
 * without any node or texture. Most cases use a fixed metric, where every width is ten times a
 * letter count; the last one parses a small bitmap font to bring in advances and kerning. Glyphs
 * correspond one to one with the code points of the text, so an index into one serves for the
 * other.
 */
#include "engine/TextLayout.h"

#include <gtest/gtest.h>

#include "engine/Utf8.h"

using engine::FixedFontMetrics;
using engine::layoutText;
using engine::TextAlign;

namespace {
// With size 20 every letter is 10 wide and a line 20 high.
const FixedFontMetrics kMetric(20.f);

// Rebuilds the visible text of one line from its range of glyphs. Invisible glyphs are skipped, so
// a space swallowed by a line break does not show up in the result.
std::string lineText(const engine::TextLayout& layout, std::size_t line, const std::u32string& text) {
    std::string out;
    const auto& l = layout.lines.at(line);
    for (std::size_t k = l.first; k < l.first + l.count; ++k)
        if (layout.glyphs[k].visible) engine::utf8::append(out, text[k]);
    return out;
}
}  // namespace

TEST(TextLayout, FixedMetricMeasuresCodePointsNotBytes) {
    const auto text = engine::utf8::decode("\xC3\xA9t\xC3\xA9");
    const auto layout = layoutText(text, kMetric, 0.f, TextAlign::Left);
    EXPECT_FLOAT_EQ(layout.width, 30.f);
    EXPECT_FLOAT_EQ(layout.height, 20.f);
    EXPECT_EQ(layout.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(layout.glyphs[2].x, 20.f);
    // A size of zero is replaced by the fallback size, which keeps text from collapsing to
    // nothing.
    EXPECT_FLOAT_EQ(FixedFontMetrics(0.f).fontSize(), FixedFontMetrics::kBitmapFallbackSize);
}

TEST(TextLayout, WrapsAtSpacesAndBreaksOverlongWords) {
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
        float width;
    } cases[] = {
        {"aaa bbb ccc", 0.f, {"aaa bbb ccc"}, 110.f},
        {"aaa bbb ccc", 70.f, {"aaa bbb", "ccc"}, 70.f},
        {"aaa bbb ccc", 69.f, {"aaa", "bbb", "ccc"}, 30.f},
        {"abcdefgh", 30.f, {"abc", "def", "gh"}, 30.f},
        {"ab\ncd ef", 0.f, {"ab", "cd ef"}, 50.f},
        {"ab\n\ncd", 0.f, {"ab", "", "cd"}, 20.f},
        {"aa    bb", 30.f, {"aa", "bb"}, 20.f},
    };
    // The limit is inclusive: "aaa bbb" is exactly 70 wide and stays whole at 70, but splits at
    // 69. Spaces at a break add no width, so "aa    bb" measures 20.
    for (const auto& c : cases) {
        const auto text = engine::utf8::decode(c.text);
        const auto layout = layoutText(text, kMetric, c.maxWidth, TextAlign::Left);
        ASSERT_EQ(layout.lines.size(), c.lines.size()) << c.text << " @" << c.maxWidth;
        for (std::size_t l = 0; l < c.lines.size(); ++l) EXPECT_EQ(lineText(layout, l, text), c.lines[l]) << c.text;
        EXPECT_FLOAT_EQ(layout.width, c.width) << c.text;
        EXPECT_FLOAT_EQ(layout.height, 20.f * static_cast<float>(c.lines.size())) << c.text;
        // Breaks drop no glyphs: swallowed spaces and newlines keep their entries.
        EXPECT_EQ(layout.glyphs.size(), text.size());
    }
}

TEST(TextLayout, AlignmentShiftsShorterLinesInsideTheWidest) {
    const auto text = engine::utf8::decode("abcd\nab");
    const float expected[] = {0.f, 10.f, 20.f};
    const TextAlign aligns[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    for (int i = 0; i < 3; ++i) {
        const auto layout = layoutText(text, kMetric, 0.f, aligns[i]);
        EXPECT_FLOAT_EQ(layout.glyphs[0].x, 0.f);
        // Glyph 5 is the first letter after the newline at index 4. Its line is 20 wide inside 40,
        // so the slack of 20 goes nowhere, half to the left, or all to the left.
        EXPECT_FLOAT_EQ(layout.glyphs[5].x, expected[i]);
        // The first line sits on top: y grows upwards.
        EXPECT_FLOAT_EQ(layout.glyphs[0].lineBottom, 20.f);
        EXPECT_FLOAT_EQ(layout.glyphs[5].lineBottom, 0.f);
    }
}

TEST(TextLayout, BitmapMetricsApplyAdvancesAndKerning) {
    const auto font = engine::BitmapFont::parse(
        "common lineHeight=30\n"
        "char id=65 xadvance=19\nchar id=86 xadvance=17\nchar id=63 xadvance=8\n"
        "kerning first=65 second=86 amount=-3\n");
    // Parsing can fail, and the result is dereferenced on the next line.
    ASSERT_TRUE(font);
    const engine::BitmapFontMetrics metrics(*font);
    const auto layout = layoutText(U"AVAx", metrics, 0.f, TextAlign::Left);
    EXPECT_FLOAT_EQ(layout.glyphs[1].x, 16.f);
    // 16 + 17 = 33: the kerning pair is ordered, so V followed by A gets no correction.
    EXPECT_FLOAT_EQ(layout.glyphs[2].x, 33.f);
    // A missing letter takes the fallback cell: half the line height of a font naming no size.
    EXPECT_FLOAT_EQ(layout.width, 19.f + 17.f - 3.f + 19.f + 15.f);
    EXPECT_FLOAT_EQ(layout.height, 30.f);
}
