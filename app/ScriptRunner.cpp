/*
 * Plays the steps of a script against the running game, driven by tick. Each tick adds to the
 * runner's own time and runs steps in order until one is still pending or fails, or none is left;
 * next_ is the current step, and stepStart_ gives waits and drags their elapsed time. The step
 * methods answer with a Progress that tells tick whether to move on, stay or stop, while the end
 * of a repeat moves next_ itself. Touches, keys and text go to the engine's dispatcher and are
 * noted in the trace if there is one. The loop at the end pairs ticks with fixed director steps,
 * and RealTimePace can hold it to the wall clock.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>

#include "app/CatchEvents.h"
#include "app/PictureFinder.h"
#include "app/SessionTrace.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "kit/SceneRegistry.h"

namespace app {
namespace {

// A wait ends on the frame at which its time is reached, not one later
// because sixty sixtieths add up to a hair under one.
constexpr double kTimeTolerance = 1e-6;

// Scripts use one finger.
constexpr int kFinger = 0;

bool takesInput(StepKind kind) {
    switch (kind) {
        case StepKind::Tap:
        case StepKind::Drag:
        case StepKind::TapPicture:
        case StepKind::KeyBack:
        case StepKind::KeyReturn:
        case StepKind::Type:
        case StepKind::CatchEvent:
            return true;
        default:
            return false;
    }
}

std::string coordinates(const engine::Point& at) {
    char text[64];
    // Rounded for the trace only, so 12.34 reads 12.3; the dispatcher gets the exact point.
    std::snprintf(text, sizeof text, "%.1f %.1f", static_cast<double>(at.x), static_cast<double>(at.y));
    return text;
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

}  // namespace

// rounds_ is sized from the member steps_, since the parameter has been moved from by then. This
// relies on steps_ being declared before rounds_.
ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, RunSettings settings, SessionTrace* trace)
    : steps_(std::move(steps)), rounds_(steps_.size()), settings_(std::move(settings)), trace_(trace) {}

void ScriptRunner::tick(double dt) {
    now_ += dt;
    if (trace_ != nullptr) trace_->poll();
    while (!finished()) {
        const ScriptStep& step = steps_[next_];
        // Returning before the step is marked as begun keeps the transition out of its time, so
        // tap-picture's limit starts afterwards. For a step already under way, such as a drag, the
        // time runs on while it is held.
        if (takesInput(step.kind) && engine::Director::instance().isInTransition()) return;
        firstTick_ = !stepBegun_;
        if (firstTick_) {
            stepBegun_ = true;
            // A step counts from the tick it begins in, and time left over from the one before is
            // not carried on: with ticks of 0.25 s, a wait of 0.3 s ends at 0.5 s and the next
            // step starts from there.
            stepStart_ = now_;
        }
        const Progress progress = run(step);
        // A pending step keeps stepBegun_ and its start time for the next tick. A failed one has
        // set failed_, so finished() holds from now on.
        if (progress != Progress::Done && progress != Progress::Jumped) return;
        stepBegun_ = false;
        if (progress == Progress::Done) ++next_;
    }
}

void ScriptRunner::stop(const std::string& why) {
    // Keeps the result of a run that is already over, and keeps steps_[next_] from being read past
    // the last step.
    if (finished()) return;
    fail(steps_[next_], why);
}

ScriptRunner::Progress ScriptRunner::run(const ScriptStep& step) {
    switch (step.kind) {
        case StepKind::Wait:
            return elapsed() + kTimeTolerance >= step.seconds ? Progress::Done : Progress::Pending;
        case StepKind::Tap:
            tap(step.from);
            return Progress::Done;
        case StepKind::Drag:
            return drag(step);
        case StepKind::TapPicture:
            return tapPicture(step);
        case StepKind::WaitScene:
            return waitScene(step);
        case StepKind::KeyBack:
            key("back", engine::KeyCode::Back);
            return Progress::Done;
        case StepKind::KeyReturn:
            key("return", engine::KeyCode::Enter);
            return Progress::Done;
        case StepKind::KeyBackspace:
            key("backspace", engine::KeyCode::Backspace);
            return Progress::Done;
        case StepKind::Type:
            return typeText(step);
        case StepKind::Snapshot:
            return snapshot(step);
        case StepKind::ExpectSetting:
            return expectSetting(step);
        case StepKind::CatchEvent:
            return catchEvent(step);
        case StepKind::Repeat:
            return beginRounds(step);
        case StepKind::End:
            return endRound(step);
    }
    // The switch has no default, so that a compiler can warn when a new StepKind lacks its case.
    return fail(step, "unknown step");
}

// Presses on the first tick, moves along the line on later ones and lifts when the time is up.
// With ticks of 0.25 s, a drag of 0.5 s gives a press, a move to about the middle a tick later,
// then a move to the end and the release. A drag of 0 s does all three in one tick, without
// dividing by zero.
ScriptRunner::Progress ScriptRunner::drag(const ScriptStep& step) {
    if (firstTick_) touch(Phase::Down, step.from);
    const double share = step.seconds > 0.0 ? std::min(1.0, (elapsed() + kTimeTolerance) / step.seconds) : 1.0;
    if (!firstTick_ || share >= 1.0) touch(Phase::Move, step.from + (step.to - step.from) * static_cast<float>(share));
    if (share < 1.0) return Progress::Pending;
    // Lifts at the exact target, not at a point computed from the share, which float rounding
    // could shift a little.
    touch(Phase::Up, step.to);
    return Progress::Done;
}

// Searches again on each tick until the picture shows up or pictureWait has passed, since it may
// appear only after a while. No running scene counts as not found yet. With a limit of 0 it looks
// just once.
ScriptRunner::Progress ScriptRunner::tapPicture(const ScriptStep& step) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    const std::optional<engine::Point> at =
        scene != nullptr ? findShownPicture(*scene, step.name, step.index) : std::nullopt;
    if (at) {
        tap(*at);
        return Progress::Done;
    }
    if (elapsed() + kTimeTolerance < settings_.pictureWait) return Progress::Pending;
    std::string what = "no visible touchable node shows " + step.name;
    if (step.index > 1) what += " as number " + std::to_string(step.index);
    return fail(step, what + " after " + seconds(settings_.pictureWait));
}

ScriptRunner::Progress ScriptRunner::waitScene(const ScriptStep& step) {
    const std::string running = kit::SceneRegistry::runningName();
    // Tested before the limit, so a scene that arrives on the very last tick still passes.
    if (running == step.name) return Progress::Done;
    if (elapsed() + kTimeTolerance < step.seconds) return Progress::Pending;
    return fail(step, "the scene is \"" + running + "\", not " + step.name + ", after " + seconds(step.seconds));
}

ScriptRunner::Progress ScriptRunner::snapshot(const ScriptStep& step) {
    std::string file = step.name;
    if (file.empty()) {
        char name[48];
        // Frame 42 gives snapshot-00042.png; longer numbers are not cut, and the buffer holds the
        // longest 64-bit count.
        std::snprintf(name, sizeof name, "snapshot-%05llu.png",
                      static_cast<unsigned long long>(engine::Clock::instance().frameCount()));
        file = name;
    }
    const std::string path = settings_.snapshotDir + "/" + file;
    // An unset snapshot function counts as a failed write, because calling an empty std::function
    // would throw.
    if (!settings_.snapshot || !settings_.snapshot(path)) return fail(step, "cannot write the snapshot " + path);
    trace("snapshot " + file);
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::expectSetting(const ScriptStep& step) {
    const engine::Settings& settings = engine::Settings::shared();
    // Checked first, because the default of getString would make a missing setting look like one
    // stored as empty.
    if (!settings.contains(step.name)) return fail(step, "setting " + step.name + " is not stored");
    const std::string value = settings.getString(step.name, "");
    if (value == step.value) return Progress::Done;
    return fail(step, "setting " + step.name + " is \"" + value + "\", expected \"" + step.value + "\"");
}

ScriptRunner::Progress ScriptRunner::catchEvent(const ScriptStep& step) {
    if (!openCatchEvent(step.name)) return fail(step, "no table runs to open the " + step.name + " box");
    trace("catch-event " + step.name);
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::typeText(const ScriptStep& step) {
    engine::EventDispatcher& input = engine::EventDispatcher::instance();
    if (input.textFocus() == nullptr) return fail(step, "no box has the focus to type into");
    // Noted before the text is delivered, as touches and keys are, so what the input sets off
    // comes later in the trace.
    trace("type " + step.name);
    input.textInput(step.name);
    return Progress::Done;
}

// Starts the count afresh and remembers how many messages had already arrived, so that only new
// ones can end the repeat. An inner repeat passes here again in each outer round. The null check
// also covers endRound, which uses the trace without testing it.
ScriptRunner::Progress ScriptRunner::beginRounds(const ScriptStep& step) {
    if (step.untilType >= 0 && trace_ == nullptr) return fail(step, "until-received needs the session's trace");
    rounds_[next_] = {0, step.untilType >= 0 ? trace_->receivedCount(step.untilType) : 0};
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::endRound(const ScriptStep& step) {
    const ScriptStep& repeat = steps_[step.partner];
    Rounds& rounds = rounds_[step.partner];
    ++rounds.done;
    // Asked before the rounds are compared, so a message that came during the last round still
    // counts. If 4 had arrived before the repeat, the fifth ends it.
    if (repeat.untilType >= 0 && trace_->receivedCount(repeat.untilType) > rounds.receivedBefore) return Progress::Done;
    if (rounds.done < repeat.index) {
        // Goes to the step after the repeat and not to the repeat itself, which would reset the
        // count and never finish. With 3 rounds, done values of 1 and 2 jump back and 3 goes on.
        next_ = step.partner + 1;
        return Progress::Jumped;
    }
    if (repeat.untilType < 0) return Progress::Done;
    return fail(repeat, "no message of type " + std::to_string(repeat.untilType) + " arrived in " +
                            std::to_string(repeat.index) + " rounds");
}

// Returns Failed so that a step can end with "return fail(...)". The step passed in sets the
// reported line: endRound passes the repeat, not its end.
ScriptRunner::Progress ScriptRunner::fail(const ScriptStep& step, const std::string& what) {
    failed_ = true;
    failedLine_ = step.line;
    failure_ = "line " + std::to_string(step.line) + ": " + what;
    trace("failed " + failure_);
    return Progress::Failed;
}

void ScriptRunner::touch(Phase phase, const engine::Point& at) {
    // Indexed by Phase, so the names must keep the order of that enum.
    static constexpr const char* kNames[] = {"down", "move", "up"};
    trace(std::string("touch ") + kNames[static_cast<int>(phase)] + " " + coordinates(at));
    engine::EventDispatcher& input = engine::EventDispatcher::instance();
    switch (phase) {
        case Phase::Down:
            return input.touchDown(kFinger, at);
        case Phase::Move:
            return input.touchMove(kFinger, at);
        case Phase::Up:
            return input.touchUp(kFinger, at);
    }
}

void ScriptRunner::tap(const engine::Point& at) {
    touch(Phase::Down, at);
    touch(Phase::Up, at);
}

void ScriptRunner::key(const char* name, engine::KeyCode code) {
    trace(std::string("key ") + name);
    engine::EventDispatcher& input = engine::EventDispatcher::instance();
    input.keyPressed(code);
    input.keyReleased(code);
}

void ScriptRunner::trace(const std::string& event) {
    if (trace_ != nullptr) trace_->line(event);
}

RealTimePace::RealTimePace(double dt)
    : dt_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt))),
      next_(std::chrono::steady_clock::now() + dt_) {}

// On time, the next due moment is counted from the last one, so small oversleeps do not add up.
// When late, it is counted from now: with steps of 100 ms, one due at 200 but reached at 250 makes
// the next due at 350.
void RealTimePace::wait() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) {
        std::this_thread::sleep_until(next_);
        next_ += dt_;
    } else {
        next_ = now + dt_;
    }
}

void playAtFixedSteps(ScriptRunner& runner, double dt, bool realTime) {
    engine::Director& director = engine::Director::instance();
    RealTimePace pace(dt);
    // A tick of no time lets the script's first steps act before the game's first director step.
    runner.tick(0.0);
    while (!runner.finished()) {
        director.step(static_cast<float>(dt));
        runner.tick(dt);
        if (realTime) pace.wait();
    }
}

}  // namespace app
