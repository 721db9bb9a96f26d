/*
 * Decodes pictures into tightly packed RGBA images, writes such images as PNG, and keeps a cache
 * of opened fonts with their glyph pictures. Loaded files and rendered glyphs pass through the
 * same conversion, which enforces the size limit. Fonts are cached by path and whole point size,
 * and each one caches its own glyphs. Failed lookups are cached as well as successful ones. The
 * backend owns the faces it returns, so callers must not use them after it is destroyed.
 */
#include "engine/sdl/SdlMedia.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/AssetCatalogue.h"

namespace engine::sdl {
namespace {

constexpr int kMaxImageSide = AssetCatalogue::kMaxImageSide;
// A face forgets its glyph pictures past this many, so that text with many
// distinct letters cannot grow memory without bound.
constexpr std::size_t kMaxCachedGlyphs = 2048;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// Borrows the surface and copies its pixels out. Callers pass the pointer of a temporary
// SurfacePtr, which lives until the call has finished and then frees the surface. Null gives no
// image, so a failed load or render needs no check of its own.
std::optional<Image> toImage(SDL_Surface* raw) {
    if (!raw) return std::nullopt;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || rgba->w <= 0 || rgba->h <= 0 || rgba->w > kMaxImageSide || rgba->h > kMaxImageSide)
        return std::nullopt;
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    // Copied row by row because a surface's pitch may include padding: a picture 3 pixels wide has
    // 12 bytes per row, but its rows may start 16 bytes apart.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.pixels[std::size_t(y) * rgba->w * 4], src + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba.get());
    return image;
}

class SdlFace final : public TrueTypeFace {
public:
    explicit SdlFace(FontPtr font) : font_(std::move(font)) {}

    float lineHeight() const override { return static_cast<float>(TTF_FontHeight(font_.get())); }

    float advance(char32_t cp) const override {
        int advance = 0;
        // A failed metrics query counts as zero width, so the pen does not move for that
        // character.
        if (TTF_GlyphMetrics32(font_.get(), static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &advance) != 0)
            return 0.f;
        return static_cast<float>(advance);
    }

    float kerning(char32_t first, char32_t second) const override {
        return static_cast<float>(
            TTF_GetFontKerningSizeGlyphs32(font_.get(), static_cast<Uint32>(first), static_cast<Uint32>(second)));
    }

    // The returned pointer belongs to the cache and holds until the cache is cleared, which a
    // later call for a new character can do. Use it before asking for another glyph.
    const Image* glyph(char32_t cp) override {
        const auto it = glyphs_.find(cp);
        if (it != glyphs_.end()) return it->second ? &*it->second : nullptr;
        // Cleared before the new entry goes in, so the picture returned by this call survives.
        if (glyphs_.size() >= kMaxCachedGlyphs) glyphs_.clear();
        std::optional<Image> picture;
        // Spaces and control characters get no picture, though advance() can still give them a
        // width. The rest are drawn in white, with the letter's shape in the alpha channel.
        if (cp > U' ' && TTF_GlyphIsProvided32(font_.get(), static_cast<Uint32>(cp)))
            picture = toImage(SurfacePtr(TTF_RenderGlyph32_Blended(font_.get(), static_cast<Uint32>(cp),
                                                                   SDL_Color{255, 255, 255, 255}))
                                  .get());
        auto& slot = glyphs_[cp];
        slot = std::move(picture);
        return slot ? &*slot : nullptr;
    }

private:
    FontPtr font_;
    // An empty optional marks a character already found to have no picture.
    std::unordered_map<char32_t, std::optional<Image>> glyphs_;
};

class SdlMedia final : public MediaBackend {
public:
    SdlMedia() {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    }

    ~SdlMedia() override {
        // Fonts must be closed while SDL_ttf is still running. Left to the member destructors,
        // they would be closed after TTF_Quit.
        faces_.clear();
        if (ttfReady_) TTF_Quit();
        IMG_Quit();
    }

    std::optional<Image> decodeImage(const std::string& path) override {
        // The declared size is checked before SDL_image allocates for it; the
        // check after conversion only guards a header that lied.
        if (!AssetCatalogue::readFileHeaderSize(path)) return std::nullopt;
        return toImage(SurfacePtr(IMG_Load(path.c_str())).get());
    }

    bool writePng(const Image& image, const std::string& path) override {
        if (image.empty()) return false;
        // The surface uses the image's own buffer without copying or owning it, so the image must
        // outlive it. The cast is there because SDL takes a non-const pointer, and saving only
        // reads the pixels.
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()),
                                                              image.width, image.height, 32, image.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32));
        return surface && IMG_SavePNG(surface.get(), path.c_str()) == 0;
    }

    TrueTypeFace* face(const std::string& path, float pointSize) override {
        if (!ttfReady_) return nullptr;
        // Sizes are rounded to whole points, so 12.4 and 11.6 share one face of 12, and 0.2 is
        // raised to 1.
        const int points = std::max(1, static_cast<int>(std::lround(pointSize)));
        const auto key = std::make_pair(path, points);
        const auto it = faces_.find(key);
        if (it != faces_.end()) return it->second.get();
        FontPtr font(TTF_OpenFont(path.c_str(), points));
        // A missing font is remembered as missing, so it is not retried every frame.
        auto& slot = faces_[key];
        if (font) slot = std::make_unique<SdlFace>(std::move(font));
        return slot.get();
    }

    // Asked for every placeholder name drawn in a frame: looked up by size
    // alone, so that the frame builds no path string for the face key.
    TrueTypeFace* fallbackFace(float pointSize) override {
        const int points = std::max(1, static_cast<int>(std::lround(pointSize)));
        const auto it = fallbackBySize_.find(points);
        if (it != fallbackBySize_.end()) return it->second;
        TrueTypeFace* found = face(kFallbackFontPath, pointSize);
        // The plain pointer stays good because entries leave faces_ only in the destructor. A null
        // result is stored too, so a missing fallback font is looked up once per size.
        if (ttfReady_) fallbackBySize_.emplace(points, found);
        return found;
    }

private:
    bool ttfReady_ = false;
    std::map<int, TrueTypeFace*> fallbackBySize_;  // points into faces_
    std::map<std::pair<std::string, int>, std::unique_ptr<SdlFace>> faces_;
};

}  // namespace

std::unique_ptr<MediaBackend> createMediaBackend() {
    return std::make_unique<SdlMedia>();
}

}  // namespace engine::sdl
