#include "engine/PixelCanvas.h"

#include <algorithm>
#include <cmath>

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

bool inside(float w, bool owns) {
    return w > 0.f || (w == 0.f && owns);
}

void sample(const Image& tex, float u, float v, float out[4]) {
    const int x = std::clamp(static_cast<int>(std::floor(u * tex.width)), 0, tex.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(v * tex.height)), 0, tex.height - 1);
    const std::size_t i = (std::size_t(y) * tex.width + x) * 4;
    for (int k = 0; k < 4; ++k) out[k] = tex.pixels[i + k] / 255.f;
}

}  // namespace

void PixelCanvas::drawTriangle(const Vertex& a, const Vertex& b0, const Vertex& c0, const Image* texture) {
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
    const bool useTexture = texture && !texture->empty();
    const bool ownA = ownsEdge(b, c), ownB = ownsEdge(c, a), ownC = ownsEdge(a, b);
    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f;
        for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f;
            const float wa = edge(b, c, px, py), wb = edge(c, a, px, py), wc = edge(a, b, px, py);
            if (!inside(wa, ownA) || !inside(wb, ownB) || !inside(wc, ownC)) continue;
            const float la = wa / area, lb = wb / area, lc = wc / area;
            float col[4] = {(la * a.color.r + lb * b.color.r + lc * c.color.r) / 255.f,
                            (la * a.color.g + lb * b.color.g + lc * c.color.g) / 255.f,
                            (la * a.color.b + lb * b.color.b + lc * c.color.b) / 255.f,
                            (la * a.color.a + lb * b.color.a + lc * c.color.a) / 255.f};
            if (useTexture) {
                float t[4];
                sample(*texture, la * a.u + lb * b.u + lc * c.u, la * a.v + lb * b.v + lc * c.v, t);
                for (int k = 0; k < 4; ++k) col[k] *= t[k];
            }
            blend(x, y, col[0], col[1], col[2], col[3]);
        }
    }
}

void PixelCanvas::blend(int x, int y, float r, float g, float b, float a) {
    if (a <= 0.f) return;
    const std::size_t i = (std::size_t(y) * target_.width + x) * 4;
    std::uint8_t* p = &target_.pixels[i];
    const float da = p[3] / 255.f;
    const float outA = a + da * (1.f - a);
    auto mix = [&](std::uint8_t dst, float src) {
        const float v = (src * a + dst / 255.f * da * (1.f - a)) / outA;
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    p[0] = mix(p[0], r);
    p[1] = mix(p[1], g);
    p[2] = mix(p[2], b);
    p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(outA, 0.f, 1.f) * 255.f));
}

}  // namespace engine
