/*
 * Reads atlas property lists into named sprite frames and answers lookups by name. The text is
 * turned into key and value maps, the format number picks a frame reader, and an entry that fails
 * its checks is skipped while the others still load. Frames share the atlas texture, or get a
 * texture of their own when the atlas has none. Atlas frames and frames made on demand from image
 * files share one map, so a later registration replaces an earlier one of the same name.
 */
#include "engine/SpriteFrameCache.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

// Numbers in an atlas larger than this are damage, not pictures.
constexpr float kMaxCoordinate = 1 << 16;

// The value elements of a <dict>, by key.
std::map<std::string, const XMLElement*> readDict(const XMLElement* dict) {
    // Keys and values are siblings in a property list, so a value is the element right after its
    // key. A key without text or without a following element is dropped, and of duplicate keys the
    // last wins. A null dict gives an empty map, which lets callers pass a missing section
    // straight in.
    std::map<std::string, const XMLElement*> entries;
    if (!dict) return entries;
    for (const XMLElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const XMLElement* value = key->NextSiblingElement();
        const char* text = key->GetText();
        if (value && text) entries[text] = value;
    }
    return entries;
}

const XMLElement* lookup(const std::map<std::string, const XMLElement*>& dict, const char* key) {
    const auto it = dict.find(key);
    return it == dict.end() ? nullptr : it->second;
}

