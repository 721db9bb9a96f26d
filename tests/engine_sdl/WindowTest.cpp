/*
 * Checks the SDL window in two ways: by calling the pixel conversion and the event pump of a
 * Window directly, and by letting runWindow drive the running scene with a Probe node in it. The
 * probe's update callback runs inside that loop, while the host's SDL window exists, so it copies
 * what it finds into locals that are asserted once runWindow has returned. Tests that need a
 * window skip when none can be opened.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlHost.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::Point;
using engine::Size;
using engine::sdl::Window;

// Window y grows downwards and design y upwards, so y is flipped as well as scaled. Pixel (100, 0)
// of a 400 x 480 window gives x = 100 * 800 / 400 = 200 and y = 480.
TEST(SdlWindow, WindowPixelsMapOntoTheWholeDesignSpace) {
    const Size design(800, 480);
    struct Case {
        int x, y, w, h;
        Point expected;
    } cases[] = {
        {0, 0, 800, 480, {0, 480}},  // top-left pixel: top of the design space
        {400, 240, 800, 480, {400, 240}},
        {1600, 960, 1600, 960, {800, 0}},  // a bigger window stretches
        {100, 0, 400, 480, {200, 480}},    // a narrower one stretches only across
    };
    for (const auto& c : cases) EXPECT_EQ(Window::toDesign(c.x, c.y, c.w, c.h, design), c.expected);
    // A window of no size gives no scale to divide by, so the result is the origin.
    EXPECT_EQ(Window::toDesign(5, 5, 0, 0, design), Point());
}

// The dispatcher is one shared instance, and the listeners added here capture locals of the test
// by reference. It is reset before each test and again afterwards, ahead of the engine's own
// tear-down, so that no listener outlives what it captured.
class WindowInput : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::EventDispatcher::instance().reset();
    }
    void TearDown() override {
        engine::EventDispatcher::instance().reset();
        EngineTest::TearDown();
    }
};

TEST_F(WindowInput, TheWindowShowsOnlyOnceItsFirstFrameIsPresented) {
    auto window = Window::open({"test", 800, 480, {800, 480}});
    if (!window) GTEST_SKIP() << "no offscreen video driver";
    EXPECT_FALSE(window->isShown());
    window->present(engine::Image(8, 8));
    EXPECT_TRUE(window->isShown());
}

TEST_F(WindowInput, MouseEscapeAndTypingReachTheDispatcher) {
    auto window = Window::open({"test", 800, 480, {800, 480}});
    if (!window) GTEST_SKIP() << "no offscreen video driver";
    auto& d = engine::EventDispatcher::instance();
    std::vector<std::string> log;
    engine::TouchListener touch;
    touch.onBegan = [&](const engine::Touch& t) {
        log.push_back("down " + std::to_string(int(t.location.x)) + "," + std::to_string(int(t.location.y)));
        return true;
    };
    touch.onEnded = [&](const engine::Touch&) { log.push_back("up"); };
    d.addTouchListener(touch, scene());
    engine::KeyListener keys;
    keys.onReleased = [&](engine::KeyCode k) { log.push_back(k == engine::KeyCode::Back ? "back" : "key"); };
    d.addKeyListener(keys, scene());

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 200;
    e.button.y = 120;
    SDL_PushEvent(&e);
    // SDL copies a pushed event into its queue, so the same struct can be changed and pushed
    // again. The release keeps the button and position of the press.
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    SDL_Event k{};
    k.type = SDL_KEYUP;
    k.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&k);
    EXPECT_TRUE(window->pumpEvents(d));
    // The window has the design's size, so x stays 200 and only y is flipped: 480 - 120 = 360.
    EXPECT_EQ(log, (std::vector<std::string>{"down 200,360", "up", "back"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->pumpEvents(d));
}

class Probe : public engine::Node {
public:
    std::function<void()> onUpdate;
    void update(float) override {
        if (onUpdate) onUpdate();
    }
};

TEST_F(WindowInput, HostWindowShowsTheTitleItWasGivenAndTellsTheDirectorItsPixelSize) {
    std::string title;
    Size frameSize;
    auto* probe = engine::createNode<Probe>();
    probe->onUpdate = [&] {
        frameSize = engine::Director::instance().getFrameSize();
        // The probe has no handle to the window that runWindow made, so it tries SDL's window ids,
        // which start at 1, until one yields a title.
        for (Uint32 id = 1; id < 256 && title.empty(); ++id) {
            if (SDL_Window* w = SDL_GetWindowFromID(id)) title = SDL_GetWindowTitle(w);
        }
    };
    scene()->addChild(probe);
    probe->scheduleUpdate();
    if (!engine::sdl::runWindow({"Fish Table", 640, 400, 2, {}})) GTEST_SKIP() << "no offscreen video driver";
    EXPECT_EQ(title, "Fish Table");
    EXPECT_EQ(frameSize, Size(640, 400));
    // Pixel 320 is half of the 640 wide frame and so half of 800; pixel row 0 is the top, 480.
    EXPECT_EQ(engine::Director::instance().convertFromFramePixels({320, 0}), Point(400, 480));
}

TEST_F(WindowInput, HostWindowLoopEndsWhenTheHostStopsIt) {
    int frames = 0;
    auto* probe = engine::createNode<Probe>();
    probe->onUpdate = [&] { ++frames; };
    scene()->addChild(probe);
    probe->scheduleUpdate();
    int asked = 0;
    // True for the first three calls and false on the fourth, which must come before a fourth
    // update for the count to stay at 3.
    const auto keepRunning = [&] { return ++asked <= 3; };
    if (!engine::sdl::runWindow({"Fish Table", 640, 400, 0, keepRunning})) GTEST_SKIP() << "no offscreen video driver";
    EXPECT_EQ(frames, 3);
}

TEST_F(WindowInput, HostWindowDrawsAtItsOwnPixelSizeRatherThanStretchingTheDesignSize) {
    // Half a design unit wide: one pixel of a window twice the design size.
    // Drawn at design size first and stretched, it would come out two wide.
    auto* line = engine::ColorLayer::create({255, 0, 0, 255}, 0.5f, 480);
    // The line covers 100.5 to 101 in design units. At twice the size that is 201 to 202, exactly
    // pixel column 201.
    line->setPosition({100.5f, 0});
    scene()->addChild(line);
    std::vector<int> reds;
    int frames = 0;
    auto* probe = engine::createNode<Probe>();
    probe->onUpdate = [&] {
        // The frame before this one has been shown by now.
        if (++frames != 3) return;
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 256 && !window; ++id) window = SDL_GetWindowFromID(id);
        SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
        // Leaving early keeps reds empty, so the final comparison fails instead of passing
        // unchecked.
        if (!renderer) return;
        std::uint8_t px[8 * 4] = {};
        // Columns 198 to 205 at mid-height: column 201 with neighbours on both sides, where a
        // wider line would show.
        const SDL_Rect row{198, 480, 8, 1};
        if (SDL_RenderReadPixels(renderer, &row, SDL_PIXELFORMAT_RGBA32, px, sizeof px) != 0) return;
        for (int i = 0; i < 8; ++i) {
            // RGBA32 lays out the bytes as red, green, blue, alpha, so every fourth byte is a
            // pixel's red.
            if (px[i * 4] > 128) reds.push_back(row.x + i);
        }
    };
    scene()->addChild(probe);
    probe->scheduleUpdate();
    if (!engine::sdl::runWindow({"Fish Table", 1600, 960, 4, {}})) GTEST_SKIP() << "no offscreen video driver";
    EXPECT_EQ(reds, std::vector<int>{201});
}

}  // namespace
