// The software canvas draws headless snapshots and render textures, and is
// the window's last resort: a full-screen textured quad (the table
// background) and a screenful of sprites must leave most of a 60 Hz frame
// free. The quad is measured against a plain scalar loop that samples and
// blends the same pixels in the same run; goals: that ratio at most 1.5,
// turned sprites in at most half the time of their triangle pairs, and the
// thousand sprites under 4 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <functional>
#include <vector>

#include "bench/SpriteField.h"
#include "engine/PixelCanvas.h"
#include "engine/Ref.h"
#include "engine/SoftwareRenderer.h"
#include "engine/TextLayout.h"

namespace {

constexpr int kWide = 800;
constexpr int kHigh = 480;
constexpr int kTexSide = 256;

std::vector<std::uint8_t> patternPixels() {
    // Every byte differs, alpha included: most pixels blend.
    std::vector<std::uint8_t> px(std::size_t(kTexSide) * kTexSide * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i);
    return px;
}

// The reference: the same nearest-texel sampling and source-over blend onto
// an opaque target, written as the simplest loop over the pixels.
void scalarQuad(std::uint8_t* target, const std::uint8_t* tex) {
    for (int y = 0; y < kHigh; ++y) {
        const int ty = y * kTexSide / kHigh;
        for (int x = 0; x < kWide; ++x) {
            const std::uint8_t* t = tex + (std::size_t(ty) * kTexSide + std::size_t(x * kTexSide / kWide)) * 4;
            std::uint8_t* p = target + (std::size_t(y) * kWide + x) * 4;
            const unsigned a = t[3], keep = 255 - a;
            for (int q = 0; q < 3; ++q) p[q] = static_cast<std::uint8_t>((t[q] * a + p[q] * keep + 127) / 255);
        }
    }
}

double secondsPerRun(int runs, const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void FullScreenTexturedQuad(benchmark::State& state) {
    const std::vector<std::uint8_t> pixels = patternPixels();
    engine::RefPtr<engine::Texture> texture(engine::Texture::createWithPixels("bg", kTexSide, kTexSide, pixels));
    engine::SoftwareRenderer renderer(kWide, kHigh);
    renderer.setClearColor({0, 0, 40, 255});  // window frames start opaque
    renderer.beginFrame({static_cast<float>(kWide), static_cast<float>(kHigh)});
    engine::TexturedQuad quad;
    quad.texture = texture.get();
    quad.source = {0, 0, static_cast<float>(kTexSide), static_cast<float>(kTexSide)};
    quad.quad = {0, 0, static_cast<float>(kWide), static_cast<float>(kHigh)};
    const auto drawQuad = [&] {
        renderer.drawTexturedQuad(quad, engine::Transform::identity(), {255, 255, 255, 255}, engine::BlendMode::Normal);
        benchmark::DoNotOptimize(renderer.image().pixels.data());
    };
    std::vector<std::uint8_t> reference(std::size_t(kWide) * kHigh * 4, 255);
    const auto drawReference = [&] {
        scalarQuad(reference.data(), pixels.data());
        benchmark::DoNotOptimize(reference.data());
    };
    double quadTime = 0, referenceTime = 0;
    int rounds = 0;
    for (auto _ : state) {
        // Alternated, so that both see the same machine load.
        quadTime += secondsPerRun(1, drawQuad);
        referenceTime += secondsPerRun(1, drawReference);
        ++rounds;
    }
    state.counters["quad_ms"] = quadTime / rounds * 1e3;
    state.counters["scalar_ms"] = referenceTime / rounds * 1e3;
    state.counters["ratio"] = quadTime / referenceTime;
    state.SetLabel("goal: ratio <= 1.5");
}
BENCHMARK(FullScreenTexturedQuad)->Unit(benchmark::kMillisecond);

// The same quad as two triangles straight on the canvas: the path rotated
// sprites and meshes take.
void FullScreenTrianglePair(benchmark::State& state) {
    engine::PixelCanvas canvas(kWide, kHigh);
    canvas.clear({0, 0, 40, 255});
    engine::Image tex(kTexSide, kTexSide);
    tex.pixels = patternPixels();
    const engine::Color4 white{255, 255, 255, 255};
    const engine::PixelCanvas::Vertex a{0, 0, 0, 0, white}, b{kWide, 0, 1, 0, white}, c{0, kHigh, 0, 1, white},
        d{kWide, kHigh, 1, 1, white};
    for (auto _ : state) {
        canvas.drawTriangle(a, b, c, &tex);
        canvas.drawTriangle(b, d, c, &tex);
        benchmark::DoNotOptimize(canvas.image().pixels.data());
    }
}
BENCHMARK(FullScreenTrianglePair)->Unit(benchmark::kMillisecond);

// Two hundred sprites turned to odd angles, as the fish field draws them:
// each drawn as one quad, against the same corners drawn as two triangles
// (the reference the quad must match) in the same run.
void TurnedSprites(benchmark::State& state) {
    constexpr int kSprites = 200;
    constexpr int kSide = 64;
    engine::Image tex(kSide, kSide);
    for (std::size_t i = 0; i < tex.pixels.size(); ++i) tex.pixels[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 3; i < tex.pixels.size(); i += 4) tex.pixels[i] = (i / 4) % 5 == 0 ? 0 : 255;
    const engine::PixelView view = tex.view();
    using V = engine::PixelCanvas::Vertex;
    const engine::Color4 white{255, 255, 255, 255};
    std::vector<std::array<V, 4>> sprites;
    for (int i = 0; i < kSprites; ++i) {
        const float t = 0.37f * static_cast<float>(i) + 0.1f, cs = std::cos(t), sn = std::sin(t);
        const float cx = static_cast<float>((i * 97) % kWide), cy = static_cast<float>((i * 53) % kHigh);
        const float hx = 40.f, hy = 24.f;
        auto at = [&](float ox, float oy, float u, float v) {
            return V{cx + ox * cs - oy * sn, cy + ox * sn + oy * cs, u, v, white};
        };
        sprites.push_back({at(-hx, -hy, 0, 0), at(hx, -hy, 1, 0), at(hx, hy, 1, 1), at(-hx, hy, 0, 1)});
    }
    engine::PixelCanvas canvas(kWide, kHigh);
    const auto asQuads = [&] {
        canvas.clear({0, 0, 40, 255});
        for (const auto& q : sprites) canvas.drawQuad(q[0], q[1], q[2], q[3], &view);
        benchmark::DoNotOptimize(canvas.image().pixels.data());
    };
    const auto asTriangles = [&] {
        canvas.clear({0, 0, 40, 255});
        for (const auto& q : sprites) {
            canvas.drawTriangle(q[0], q[1], q[2], &view);
            canvas.drawTriangle(q[0], q[2], q[3], &view);
        }
        benchmark::DoNotOptimize(canvas.image().pixels.data());
    };
    double quadTime = 0, triangleTime = 0;
    int rounds = 0;
    for (auto _ : state) {
        quadTime += secondsPerRun(1, asQuads);
        triangleTime += secondsPerRun(1, asTriangles);
        ++rounds;
    }
    state.counters["quads_ms"] = quadTime / rounds * 1e3;
    state.counters["triangles_ms"] = triangleTime / rounds * 1e3;
    state.counters["ratio"] = quadTime / triangleTime;
    state.SetLabel("goal: ratio <= 0.5");
}
BENCHMARK(TurnedSprites)->Unit(benchmark::kMillisecond);

void ThousandSprites(benchmark::State& state) {
    engine::RefPtr<engine::Texture> texture(
        engine::Texture::createWithPixels("sprite", bench::kSpriteWide, bench::kSpriteHigh, bench::spritePixels()));
    const bench::SpriteField field;
    engine::SoftwareRenderer renderer(kWide, kHigh);
    for (auto _ : state) {
        renderer.beginFrame({static_cast<float>(kWide), static_cast<float>(kHigh)});
        field.draw(renderer, *texture);
        benchmark::DoNotOptimize(renderer.image().pixels.data());
    }
    state.SetLabel("goal: under 4 ms");
}
BENCHMARK(ThousandSprites)->Unit(benchmark::kMillisecond);

void WrapParagraph(benchmark::State& state) {
    const engine::FixedFontMetrics metrics(20.f);
    std::u32string text;
    for (int i = 0; i < 40; ++i) text += U"coins and fish ";
    for (auto _ : state) benchmark::DoNotOptimize(engine::layoutText(text, metrics, 300.f, engine::TextAlign::Center));
}
BENCHMARK(WrapParagraph);

}  // namespace

BENCHMARK_MAIN();
