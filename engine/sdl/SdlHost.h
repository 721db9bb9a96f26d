// What a desktop host needs from the SDL backend, in three calls: install
// the backends (pictures, fonts, sound), run the director in a window, or
// write the running scene to a PNG without a display.
#pragma once

#include <functional>
#include <string>

namespace engine::sdl {

struct WindowOptions {
    std::string title = "fishtable";
    int width = 800;
    int height = 480;
    // Stops the loop after this many frames (0: until the window closes).
    int maxFrames = 0;
    // Asked before every frame; the loop ends when it answers false (the
    // host's quit dialog). Unset: run until the window closes.
    std::function<bool()> keepRunning;
    // Above 0: every frame advances the game by exactly this many seconds,
    // however long it really took, so that a scripted session plays in the
    // window as it does headless. 0: by the time the frame really took.
    float fixedStep = 0.f;
};

// Pictures decode through SDL_image, TrueType labels draw through SDL_ttf,
// and, when `withSound`, the audio engine plays through SDL2_mixer (or
// silently without a device). Safe to call more than once.
void installBackends(bool withSound);

// Opens the window and runs frames at the director's interval until it is
// closed: input to the event dispatcher, one director step, one drawn frame.
// False when no window could be opened.
bool runWindow(const WindowOptions& options);

// Draws the director's running scene at the given pixel size into a PNG.
bool saveSnapshot(const std::string& path, int width = 800, int height = 480);

}  // namespace engine::sdl
