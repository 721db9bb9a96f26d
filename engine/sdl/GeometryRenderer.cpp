/*
 * Turns draw calls into triangles in window pixels and sends them to SDL in batches. Each draw
 * passes through startBatch(), which keeps collecting vertices and indices until the texture or
 * blend mode changes; flush() then sends them, so the drawing order is kept. The pending batch
 * holds only a raw texture pointer and is drawn under the clip set at flush time. Code that frees
 * a texture in use or changes the clip must therefore flush first. Uploaded pictures and drawn
 * names live in two separate caches.
 */
#include "engine/sdl/GeometryRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/MediaBackend.h"
#include "engine/Texture.h"
#include "engine/Utf8.h"

namespace engine::sdl {
namespace {

// Frames a picture may go unused before its upload is dropped.
constexpr int kIdleFramesBeforeDrop = 300;
// Placeholder names kept as drawn pictures at most.
constexpr std::size_t kMaxNamePictures = 512;
// Serves both as the size asked of the fallback face and as the smallest quad side that still gets
// a name.
constexpr float kNameSize = 12.f;

// SDL_DestroyRenderer also frees the renderer's textures, so these pointers must be released while
// the SDL_Renderer still exists.
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

SDL_Color toSdl(const Color4& c) {
    return {c.r, c.g, c.b, c.a};
}

// Borrows the SDL_Renderer and does not destroy it; the caller must keep it alive longer than this
// object, which owns textures made from it.
class GeometryRenderer final : public Renderer {
public:
    explicit GeometryRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

    void beginFrame(const Size& designSize) override {
        // An empty size is ignored and the last one kept, because the scales below divide by it.
        if (!designSize.empty()) design_ = designSize;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // The two scales are independent, so a window of another shape stretches the picture:
        // 800x480 shown on 1600x720 gives 2 and 1.5.
        sx_ = static_cast<float>(w) / design_.width;
        sy_ = static_cast<float>(h) / design_.height;
        ++frame_;
        clips_.clear();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }

    void endFrame() override {
        // Must come before dropIdle(), so that no pending triangles refer to a texture when
        // uploads are erased.
        flush();
        dropIdle();
    }

    void drawTexturedQuad(const TexturedQuad& q, const Transform& world, const Color4& color,
                          BlendMode blend) override {
        const Texture* texture = q.texture;
        if (!texture || !texture->hasPixels()) {
            drawPlaceholder(texture ? texture->name() : std::string(), q.quad, world, color);
            return;
        }
        SDL_Texture* uploaded = upload(*texture);
        // A failed upload draws nothing in this call; upload() tries again at the next draw.
        if (!uploaded) return;
        const auto uv =
            quadTexCoords(q, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh()));
        addQuad(uploaded, blend, q.quad, world, color, uv);
    }

    void drawPlaceholder(const std::string& name, const Rect& quad, const Transform& world,
                         const Color4& color) override {
        // The order matters: fill first, then the frame bars over it, then the name on top. The
        // quads have no texture, so their zero texture coordinates have no effect.
        const PlaceholderLook look = placeholderLook(name, quad, color);
        addQuad(nullptr, BlendMode::Normal, quad, world, look.fill, {});
        for (const Rect& bar : look.bars) addQuad(nullptr, BlendMode::Normal, bar, world, look.frame, {});
        drawName(name, quad, world);
    }

    void drawSolidRect(const Rect& rect, const Transform& world, const Color4& color) override {
        addQuad(nullptr, BlendMode::Normal, rect, world, color, {});
    }

    void drawTriangleStrip(const Texture* texture, const MeshVertex* v, std::size_t count, const Transform& world,
                           const Color4& color, BlendMode blend) override {
        if (!v || count < 3) return;
        SDL_Texture* uploaded = texture && texture->hasPixels() ? upload(*texture) : nullptr;
        // A mesh over a picture without pixels shows the picture's placeholder colour.
        const Color4 tint = uploaded || !texture ? color : modulateColor(placeholderColorOf(texture->name()), color);
        if (!startBatch(uploaded, blend)) return;
        // Taken after startBatch(), which may have emptied the vertices. The indices of this mesh
        // count from here, since earlier meshes can share the batch.
        const int base = static_cast<int>(vertices_.size());
        for (std::size_t i = 0; i < count; ++i)
            vertices_.push_back(vertex(world, v[i].position, v[i].texCoord, modulateColor(v[i].color, tint)));
        // Each vertex after the second closes a triangle with the two before it: four vertices
        // give 0-1-2 and 1-2-3.
        for (std::size_t i = 0; i + 2 < count; ++i) {
            const int at = base + static_cast<int>(i);
            indices_.insert(indices_.end(), {at, at + 1, at + 2});
        }
    }

