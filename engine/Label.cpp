#include "engine/Label.h"

#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

#include "engine/FileUtils.h"
#include "engine/MediaBackend.h"
#include "engine/TextureCache.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

// Each .fnt file is read once; a missing or broken one is remembered as such.
const BitmapFont* cachedBitmapFont(const std::string& fntFile) {
    static std::map<std::string, std::optional<BitmapFont>> fonts;
    const auto it = fonts.find(fntFile);
    if (it != fonts.end()) return it->second ? &*it->second : nullptr;
    std::optional<BitmapFont> font;
    if (const auto text = FileUtils::instance().getContents(fntFile)) font = BitmapFont::parse(*text);
    if (!font) std::printf("missing font: %s\n", fntFile.c_str());
    auto& slot = fonts[fntFile];
    slot = std::move(font);
    return slot ? &*slot : nullptr;
}

// Glyph pictures of TrueType faces, as textures the letter sprites show.
// Bounded: past the limit the cache starts over (letters keep their own
// references, so nothing on screen disappears).
Texture* glyphTexture(TrueTypeFace& face, const std::string& fontKey, char32_t cp) {
    constexpr std::size_t kMaxGlyphTextures = 4096;
    static std::map<std::pair<std::string, char32_t>, RefPtr<Texture>> textures;
    const auto key = std::make_pair(fontKey, cp);
    const auto it = textures.find(key);
    if (it != textures.end()) return it->second.get();
    const Image* picture = face.glyph(cp);
    if (!picture || picture->empty()) return nullptr;
    if (textures.size() >= kMaxGlyphTextures) textures.clear();
    Texture* texture = Texture::createWithPixels("glyph", picture->width, picture->height, picture->pixels);
    textures[key] = texture;
    return texture;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Label* Label::createWithBitmapFont(const std::string& fntFile, const std::string& text, TextAlign align,
                                   float maxLineWidth) {
    auto* label = new Label();
    label->initWithBitmapFont(fntFile, text, align, maxLineWidth);
    label->autorelease();
    return label;
}

Label* Label::createWithTrueType(const std::string& text, const std::string& fontFile, float fontSize, TextAlign align,
                                 float maxLineWidth) {
    auto* label = new Label();
    label->initWithTrueType(text, fontFile, fontSize, align, maxLineWidth);
    label->autorelease();
    return label;
}

bool Label::initWithBitmapFont(const std::string& fntFile, const std::string& text, TextAlign align,
                               float maxLineWidth) {
    kind_ = Kind::Bitmap;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    align_ = align;
    maxLineWidth_ = maxLineWidth;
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

void Label::openBitmapFont(const std::string& fntFile) {
    fontFile_ = fntFile;
    bitmapFont_ = cachedBitmapFont(fntFile);
    pages_.clear();
    if (!bitmapFont_) {
        fontSize_ = FixedFontMetrics::kBitmapFallbackSize;
        metrics_ = std::make_unique<FixedFontMetrics>(fontSize_);
        usesFixedMetric_ = true;
        return;
    }
    fontSize_ = static_cast<float>(bitmapFont_->size() > 0 ? bitmapFont_->size() : bitmapFont_->lineHeight());
    metrics_ = std::make_unique<BitmapFontMetrics>(*bitmapFont_);
    usesFixedMetric_ = false;
    const std::string folder = folderOf(fntFile);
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
    const std::string path = FileUtils::instance().fullPathForFilename(fontFile);
    TrueTypeFace* face = media && !path.empty() ? media->face(path, fontSize_) : nullptr;
    if (face) {
        metrics_ = std::make_unique<FaceMetrics>(*face);
        usesFixedMetric_ = false;
        return;
    }
    metrics_ = std::make_unique<FixedFontMetrics>(fontSize_);
    usesFixedMetric_ = true;
}

void Label::setString(const std::string& text) {
    if (text == text_ && !letters_.empty()) return;
    text_ = text;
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

Sprite* Label::getLetter(std::size_t index) const {
    return index < letters_.size() ? letters_[index].get() : nullptr;
}

void Label::relayout() {
    const std::u32string codePoints = utf8::decode(text_);
    layout_ = layoutText(codePoints, *metrics_, maxLineWidth_, align_);
    setContentSize({layout_.width, layout_.height});
    // Letter sprites are reused where the count allows: score labels change
    // text often, and their letters keep the colours given to them.
    while (letters_.size() > codePoints.size()) {
        letters_.back()->removeFromParent();
        letters_.pop_back();
    }
    while (letters_.size() < codePoints.size()) {
        Sprite* letter = Sprite::create();
        letter->setAnchorPoint({0.f, 0.f});
        addChild(letter);
        letters_.emplace_back(letter);
    }
    for (std::size_t i = 0; i < codePoints.size(); ++i) placeLetter(*letters_[i], layout_.glyphs[i]);
}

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
    if (!g) g = bitmapFont_->glyph(U'?');
    if (!g) {
        letter.setTexture(static_cast<Texture*>(nullptr));
        letter.setContentSize({glyph.advance, layout_.lineHeight});
        letter.setPosition({glyph.x, glyph.lineBottom});
        return;
    }
    const std::size_t pageIndex = static_cast<std::size_t>(g->page);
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
    letter.setPosition({glyph.x + static_cast<float>(g->xOffset), top - static_cast<float>(g->yOffset + g->height)});
}

void Label::placeFaceLetter(Sprite& letter, const PlacedGlyph& glyph) {
    letter.setPosition({glyph.x, glyph.lineBottom});
    MediaBackend* media = mediaBackend();
    TrueTypeFace* face = nullptr;
    std::string key;
    if (media && !usesFixedMetric_) {
        const std::string path = FileUtils::instance().fullPathForFilename(fontFile_);
        face = media->face(path, fontSize_);
        key = path + "@" + std::to_string(static_cast<int>(fontSize_));
    } else if (media) {
        face = media->fallbackFace(fontSize_);
        key = "fallback@" + std::to_string(static_cast<int>(fontSize_));
    }
    Texture* texture = face && glyph.visible ? glyphTexture(*face, key, glyph.codePoint) : nullptr;
    if (!texture) {
        letter.setTexture(static_cast<Texture*>(nullptr));
        letter.setContentSize({glyph.advance, layout_.lineHeight});
        return;
    }
    letter.setTexture(texture);
    if (usesFixedMetric_) {
        // Drawn with the fallback face, kept inside the fixed metric's cell.
        letter.setScaleX(glyph.advance / static_cast<float>(texture->pixelsWide()));
        letter.setScaleY(layout_.lineHeight / static_cast<float>(texture->pixelsHigh()));
    }
}

}  // namespace engine
