/*
 * Turns text into placed glyphs and lines in two passes over one TextLayout. LineBreaker walks the
 * code points once, giving each glyph a line and a pen position and recording each line's extent
 * and width. Then align, which needs the finished line list, finds the widest line, shifts glyphs
 * sideways and sets their height. Both passes rely on layoutTextInto having emptied the layout
 * first.
 */
#include "engine/TextLayout.h"

#include <algorithm>

namespace engine {

float BitmapFontMetrics::advance(char32_t cp) const {
    // A missing glyph in a font of size 32 advances 16. If size and line height are both 0,
    // FixedFontMetrics falls back to 20, giving 10.
    if (const BitmapGlyph* g = font_.glyph(cp)) return static_cast<float>(g->xAdvance);
    const int size = font_.size() > 0 ? font_.size() : font_.lineHeight();
    return FixedFontMetrics(static_cast<float>(size)).advance(cp);
}

namespace {

bool isBreakSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t';
}

class LineBreaker {
public:
    LineBreaker(std::u32string_view text, const FontMetrics& m, float maxWidth, TextLayout& out)
        : text_(text), metrics_(m), maxWidth_(maxWidth), out_(out) {
        out_.glyphs.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) out_.glyphs[i].codePoint = text[i];
    }

    void run() {
        std::size_t i = 0;
        startLine(0);
        while (i < text_.size()) {
            if (text_[i] == U'\n') {
                hide(i);
                finishLine(i + 1);
                startLine(i + 1);
                ++i;
            } else if (isBreakSpace(text_[i])) {
                i = placeSpaces(i);
            } else {
                i = placeWord(i);
            }
        }
        finishLine(text_.size());
    }

private:
    bool limited() const { return maxWidth_ > 0.f; }

    float kernBefore(std::size_t i) const {
        // The first glyph of a line is not kerned against the character that ended the line
        // before.
        if (i == 0 || i <= lineStart_ || pen_ == 0.f) return 0.f;
        return metrics_.kerning(text_[i - 1], text_[i]);
    }

    void place(std::size_t i) {
        pen_ += kernBefore(i);
        PlacedGlyph& g = out_.glyphs[i];
        g.line = line_;
        g.x = pen_;
        g.advance = metrics_.advance(text_[i]);
        pen_ += g.advance;
        lineWidth_ = pen_;
    }

    void hide(std::size_t i) {
        PlacedGlyph& g = out_.glyphs[i];
        g.line = line_;
        g.x = pen_;
        g.advance = 0.f;
        g.visible = false;
    }

    // Spaces widen the line only once a word follows them on the same line.
    std::size_t placeSpaces(std::size_t i) {
        // Remembered before place() widens the line, so that a wrap right after these spaces can
        // restore the width without them.
        const float widthBefore = lineWidth_;
        while (i < text_.size() && isBreakSpace(text_[i])) place(i++);
        spacesEnd_ = i;
        spacesWidthBefore_ = widthBefore;
        return i;
    }

    float wordWidth(std::size_t from, std::size_t to) const {
        float w = 0.f;
        for (std::size_t k = from; k < to; ++k) {
            if (k > from) w += metrics_.kerning(text_[k - 1], text_[k]);
            w += metrics_.advance(text_[k]);
        }
        return w;
    }

    std::size_t placeWord(std::size_t i) {
        std::size_t end = i;
        while (end < text_.size() && text_[end] != U'\n' && !isBreakSpace(text_[end])) ++end;
        const float width = wordWidth(i, end);
        // lastWordEnd_ is not reset per line; a value at or before lineStart_ means that no word
        // has ended on this line, so leading spaces alone don't cause a wrap.
        const bool lineHasText = pen_ > 0.f && lastWordEnd_ > lineStart_;
        // With advances of 10, no kerning and a limit of 50, "abc def" has the pen at 40 before
        // "def"; 40 + 30 passes 50, so "def" starts a new line and the first keeps width 30.
        if (limited() && lineHasText && pen_ + kernBefore(i) + width > maxWidth_) breakBeforeWord(i);
        for (std::size_t k = i; k < end; ++k) {
            const float next = pen_ + kernBefore(k) + metrics_.advance(text_[k]);
            // A line takes at least one glyph before it may break, so a limit narrower than a
            // letter still moves forward. With advances of 10 and a limit of 25, "abcd" splits
            // into "ab" and "cd".
            if (limited() && next > maxWidth_ && k > lineStart_ && pen_ > 0.f) {
                finishLine(k);
                startLine(k);
            }
            place(k);
        }
        lastWordEnd_ = end;
        return end;
    }

