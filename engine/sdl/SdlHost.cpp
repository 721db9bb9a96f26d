/*
 * Joins the engine's shared objects to SDL and drives the main loop. Once the backends are in
 * place, each pass of the loop delivers input, steps the director by the elapsed time, draws the
 * scene and sleeps off what remains of the frame interval. The scene is drawn either straight
 * through the window's own renderer or, where there is none, on a software canvas whose picture
 * the window then shows. Snapshots take the same canvas path but need neither window nor loop.
 */
#include "engine/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Files.h"
#include "engine/MediaBackend.h"
#include "engine/SoftwareRenderer.h"
#include "engine/TextureCache.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlMedia.h"
#include "engine/sdl/SdlWindow.h"

namespace engine::sdl {

void installBackends(bool withSound) {
    if (!mediaBackend()) installMediaBackend(createMediaBackend());
    // The backend is looked up at each decode instead of being captured, so the decoder follows
    // whichever one is installed at that moment. With no backend, or a picture that fails to
    // decode, it answers false and leaves the texture untouched.
    TextureCache::instance().setDecoder([](const std::string& fullPath, Texture& texture) {
        MediaBackend* media = mediaBackend();
        std::optional<Image> image = media ? media->decodeImage(fullPath) : std::nullopt;
        if (!image) return false;
        return texture.setPixels(image->width, image->height, std::move(image->pixels));
    });
    if (withSound)
        AudioEngine::shared().setBackend(
            createAudioBackend([](const std::string& name) { return Files::instance().fullPathForFilename(name); }));
}

bool runWindow(const WindowOptions& options) {
    Window::Options w;
    w.title = options.title;
    w.width = options.width;
    w.height = options.height;
    Director& director = Director::instance();
    // The window keeps this size for converting input and does not read it again, so the
    // director's design size must be set before this call.
    w.designSize = director.getWinSize();
    const auto window = Window::open(w);
    if (!window) return false;
    // The canvas draws only where SDL cannot draw geometry, at the window's
    // own pixel size so that nothing is stretched after drawing.
    std::unique_ptr<SoftwareRenderer> canvas;
    EventDispatcher& input = EventDispatcher::instance();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 0; options.maxFrames <= 0 || frame < options.maxFrames; ++frame) {
        if (options.keepRunning && !options.keepRunning()) break;
        if (!window->pumpEvents(input)) break;
        // Game code converts window pixels through the director, so it must
        // know the size the window has now.
        director.setFrameSize(window->pixelSize());
        // Time runs from one frame's start to the next, so it includes the previous frame's
        // drawing and sleep.
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        // A fixed step changes only the game's time; the sleep below still paces frames by the
        // real clock.
        director.step(options.fixedStep > 0.f ? options.fixedStep : static_cast<float>(dt));
        if (Renderer* gpu = window->renderer()) {
            director.render(*gpu);
            window->present();
        } else {
            // On a high-density screen this can exceed the size given to the director: an 800x480
            // window at double density gets a 1600x960 canvas. The lower bound of 1 keeps the
            // canvas from having an empty side.
            const Size pixels = window->drawableSize();
            const int pw = std::max(1, static_cast<int>(pixels.width)),
                      ph = std::max(1, static_cast<int>(pixels.height));
            if (!canvas || canvas->image().width != pw || canvas->image().height != ph)
                canvas = std::make_unique<SoftwareRenderer>(pw, ph);
            director.render(*canvas);
            window->present(canvas->image());
        }
        // Sleep off what is left of the frame interval (vsync may have done it).
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
        // With an interval of 1/60 s and 6 ms spent, about 10.7 ms are left and the delay is cut
        // down to 10 ms. Remainders of 1 ms or less are not slept.
        const double left = director.getAnimationInterval() - spent;
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
    return true;
}

// Needs the media backend installed beforehand. The scene is drawn as it stands, without a
// director step, and sizes below 1 are raised to 1.
bool saveSnapshot(const std::string& path, int width, int height) {
    MediaBackend* media = mediaBackend();
    if (!media) return false;
    SoftwareRenderer renderer(std::max(1, width), std::max(1, height));
    Director::instance().render(renderer);
    return media->writePng(renderer.image(), path);
}

}  // namespace engine::sdl
