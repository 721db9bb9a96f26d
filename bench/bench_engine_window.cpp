// A window frame of the thousand-sprite scene: through SDL's accelerated
// renderer and, for comparison, through the software canvas shown in the
// same window. Needs a display (a real one, or Xvfb: `xvfb-run -s "-screen 0
// 1024x768x24" ...`); without one, or without an accelerated renderer, the
// benches say so and skip (see bench/WindowFrames.h).
#include <benchmark/benchmark.h>

#include "bench/SpriteField.h"
#include "bench/WindowFrames.h"
#include "engine/Ref.h"

namespace {

engine::RefPtr<engine::Texture> spriteTexture() {
    return engine::RefPtr<engine::Texture>(
        engine::Texture::createWithPixels("sprite", bench::kSpriteWide, bench::kSpriteHigh, bench::spritePixels()));
}

void WindowFrameThroughSdlRenderer(benchmark::State& state) {
    const auto texture = spriteTexture();
    const bench::SpriteField field;
    benchsupport::framesThroughSdlRenderer(state, [&](engine::Renderer& r) { field.draw(r, *texture); });
}
BENCHMARK(WindowFrameThroughSdlRenderer)->Unit(benchmark::kMillisecond);

void WindowFrameThroughCanvas(benchmark::State& state) {
    const auto texture = spriteTexture();
    const bench::SpriteField field;
    benchsupport::framesThroughCanvas(state, [&](engine::Renderer& r) { field.draw(r, *texture); });
}
BENCHMARK(WindowFrameThroughCanvas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
