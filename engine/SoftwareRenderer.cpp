/*
 * Draws quads, triangle strips and placeholders into a pixel canvas in memory. beginFrame must
 * come first, because it sets the scale from design units to pixels that toPixel applies to every
 * vertex. Textured drawing falls back to a placeholder look when the texture has no pixels. Clips
 * form a stack whose top is handed to the canvas after each push or pop. The additive flag also
 * lives in the canvas, so drawing calls set it themselves and turn it off again.
 */
#include "engine/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/MediaBackend.h"
#include "engine/Texture.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

// An empty view stands for both a null texture and one without pixels, and callers test just for
// that. The view points at pixel memory, so use it only while the texture keeps its pixels.
PixelView viewOf(const Texture* texture) {
    if (!texture || !texture->hasPixels()) return {};
    return {texture->pixels().data(), texture->pixelsWide(), texture->pixelsHigh()};
}

constexpr float kNameSize = 12.f;

}  // namespace

SoftwareRenderer::SoftwareRenderer(int pixelsWide, int pixelsHigh) : canvas_(pixelsWide, pixelsHigh) {}

Color4 SoftwareRenderer::placeholderColor(const std::string& name) {
    return placeholderColorOf(name);
}

void SoftwareRenderer::beginFrame(const Size& designSize) {
    // An empty size is ignored, which keeps zero out of the divisions below.
    if (!designSize.empty()) design_ = designSize;
    sx_ = canvas_.width() / design_.width;
    sy_ = canvas_.height() / design_.height;
    // Clips left over from the last frame would limit this one, so the stack and the canvas are
    // both reset before the clear.
    clips_.clear();
    canvas_.clearClip();
    if (clearOnBegin_) canvas_.clear(clearColor_);
}

PixelCanvas::Vertex SoftwareRenderer::toPixel(const Transform& world, const Point& p, float u, float v,
                                              const Color4& c) const {
    const Point w = world.apply(p);
    // Design y grows upward and pixel rows grow downward. With a design 640 high on 1280 pixels,
    // sy_ is 2 and y = 600 lands on row 80.
    return {w.x * sx_, (design_.height - w.y) * sy_, u, v, c};
}

void SoftwareRenderer::fillQuad(const Rect& r, const Transform& world, const Color4& color) {
    const auto a = toPixel(world, {r.minX(), r.minY()}, 0, 0, color);
    const auto b = toPixel(world, {r.maxX(), r.minY()}, 0, 0, color);
    const auto c = toPixel(world, {r.maxX(), r.maxY()}, 0, 0, color);
    const auto d = toPixel(world, {r.minX(), r.maxY()}, 0, 0, color);
    canvas_.drawQuad(a, b, c, d, nullptr);
}

void SoftwareRenderer::drawSolidRect(const Rect& rect, const Transform& world, const Color4& color) {
    canvas_.setAdditive(false);
    fillQuad(rect, world, color);
}

void SoftwareRenderer::drawTexturedQuad(const TexturedQuad& q, const Transform& world, const Color4& color,
                                        BlendMode blend) {
    const PixelView view = viewOf(q.texture);
    if (view.empty()) {
        drawPlaceholder(q.texture ? q.texture->name() : std::string(), q.quad, world, color);
        return;
    }
    // The four coordinates run bottom left, bottom right, top right, top left, the same order as
    // the vertices a to d.
    const auto uv = quadTexCoords(q, static_cast<float>(view.width), static_cast<float>(view.height));
    const Rect& r = q.quad;
    const Point bl = uv[0], br = uv[1], tr = uv[2], tl = uv[3];
    const auto a = toPixel(world, {r.minX(), r.minY()}, bl.x, bl.y, color);
    const auto b = toPixel(world, {r.maxX(), r.minY()}, br.x, br.y, color);
    const auto c = toPixel(world, {r.maxX(), r.maxY()}, tr.x, tr.y, color);
    const auto d = toPixel(world, {r.minX(), r.maxY()}, tl.x, tl.y, color);
    canvas_.setAdditive(blend == BlendMode::Additive);
    canvas_.drawQuad(a, b, c, d, &view);
    // The flag would otherwise carry over to fillQuad and the name glyphs, which do not set it
    // themselves.
    canvas_.setAdditive(false);
}

void SoftwareRenderer::drawPlaceholder(const std::string& name, const Rect& quad, const Transform& world,
                                       const Color4& color) {
    // The caller's blend mode is not passed in, so a placeholder is drawn plainly even for an
    // additive quad. The fill goes first, then the bars and the name on top.
    canvas_.setAdditive(false);
    const PlaceholderLook look = placeholderLook(name, quad, color);
    fillQuad(quad, world, look.fill);
    for (const Rect& bar : look.bars) fillQuad(bar, world, look.frame);
    drawName(name, quad, world);
}

