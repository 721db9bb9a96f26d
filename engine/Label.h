// Text on screen, in a bitmap font (.fnt text format with its page
// pictures) or a TrueType font drawn by the platform backend. The label
// measures itself (content size = the laid-out text), wraps at a maximum
// line width, aligns its lines left, centred or right, and keeps every
// letter as its own sprite child, so that a range of letters can take
// another colour (the label's colour and opacity cascade onto them).
//
// A missing font file never fails: the label measures with the fixed
// metric (see FixedFontMetrics), headless and in the window alike, and the
// window draws such text with its fallback face stretched to that metric.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TextLayout.h"

namespace engine {

class TrueTypeFace;

class Label : public Node {
public:
    static Label* createWithBitmapFont(const std::string& fntFile, const std::string& text,
                                       TextAlign align = TextAlign::Left, float maxLineWidth = 0.f);
    static Label* createWithTrueType(const std::string& text, const std::string& fontFile, float fontSize,
                                     TextAlign align = TextAlign::Left, float maxLineWidth = 0.f);

    [[nodiscard]] bool initWithBitmapFont(const std::string& fntFile, const std::string& text, TextAlign align,
                                          float maxLineWidth);
    [[nodiscard]] bool initWithTrueType(const std::string& text, const std::string& fontFile, float fontSize,
                                        TextAlign align, float maxLineWidth);

    void setString(const std::string& text);
    // Another bitmap font for the same label: its letters are laid out again.
    void setBitmapFont(const std::string& fntFile);
    const std::string& getString() const { return text_; }
    // 0 or less: no limit.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setAlignment(TextAlign align);
    TextAlign getAlignment() const { return align_; }

    // False when the font file could not be read and the fixed metric measures.
    bool hasFont() const { return metrics_ != nullptr && !usesFixedMetric_; }
    float getFontSize() const { return fontSize_; }
    const std::string& getFontFile() const { return fontFile_; }
    std::size_t getLineCount() const { return layout_.lines.size(); }
    const TextLayout& getLayout() const { return layout_; }

    // One sprite per code point of the text, line breaks and spaces included
    // (those show nothing). Null past the end.
    std::size_t getLetterCount() const { return letters_.size(); }
    Sprite* getLetter(std::size_t index) const;

private:
    void openBitmapFont(const std::string& fntFile);
    void openTrueType(const std::string& fontFile, float size);
    void relayout();
    void placeLetter(Sprite& letter, const PlacedGlyph& glyph);
    void placeBitmapLetter(Sprite& letter, const PlacedGlyph& glyph);
    void placeFaceLetter(Sprite& letter, const PlacedGlyph& glyph);
    void showFaceGlyph(Sprite& letter, const PlacedGlyph& glyph, TrueTypeFace* face, bool stretchToCell);

    enum class Kind { Bitmap, TrueType };
    Kind kind_ = Kind::Bitmap;
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0.f;
    float maxLineWidth_ = 0.f;
    TextAlign align_ = TextAlign::Left;

    std::shared_ptr<const BitmapFont> bitmapFont_;
    std::string fontPath_;  // the TrueType file as found when the label opened it
    std::string faceKey_;   // names the face and size among cached glyph pictures
    std::vector<RefPtr<Texture>> pages_;
    std::unique_ptr<FontMetrics> metrics_;
    bool usesFixedMetric_ = true;
    std::u32string codePoints_;  // kept with the layout so that a new text reuses their room
    TextLayout layout_;
    std::vector<RefPtr<Sprite>> letters_;
};

}  // namespace engine
