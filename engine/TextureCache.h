// Loads each picture once and keeps it for the life of the game (or until
// cleared). A picture's size comes from the AssetCatalogue; its pixels come
// from the decoder that a drawing backend installs, so the headless core
// never decodes images. Engine thread only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class TextureCache {
public:
    // Fills the pixels of a texture read from `fullPath`; returns false when
    // the file cannot be decoded (the texture then keeps its size only).
    using Decoder = std::function<bool(const std::string& fullPath, Texture& texture)>;

    static TextureCache& instance();

    // The texture of an image file or manifest name; null when neither a file
    // nor a manifest entry exists.
    Texture* addImage(const std::string& name);
    Texture* find(const std::string& name) const;
    // Registers a texture made elsewhere under a name.
    void add(const std::string& name, Texture* texture);
    void remove(const std::string& name);
    void removeAll();

    void setDecoder(Decoder decoder) { decoder_ = std::move(decoder); }

private:
    TextureCache() = default;
    Texture* load(const std::string& name);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> missing_;  // so a missing file is looked for once
    Decoder decoder_;
};

}  // namespace engine
