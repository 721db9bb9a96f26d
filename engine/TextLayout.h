// Line breaking, alignment and measurement of label text. Labels of both
// kinds and the edit box use it, with the metrics of a bitmap font, of a
// TrueType font opened by the window backend, or the fixed metric.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/BitmapFont.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float lineHeight() const = 0;
    virtual float advance(char32_t cp) const = 0;
    virtual float kerning(char32_t first, char32_t second) const { return 0.f; }
};

// The metric used wherever no font file could be read, headless and in the
// window alike, so that layouts agree: every code point (space included) is
// half the font size wide and a line is the font size high.
class FixedFontMetrics final : public FontMetrics {
public:
    // The size a bitmap-font label falls back to when its .fnt is missing.
    static constexpr float kBitmapFallbackSize = 20.f;

    explicit FixedFontMetrics(float fontSize) : size_(fontSize > 0.f ? fontSize : kBitmapFallbackSize) {}
    float lineHeight() const override { return size_; }
    float advance(char32_t) const override { return size_ * 0.5f; }
    float fontSize() const { return size_; }

private:
    float size_;
};

// Code points the font lacks take the fixed metric's cell at the font's size
// (its line height when it names none): the label draws them with the
// fallback face inside that cell.
class BitmapFontMetrics final : public FontMetrics {
public:
    explicit BitmapFontMetrics(const BitmapFont& font) : font_(font) {}
    BitmapFontMetrics(const BitmapFont&&) = delete;
    float lineHeight() const override { return static_cast<float>(font_.lineHeight()); }
    float advance(char32_t cp) const override;
    float kerning(char32_t first, char32_t second) const override {
        return static_cast<float>(font_.kerning(first, second));
    }

private:
    const BitmapFont& font_;
};

// One code point of the text, in label space: x is the pen position from the
// label's left edge, lineBottom the bottom of its line from the label's
// bottom edge. Every code point of the input has one entry, in order, so
// that entry i is letter i of the text (line breaks and spaces included).
struct PlacedGlyph {
    char32_t codePoint = 0;
    int line = 0;
    float x = 0.f;
    float lineBottom = 0.f;
    float advance = 0.f;
    bool visible = true;  // false for line breaks and for spaces eaten by a wrap
};

struct TextLine {
    std::size_t first = 0;
    std::size_t count = 0;
    float width = 0.f;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0.f;   // the widest line
    float height = 0.f;  // lines times line height
    float lineHeight = 0.f;
};

// maxLineWidth <= 0 means no limit. Lines break at '\n', and at spaces when
// a word would pass the limit; a word longer than the limit breaks between
// letters. Lines are aligned inside the widest line.
TextLayout layoutText(std::u32string_view text, const FontMetrics& metrics, float maxLineWidth, TextAlign align);
// The same into a layout that is kept: its lists keep their room, so text
// that changes every frame (a score) lays out without the heap.
void layoutTextInto(TextLayout& layout, std::u32string_view text, const FontMetrics& metrics, float maxLineWidth,
                    TextAlign align);

}  // namespace engine
