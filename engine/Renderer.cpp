#include "engine/Renderer.h"

#include <algorithm>

namespace engine {

std::array<Point, 4> quadTexCoords(const TexturedQuad& q, float tw, float th) {
    auto at = [&](float s, float t) {
        if (!q.rotated)
            return Point((q.source.origin.x + s * q.source.size.width) / tw,
                         (q.source.origin.y + t * q.source.size.height) / th);
        // Stored turned clockwise: the picture's top-left is the region's top-right.
        return Point((q.source.origin.x + (1.f - t) * q.source.size.height) / tw,
                     (q.source.origin.y + s * q.source.size.width) / th);
    };
    return {at(0, 1), at(1, 1), at(1, 0), at(0, 0)};
}

Color4 modulateColor(const Color4& a, const Color4& b) {
    auto m = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x * y + 127) / 255); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color4 placeholderColorOf(const std::string& name) {
    // FNV-1a: a stable hash, unlike std::hash, across runs and libraries.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Kept in the middle range so the name stays readable on it.
    return {static_cast<std::uint8_t>(64 + (h & 0x7F)), static_cast<std::uint8_t>(64 + ((h >> 8) & 0x7F)),
            static_cast<std::uint8_t>(64 + ((h >> 16) & 0x7F)), 255};
}

PlaceholderLook placeholderLook(const std::string& name, const Rect& quad, const Color4& tint) {
    PlaceholderLook look;
    look.fill = modulateColor(placeholderColorOf(name), tint);
    // A darker frame shows where one placeholder ends and the next begins.
    look.frame = {static_cast<std::uint8_t>(look.fill.r / 2), static_cast<std::uint8_t>(look.fill.g / 2),
                  static_cast<std::uint8_t>(look.fill.b / 2), look.fill.a};
    const float t = std::min({2.f, quad.size.width / 2.f, quad.size.height / 2.f});
    look.bars = {
        Rect(quad.minX(), quad.minY(), quad.size.width, t), Rect(quad.minX(), quad.maxY() - t, quad.size.width, t),
        Rect(quad.minX(), quad.minY(), t, quad.size.height), Rect(quad.maxX() - t, quad.minY(), t, quad.size.height)};
    return look;
}

}  // namespace engine
