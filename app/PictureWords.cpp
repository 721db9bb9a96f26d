#include "app/PictureWords.h"

#include <algorithm>
#include <set>

#include "app/Script.h"
#include "engine/AssetCatalogue.h"

#ifdef FISHTABLE_HAVE_ART_RECIPES
#include "app/artgen/Painters.h"
#include "app/artgen/Raster.h"
#include "app/artgen/Recipes.h"
#endif

namespace app {
namespace {

constexpr std::size_t kMaxTableBytes = 1 << 20;

std::string baseName(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

#ifdef FISHTABLE_HAVE_ART_RECIPES
// Where the art tool's painters write a word: its centre and the box it is
// fitted into, or a fixed scale, in picture pixels with y down. This
// mirrors app/artgen/Painters.cpp; a kind not listed fills the picture.
struct WordPlace {
    float cx = 0.f, cy = 0.f, maxW = 0.f, maxH = 0.f;
    int fixedScale = 0;  // 0: the largest that fits maxW x maxH
    bool known = false;
};

WordPlace placeOf(const std::string& kind, const std::string& word, float w, float h) {
    const float m = std::min(w, h);
    if (kind == "panel" && h > 120) return {w / 2, std::min(30.f, h * 0.12f) + 8, w * 0.8f, 28, 0, true};
    if (kind == "panel") return {w / 2, h / 2, w * 0.85f, h * 0.6f, 0, true};
    if (kind == "button") return {w / 2, h / 2 - 1, w * 0.82f, h * 0.55f, 0, true};
    if (kind == "tab") return {w / 2, h / 2, w * 0.8f, h * 0.55f, 0, true};
    if (kind == "logo") return {w / 2, h * 0.42f, w * 0.85f, h * 0.35f, 0, true};
    if (kind == "cannon") return {w / 2, h * 0.5f, w * 0.9f, h * 0.3f, 0, true};
    if (kind == "badge") return {w / 2, h / 2, m * 0.48f * 1.3f, m * 0.48f * 1.2f, 0, true};
    if (kind == "icon") return {w / 2, h / 2, w * 0.6f, h * 0.5f, 0, true};
    if (kind == "water") return {w - artgen::Raster::textWidth(word, 2) / 2 - 12, h - 14, 0, 0, 2, true};
    if (kind == "item") return {w - artgen::Raster::textWidth(word, 1) / 2 - 6, h - 8, 0, 0, 1, true};
    if (kind == "avatar") return {w - artgen::Raster::textWidth(word, 1) / 2 - 4, h - 6, 0, 0, 1, true};
    return {};
}

engine::Rect wordBoxOf(const artgen::Entry& entry, const engine::Size& size) {
    const float w = size.width;
    const float h = size.height;
    const WordPlace place = placeOf(entry.kind, entry.label, w, h);
    if (!place.known || w <= 0.f || h <= 0.f) return {0.f, 0.f, 1.f, 1.f};
    const int scale =
        place.fixedScale > 0 ? place.fixedScale : artgen::Raster::fitScale(entry.label, place.maxW, place.maxH);
    const float tw = artgen::Raster::textWidth(entry.label, scale);
    const float th = artgen::Raster::textHeight(scale);
    const float x0 = std::clamp(place.cx - tw / 2, 0.f, w);
    const float x1 = std::clamp(place.cx + tw / 2, 0.f, w);
    const float top = std::clamp(place.cy - th / 2, 0.f, h);
    const float bottom = std::clamp(place.cy + th / 2, 0.f, h);
    return {x0 / w, (h - bottom) / h, (x1 - x0) / w, (bottom - top) / h};
}
#endif

}  // namespace

PictureWords PictureWords::fromAssets(const std::string& assetsFolder) {
    std::string recipes;
    std::string fish;
    if (!readFileUpTo(assetsFolder + "/art/recipes.txt", kMaxTableBytes, recipes) ||
        !readFileUpTo(assetsFolder + "/data/fish-types.txt", kMaxTableBytes, fish))
        return {};
    // The pictures are drawn at the placeholder manifest's sizes, which the
    // engine has read already.
    return fromTables(recipes, fish, [](const std::string& name) {
        return engine::AssetCatalogue::instance().manifestSize(name);
    });
}

PictureWords PictureWords::fromTables(const std::string& recipes, const std::string& fishTypes, const SizeOf& sizeOf) {
    PictureWords words;
#ifdef FISHTABLE_HAVE_ART_RECIPES
    // These painters use the label column for something other than a word:
    // a fish's or a face's number picks its pattern, an arrow's character its
    // direction, a ribbon's number its place. Nothing readable is drawn.
    static const std::set<std::string> kNoWordDrawn = {"fish", "fishicon", "emotion", "arrow", "ribbon"};
    const artgen::Table table = artgen::parseRecipes(recipes, artgen::parseFishTypes(fishTypes));
    for (const artgen::Entry& entry : table.entries) {
        if (entry.sound) continue;
        PictureArt art;
        art.kind = artgen::layoutKind(entry);
        const std::string word = artgen::drawnWord(entry);
        if (!blank(word) && kNoWordDrawn.count(entry.kind) == 0) {
            art.word = word;
            const std::optional<engine::Size> drawn = sizeOf ? sizeOf(entry.name) : std::nullopt;
            art.wordBox = wordBoxOf(entry, drawn ? *drawn : engine::Size(static_cast<float>(entry.width),
                                                                        static_cast<float>(entry.height)));
        }
        words.art_[baseName(entry.name)] = art;
    }
#else
    (void)recipes;
    (void)fishTypes;
    (void)sizeOf;
#endif
    return words;
}

const PictureArt& PictureWords::artOf(const std::string& name) const {
    static const PictureArt kUnknown;
    const auto found = art_.find(baseName(name));
    return found == art_.end() ? kUnknown : found->second;
}

}  // namespace app
