// The desktop window: opens an SDL2 window, turns mouse, touch and keyboard
// events into calls on an event dispatcher (positions converted into design
// space, stretched to fill the window), and shows finished frames, drawn
// either through SDL's renderer or on the software canvas at the window's
// pixel size. The host loop owns one; nothing outside engine/sdl sees SDL.
#pragma once

#include <memory>
#include <string>

#include "engine/EventDispatcher.h"
#include "engine/PixelCanvas.h"
#include "engine/Renderer.h"

namespace engine::sdl {

class Window {
public:
    struct Options {
        std::string title;
        int width = 800;
        int height = 480;
        Size designSize{800.f, 480.f};
        // Off for measuring: frames then come as fast as they are drawn.
        bool vsync = true;
    };

    // Null where no display can be opened.
    static std::unique_ptr<Window> open(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Delivers all waiting events; false once the window was asked to close.
    bool pumpEvents(EventDispatcher& dispatcher);
    // Draws through SDL's renderer on the GPU; null without one, or when SDL
    // cannot draw geometry, and frames then come from the software canvas.
    Renderer* renderer();
    // Shows the frame drawn through renderer().
    void present();
    // Shows a frame from the canvas, stretched over the whole window when it
    // is not the window's pixel size.
    void present(const Image& frame);
    // False until the first frame is presented: the window opens hidden.
    bool isShown() const;
    // The window's current size, which follows the player's resizing.
    Size pixelSize() const;
    // The size of what is drawn: pixels, which a high-density screen makes
    // larger than the window's size.
    Size drawableSize() const;
    // The SDL render and video drivers in use ("opengl on x11", ...).
    std::string rendererName() const;

    // Converts window pixels into design space (origin bottom-left, y up).
    static Point toDesign(int x, int y, int windowWidth, int windowHeight, const Size& design);

private:
    struct State;
    explicit Window(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace engine::sdl