    void pushClip(const Rect& rect, const Transform& world) override {
        // SDL clips to upright rectangles only, so a rotated clip becomes its bounding box.
        const Rect w = world.applyToRect(rect);
        // Rounds to the nearest pixel, halves upwards, so that two clips sharing an edge meet at
        // the same pixel. The clamp keeps the cast to int within range.
        auto px = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f) + 0.5f)); };
        const int x0 = px(w.minX() * sx_), x1 = px(w.maxX() * sx_);
        // Design y points up and pixel y down, so the top edge comes from maxY. With a height of
        // 480 and a scale of 2, y from 100 to 200 becomes pixels 560 to 760.
        const int y0 = px((design_.height - w.maxY()) * sy_), y1 = px((design_.height - w.minY()) * sy_);
        SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        if (!clips_.empty()) {
            // Clips nest: the new one lies inside the one around it.
            SDL_Rect inner{};
            // Without an overlap the clip becomes empty but is still pushed, so that each
            // popClip() matches its pushClip().
            if (!SDL_IntersectRect(&r, &clips_.back(), &inner)) inner = {r.x, r.y, 0, 0};
            r = inner;
        }
        // The pending triangles belong to the old clip and must be drawn before it changes.
        flush();
        clips_.push_back(r);
        applyClip();
    }

    void popClip() override {
        flush();
        if (!clips_.empty()) clips_.pop_back();
        applyClip();
    }

