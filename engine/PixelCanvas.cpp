#include "engine/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

Color4 Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i = (std::size_t(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void PixelCanvas::clear(const Color4& color) {
    for (std::size_t i = 0; i + 3 < target_.pixels.size(); i += 4) {
        target_.pixels[i] = color.r;
        target_.pixels[i + 1] = color.g;
        target_.pixels[i + 2] = color.b;
        target_.pixels[i + 3] = color.a;
    }
}

void PixelCanvas::setClip(const PixelRect& clip) {
    clipped_ = true;
    clip_ = clip;
}

void PixelCanvas::clearClip() {
    clipped_ = false;
}

namespace {

float edge(const PixelCanvas::Vertex& a, const PixelCanvas::Vertex& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Shared edges of two triangles are filled once: a pixel centre exactly on
// an edge belongs to it only for a top or left edge (y down, counter-clockwise
// in screen terms after the orientation fix below).
bool ownsEdge(const PixelCanvas::Vertex& a, const PixelCanvas::Vertex& b) {
    const float dy = b.y - a.y;
    const float dx = b.x - a.x;
    return dy < 0.f || (dy == 0.f && dx > 0.f);
}

// a * b / 255, rounded, for bytes.
std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

bool inside(float w, bool owns) {
    return w > 0.f || (w == 0.f && owns);
}

// Texture fields copied into locals: byte stores into the target may alias
// anything, and would otherwise force them to be reloaded for every pixel.
struct Sampler {
    const std::uint8_t* data;
    int width;
    int height;
    float fw;
    float fh;

    const std::uint8_t* texel(float u, float v) const {
        const float fx = u * fw, fy = v * fh;
        const int x = fx <= 0.f ? 0 : std::min(static_cast<int>(fx), width - 1);
        const int y = fy <= 0.f ? 0 : std::min(static_cast<int>(fy), height - 1);
        return data + (std::size_t(y) * width + x) * 4;
    }
};

}  // namespace

void PixelCanvas::drawTriangle(const Vertex& a, const Vertex& b0, const Vertex& c0, const PixelView* texture) {
    const Vertex* pb = &b0;
    const Vertex* pc = &c0;
    float area = edge(a, *pb, pc->x, pc->y);
    if (area == 0.f || !std::isfinite(area)) return;
    if (area < 0.f) {
        std::swap(pb, pc);
        area = -area;
    }
    const Vertex& b = *pb;
    const Vertex& c = *pc;
    int x0 = 0, y0 = 0, x1 = target_.width, y1 = target_.height;
    if (clipped_) {
        x0 = std::max(x0, clip_.x);
        y0 = std::max(y0, clip_.y);
        x1 = std::min(x1, clip_.x + clip_.width);
        y1 = std::min(y1, clip_.y + clip_.height);
    }
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    x0 = std::max(x0, static_cast<int>(std::floor(std::max(minX, -1.f))));
    y0 = std::max(y0, static_cast<int>(std::floor(std::max(minY, -1.f))));
    x1 = std::min(x1, static_cast<int>(std::ceil(std::min(maxX, 1e6f))) + 1);
    y1 = std::min(y1, static_cast<int>(std::ceil(std::min(maxY, 1e6f))) + 1);
    if (x0 >= x1 || y0 >= y1) return;
    const bool useTexture = texture && !texture->empty();
    Sampler sampler{};
    if (useTexture)
        sampler = {texture->data, texture->width, texture->height, static_cast<float>(texture->width),
                   static_cast<float>(texture->height)};
    std::uint8_t* const pixels = target_.pixels.data();
    const std::size_t stride = std::size_t(target_.width) * 4;
    const bool ownA = ownsEdge(b, c), ownB = ownsEdge(c, a), ownC = ownsEdge(a, b);
    const bool flat = a.color == b.color && a.color == c.color;
    const float inv = 1.f / area;
    // Each edge value grows by a constant step per pixel to the right.
    const float sa = -(c.y - b.y), sb = -(a.y - c.y), sc = -(b.y - a.y);
    const float steps[3] = {sa, sb, sc};
    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f;
        const float px0 = x0 + 0.5f;
        std::uint8_t* const row = pixels + stride * y;
        float w[3] = {edge(b, c, px0, py), edge(c, a, px0, py), edge(a, b, px0, py)};
        // The span of this row that all three edges allow, widened by one
        // pixel so the exact test below decides the borders.
        float kLo = 0.f, kHi = static_cast<float>(x1 - x0 - 1);
        bool empty = false;
        for (int e = 0; e < 3; ++e) {
            if (steps[e] > 0.f)
                kLo = std::max(kLo, std::floor(-w[e] / steps[e]) - 1.f);
            else if (steps[e] < 0.f)
                kHi = std::min(kHi, std::ceil(w[e] / -steps[e]) + 1.f);
            else if (w[e] < 0.f)
                empty = true;
        }
        if (empty || kLo > kHi) continue;
        const int kStart = static_cast<int>(kLo), kEnd = static_cast<int>(kHi);
        for (int e = 0; e < 3; ++e) w[e] += steps[e] * kStart;
        for (int k = kStart; k <= kEnd; ++k, w[0] += sa, w[1] += sb, w[2] += sc) {
            if (!inside(w[0], ownA) || !inside(w[1], ownB) || !inside(w[2], ownC)) continue;
            const float la = w[0] * inv, lb = w[1] * inv, lc = w[2] * inv;
            std::uint32_t col[4];
            if (flat) {
                col[0] = a.color.r, col[1] = a.color.g, col[2] = a.color.b, col[3] = a.color.a;
            } else {
                col[0] = static_cast<std::uint32_t>(la * a.color.r + lb * b.color.r + lc * c.color.r + 0.5f);
                col[1] = static_cast<std::uint32_t>(la * a.color.g + lb * b.color.g + lc * c.color.g + 0.5f);
                col[2] = static_cast<std::uint32_t>(la * a.color.b + lb * b.color.b + lc * c.color.b + 0.5f);
                col[3] = static_cast<std::uint32_t>(la * a.color.a + lb * b.color.a + lc * c.color.a + 0.5f);
            }
            if (useTexture) {
                const std::uint8_t* t = sampler.texel(la * a.u + lb * b.u + lc * c.u, la * a.v + lb * b.v + lc * c.v);
                for (int q = 0; q < 4; ++q) col[q] = mul255(col[q], t[q]);
            }
            if (additive_) {
                addPixel(row + std::size_t(x0 + k) * 4, col);
            } else {
                blendPixel(row + std::size_t(x0 + k) * 4, col);
            }
        }
    }
}

void PixelCanvas::addPixel(std::uint8_t* p, const std::uint32_t src[4]) {
    const std::uint32_t sa = src[3];
    if (sa == 0) return;
    std::uint8_t out[4];
    std::memcpy(out, p, 4);
    for (int q = 0; q < 3; ++q)
        out[q] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, out[q] + mul255(src[q], sa)));
    out[3] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, out[3] + sa));
    std::memcpy(p, out, 4);
}

