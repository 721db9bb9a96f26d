// The software renderer draws every frame of the window: a full-screen
// textured quad (the table background) must leave most of a 60 Hz frame free.
#include <benchmark/benchmark.h>

#include "engine/PixelCanvas.h"
#include "engine/TextLayout.h"

namespace {

void FullScreenTexturedQuad(benchmark::State& state) {
    engine::PixelCanvas canvas(800, 480);
    canvas.clear({0, 0, 40, 255});  // window frames start opaque
    engine::Image tex(256, 256);
    for (std::size_t i = 0; i < tex.pixels.size(); ++i) tex.pixels[i] = static_cast<std::uint8_t>(i);
    const engine::Color4 white{255, 255, 255, 255};
    const engine::PixelCanvas::Vertex a{0, 0, 0, 0, white}, b{800, 0, 1, 0, white}, c{0, 480, 0, 1, white},
        d{800, 480, 1, 1, white};
    for (auto _ : state) {
        canvas.drawTriangle(a, b, c, &tex);
        canvas.drawTriangle(b, d, c, &tex);
        benchmark::DoNotOptimize(canvas.image().pixels.data());
    }
}
BENCHMARK(FullScreenTexturedQuad)->Unit(benchmark::kMillisecond);

void WrapParagraph(benchmark::State& state) {
    const engine::FixedFontMetrics metrics(20.f);
    std::u32string text;
    for (int i = 0; i < 40; ++i) text += U"coins and fish ";
    for (auto _ : state) benchmark::DoNotOptimize(engine::layoutText(text, metrics, 300.f, engine::TextAlign::Center));
}
BENCHMARK(WrapParagraph);

}  // namespace

BENCHMARK_MAIN();
