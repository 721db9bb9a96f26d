/*
 * Runs one script from start to end around the game: it loads the script, prepares a repeatable
 * launch, plays the steps in a window or headless, and prints how the run ended. The constructor
 * parses the script and settles the data folder, makeLaunch notes the stored settings and fixes
 * the seed and clocks, and run does the playing. makeLaunch has to come before run, because
 * printEnd compares the settings with those noted there. Both ways of playing use the same fixed
 * step and set the clocks again at the end of each frame.
 */
#include "app/ScriptedSession.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/LayoutRecord.h"
#include "app/PictureWords.h"
#include "app/ScriptRunner.h"
#include "app/SessionTrace.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/sdl/SdlHost.h"
#include "kit/SceneRegistry.h"
#include "shell/GameLaunch.h"
#include "shell/TextEncoding.h"

namespace app {
namespace {

std::string newTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fishtable-script-XXXXXX").string();
    // mkdtemp creates the folder and writes its name over the Xs in place, so it needs the
    // writable buffer. If it fails, a folder name relative to the working directory is used.
    if (mkdtemp(pattern.data()) == nullptr) return ".fishtable-script";
    return pattern;
}

// In a scripted session the clocks the game reads follow game time, from a
// fixed moment.
void fixClocks() {
    engine::Clock& clock = engine::Clock::instance();
    const double seconds = clock.frameTime();
    // The cast drops the fraction while the milliseconds are rounded: a frame time of 2.6 gives 2
    // whole seconds past the start and 2600 ms.
    clock.fixSecondsSinceEpoch(ScriptedSession::kStartEpochSeconds + static_cast<std::int64_t>(seconds));
    clock.fixMonotonicMillis(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
}

// Plays the script in a window as headless: fixed steps held to real time
// and clocks that follow game time, so that a seed gives the same game
// whether it is watched or not (a run by measured frame times caught other
// fish, and the script's expectations failed).
bool playInWindow(ScriptRunner& runner, const std::string& title, const std::function<bool()>& keepRunning) {
    engine::Director& director = engine::Director::instance();
    runner.tick(0.0);
    // The clocks are set before the tick, so that the script's steps and the game code they call
    // see the time of the frame just finished.
    const int hook = director.addEndOfFrameHook([&runner] {
        fixClocks();
        runner.tick(ScriptedSession::kFixedStep);
    });
    engine::sdl::WindowOptions window{title, 800, 480, 0,
                                      [&] { return !runner.finished() && (!keepRunning || keepRunning()); }};
    window.fixedStep = static_cast<float>(ScriptedSession::kFixedStep);
    const bool opened = engine::sdl::runWindow(window);
    // The hook holds a reference to the caller's runner, so it must be gone before this returns,
    // also when no window opened.
    director.removeEndOfFrameHook(hook);
    // Does nothing if the script ran to its end; otherwise the run counts as failed at the step it
    // had reached.
    if (opened) runner.stop("the window was closed");
    return opened;
}

}  // namespace

ScriptedSession::ScriptedSession(SessionOptions options, std::string dataFolder)
    : options_(std::move(options)), dataFolder_(std::move(dataFolder)) {
    script_ = loadScript(options_.scriptPath);
    // All errors are printed, not just the first. A script with errors leaves ready_ false and
    // gets no temporary folder.
    for (const ScriptError& e : script_.errors)
        std::printf("%s:%d: %s\n", options_.scriptPath.c_str(), e.line, e.message.c_str());
    ready_ = script_.errors.empty();
    if (!ready_) return;
    if (dataFolder_.empty()) {
        dataFolder_ = newTemporaryFolder();
        // Only a folder made here is deleted by the destructor; one handed in by the caller is
        // left alone.
        ownsDataFolder_ = true;
    }
}

ScriptedSession::~ScriptedSession() {
    std::error_code ignored;
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    if (ownsDataFolder_) std::filesystem::remove_all(dataFolder_, ignored);
}

std::unique_ptr<shell::Lifecycle> ScriptedSession::makeLaunch(shell::HostView& view) {
    // Read before the launch is built, so that whatever the session changes shows up as a
    // difference at the end.
    settingsBefore_ = storedSettings();
    // The production launch also installs the kit's text lookup and purchase sender.
    shell::makeGameLaunch(view);
    shell::Lifecycle::Collaborators seeded = shell::gameCollaborators(view);
    const std::int64_t seed = options_.seed;
    // The launch's clock gives the seed on every call in place of the real time, so whatever is
    // derived from it repeats from run to run.
    seeded.clock = [seed] { return static_cast<long>(seed); };
    engine::Random::effects().seed(seed);
    fixClocks();
    engine::Clock::instance().fixToday({2026, 1, 1});
    return std::make_unique<shell::Lifecycle>(std::move(seeded));
}

int ScriptedSession::run(const std::string& title, const std::function<bool()>& keepRunning) {
    std::ofstream traceFile;
    // Without a file the trace still follows the session (a repeat may wait
    // for a message), writing nowhere.
    std::ostream nowhere(nullptr);
    if (!options_.tracePath.empty()) {
        traceFile.open(options_.tracePath, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::printf("script: cannot write the trace %s\n", options_.tracePath.c_str());
            return 1;
        }
    }
    SessionTrace trace(options_.tracePath.empty() ? nowhere : traceFile, SessionTrace::textKeys(options_.assets));
    std::error_code ignored;
    // A failure is ignored here; if the folder cannot be written to, the snapshot step reports it.
    std::filesystem::create_directories(options_.snapshotDir, ignored);
    RunSettings settings;
    settings.pictureWait = options_.pictureWait;
    settings.snapshotDir = options_.snapshotDir;
    // Every picture comes with its layout record, which the layout checker reads.
    const PictureWords words = PictureWords::fromAssets(options_.assets);
    // The function keeps a reference to words, which is declared before the runner and so outlives
    // it.
    settings.snapshot = [&words](const std::string& path) { return writeSnapshotWithLayout(path, words); };
    ScriptRunner runner(script_.steps, settings, &trace);

    // If no window opens, the same runner carries on headless. It has had only its tick of no
    // time, so at most the steps that need no time have run, and they are not repeated.
    if (options_.headless || !playInWindow(runner, title, keepRunning)) {
        if (!options_.headless) std::printf("fishtable: no window, running headless\n");
        engine::Director& director = engine::Director::instance();
        // Set once by hand because the runner's first tick comes before any frame has ended; the
        // hook takes over from then on.
        fixClocks();
        const int hook = director.addEndOfFrameHook(fixClocks);
        playAtFixedSteps(runner, kFixedStep, options_.realTime);
        director.removeEndOfFrameHook(hook);
    }
    const int status = runner.failed() ? 1 : 0;
    printEnd(status, runner.failure());
    return status;
}

std::map<std::string, std::string> ScriptedSession::storedSettings() {
    engine::Settings& store = engine::Settings::shared();
    // The comparison reads the settings file, not the store in memory, so pending changes have to
    // be written first.
    store.saveIfChanged();
    std::map<std::string, std::string> entries;
    const std::string path = store.path();
    std::string bytes;
    if (path.empty() || !readFileUpTo(path, engine::Settings::kMaxFileBytes, bytes) ||
        !engine::Settings::parse(bytes, entries))
        entries.clear();
    return entries;
}

void ScriptedSession::printEnd(int status, const std::string& failure) const {
    if (status == 0) {
        std::printf("script: every step ran\n");
    } else {
        // The failure text already starts with "line N:", so only the path goes in front of it.
        std::printf("script %s %s\n", options_.scriptPath.c_str(), failure.c_str());
    }
    const std::string scene = kit::SceneRegistry::runningName();
    std::printf("scene %s\n", scene.empty() ? "-" : scene.c_str());
    const std::map<std::string, std::string> after = storedSettings();
    for (const auto& [key, value] : after) {
        const auto was = settingsBefore_.find(key);
        // Only differences are printed: from a=1, b=2 to a=1, c=3 the output is "setting c=3" and
        // then "setting b removed".
        if (was != settingsBefore_.end() && was->second == value) continue;
        std::printf("setting %s=%s\n", shell::printableText(key, 80).c_str(), shell::printableText(value, 200).c_str());
    }
    for (const auto& [key, value] : settingsBefore_)
        if (after.count(key) == 0) std::printf("setting %s removed\n", shell::printableText(key, 80).c_str());
}

}  // namespace app
