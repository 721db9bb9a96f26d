// The desktop window: opens an SDL2 window, turns mouse, touch and keyboard
// events into calls on an event dispatcher (positions converted into design
// space, stretched to fill the window), and shows finished frames. The host
// loop owns one; nothing outside engine/sdl sees SDL.
#pragma once

#include <memory>
#include <string>

#include "engine/EventDispatcher.h"
#include "engine/PixelCanvas.h"

namespace engine::sdl {

class Window {
public:
    struct Options {
        std::string title;
        int width = 800;
        int height = 480;
        Size designSize{800.f, 480.f};
    };

    // Null where no display can be opened.
    static std::unique_ptr<Window> open(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Delivers all waiting events; false once the window was asked to close.
    bool pumpEvents(EventDispatcher& dispatcher);
    // Shows a frame of design-space pixels stretched over the whole window.
    void present(const Image& frame);
    // The window's current size, which follows the player's resizing.
    Size pixelSize() const;

    // Converts window pixels into design space (origin bottom-left, y up).
    static Point toDesign(int x, int y, int windowWidth, int windowHeight, const Size& design);

private:
    struct State;
    explicit Window(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace engine::sdl