    // The spaces before the word stay at the end of the old line, unseen.
    void breakBeforeWord(std::size_t wordStart) {
        if (spacesEnd_ == wordStart) {
            // Needs the old lineStart_, so it must run before startLine moves it.
            for (std::size_t k = wordStart; k > 0 && isBreakSpace(text_[k - 1]) && k - 1 >= lineStart_; --k)
                out_.glyphs[k - 1].visible = false;
            lineWidth_ = spacesWidthBefore_;
        }
        finishLine(wordStart);
        startLine(wordStart);
    }

    void startLine(std::size_t first) {
        lineStart_ = first;
        pen_ = 0.f;
        lineWidth_ = 0.f;
        spacesEnd_ = static_cast<std::size_t>(-1);
    }

    // Lines follow one another without gaps, and a line break counts in the line it ends: "ab\n"
    // gives a line of 3 glyphs and then an empty one.
    void finishLine(std::size_t end) {
        TextLine line;
        line.first = lineStart_;
        line.count = end > lineStart_ ? end - lineStart_ : 0;
        line.width = lineWidth_;
        out_.lines.push_back(line);
        ++line_;
    }

    std::u32string_view text_;
    const FontMetrics& metrics_;
    float maxWidth_;
    TextLayout& out_;
    int line_ = 0;
    std::size_t lineStart_ = 0;
    std::size_t lastWordEnd_ = 0;
    std::size_t spacesEnd_ = static_cast<std::size_t>(-1);
    float spacesWidthBefore_ = 0.f;
    float pen_ = 0.f;
    float lineWidth_ = 0.f;
};

void align(TextLayout& layout, TextAlign how) {
    // The maximum starts from layout.width, so a width left from an earlier layout would count as
    // a line.
    for (const TextLine& line : layout.lines) layout.width = std::max(layout.width, line.width);
    layout.height = layout.lineHeight * static_cast<float>(layout.lines.size());
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        const TextLine& line = layout.lines[l];
        float shift = 0.f;
        if (how == TextAlign::Center) shift = (layout.width - line.width) / 2.f;
        if (how == TextAlign::Right) shift = layout.width - line.width;
        // Heights count up from the bottom edge: three lines of height 20 get bottoms 40, 20 and
        // 0.
        const float bottom = layout.height - layout.lineHeight * static_cast<float>(l + 1);
        for (std::size_t k = line.first; k < line.first + line.count; ++k) {
            layout.glyphs[k].x += shift;
            layout.glyphs[k].lineBottom = bottom;
        }
    }
}

}  // namespace

TextLayout layoutText(std::u32string_view text, const FontMetrics& metrics, float maxLineWidth, TextAlign how) {
    TextLayout layout;
    layoutTextInto(layout, text, metrics, maxLineWidth, how);
    return layout;
}

void layoutTextInto(TextLayout& layout, std::u32string_view text, const FontMetrics& metrics, float maxLineWidth,
                    TextAlign how) {
    // Clearing also makes the later resize build fresh glyphs, so visible flags turned off by an
    // earlier text don't survive.
    layout.glyphs.clear();
    layout.lines.clear();
    layout.width = 0.f;
    layout.height = 0.f;
    layout.lineHeight = metrics.lineHeight();
    // Empty text has no lines and zero height, but lineHeight is already set.
    if (text.empty()) return;
    LineBreaker(text, metrics, maxLineWidth, layout).run();
    align(layout, how);
}

}  // namespace engine
