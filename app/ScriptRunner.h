// Plays a parsed script on the running game through the engine's own input
// calls (the dispatcher's touches, keys and typed text), a frame at a time:
// the host calls tick once before every director step with the time since
// the previous call. Steps that take no time run one after another within a
// tick; wait, drag, tap-picture and wait-scene span frames. A repeat's end
// goes back to the step after its repeat, or on; until-received asks the
// trace what arrived, so such a script needs one. Input steps also
// wait while a scene transition holds input back, since the dispatcher
// would drop what they deliver. The run ends when every step ran or at the
// first step that fails, with its line.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/Geometry.h"
#include "engine/Touch.h"

namespace app {

class SessionTrace;

struct RunSettings {
    // How long tap-picture looks for its picture before the run fails.
    double pictureWait = 5.0;
    std::string snapshotDir = "out";
    // Writes a PNG of the frame now; false when it could not.
    std::function<bool(const std::string& path)> snapshot;
};

class ScriptRunner {
public:
    // `trace` may be null; it must outlive the runner.
    ScriptRunner(std::vector<ScriptStep> steps, RunSettings settings, SessionTrace* trace);

    void tick(double dt);

    bool finished() const { return failed_ || next_ >= steps_.size(); }
    bool failed() const { return failed_; }
    // "line N: what went wrong", empty while nothing failed.
    const std::string& failure() const { return failure_; }
    int failedLine() const { return failedLine_; }
    double time() const { return now_; }

    // Ends the run at the current step (the window was closed, say).
    void stop(const std::string& why);

private:
    // Jumped: the step set next_ itself (a repeat's end going round again).
    enum class Progress { Done, Pending, Failed, Jumped };

    Progress run(const ScriptStep& step);
    Progress drag(const ScriptStep& step);
    Progress tapPicture(const ScriptStep& step);
    Progress waitScene(const ScriptStep& step);
    Progress snapshot(const ScriptStep& step);
    Progress catchEvent(const ScriptStep& step);
    Progress expectSetting(const ScriptStep& step);
    Progress typeText(const ScriptStep& step);
    Progress beginRounds(const ScriptStep& step);
    Progress endRound(const ScriptStep& step);
    Progress fail(const ScriptStep& step, const std::string& what);

    enum class Phase { Down, Move, Up };
    void touch(Phase phase, const engine::Point& at);
    void tap(const engine::Point& at);
    void key(const char* name, engine::KeyCode code);
    void trace(const std::string& event);
    double elapsed() const { return now_ - stepStart_; }

    struct Rounds {
        int done = 0;
        std::uint64_t receivedBefore = 0;  // of the until-received type
    };

    std::vector<ScriptStep> steps_;
    std::vector<Rounds> rounds_;  // by the index of a repeat
    RunSettings settings_;
    SessionTrace* trace_;
    std::size_t next_ = 0;
    bool stepBegun_ = false;
    bool firstTick_ = false;  // the current step runs for the first time
    double now_ = 0.0;
    double stepStart_ = 0.0;
    bool failed_ = false;
    int failedLine_ = 0;
    std::string failure_;
};

// Holds fixed steps of game time to the wall clock, as a window's frames
// are: wait() returns when the next step is due. A game that talks to a
// server needs it, because the server's fish, answers and time limits run
// in real time. A step that came late is not made up for with a burst.
class RealTimePace {
public:
    explicit RealTimePace(double dt);
    void wait();

private:
    std::chrono::steady_clock::duration dt_;
    std::chrono::steady_clock::time_point next_;
};

// The headless host's loop: a tick, then director steps of `dt` seconds each
// followed by a tick, until the run ends; as fast as the machine allows, or
// held to the wall clock with `realTime`.
void playAtFixedSteps(ScriptRunner& runner, double dt, bool realTime = false);

}  // namespace app
