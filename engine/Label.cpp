/*
 * Turns a text into one sprite per code point, placed by a layout that the current font metric
 * measures. Opening a font chooses the metric, the page pictures and the key for cached glyphs,
 * but places nothing; relayout() then decodes the text, lays it out, sizes the label and fits the
 * letter sprites to it. Each letter is shown from a bitmap page, the TrueType face or the
 * backend's fallback face. A font must be opened before the first relayout(), which uses metrics_
 * without a null check.
 */
#include "engine/Label.h"

#include "engine/Files.h"
#include "engine/FontCache.h"
#include "engine/MediaBackend.h"
#include "engine/TextureCache.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

// Keeps the trailing slash, so that a page name can be appended directly: "fonts/score.fnt" gives
// "fonts/", and a bare "score.fnt" gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Label* Label::createWithBitmapFont(const std::string& fntFile, const std::string& text, TextAlign align,
                                   float maxLineWidth) {
    return createNodeWith(new Label(), &Label::initWithBitmapFont, fntFile, text, align, maxLineWidth);
}

Label* Label::createWithTrueType(const std::string& text, const std::string& fontFile, float fontSize, TextAlign align,
                                 float maxLineWidth) {
    return createNodeWith(new Label(), &Label::initWithTrueType, text, fontFile, fontSize, align, maxLineWidth);
}

bool Label::initWithBitmapFont(const std::string& fntFile, const std::string& text, TextAlign align,
                               float maxLineWidth) {
    kind_ = Kind::Bitmap;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    align_ = align;
    maxLineWidth_ = maxLineWidth;
    // The font comes before the text, because setString() lays out at once and needs metrics_. A
    // missing font still leaves a usable metric, so the init succeeds either way.
    openBitmapFont(fntFile);
    setString(text);
    return true;
}

bool Label::initWithTrueType(const std::string& text, const std::string& fontFile, float fontSize, TextAlign align,
                             float maxLineWidth) {
    kind_ = Kind::TrueType;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    align_ = align;
    maxLineWidth_ = maxLineWidth;
    openTrueType(fontFile, fontSize);
    setString(text);
    return true;
}

// Replaces the font state only; the caller must lay out again afterwards, or the letters would
// still show the old font.
void Label::openBitmapFont(const std::string& fntFile) {
    fontFile_ = fntFile;
    bitmapFont_ = FontCache::instance().bitmapFont(fntFile);
    // Cleared before the early return too, so a label whose new font is missing does not hold on
    // to the old font's pictures.
    pages_.clear();
    if (!bitmapFont_) {
        fontSize_ = FixedFontMetrics::kBitmapFallbackSize;
        metrics_ = std::make_unique<FixedFontMetrics>(fontSize_);
        usesFixedMetric_ = true;
        return;
    }
    // A font that states no positive size is taken to be as large as its line height.
    fontSize_ = static_cast<float>(bitmapFont_->size() > 0 ? bitmapFont_->size() : bitmapFont_->lineHeight());
    // Letters the font lacks are drawn with the fallback face at its size.
    faceKey_ = "fallback@" + std::to_string(static_cast<int>(fontSize_));
    metrics_ = std::make_unique<BitmapFontMetrics>(*bitmapFont_);
    usesFixedMetric_ = false;
    const std::string folder = folderOf(fntFile);
    // An empty page name still takes a slot: glyphs pick their picture by index, so skipping one
    // would shift every later page.
    for (const std::string& page : bitmapFont_->pages())
        pages_.emplace_back(page.empty() ? nullptr : TextureCache::instance().addImage(folder + page));
}

namespace {
// Faces measure through the backend; the label keeps this thin view so its
// metrics outlive nothing they borrow (the backend keeps the face).
class FaceMetrics final : public FontMetrics {
public:
    explicit FaceMetrics(TrueTypeFace& face) : face_(face) {}
    float lineHeight() const override { return face_.lineHeight(); }
    float advance(char32_t cp) const override { return face_.advance(cp); }
    float kerning(char32_t a, char32_t b) const override { return face_.kerning(a, b); }

private:
    TrueTypeFace& face_;
};
}  // namespace