private:
    struct Upload {
        TexturePtr texture;
        std::uint64_t revision = 0;
        std::uint64_t lastFrame = 0;
    };

    // Transforms to the world first, then scales to pixels and turns y over; this is the one place
    // where vertices get their pixel positions.
    SDL_Vertex vertex(const Transform& world, const Point& p, const Point& uv, const Color4& color) const {
        const Point w = world.apply(p);
        SDL_Vertex v;
        v.position = {w.x * sx_, (design_.height - w.y) * sy_};
        v.color = toSdl(color);
        v.tex_coord = {uv.x, uv.y};
        return v;
    }

    // Corners in the order of quadTexCoords: bottom-left, bottom-right,
    // top-right, top-left.
    void addQuad(SDL_Texture* texture, BlendMode blend, const Rect& r, const Transform& world, const Color4& color,
                 const std::array<Point, 4>& uv) {
        if (!startBatch(texture, blend)) return;
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back(vertex(world, {r.minX(), r.minY()}, uv[0], color));
        vertices_.push_back(vertex(world, {r.maxX(), r.minY()}, uv[1], color));
        vertices_.push_back(vertex(world, {r.maxX(), r.maxY()}, uv[2], color));
        vertices_.push_back(vertex(world, {r.minX(), r.maxY()}, uv[3], color));
        // Two triangles share the diagonal from bottom-left to top-right, so four vertices are
        // enough for six indices.
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    // False while the clip leaves nothing to draw.
    bool startBatch(SDL_Texture* texture, BlendMode blend) {
        if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return false;
        if (texture != batchTexture_ || blend != batchBlend_) {
            flush();
            batchTexture_ = texture;
            batchBlend_ = blend;
        }
        return true;
    }

    void flush() {
        if (indices_.empty()) return;
        const SDL_BlendMode mode = batchBlend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        // SDL keeps the blend mode on the texture for textured triangles and on the renderer for
        // plain ones, so it is set in the matching place before each call.
        if (batchTexture_) {
            SDL_SetTextureBlendMode(batchTexture_, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        vertices_.clear();
        indices_.clear();
    }

    void applyClip() {
        if (clips_.empty()) {
            SDL_RenderSetClipRect(renderer_, nullptr);
        } else if (clips_.back().w > 0 && clips_.back().h > 0) {
            // An empty clip is not passed on to SDL, as startBatch() refuses all drawing while it
            // is on top.
            SDL_RenderSetClipRect(renderer_, &clips_.back());
        }
    }

    // Returns the GPU copy of a picture, making it again when the revision differs. The result is
    // owned by the cache, and is null if SDL could not create the texture.
    SDL_Texture* upload(const Texture& texture) {
        Upload& slot = uploads_[texture.id()];
        // Marked on cache hits too, as dropIdle() goes by this number.
        slot.lastFrame = frame_;
        if (slot.texture && slot.revision == texture.revision()) return slot.texture.get();
        // The batch may still point at the texture about to be replaced.
        if (slot.texture.get() == batchTexture_) flush();
        slot.texture = makeTexture(texture.pixels().data(), texture.pixelsWide(), texture.pixelsHigh());
        slot.revision = texture.revision();
        return slot.texture.get();
    }

    TexturePtr makeTexture(const std::uint8_t* rgba, int w, int h) {
        TexturePtr t(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h));
        if (!t) return nullptr;
        // The pitch is in bytes: four per pixel, with no padding between rows. RGBA32 means the
        // byte order r, g, b, a on every platform.
        SDL_UpdateTexture(t.get(), nullptr, rgba, w * 4);
        return t;
    }

    void dropIdle() {
        for (auto it = uploads_.begin(); it != uploads_.end();) {
            // At frame 1000 a picture last used in frame 700 stays, and one last used in 699 goes.
            it = frame_ - it->second.lastFrame > kIdleFramesBeforeDrop ? uploads_.erase(it) : std::next(it);
        }
    }

    // The name written across a placeholder, in the fallback face, as one
    // picture per name.
    void drawName(const std::string& name, const Rect& quad, const Transform& world) {
        if (name.empty() || quad.size.width < kNameSize || quad.size.height < kNameSize) return;
        MediaBackend* media = mediaBackend();
        TrueTypeFace* face = media ? media->fallbackFace(kNameSize) : nullptr;
        if (!face) return;
        SDL_Texture* picture = namePicture(name, *face);
        if (!picture) return;
        int w = 0, h = 0;
        SDL_QueryTexture(picture, nullptr, nullptr, &w, &h);
        // Cuts a long name off at the quad's edge. This also flushes, so the placeholder's fill
        // and bars are sent before the name.
        pushClip(quad, world);
        const Rect at(quad.minX() + 3.f, quad.maxY() - 3.f - face->lineHeight(), static_cast<float>(w),
                      static_cast<float>(h));
        // Row 0 of the picture is its top, so the bottom corners, which come first, take a v of 1.
        addQuad(picture, BlendMode::Normal, at, world, {255, 255, 255, 230},
                {Point(0, 1), Point(1, 1), Point(1, 0), Point(0, 0)});
        popClip();
    }

    SDL_Texture* namePicture(const std::string& name, TrueTypeFace& face) {
        const auto it = names_.find(name);
        // A null entry counts as found, so a name that gave no picture is not tried again while it
        // stays in the cache.
        if (it != names_.end()) return it->second.get();
        if (names_.size() >= kMaxNamePictures) {
            // The pending batch may still draw one of the pictures about to be freed.
            flush();
            names_.clear();
        }
        // Glyphs side by side on their common line, as the letters are drawn.
        std::vector<std::pair<const Image*, int>> glyphs;
        float pen = 0.f;
        int height = 0;
        for (std::size_t pos = 0; pos < name.size();) {
            const char32_t cp = utf8::next(name, pos);
            if (const Image* g = face.glyph(cp)) {
                // Only the stored position loses its fraction, not the pen: with advances of 6.6
                // the glyphs start at 0, 6 and 13. The image pointers must stay valid until they
                // are copied below.
                glyphs.emplace_back(g, static_cast<int>(pen));
                height = std::max(height, g->height);
            }
            // Moves on even when there is no glyph, which leaves a gap for spaces and the like.
            pen += face.advance(cp);
        }
        int width = 0;
        // Takes the furthest right edge of all glyphs, as the last one need not reach furthest.
        for (const auto& [g, x] : glyphs) width = std::max(width, x + g->width);
        TexturePtr& slot = names_[name];
        if (width <= 0 || height <= 0) return nullptr;
        Image picture(width, height);
        for (const auto& [g, x] : glyphs) {
            // Copies whole rows, so where glyphs overlap the later one replaces the earlier pixels
            // instead of blending.
            for (int row = 0; row < g->height; ++row)
                std::memcpy(&picture.pixels[(std::size_t(row) * width + x) * 4],
                            &g->pixels[std::size_t(row) * g->width * 4], std::size_t(g->width) * 4);
        }
        slot = makeTexture(picture.pixels.data(), width, height);
        return slot.get();
    }

    SDL_Renderer* renderer_;
    Size design_{800.f, 480.f};
    float sx_ = 1.f;
    float sy_ = 1.f;
    std::uint64_t frame_ = 0;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // Not owned. It may outlast its texture once the batch is empty, and is then only compared,
    // not drawn with.
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    std::unordered_map<std::uint64_t, Upload> uploads_;
    std::unordered_map<std::string, TexturePtr> names_;
};

}  // namespace

// Also returns null for a null renderer, so the caller needs another way of drawing ready.
std::unique_ptr<Renderer> createGeometryRenderer(SDL_Renderer* renderer) {
    SDL_version linked;
    SDL_GetVersion(&linked);
    // Built against headers that have it, but run with whatever SDL is installed.
    if (!renderer || SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) < SDL_VERSIONNUM(2, 0, 18))
        return nullptr;
    return std::make_unique<GeometryRenderer>(renderer);
}

}  // namespace engine::sdl
