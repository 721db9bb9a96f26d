// The drawing benches' shared scene: a thousand 64 x 32 sprites with soft
// edges scattered over the 800 x 480 design space, drawn through any
// Renderer, so that the software canvas and the window's renderer are
// measured on the same work.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace bench {

constexpr int kSprites = 1000;
constexpr int kSpriteWide = 64;
constexpr int kSpriteHigh = 32;

// Opaque in the middle, fading out over the outer four pixels.
inline std::vector<std::uint8_t> spritePixels() {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < kSpriteHigh; ++y) {
        for (int x = 0; x < kSpriteWide; ++x) {
            const int rim = std::min(std::min(x, kSpriteWide - 1 - x), std::min(y, kSpriteHigh - 1 - y));
            const int alpha = rim >= 4 ? 255 : 40 + rim * 50;
            px.insert(px.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 8), 180,
                                 static_cast<std::uint8_t>(alpha)});
        }
    }
    return px;
}

struct SpriteField {
    std::vector<engine::Transform> places;

    SpriteField() {
        std::uint32_t seed = 12345;
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>((seed >> 8) % static_cast<std::uint32_t>(range));
        };
        for (int i = 0; i < kSprites; ++i) places.push_back(engine::Transform::translation(next(800), next(480)));
    }

    void draw(engine::Renderer& renderer, const engine::Texture& texture) const {
        engine::TexturedQuad quad;
        quad.texture = &texture;
        quad.source = {0, 0, static_cast<float>(kSpriteWide), static_cast<float>(kSpriteHigh)};
        quad.quad = {-kSpriteWide / 2.f, -kSpriteHigh / 2.f, static_cast<float>(kSpriteWide),
                     static_cast<float>(kSpriteHigh)};
        const engine::Color4 white{255, 255, 255, 255};
        for (const auto& place : places) renderer.drawTexturedQuad(quad, place, white, engine::BlendMode::Normal);
    }
};

}  // namespace bench
