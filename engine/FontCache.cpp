/*
 * Fills two maps on demand: one from .fnt path to parsed font, the other from face key and code
 * point to glyph texture. Both lookups return a stored entry first and do the costly work only on
 * a miss. A font that fails to load is stored as null, while a glyph without a picture is not
 * stored.
 */
#include "engine/FontCache.h"

#include <cstdio>

#include "engine/Files.h"
#include "engine/MediaBackend.h"

namespace engine {

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

std::shared_ptr<const BitmapFont> FontCache::bitmapFont(const std::string& fntFile) {
    const auto it = bitmapFonts_.find(fntFile);
    if (it != bitmapFonts_.end()) return it->second;
    std::shared_ptr<const BitmapFont> font;
    if (const auto text = Files::instance().getContents(fntFile)) {
        if (auto parsed = BitmapFont::parse(*text)) font = std::make_shared<const BitmapFont>(std::move(*parsed));
    }
    if (!font) std::printf("missing font: %s\n", fntFile.c_str());
    // Null is stored as well, so the early return above answers for a failed file and the message
    // is printed once until the cache is cleared.
    bitmapFonts_[fntFile] = font;
    return font;
}

Texture* FontCache::glyphTexture(TrueTypeFace& face, const std::string& faceKey, char32_t cp) {
    // Bounded: past the limit the cache starts over (letters keep their own
    // references, so nothing on screen disappears).
    constexpr std::size_t kMaxGlyphTextures = 4096;
    const auto key = std::make_pair(faceKey, cp);
    const auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second.get();
    const Image* picture = face.glyph(cp);
    if (!picture || picture->empty()) return nullptr;
    // Clearing comes before the new texture is stored, so the one returned here is held by the
    // map.
    if (glyphs_.size() >= kMaxGlyphTextures) glyphs_.clear();
    Texture* texture = Texture::createWithPixels("glyph", picture->width, picture->height, picture->pixels);
    glyphs_[key] = texture;
    return texture;
}

void FontCache::removeAll() {
    bitmapFonts_.clear();
    glyphs_.clear();
}

}  // namespace engine
