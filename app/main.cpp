// The desktop host: sets up the engine the way the phone's launch does
// (design size, frame interval, asset folder), installs the SDL backends and
// runs the demo scene in a window, or headless for a fixed number of frames,
// writing PNG snapshots.
//
//   fishtable [--assets DIR] [--title TEXT] [--headless] [--snapshot-dir DIR] [--frames N]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/DemoScene.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "engine/sdl/SdlHost.h"

namespace {

struct Options {
    std::string assets = "assets";
    std::string title = "Fish Table";
    bool headless = false;
    std::string snapshotDir = "out";
    int frames = 120;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--assets" && hasValue) {
            o.assets = argv[++i];
        } else if (arg == "--title" && hasValue) {
            o.title = argv[++i];
        } else if (arg == "--snapshot-dir" && hasValue) {
            o.snapshotDir = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            o.frames = std::atoi(argv[++i]);
            if (o.frames < 1 || o.frames > 100000) o.frames = 120;
        } else {
            std::printf(
                "usage: fishtable [--assets DIR] [--title TEXT] [--headless] [--snapshot-dir DIR] [--frames N]\n");
            return false;
        }
    }
    return true;
}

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
    engine::Files::instance().setSearchPaths({o.assets});
    engine::Director& director = engine::Director::instance();
    director.setDesignResolution({800, 480}, engine::FitPolicy::ExactFit);
    director.setAnimationInterval(1.0 / 60.0);
    engine::sdl::installBackends(!o.headless);
    app::DemoScene* scene = app::DemoScene::create();
    director.runWithScene(scene);
    int code = 0;
    if (o.headless || !engine::sdl::runWindow({o.title, 800, 480, 0})) {
        if (!o.headless) std::printf("fishtable: no window, running headless\n");
        code = runHeadless(o, *scene);
    }
    // Changes made after the last frame still reach the file.
    engine::Settings::shared().saveIfChanged();
    director.reset();
    engine::EventDispatcher::instance().reset();
    return code;
}