void SoftwareRenderer::drawName(const std::string& name, const Rect& quad, const Transform& world) {
    MediaBackend* media = mediaBackend();
    TrueTypeFace* face = media ? media->fallbackFace(kNameSize) : nullptr;
    // Leaves before pushClip, so the push below is matched by its popClip. Quads narrower or lower
    // than 12 units get no name.
    if (!face || name.empty() || quad.size.width < kNameSize || quad.size.height < kNameSize) return;
    pushClip(quad, world);
    float x = quad.minX() + 3.f;
    const float bottom = quad.maxY() - 3.f - face->lineHeight();
    const Color4 ink{255, 255, 255, 230};
    // Stops once the pen passes the right edge; the clip cuts a glyph that crosses it. A character
    // without a glyph image still moves the pen.
    for (std::size_t pos = 0; pos < name.size() && x <= quad.maxX();) {
        const char32_t cp = utf8::next(name, pos);
        if (const Image* g = face->glyph(cp)) {
            const PixelView view = g->view();
            const Rect r(x, bottom, static_cast<float>(g->width), static_cast<float>(g->height));
            // The first row of the glyph image belongs at the top, so v is 1 along the bottom edge
            // and 0 along the top.
            const auto a = toPixel(world, {r.minX(), r.minY()}, 0, 1, ink);
            const auto b = toPixel(world, {r.maxX(), r.minY()}, 1, 1, ink);
            const auto c = toPixel(world, {r.maxX(), r.maxY()}, 1, 0, ink);
            const auto d = toPixel(world, {r.minX(), r.maxY()}, 0, 0, ink);
            canvas_.drawQuad(a, b, c, d, &view);
        }
        x += face->advance(cp);
    }
    popClip();
}

void SoftwareRenderer::drawTriangleStrip(const Texture* texture, const MeshVertex* v, std::size_t count,
                                         const Transform& world, const Color4& color, BlendMode blend) {
    if (!v || count < 3) return;
    const PixelView view = viewOf(texture);
    const bool textured = !view.empty();
    // A mesh over a picture without pixels shows the picture's placeholder colour.
    const Color4 tint = textured || !texture ? color : modulateColor(placeholderColor(texture->name()), color);
    canvas_.setAdditive(blend == BlendMode::Additive);
    // Each vertex after the second forms a triangle with the two before it, so 4 vertices give 2
    // triangles. Vertices are passed in strip order, so the winding alternates.
    for (std::size_t i = 0; i + 2 < count; ++i) {
        const auto a = toPixel(world, v[i].position, v[i].texCoord.x, v[i].texCoord.y, modulateColor(v[i].color, tint));
        const auto b = toPixel(world, v[i + 1].position, v[i + 1].texCoord.x, v[i + 1].texCoord.y,
                               modulateColor(v[i + 1].color, tint));
        const auto c = toPixel(world, v[i + 2].position, v[i + 2].texCoord.x, v[i + 2].texCoord.y,
                               modulateColor(v[i + 2].color, tint));
        canvas_.drawTriangle(a, b, c, textured ? &view : nullptr);
    }
    canvas_.setAdditive(false);
}

namespace {
// A clip edge in whole pixels. Far edges are held well inside int's range,
// and a rectangle with a NaN (a NaN size or transform) clips everything.
constexpr float kFarPixel = 1e8f;
int clipEdge(float pixel) {
    // Rounds to the nearest pixel edge with halves going up: 10.4 becomes 10 and 10.5 becomes 11.
    // Clamping before the cast keeps the conversion defined and the later width subtractions
    // within int.
    return static_cast<int>(std::clamp(std::floor(pixel + 0.5f), -kFarPixel, kFarPixel));
}
}  // namespace

void SoftwareRenderer::pushClip(const Rect& rect, const Transform& world) {
    const Rect w = world.applyToRect(rect);
    // Flipping y swaps the vertical edges: the rectangle's maxY becomes its first pixel row and
    // minY its last.
    const float edges[] = {w.minX() * sx_, w.maxX() * sx_, (design_.height - w.maxY()) * sy_,
                           (design_.height - w.minY()) * sy_};
    // Tested before clipEdge because clamp lets NaN through, and converting it to int is
    // undefined. The resulting empty rectangle is still pushed, so the caller's popClip stays
    // matched.
    const bool anyNaN = std::any_of(std::begin(edges), std::end(edges), [](float e) { return std::isnan(e); });
    const int x0 = anyNaN ? 0 : clipEdge(edges[0]);
    const int x1 = anyNaN ? 0 : clipEdge(edges[1]);
    const int y0 = anyNaN ? 0 : clipEdge(edges[2]);
    const int y1 = anyNaN ? 0 : clipEdge(edges[3]);
    PixelRect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!clips_.empty()) {
        // Clips nest: the new one lies inside the one around it.
        const PixelRect& o = clips_.back();
        // An outer clip from 0 to 100 and an inner one from 50 to 150 leave 50 to 100. Rectangles
        // that do not meet give a size of zero, not a negative one.
        const int nx0 = std::max(r.x, o.x), ny0 = std::max(r.y, o.y);
        const int nx1 = std::min(r.x + r.width, o.x + o.width), ny1 = std::min(r.y + r.height, o.y + o.height);
        r = {nx0, ny0, std::max(0, nx1 - nx0), std::max(0, ny1 - ny0)};
    }
    clips_.push_back(r);
    applyClip();
}

void SoftwareRenderer::popClip() {
    // On an empty stack this just leaves the canvas unclipped.
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SoftwareRenderer::applyClip() {
    // An empty stack means no limit, unlike an empty rectangle on the stack, which lets nothing
    // through.
    if (clips_.empty()) {
        canvas_.clearClip();
    } else {
        canvas_.setClip(clips_.back());
    }
}

}  // namespace engine
