// A scripted session of the desktop host, from the command line's options
// to the exit status: reads the script (reporting every line it cannot
// parse before anything runs), seeds the shared random sources, picks a
// fresh data folder unless one is given (so that a script and seed play the
// same way run after run), and after the launch plays the script headless
// at fixed steps as fast as it can, or in a window in real time. Headless,
// the wall and monotonic clocks are fixed and move with game time from a
// set moment, so that nothing the game stores depends on when it ran. At the end
// it prints the running scene's registry name and the stored settings that
// changed on standard output.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/Script.h"
#include "shell/Lifecycle.h"

namespace app {

struct SessionOptions {
    std::string scriptPath;
    std::int64_t seed = 0;
    bool headless = true;
    std::string tracePath;  // empty: no trace
    std::string snapshotDir = "out";
    std::string assets = "assets";
    double pictureWait = 5.0;
    // Headless, game time keeps to the wall clock, as it does in a window:
    // needed against a server, whose fish and time limits live in real time.
    bool realTime = false;
};

class ScriptedSession {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;
    // Where the headless clocks start: 2026-01-01 00:00:00 UTC.
    static constexpr std::int64_t kStartEpochSeconds = 1767225600;
    // The exit status of a script that cannot be read or parsed.
    static constexpr int kScriptUnreadable = 2;

    // `dataFolder` empty: a new empty folder, removed again by the destructor.
    ScriptedSession(SessionOptions options, std::string dataFolder);
    ~ScriptedSession();
    ScriptedSession(const ScriptedSession&) = delete;
    ScriptedSession& operator=(const ScriptedSession&) = delete;

    // False when the script had errors (already printed).
    bool ready() const { return ready_; }
    const std::string& dataFolder() const { return dataFolder_; }

    // The production launch, its random source seeded with the script's seed
    // before the first scene is built. Call once the settings store has its file.
    std::unique_ptr<shell::Lifecycle> makeLaunch(shell::HostView& view);

    // Plays the script on the launched game; 0 when every step ran, 1 when
    // one failed (its line printed). `keepRunning` is the window's own
    // reason to go on (the host's quit dialog).
    int run(const std::string& title, const std::function<bool()>& keepRunning);

    // The stored settings as the settings file holds them after a save.
    static std::map<std::string, std::string> storedSettings();

private:
    void printEnd(int status, const std::string& failure) const;

    SessionOptions options_;
    Script script_;
    bool ready_ = false;
    std::string dataFolder_;
    bool ownsDataFolder_ = false;
    std::map<std::string, std::string> settingsBefore_;
};

}  // namespace app