void PixelCanvas::blendPixel(std::uint8_t* p, const std::uint32_t src[4]) {
    const std::uint32_t sa = src[3];
    if (sa == 0) return;
    std::uint8_t out[4] = {static_cast<std::uint8_t>(src[0]), static_cast<std::uint8_t>(src[1]),
                           static_cast<std::uint8_t>(src[2]), 255};
    if (sa != 255) {
        std::uint8_t dst[4];
        std::memcpy(dst, p, 4);
        if (dst[3] == 255) {
            // An opaque target (every window frame) needs no alpha division.
            const std::uint32_t keep = 255 - sa;
            for (int q = 0; q < 3; ++q) out[q] = static_cast<std::uint8_t>(mul255(src[q], sa) + mul255(dst[q], keep));
        } else {
            const float a = sa / 255.f;
            const float da = dst[3] / 255.f;
            const float outA = a + da * (1.f - a);
            for (int q = 0; q < 3; ++q) {
                const float v = (src[q] / 255.f * a + dst[q] / 255.f * da * (1.f - a)) / outA;
                out[q] = static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
            }
            out[3] = static_cast<std::uint8_t>(std::clamp(outA, 0.f, 1.f) * 255.f + 0.5f);
        }
    }
    std::memcpy(p, out, 4);
}

}  // namespace engine
