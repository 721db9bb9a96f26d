// The named pictures of the game's atlases. An atlas is an XML property list
// (a "frames" dictionary, formats 0 to 3, and a "metadata" dictionary naming
// the texture) beside its texture. A name that no loaded atlas holds resolves
// through the TextureCache to an image file or a manifest placeholder of the
// right size, so screens lay out the same whether the atlases are present
// or not. Damaged atlases are read as far as they make sense; nothing in
// them can crash the game. Engine thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    // Frames beyond this count in one atlas are ignored.
    static constexpr std::size_t kMaxFramesPerAtlas = 65536;

    static SpriteFrameCache& instance();

    // Loads the atlas file found on the search paths; returns the number of
    // frames it added (0 when the file is missing or not an atlas).
    std::size_t addSpriteFramesWithFile(const std::string& plistName);
    // The same for atlas text already in memory; `textureName` names the
    // texture when the metadata does not.
    std::size_t addSpriteFramesWithText(const std::string& xml, const std::string& textureName);
    bool isAtlasLoaded(const std::string& plistName) const { return loadedAtlases_.count(plistName) != 0; }

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // A loaded frame, else an image file or manifest entry of that name, else null.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();

private:
    SpriteFrameCache() = default;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_set<std::string> loadedAtlases_;
};

}  // namespace engine