void Label::openTrueType(const std::string& fontFile, float size) {
    fontFile_ = fontFile;
    fontSize_ = size > 0.f ? size : FixedFontMetrics::kBitmapFallbackSize;
    MediaBackend* media = mediaBackend();
    // Resolved once: every setString places each letter again, and a search
    // through the folders costs a stat() per folder and letter.
    fontPath_ = Files::instance().fullPathForFilename(fontFile);
    // Stays null without a backend, when the file was not found, or when the backend cannot read
    // it; all three end in the fixed metric below.
    TrueTypeFace* face = media && !fontPath_.empty() ? media->face(fontPath_, fontSize_) : nullptr;
    const std::string points = std::to_string(static_cast<int>(fontSize_));
    // A face found at "fonts/a.ttf" in size 24 gives "fonts/a.ttf@24", a missing one
    // "fallback@24". Bitmap labels use the same fallback form, so both kinds share those cached
    // glyphs.
    faceKey_ = face ? fontPath_ + "@" + points : "fallback@" + points;
    if (face) {
        metrics_ = std::make_unique<FaceMetrics>(*face);
        usesFixedMetric_ = false;
        return;
    }
    metrics_ = std::make_unique<FixedFontMetrics>(fontSize_);
    usesFixedMetric_ = true;
}

void Label::setString(const std::string& text) {
    // An empty text is laid out even when it equals text_: a new label already holds "", and its
    // first setString("") must still set the layout and content size.
    if (text == text_ && !letters_.empty()) return;
    text_ = text;
    relayout();
}

void Label::setBitmapFont(const std::string& fntFile) {
    // The kind is compared as well, so a TrueType label changes over even if the file name is the
    // same.
    if (kind_ == Kind::Bitmap && fntFile == fontFile_) return;
    kind_ = Kind::Bitmap;
    openBitmapFont(fntFile);
    relayout();
}

void Label::setMaxLineWidth(float width) {
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    relayout();
}

void Label::setAlignment(TextAlign align) {
    if (align == align_) return;
    align_ = align;
    relayout();
}

// The pointer is borrowed from letters_; a later, shorter text can drop the sprite.
Sprite* Label::getLetter(std::size_t index) const {
    return index < letters_.size() ? letters_[index].get() : nullptr;
}

// Works from text_, metrics_, the wrap width and the alignment, so a change to one of them must be
// followed by this call. Afterwards letters_, codePoints_ and layout_.glyphs correspond index by
// index.
void Label::relayout() {
    utf8::decodeInto(codePoints_, text_);
    const std::u32string& codePoints = codePoints_;
    layoutTextInto(layout_, codePoints, *metrics_, maxLineWidth_, align_);
    setContentSize({layout_.width, layout_.height});
    // Letter sprites are reused where the count allows: score labels change
    // text often, and their letters keep the colours given to them.
    while (letters_.size() > codePoints.size()) {
        // Detached while letters_ still holds its reference, then released. Going from "100" to
        // "99" drops the third sprite and keeps the first two with their colours.
        letters_.back()->removeFromParent();
        letters_.pop_back();
    }
    while (letters_.size() < codePoints.size()) {
        Sprite* letter = Sprite::create();
        // The placing methods compute bottom-left corners, so the letter is anchored there.
        letter->setAnchorPoint({0.f, 0.f});
        addChild(letter);
        letters_.emplace_back(letter);
    }
    for (std::size_t i = 0; i < codePoints.size(); ++i) placeLetter(*letters_[i], layout_.glyphs[i]);
}

