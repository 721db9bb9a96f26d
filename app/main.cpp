// The desktop host: plays the part of the phone's host application. It picks
// the folders, installs the desktop host bridge, the configuration and the
// settings store, fills the scene registry with the screens and starts the
// game through the shell's launch, then runs it in a window, or headless
// for a fixed number of frames, writing PNG snapshots. Until the game's own
// screens exist, the engine demo scene stands in for the first screen.
//
//   fishtable [--assets DIR] [--data DIR] [--title TEXT] [--headless] [--snapshot-dir DIR] [--frames N]
//             [--script FILE [--seed N] [--trace FILE] [--picture-wait S]]
// With a script, the session plays it (see app/ScriptedSession.h).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/DemoScene.h"
#include "app/ScriptedSession.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "engine/sdl/SdlHost.h"
#include "kit/SceneRegistry.h"
#include "shell/DesktopHostBridge.h"
#include "shell/GameConfig.h"
#include "shell/GameLaunch.h"
#include "shell/HostBridge.h"
#include "shell/Runtime.h"
#include "shell/WXmlReader.h"
#include "table/TableScenes.h"

namespace {

struct Options {
    std::string assets = "assets";
    std::string data;
    std::string title;  // empty: the product title setting
    bool headless = false;
    std::string snapshotDir = "out";
    int frames = 120;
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
        } else if (arg == "--data" && hasValue) {
            o.data = argv[++i];
        } else if (arg == "--title" && hasValue) {
            o.title = argv[++i];
        } else if (arg == "--snapshot-dir" && hasValue) {
            o.snapshotDir = argv[++i];
        } else if (arg == "--script" && hasValue) {
            o.script.scriptPath = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            o.script.seed = std::strtoll(argv[++i], nullptr, 10);
        } else if (arg == "--trace" && hasValue) {
            o.script.tracePath = argv[++i];
        } else if (arg == "--picture-wait" && hasValue) {
            o.script.pictureWait = std::strtod(argv[++i], nullptr);
            if (!(o.script.pictureWait >= 0.0 && o.script.pictureWait <= app::kMaxStepSeconds)) o.script.pictureWait = 5.0;
        } else if (arg == "--frames" && hasValue) {
            o.frames = std::atoi(argv[++i]);
            if (o.frames < 1 || o.frames > 100000) o.frames = 120;
        } else {
            std::printf(
                "usage: fishtable [--assets DIR] [--data DIR] [--title TEXT] [--headless] [--snapshot-dir DIR] "
                "[--frames N] [--script FILE [--seed N] [--trace FILE] [--picture-wait S]]\n");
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

// A fixed run: the same scripted touches and typing every time, with
// snapshots before, during and after them.
int runHeadless(const Options& o, app::DemoScene& scene) {
    engine::Director& director = engine::Director::instance();
    engine::EventDispatcher& input = engine::EventDispatcher::instance();
    const float dt = static_cast<float>(director.getAnimationInterval());
    std::error_code ignored;
    std::filesystem::create_directories(o.snapshotDir, ignored);
    bool ok = true;
    for (int frame = 1; frame <= o.frames; ++frame) {
        if (frame == o.frames / 4) {
            input.touchDown(0, scene.buttonCentre());
            input.touchUp(0, scene.buttonCentre());
            input.touchDown(0, scene.editBoxCentre());
            input.touchUp(0, scene.editBoxCentre());
            input.textInput("Player one");
        }
        if (frame == o.frames / 2) {
            input.touchDown(0, {600, 100});
            input.touchMove(0, {600, 200});
            input.touchUp(0, {600, 200});
        }
        director.step(dt);
        if (frame == 1 || frame == o.frames / 2 || frame == o.frames) ok = snapshot(o, frame) && ok;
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

    engine::Files::instance().setSearchPaths({o.assets});
    engine::Settings::shared().setPath(o.data + "/settings");
    GameConfig::install(GameConfig::loadFrom(o.assets, o.data));
    WXmlReader::setAssetsFolder(o.assets);
    bool quit = false;
    HostBridge::install(std::make_shared<DesktopHostBridge>(o.data, GameConfig::shared(),
                                                            DesktopHostHooks{nullptr, [&quit] { quit = true; }}));

    app::DemoScene* demo = nullptr;
    kit::SceneRegistry::add(kit::scenes::kLogo, [&demo](const std::any&) -> VornScene* {
        demo = app::DemoScene::create();
        return demo;
    });

    // The offline menu and the table; registered last, so they replace any stand-in.
    table::registerScenes();

    engine::sdl::installBackends(!o.headless);
    DesktopView view;
    std::unique_ptr<shell::Lifecycle> game = session ? session->makeLaunch(view) : shell::makeGameLaunch(view);
    game->launch();

    const std::string title = o.title.empty() ? view.title() : o.title;
    int code = 0;
    engine::sdl::WindowOptions window{title, 800, 480, 0, [&quit] { return !quit; }};
    if (session) {
        code = session->run(title, window.keepRunning);
    } else if (o.headless || !engine::sdl::runWindow(window)) {
        if (!o.headless) std::printf("fishtable: no window, running headless\n");
        code = demo != nullptr ? runHeadless(o, *demo) : 1;
    }
    game->enterBackground();
    shell::Runtime::shared().stop();
    engine::Settings::shared().saveIfChanged();
    engine::Director::instance().reset();
    engine::EventDispatcher::instance().reset();
    HostBridge::install(nullptr);
    return code;
}
