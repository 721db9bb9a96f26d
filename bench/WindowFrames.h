// Frames drawn in a desktop window, for the benches that compare SDL's
// renderer with the software canvas on the same drawing: the frame loop
// through the window's SDL renderer, and the same loop through a canvas at the
// window's pixel size whose image the window then shows. Both report seconds
// per frame as a share of the 16.7 ms budget ("budget") and name the SDL
// driver that drew or showed the frames. They need a display (a real one, or
// Xvfb: `xvfb-run -s "-screen 0 1024x768x24" ...`) and skip, saying why,
// without one; the SDL renderer's loop also skips where the window draws on
// the canvas because SDL has no accelerated renderer. Without a display SDL
// may still open its offscreen video driver, which draws through EGL where
// nobody sees it: the label names the driver, so such a figure is not taken
// for a window's.
//
// Include it in one source file per executable: it brings the counting
// allocator along with the frame timer.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/SecondsPerStep.h"
#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"
#include "engine/SoftwareRenderer.h"
#include "engine/sdl/SdlWindow.h"

namespace benchsupport {

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr float kDesignWide = 800.f;
constexpr float kDesignHigh = 480.f;

inline std::unique_ptr<engine::sdl::Window> openBenchWindow(benchmark::State& state) {
    engine::sdl::Window::Options options;
    options.title = "bench";
    options.vsync = false;  // frames as fast as they are drawn
    auto window = engine::sdl::Window::open(options);
    if (!window) state.SkipWithError("no display");
    return window;
}

inline void reportFrames(benchmark::State& state, double secondsPerFrame, const std::string& label) {
    state.counters["budget"] = secondsPerFrame / kFrameBudgetSeconds;
    state.SetLabel(label);
}

// `draw(renderer)` puts one frame's drawing between the renderer's
// beginFrame and endFrame. Presenting ends each pass, so the GPU's work is
// paid for in the loop: a driver lets only a few frames queue up unfinished.
template <class Draw>
void framesThroughSdlRenderer(benchmark::State& state, Draw draw) {
    const auto window = openBenchWindow(state);
    if (!window) return;
    engine::Renderer* renderer = window->renderer();
    if (!renderer) {
        const std::string why = "no GPU renderer here (" + window->rendererName() + "): the window draws on the canvas";
        state.SkipWithError(why.c_str());
        return;
    }
    const double perFrame = secondsPer(state, [&] {
        window->pumpEvents(engine::EventDispatcher::instance());
        renderer->beginFrame({kDesignWide, kDesignHigh});
        draw(*renderer);
        renderer->endFrame();
        window->present();
    });
    reportFrames(state, perFrame, "renderer: " + window->rendererName());
}

template <class Draw>
void framesThroughCanvas(benchmark::State& state, Draw draw) {
    const auto window = openBenchWindow(state);
    if (!window) return;
    const engine::Size pixels = window->drawableSize();
    engine::SoftwareRenderer canvas(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    const double perFrame = secondsPer(state, [&] {
        window->pumpEvents(engine::EventDispatcher::instance());
        canvas.beginFrame({kDesignWide, kDesignHigh});
        draw(canvas);
        canvas.endFrame();
        window->present(canvas.image());
    });
    reportFrames(state, perFrame, "shown through: " + window->rendererName());
}

}  // namespace benchsupport