// A reused sprite may still carry the stretch and visibility of its former glyph, so these are
// reset before the new picture is chosen. A bitmap label without its font goes the face way, like
// a TrueType one.
void Label::placeLetter(Sprite& letter, const PlacedGlyph& glyph) {
    letter.setScaleX(1.f);
    letter.setScaleY(1.f);
    letter.setVisible(glyph.visible);
    if (kind_ == Kind::Bitmap && bitmapFont_) {
        placeBitmapLetter(letter, glyph);
        return;
    }
    placeFaceLetter(letter, glyph);
}

void Label::placeBitmapLetter(Sprite& letter, const PlacedGlyph& glyph) {
    const BitmapGlyph* g = bitmapFont_->glyph(glyph.codePoint);
    if (!g) {
        MediaBackend* media = mediaBackend();
        // The glyph is stretched because its cell was measured by the bitmap font's metrics, not
        // by the fallback face.
        showFaceGlyph(letter, glyph, media ? media->fallbackFace(fontSize_) : nullptr, true);
        return;
    }
    const std::size_t pageIndex = static_cast<std::size_t>(g->page);
    // A page index outside the loaded pages gives no picture instead of a bad read; a negative one
    // becomes huge in the cast and fails the same test.
    Texture* page = pageIndex < pages_.size() ? pages_[pageIndex].get() : nullptr;
    const Rect region(static_cast<float>(g->x), static_cast<float>(g->y), static_cast<float>(g->width),
                      static_cast<float>(g->height));
    if (page && g->width > 0 && g->height > 0) {
        letter.setTexture(page);
        letter.setTextureRect(region);
    } else {
        // Without its page picture the letter keeps its place and size, unseen.
        letter.setTexture(static_cast<Texture*>(nullptr));
        letter.setContentSize(region.size);
    }
    // The .fnt measures yoffset down from the top of the line.
    const float top = glyph.lineBottom + layout_.lineHeight;
    // The sprite wants its bottom edge, measured upwards. With lineBottom 0, line height 40,
    // yOffset 5 and height 20, y is 40 - 25 = 15, and the letter spans 15 to 35, five below the
    // top of the line.
    letter.setPosition({glyph.x + static_cast<float>(g->xOffset), top - static_cast<float>(g->yOffset + g->height)});
}

void Label::placeFaceLetter(Sprite& letter, const PlacedGlyph& glyph) {
    MediaBackend* media = mediaBackend();
    TrueTypeFace* face = nullptr;
    // The face must match the metric that measured the text: the fallback goes with the fixed
    // metric and is stretched, the label's own face is drawn at its natural size.
    if (media) face = usesFixedMetric_ ? media->fallbackFace(fontSize_) : media->face(fontPath_, fontSize_);
    showFaceGlyph(letter, glyph, face, usesFixedMetric_);
}

// Hidden glyphs such as spaces ask for no texture. Without one the sprite still gets the size of
// its cell, so its bounds agree with the layout.
void Label::showFaceGlyph(Sprite& letter, const PlacedGlyph& glyph, TrueTypeFace* face, bool stretchToCell) {
    letter.setPosition({glyph.x, glyph.lineBottom});
    Texture* texture =
        face && glyph.visible ? FontCache::instance().glyphTexture(*face, faceKey_, glyph.codePoint) : nullptr;
    if (!texture) {
        letter.setTexture(static_cast<Texture*>(nullptr));
        letter.setContentSize({glyph.advance, layout_.lineHeight});
        return;
    }
    letter.setTexture(texture);
    // A cell 12 wide and 30 high with a texture of 16 by 40 pixels gives a scale of 0.75 on both
    // axes; the two are computed apart, so proportions may change.
    if (stretchToCell) {
        // Drawn with the fallback face, kept inside the fixed metric's cell.
        letter.setScaleX(glyph.advance / static_cast<float>(texture->pixelsWide()));
        letter.setScaleY(layout_.lineHeight / static_cast<float>(texture->pixelsHigh()));
    }
}

}  // namespace engine
