// A window frame of the thousand-sprite scene: through SDL's renderer (the
// GPU, or SDL's own software renderer without one) and, for comparison,
// through the software canvas shown in the same window. Needs a display
// (a real one, or Xvfb: `xvfb-run -s "-screen 0 1024x768x24" ...`); without
// one the benches say so and skip.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/SpriteField.h"
#include "engine/EventDispatcher.h"
#include "engine/Ref.h"
#include "engine/SoftwareRenderer.h"
#include "engine/sdl/SdlWindow.h"

namespace {

std::unique_ptr<engine::sdl::Window> openWindow(benchmark::State& state) {
    engine::sdl::Window::Options options;
    options.title = "bench";
    options.vsync = false;  // frames as fast as they are drawn
    auto window = engine::sdl::Window::open(options);
    if (!window) state.SkipWithError("no display");
    return window;
}

engine::RefPtr<engine::Texture> spriteTexture() {
    return engine::RefPtr<engine::Texture>(
        engine::Texture::createWithPixels("sprite", bench::kSpriteWide, bench::kSpriteHigh, bench::spritePixels()));
}

void WindowFrameThroughSdlRenderer(benchmark::State& state) {
    const auto window = openWindow(state);
    if (!window) return;
    engine::Renderer* renderer = window->renderer();
    if (!renderer) {
        state.SkipWithError("no GPU renderer here: the window draws on the canvas");
        return;
    }
    const auto texture = spriteTexture();
    const bench::SpriteField field;
    for (auto _ : state) {
        window->pumpEvents(engine::EventDispatcher::instance());
        renderer->beginFrame({800, 480});
        field.draw(*renderer, *texture);
        renderer->endFrame();
        window->present();
    }
    state.SetLabel("renderer: " + window->rendererName());
}
BENCHMARK(WindowFrameThroughSdlRenderer)->Unit(benchmark::kMillisecond);

void WindowFrameThroughCanvas(benchmark::State& state) {
    const auto window = openWindow(state);
    if (!window) return;
    const auto texture = spriteTexture();
    const bench::SpriteField field;
    const engine::Size pixels = window->drawableSize();
    engine::SoftwareRenderer canvas(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    for (auto _ : state) {
        window->pumpEvents(engine::EventDispatcher::instance());
        canvas.beginFrame({800, 480});
        field.draw(canvas, *texture);
        window->present(canvas.image());
    }
    state.SetLabel("shown through: " + window->rendererName());
}
BENCHMARK(WindowFrameThroughCanvas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
