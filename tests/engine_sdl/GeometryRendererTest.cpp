#include "engine/sdl/GeometryRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/SoftwareRenderer.h"
#include "engine/Texture.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::BlendMode;
using engine::Color4;
using engine::Point;
using engine::Rect;
using engine::Renderer;
using engine::Transform;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// Rows of colour bands: each texel row its own colour, so that a flip or a
// quarter turn shows in which band a point lands.
engine::Texture* bands(int w, int h, std::uint8_t alpha) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(), {static_cast<std::uint8_t>(y < h / 2 ? 230 : 20),
                                 static_cast<std::uint8_t>(x < w / 2 ? 200 : 60), 90, alpha});
    return engine::Texture::createWithPixels("bands", w, h, std::move(px));
}

class GeometryRendering : public testsupport::EngineTest {};

// The window's renderer and the software canvas draw the same calls alike:
// the canvas is the one the pixel tests check, so it is the reference.
TEST_F(GeometryRendering, DrawsWhatTheSoftwareCanvasDraws) {
    constexpr int kW = 1600, kH = 960;  // twice the design size, as a large window
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(surface);
    std::unique_ptr<SDL_Renderer, RendererDeleter> sdl(SDL_CreateSoftwareRenderer(surface.get()));
    ASSERT_TRUE(sdl);
    const auto gpu = engine::sdl::createGeometryRenderer(sdl.get());
    ASSERT_TRUE(gpu);

    engine::RefPtr<engine::Texture> opaque(bands(40, 20, 255)), soft(bands(40, 20, 128)), turned(bands(20, 40, 255));
    engine::TexturedQuad plain{opaque.get(), Rect(0, 0, 40, 20), false, Rect(0, 0, 40, 20)};
    engine::TexturedQuad translucent{soft.get(), Rect(0, 0, 40, 20), false, Rect(0, 0, 40, 20)};
    // Stored turned in its atlas: 20 across and 40 down hold a 40 x 20 picture.
    engine::TexturedQuad rotated{turned.get(), Rect(0, 0, 40, 20), true, Rect(0, 0, 40, 20)};
    auto at = [](float x, float y, float sx = 1.f, float sy = 1.f) {
        Transform t = Transform::translation(x, y);
        t.a = sx;
        t.d = sy;
        return t;
    };
    Transform turnedBy30 = at(600, 100);
    turnedBy30.a = 0.866f, turnedBy30.b = -0.5f, turnedBy30.c = 0.5f, turnedBy30.d = 0.866f;
    const Color4 white{255, 255, 255, 255};
    const std::vector<engine::MeshVertex> strip = {{{0, 0}, {0, 0}, {255, 0, 0, 255}},
                                                   {{100, 0}, {1, 0}, {0, 255, 0, 255}},
                                                   {{0, 60}, {0, 1}, {0, 0, 255, 255}},
                                                   {{100, 60}, {1, 1}, {255, 255, 0, 255}}};
    const auto drawScene = [&](Renderer& r) {
        r.beginFrame({800, 480});
        r.drawSolidRect({0, 0, 800, 480}, Transform::identity(), {20, 40, 60, 255});
        r.drawTexturedQuad(plain, at(100, 100, 2, 2), white, BlendMode::Normal);
        r.drawTexturedQuad(plain, at(300, 100, -2, 2), white, BlendMode::Normal);  // flipped across
        r.drawTexturedQuad(rotated, at(100, 250, 2, 2), white, BlendMode::Normal);
        r.drawTexturedQuad(translucent, at(300, 250, 2, 2), {255, 128, 0, 255}, BlendMode::Normal);
        r.drawTexturedQuad(plain, at(320, 260, 2, 2), {100, 100, 100, 255}, BlendMode::Additive);
        r.drawTexturedQuad(plain, turnedBy30, white, BlendMode::Normal);
        r.pushClip({500, 300, 50, 50}, Transform::identity());
        r.drawSolidRect({450, 250, 200, 200}, Transform::identity(), {0, 255, 0, 255});
        r.popClip();
        r.drawPlaceholder("", {650, 300, 100, 100}, Transform::identity(), white);
        r.drawTriangleStrip(nullptr, strip.data(), strip.size(), at(50, 380), white, BlendMode::Normal);
        r.endFrame();
    };
    engine::SoftwareRenderer canvas(kW, kH);
    drawScene(canvas);
    drawScene(*gpu);
    SDL_RenderFlush(sdl.get());

    auto gpuAt = [&](int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return Color4{p[0], p[1], p[2], p[3]};
    };
    // Design points well inside one band or colour, so that filtering and
    // rounding at edges do not decide.
    const Point samples[] = {
        {110, 105}, {130, 125}, {160, 105}, {130, 135},  // plain: four bands
        {270, 105}, {230, 125}, {290, 135},              // flipped
        {110, 255}, {170, 255}, {110, 285}, {170, 285},  // rotated atlas picture
        {305, 255}, {366, 283},                          // translucent, tinted
        {335, 275}, {390, 295},                          // additive over it
        {620, 115}, {605, 60},                           // turned by 30 degrees, and beside it
        {525, 325}, {470, 325}, {525, 400},              // clipped
        {700, 350}, {652, 302},                          // placeholder box and frame
        {60, 385},  {140, 435}, {100, 410},              // mesh: corners and middle
    };
    for (const Point& s : samples) {
        const int x = static_cast<int>(s.x * 2), y = static_cast<int>((480 - s.y) * 2);
        const Color4 want = canvas.image().at(x, y), got = gpuAt(x, y);
        // Shaded meshes interpolate with the GPU's own precision.
        const int tolerance = s.x < 150 && s.y > 380 ? 6 : 2;
        for (auto [w, g] : {std::pair{want.r, got.r}, {want.g, got.g}, {want.b, got.b}})
            EXPECT_LE(std::abs(int(w) - int(g)), tolerance)
                << "at " << s.x << "," << s.y << ": canvas " << int(want.r) << " " << int(want.g) << " " << int(want.b)
                << ", window " << int(got.r) << " " << int(got.g) << " " << int(got.b);
    }
}

}  // namespace
