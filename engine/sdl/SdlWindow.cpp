/*
 * Owns the SDL window, its renderer and the texture for canvas frames, and translates SDL events
 * into dispatcher calls. Opening decides how frames are made: an accelerated renderer gets a
 * geometry renderer on top, otherwise the caller draws an image and hands it over to be shown.
 * Event handling keeps track of which presses were delivered, so that moves and releases reach the
 * dispatcher only for touches it knows. Both ways of presenting reveal the hidden window after
 * their first frame.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdio>
#include <unordered_map>

#include "engine/sdl/GeometryRenderer.h"

namespace engine::sdl {

// Everything SDL hands out for one window. It is created only after the video subsystem has
// started, because its destructor shuts that down again.
struct Window::State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;
    int frameWidth = 0;
    int frameHeight = 0;
    Size design;
    // True between a delivered left press and its release or a loss of focus; moves and releases
    // outside that span are dropped.
    bool mouseDown = false;
    bool textInputOn = false;
    // SDL finger ids are 64-bit; touches use small ids above the mouse's 0.
    std::unordered_map<SDL_FingerID, int> fingers;
    // Only counts up, so a finger that lifts and returns gets a new id: first 1, then 2.
    int nextFinger = 1;
    std::unique_ptr<Renderer> geometry;
    // The window opens hidden and shows once a frame has been drawn, so a
    // desktop never shows its unpainted (often white) inside before the logo.
    bool shown = false;

    void showAfterFirstFrame() {
        if (shown) return;
        SDL_ShowWindow(window);
        shown = true;
    }

    // Also runs when opening fails halfway, hence the null checks. The order matters: the geometry
    // renderer works on the SDL renderer, and the texture belongs to it, so both go before it, and
    // the window goes after.
    ~State() {
        geometry.reset();
        if (frame) SDL_DestroyTexture(frame);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window(std::unique_ptr<State> state) : state_(std::move(state)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("window: no display (%s)\n", SDL_GetError());
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->design = options.designSize;
    state->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!state->window) {
        std::printf("window: cannot open (%s)\n", SDL_GetError());
        return nullptr;
    }
    // Scaled pictures are filtered; the hint applies to textures made later.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The GPU where there is one, SDL's own software renderer otherwise, to
    // show the frames.
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // The -1 lets SDL pick the first driver that meets the flags. The software fallback below asks
    // for no vsync, which leaves pacing to the caller.
    state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!state->renderer) state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_SOFTWARE);
    if (!state->renderer) {
        std::printf("window: no renderer (%s)\n", SDL_GetError());
        return nullptr;
    }
    // SDL's own software renderer draws triangles far slower than the canvas
    // (a thousand sprites: about 46 ms against 6), so without a GPU the canvas
    // draws and SDL only shows its frames.
    SDL_RendererInfo info{};
    const bool accelerated =
        SDL_GetRendererInfo(state->renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    if (accelerated) state->geometry = createGeometryRenderer(state->renderer);
    // SDL may start with text input on when video starts on a desktop; turning it off makes SDL
    // agree with textInputOn, which starts false.
    SDL_StopTextInput();
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Window>(new Window(std::move(state)));
}

// Each axis scales by itself, then y is flipped. In a 1600x960 window with an 800x480 design,
// (400, 240) scales to (200, 120) and becomes (200, 360). A window without area yields a default
// point instead of a division by zero.
Point Window::toDesign(int x, int y, int windowWidth, int windowHeight, const Size& design) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    const float dx = static_cast<float>(x) * design.width / static_cast<float>(windowWidth);
    const float dy = static_cast<float>(y) * design.height / static_cast<float>(windowHeight);
    return {dx, design.height - dy};
}

namespace {

// Several SDL keys may share one engine key. Unknown doubles as the filter: the caller does not
// pass such keys on.
KeyCode keyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        default:
            return KeyCode::Unknown;
    }
}

}  // namespace

// A quit request does not end the loop early; the events queued behind it are still delivered
// before false is returned.
bool Window::pumpEvents(EventDispatcher& dispatcher) {
    State& s = *state_;
    // The platform keyboard is up exactly while a text receiver has focus.
    const bool wantText = dispatcher.textFocus() != nullptr;
    if (wantText != s.textInputOn) {
        wantText ? SDL_StartTextInput() : SDL_StopTextInput();
        s.textInputOn = wantText;
    }
    // Read once, so all events of this call are converted with the same size. Mouse positions come
    // in these window units, not in drawable pixels.
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    SDL_Event ev;
    bool open = true;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events under this id. They are skipped because
                // the finger events below deliver the same touch.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                s.mouseDown = true;
                dispatcher.touchDown(0, toDesign(ev.button.x, ev.button.y, w, h, s.design));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || !s.mouseDown) break;
                dispatcher.touchMove(0, toDesign(ev.motion.x, ev.motion.y, w, h, s.design));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !s.mouseDown) break;
                s.mouseDown = false;
                dispatcher.touchUp(0, toDesign(ev.button.x, ev.button.y, w, h, s.design));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window, so 0.5 across an 800 wide window
                // becomes 400 before conversion.
                const Point p =
                    toDesign(static_cast<int>(ev.tfinger.x * w), static_cast<int>(ev.tfinger.y * h), w, h, s.design);
                if (ev.type == SDL_FINGERDOWN) {
                    // A finger beyond the limit gets no entry, so its later moves and release find
                    // nothing below and are dropped too.
                    if (s.fingers.size() >= EventDispatcher::kMaxTouches) break;
                    const int id = s.nextFinger++;
                    s.fingers[ev.tfinger.fingerId] = id;
                    dispatcher.touchDown(id, p);
                    break;
                }
                const auto it = s.fingers.find(ev.tfinger.fingerId);
                if (it == s.fingers.end()) break;
                if (ev.type == SDL_FINGERMOTION) {
                    dispatcher.touchMove(it->second, p);
                } else {
                    dispatcher.touchUp(it->second, p);
                    s.fingers.erase(it);
                }
                break;
            }
            case SDL_KEYDOWN:
                // A held key makes SDL send repeated key-down events, and each of them is passed
                // on as a press.
                if (keyOf(ev.key.keysym.sym) != KeyCode::Unknown) dispatcher.keyPressed(keyOf(ev.key.keysym.sym));
                break;
            case SDL_KEYUP:
                if (keyOf(ev.key.keysym.sym) != KeyCode::Unknown) dispatcher.keyReleased(keyOf(ev.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                dispatcher.textInput(ev.text.text);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // A release outside the window would never come back.
                    s.mouseDown = false;
                    s.fingers.clear();
                    dispatcher.cancelAllTouches();
                }
                break;
            default:
                break;
        }
    }
    return open;
}

// Asks SDL for the window's real state instead of reading the flag that present() sets.
bool Window::isShown() const {
    return (SDL_GetWindowFlags(state_->window) & SDL_WINDOW_SHOWN) != 0;
}

Size Window::pixelSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(state_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Size Window::drawableSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(state_->renderer, &w, &h) != 0) return pixelSize();
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::string Window::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(state_->renderer, &info) != 0 || !info.name) return {};
    const char* video = SDL_GetCurrentVideoDriver();
    return std::string(info.name) + " on " + (video ? video : "?");
}

// The window keeps ownership; the pointer is valid only as long as the window lives.
Renderer* Window::renderer() {
    return state_->geometry.get();
}

void Window::present() {
    SDL_RenderPresent(state_->renderer);
    state_->showAfterFirstFrame();
}

// An empty frame is ignored and does not reveal the window. The texture is kept between calls and
// rebuilt only when the frame size changes.
void Window::present(const Image& frame) {
    State& s = *state_;
    if (frame.empty()) return;
    if (!s.frame || s.frameWidth != frame.width || s.frameHeight != frame.height) {
        if (s.frame) SDL_DestroyTexture(s.frame);
        // RGBA32 means the bytes lie in memory as R, G, B, A on any platform, which is how the
        // image's pixels are read here. If creation fails, nothing is shown and the next call
        // tries again.
        s.frame = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                    frame.height);
        s.frameWidth = frame.width;
        s.frameHeight = frame.height;
        if (!s.frame) return;
    }
    // Rows are tightly packed at 4 bytes a pixel: a frame 800 wide has a pitch of 3200 bytes.
    SDL_UpdateTexture(s.frame, nullptr, frame.pixels.data(), frame.width * 4);
    SDL_RenderClear(s.renderer);
    // Exact fit: a frame of another size is stretched over the whole window.
    SDL_RenderCopy(s.renderer, s.frame, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
    s.showAfterFirstFrame();
}

}  // namespace engine::sdl