// The numbers of a "{{x,y},{w,h}}" or "{x,y}" text, exactly `count` of them.
bool parseNumbers(const char* text, float* out, int count) {
    // Braces, commas and other characters are skipped, and whatever starts like a number goes to
    // strtof. "{{2,4},{30,20}}" yields 2, 4, 30, 20 for a count of 4, but fails at the third
    // number for a count of 2. On failure, out may already hold the first numbers.
    if (!text) return false;
    int found = 0;
    const char* p = text;
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // A lone sign or dot converts to nothing; without this exit the loop would stay on the
            // same character for ever.
            if (end == p) return false;
            // The count is tested before the write, so out is never overrun. The size limit also
            // keeps the later casts to int in range.
            if (found == count || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
            out[found++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

bool readNumberText(const std::map<std::string, const XMLElement*>& dict, const char* key, float* out, int count) {
    const XMLElement* value = lookup(dict, key);
    return value && parseNumbers(value->GetText(), out, count);
}

// <integer>, <real> or a numeric <string>.
bool readScalar(const std::map<std::string, const XMLElement*>& dict, const char* key, float& out) {
    return readNumberText(dict, key, &out, 1);
}

bool readBool(const std::map<std::string, const XMLElement*>& dict, const char* key) {
    const XMLElement* value = lookup(dict, key);
    // A property list boolean is the element's name, not its text; an absent key reads as false.
    return value && std::string(value->Name()) == "true";
}

struct FrameData {
    Rect rect;
    bool rotated = false;
    Point offset;
    Size original;
};

bool readFormat0(const std::map<std::string, const XMLElement*>& d, FrameData& f) {
    float x, y, w, h, ox = 0, oy = 0, ow = 0, oh = 0;
    if (!readScalar(d, "x", x) || !readScalar(d, "y", y) || !readScalar(d, "width", w) || !readScalar(d, "height", h))
        return false;
    // Only the rectangle is required. The fields from here on keep their zeros when absent, and
    // readFrame fills in an empty original size.
    readScalar(d, "offsetX", ox);
    readScalar(d, "offsetY", oy);
    readScalar(d, "originalWidth", ow);
    readScalar(d, "originalHeight", oh);
    f.rect = Rect(x, y, w, h);
    f.offset = Point(ox, oy);
    f.original = Size(std::fabs(ow), std::fabs(oh));
    return true;
}

bool readFormat1to3(const std::map<std::string, const XMLElement*>& d, FrameData& f) {
    float r[4];
    // Each field has two accepted key spellings, the second being tried only when the first gives
    // no valid value.
    if (!readNumberText(d, "frame", r, 4) && !readNumberText(d, "textureRect", r, 4)) return false;
    f.rect = Rect(r[0], r[1], r[2], r[3]);
    float o[2] = {0, 0};
    if (!readNumberText(d, "offset", o, 2)) readNumberText(d, "spriteOffset", o, 2);
    f.offset = Point(o[0], o[1]);
    float s[2] = {0, 0};
    if (!readNumberText(d, "sourceSize", s, 2)) readNumberText(d, "spriteSourceSize", s, 2);
    f.original = Size(s[0], s[1]);
    f.rotated = readBool(d, "rotated") || readBool(d, "textureRotated");
    return true;
}

bool readFrame(const std::map<std::string, const XMLElement*>& d, int format, FrameData& f) {
    const bool ok = format == 0 ? readFormat0(d, f) : readFormat1to3(d, f);
    if (!ok || f.rect.size.width < 0 || f.rect.size.height < 0 || f.rect.origin.x < 0 || f.rect.origin.y < 0)
        return false;
    // Without an untrimmed size the picture counts as untrimmed, so sprites take the size of the
    // region.
    if (f.original.empty()) f.original = f.rect.size;
    return true;
}

// A region must lie inside the atlas picture, or a renderer would read
// beyond the pixels.
bool fitsInside(const FrameData& f, const Texture& atlas) {
    // The rectangle keeps the upright size, while a turned picture fills the swapped size in the
    // atlas: 30x20 at (100, 0) takes 20 across and 30 down, so the atlas must be at least 120 wide
    // and 30 high.
    const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.origin.x + w <= static_cast<float>(atlas.pixelsWide()) &&
           f.rect.origin.y + h <= static_cast<float>(atlas.pixelsHigh());
}

// Atlas metadata may only name a file beside the atlas.
bool isSafeRelativeName(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string replaceExtension(const std::string& name, const std::string& extension) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder, so "ui.v2/fish" becomes "ui.v2/fish.png"
    // instead of losing its end.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + extension;
    return name.substr(0, dot) + extension;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

std::size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    const auto text = FileUtils::instance().getContents(plistName);
    if (!text) return 0;
    const std::size_t added = addSpriteFramesWithText(*text, replaceExtension(plistName, ".png"));
    // A file that gave no frames is not recorded, so isAtlasLoaded does not report it.
    if (added > 0) loadedAtlases_.insert(plistName);
    return added;
}

std::size_t SpriteFrameCache::addSpriteFramesWithText(const std::string& xml, const std::string& textureName) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return 0;
    const XMLElement* plist = doc.FirstChildElement("plist");
    const auto root = readDict(plist ? plist->FirstChildElement("dict") : doc.FirstChildElement("dict"));
    const XMLElement* framesDict = lookup(root, "frames");
    if (!framesDict || std::string(framesDict->Name()) != "dict") return 0;

    const auto metadata = readDict(lookup(root, "metadata"));
    float formatNumber = 0;
    // Without a readable format entry the number stays 0 and the frames are read as format 0.
    readScalar(metadata, "format", formatNumber);
    const int format = static_cast<int>(formatNumber);
    if (format < 0 || format > 3) return 0;

    std::string texturePath = textureName;
    // The first key with an acceptable name wins, otherwise the caller's name stands. For
    // "atlas/fish.png", a metadata name of "sea.png" gives "atlas/sea.png".
    for (const char* key : {"realTextureFileName", "textureFileName"}) {
        const XMLElement* value = lookup(metadata, key);
        const char* name = value ? value->GetText() : nullptr;
        if (name && isSafeRelativeName(name)) {
            texturePath = folderOf(textureName) + name;
            break;
        }
    }
    Texture* atlas = TextureCache::instance().addImage(texturePath);

    std::size_t added = 0;
    for (const auto& [name, value] : readDict(framesDict)) {
        // Counts accepted frames only; skipped entries do not use up the limit.
        if (added == kMaxFramesPerAtlas) break;
        FrameData f;
        if (std::string(value->Name()) != "dict" || !readFrame(readDict(value), format, f)) continue;
        if (atlas && !fitsInside(f, *atlas)) continue;
        // Without the atlas picture each frame becomes a placeholder of its own size.
        Texture* texture =
            atlas ? atlas
                  : Texture::create(name, static_cast<int>(f.original.width), static_cast<int>(f.original.height));
        // A placeholder covers the whole untrimmed picture, so the trim offset and the turn are
        // dropped with the atlas region.
        const Rect rect = atlas ? f.rect : Rect(0, 0, f.original.width, f.original.height);
        SpriteFrame* frame =
            SpriteFrame::create(texture, rect, atlas ? f.rotated : false, atlas ? f.offset : Point(), f.original);
        addSpriteFrame(frame, name);
        ++added;
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    frame->setName(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    const auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    // A picture found this way is registered, so the next call returns the same frame until it is
    // replaced or removed. A failure is not remembered and is looked up again each time.
    Texture* texture = TextureCache::instance().addImage(name);
    if (!texture) return nullptr;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    addSpriteFrame(frame, name);
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // Only the cache's own reference goes, and the atlas still counts as loaded.
    frames_.erase(name);
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedAtlases_.clear();
}

}  // namespace engine
