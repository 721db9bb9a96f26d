// The fonts that labels share: each .fnt file parsed once, and the glyph
// pictures of TrueType faces as the textures letter sprites show. A missing
// font is remembered as missing until the cache is cleared, so that labels
// do not look for it on every update; clearing (engine reset) makes the
// next label look again. Engine thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/BitmapFont.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class TrueTypeFace;

class FontCache {
public:
    static FontCache& instance();

    // Null when the file is missing or does not parse. Labels keep the font
    // they were given, so clearing the cache never pulls it from under them.
    std::shared_ptr<const BitmapFont> bitmapFont(const std::string& fntFile);
    // The texture of one glyph of a face; `faceKey` names the face and size.
    // Null when the face has no picture for it.
    Texture* glyphTexture(TrueTypeFace& face, const std::string& faceKey, char32_t cp);

    void removeAll();

private:
    FontCache() = default;

    std::map<std::string, std::shared_ptr<const BitmapFont>> bitmapFonts_;
    std::map<std::pair<std::string, char32_t>, RefPtr<Texture>> glyphs_;
};

}  // namespace engine
