// The desktop host: plays the part of the phone's host application. It picks
// the folders, installs the desktop host bridge, the configuration and the
// settings store, fills the scene registry with the screens and starts the
// game through the shell's launch, then runs it in a window, or headless
// for a fixed number of frames, writing PNG snapshots. The shipped assets and
// the placeholder art the build draws are found beside the program
// (share/fishtable/assets and share/fishtable/art, installed or in the build
// folder), the art searched after the assets; --assets and --art override.
// Until the offline menu exists, a stand-in opens under its name.
//
//   fishtable [--assets DIR] [--art DIR] [--data DIR] [--title TEXT] [--headless] [--snapshot-dir DIR]
//             [--frames N] [--quit-answer yes|no]
//             [--script FILE [--seed N] [--trace FILE] [--picture-wait S] [--real-time]]
//
// The back key (Escape) goes to the running screen, as on a phone; when the
// screen asks for the quit dialog, the window shows it, and a headless run
// answers it with --quit-answer (no by default). A link a screen hands over
// opens in the desktop's browser after a yes in the window (web addresses only).
// With a script, the session plays it (see app/ScriptedSession.h).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DesktopLinkOpener.h"
#include "app/DesktopQuitDialog.h"
#include "app/GameScenes.h"
#include "app/ScriptedSession.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "engine/sdl/SdlHost.h"
#include "server/app/BesideProgram.h"
#include "shell/DesktopHostBridge.h"
#include "shell/GameConfig.h"
#include "shell/GameLaunch.h"
#include "shell/HostBridge.h"
#include "shell/Runtime.h"
#include "shell/WXmlReader.h"

namespace {

struct Options {
    std::string assets = server::besideProgram("assets", "assets");
    std::string art = server::besideProgram("art", "");
    std::string data;
    std::string title;  // empty: the product title setting
    bool headless = false;
    std::string snapshotDir = "out";
    // Long enough for the logo, the loading stages and a while of the stand-in.
    int frames = 720;
    bool quitAnswer = false;     // the quit dialog's answer where no window shows it
    app::SessionOptions script;  // used when script.scriptPath is set
};

// The user's data folder: $XDG_DATA_HOME/fishtable, else ~/.local/share/fishtable.
std::string defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/fishtable";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::string(home) + "/.local/share/fishtable";
    return ".fishtable";
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--assets" && hasValue) {
            o.assets = argv[++i];
        } else if (arg == "--art" && hasValue) {
            o.art = argv[++i];
        } else if (arg == "--data" && hasValue) {
            o.data = argv[++i];
        } else if (arg == "--title" && hasValue) {
            o.title = argv[++i];
        } else if (arg == "--snapshot-dir" && hasValue) {
            o.snapshotDir = argv[++i];
        } else if (arg == "--quit-answer" && hasValue &&
                   (std::string(argv[i + 1]) == "yes" || std::string(argv[i + 1]) == "no")) {
            o.quitAnswer = std::string(argv[++i]) == "yes";
        } else if (arg == "--script" && hasValue) {
            o.script.scriptPath = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            o.script.seed = std::strtoll(argv[++i], nullptr, 10);
        } else if (arg == "--real-time") {
            o.script.realTime = true;
        } else if (arg == "--trace" && hasValue) {
            o.script.tracePath = argv[++i];
        } else if (arg == "--picture-wait" && hasValue) {
            o.script.pictureWait = std::strtod(argv[++i], nullptr);
            if (!(o.script.pictureWait >= 0.0 && o.script.pictureWait <= app::kMaxStepSeconds)) o.script.pictureWait = 5.0;
        } else if (arg == "--frames" && hasValue) {
            o.frames = std::atoi(argv[++i]);
            if (o.frames < 1 || o.frames > 100000) o.frames = 720;
        } else {
            std::printf(
                "usage: fishtable [--assets DIR] [--art DIR] [--data DIR] [--title TEXT] [--headless] "
                "[--snapshot-dir DIR] [--frames N] [--quit-answer yes|no] "
                "[--script FILE [--seed N] [--trace FILE] [--picture-wait S] [--real-time]]\n");
            return false;
        }
    }
    if (o.data.empty() && o.script.scriptPath.empty()) o.data = defaultDataFolder();
    o.script.headless = o.headless;
    o.script.snapshotDir = o.snapshotDir;
    o.script.assets = o.assets;
    return true;
}

