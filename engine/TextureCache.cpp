/*
 * Finds pictures by name and loads them on first request. addImage tries the stored textures, then
 * the names known to be missing, and only then load, which settles the size before a decoder may
 * fill in pixels.
 */
#include "engine/TextureCache.h"

#include <cstdio>

#include "engine/AssetCatalogue.h"
#include "engine/Files.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (Texture* cached = find(name)) return cached;
    if (missing_.count(name)) return nullptr;
    Texture* texture = load(name);
    if (!texture) {
        // The name stays refused until add registers it or removeAll clears the set, even if the
        // file appears meanwhile.
        missing_.insert(name);
        return nullptr;
    }
    textures_[name] = texture;
    return texture;
}

Texture* TextureCache::load(const std::string& name) {
    const std::string path = Files::instance().fullPathForFilename(name);
    // Only a file whose header declares a picture within the limit reaches
    // the decoder, which would otherwise allocate whatever the header claims.
    const auto header = path.empty() ? std::nullopt : AssetCatalogue::readFileHeaderSize(path);
    // The file's own header wins; the manifest serves names without a file or with an unusable
    // header.
    const auto size = header ? header : AssetCatalogue::instance().manifestSize(name);
    if (!size && path.empty()) return nullptr;
    if (!path.empty() && !header) {
        std::printf("picture not decoded: %s (not a PNG or JPEG of at most %d pixels a side)\n", name.c_str(),
                    AssetCatalogue::kMaxImageSide);
        std::fflush(stdout);
    }
    // A file with neither size still yields a texture, 0 by 0. Being non-null it is cached, so the
    // message above is not repeated on each request.
    const Size s = size.value_or(Size());
    Texture* texture = Texture::create(name, static_cast<int>(s.width), static_cast<int>(s.height));
    texture->setPath(path);
    if (header && decoder_) decoder_(path, *texture);
    return texture;
}

Texture* TextureCache::find(const std::string& name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::add(const std::string& name, Texture* texture) {
    if (!texture) return;
    textures_[name] = texture;
    missing_.erase(name);
}

void TextureCache::remove(const std::string& name) {
    // The name is not marked as missing, so the next addImage loads it afresh.
    textures_.erase(name);
}

void TextureCache::removeAll() {
    textures_.clear();
    missing_.clear();
}

}  // namespace engine