// The window the launch asks for; it opens when the host runs the loop.
class DesktopView : public shell::HostView {
public:
    bool exists() const override { return created_; }
    void create(const std::string& title, const engine::Size&) override {
        title_ = title;
        created_ = true;
    }
    const std::string& title() const { return title_; }

private:
    bool created_ = false;
    std::string title_;
};

bool snapshot(const Options& o, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "/snapshot-%04d.png", frame);
    const std::string path = o.snapshotDir + name;
    const bool ok = engine::sdl::saveSnapshot(path);
    std::printf(ok ? "snapshot: %s\n" : "snapshot: cannot write %s\n", path.c_str());
    return ok;
}

// A fixed run through the logo, the loading stages and the stand-in, with
// the same scripted drag and shot every time and snapshots along the way.
// A yes to the quit dialog ends it early.
int runHeadless(const Options& o, const app::DesktopQuitDialog& quit) {
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& input = engine::EventDispatcher::instance();
    const float dt = static_cast<float>(director.getAnimationInterval());
    std::error_code ignored;
    std::filesystem::create_directories(o.snapshotDir, ignored);
    // Logo fading in, logo shown, the three loading stages, then the stand-in.
    const int shots[] = {60, 150, 250, 300, 360, 420, 520, 600, 660};
    constexpr int kDragStart = 560, kDragEnd = 596;
    const engine::Point from{150, 330}, to{620, 260};
    bool ok = true;
    for (int frame = 1; frame <= o.frames; ++frame) {
        if (frame == kDragStart) input.touchDown(0, from);
        if (frame > kDragStart && frame <= kDragEnd) {
            const float t = static_cast<float>(frame - kDragStart) / (kDragEnd - kDragStart);
            input.touchMove(0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        if (frame == kDragEnd) input.touchUp(0, to);
        director.step(dt);
        bool shoot = frame == o.frames;
        for (int s : shots) shoot = shoot || s == frame;
        if (shoot) ok = snapshot(o, frame) && ok;
        if (quit.quitRequested()) break;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    std::unique_ptr<app::ScriptedSession> session;
    if (!o.script.scriptPath.empty()) {
        session = std::make_unique<app::ScriptedSession>(o.script, o.data);
        if (!session->ready()) return app::ScriptedSession::kScriptUnreadable;
        o.data = session->dataFolder();
    }
    std::error_code ignored;
    std::filesystem::create_directories(o.data, ignored);

    std::vector<std::string> searchPaths{o.assets};
    if (!o.art.empty()) searchPaths.push_back(o.art);
    engine::Files::instance().setSearchPaths(searchPaths);
    engine::Settings::shared().setPath(o.data + "/settings");
    GameConfig::install(GameConfig::loadFrom(o.assets, o.data));
    WXmlReader::setAssetsFolder(o.assets);
    app::DesktopQuitDialog quit(
        o.headless ? app::DesktopQuitDialog::Mode::Headless : app::DesktopQuitDialog::Mode::Window, o.quitAnswer);
    app::DesktopLinkOpener links(o.headless ? app::DesktopLinkOpener::Mode::Headless
                                            : app::DesktopLinkOpener::Mode::Window);
    HostBridge::install(std::make_shared<app::LinkOpeningHostBridge>(
        o.data, GameConfig::shared(), DesktopHostHooks{nullptr, [&quit] { quit.ask(); }}, links));

    app::registerGameScenes();

    engine::sdl::installBackends(!o.headless);
    DesktopView view;
    std::unique_ptr<shell::Lifecycle> game = session ? session->makeLaunch(view) : shell::makeGameLaunch(view);
    game->launch();

    const std::string title = o.title.empty() ? view.title() : o.title;
    int code = 0;
    engine::sdl::WindowOptions window{title, 800, 480, 0, [&quit] { return !quit.quitRequested(); }};
    if (session) {
        code = session->run(title, window.keepRunning);
    } else if (o.headless || !engine::sdl::runWindow(window)) {
        if (!o.headless) std::printf("fishtable: no window, running headless\n");
        quit.setMode(app::DesktopQuitDialog::Mode::Headless);
        links.setMode(app::DesktopLinkOpener::Mode::Headless);
        code = runHeadless(o, quit);
    }
    game->enterBackground();
    shell::Runtime::shared().stop();
    engine::Settings::shared().flush();
    engine::Director::instance().reset();
    engine::EventDispatcher::instance().reset();
    HostBridge::install(nullptr);
    return code;
}
