// The base of everything a node can run over time (moves, fades, sequences,
// frame animations…). An action is started on one node, advanced by the
// ActionRunner once per frame and stopped when done or when removed.
//
// Timing: step(dt) advances by dt and returns the part of dt that was left
// over after the action completed, so that a sequence hands it on to the
// next action. An action of duration d applies its end state on the step at
// which its elapsed time reaches d (within kTimeTolerance), never later and
// never beyond.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/BlockPool.h"
#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr double kTimeTolerance = 1e-6;

    // Actions are made for every shot and every coin: their memory comes
    // from the engine's free lists rather than from the heap each time.
    static void* operator new(std::size_t size) { return blocks::take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { blocks::give(block, size); }

    virtual void startWithTarget(Node* target) {
        target_ = target;
        ++startCount_;
    }
    // Returns the time left over after completion (0 while still running).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Detaches from the target; composite actions stop their running part.
    virtual void stop() { target_ = nullptr; }
    // A fresh, autoreleased copy of the action as it was made (not its state).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Counts the starts. A composite compares it before and after stepping a
    // part: a part that stops the whole action and runs it again (a call
    // that restarts its own sequence) leaves a target, so the target alone
    // cannot tell that run apart from the one being stepped.
    std::uint64_t getStartCount() const { return startCount_; }

protected:
    Action() = default;
    // True when the run that began at `startCount` has ended or been
    // replaced by a new run while a part was being stepped.
    bool interrupted(std::uint64_t startCount) const { return !target_ || startCount_ != startCount; }

    Node* target_ = nullptr;  // not retained: the ActionRunner keeps the target alive while it steps

private:
    int tag_ = kInvalidTag;
    std::uint64_t startCount_ = 0;
};

// An action with a known length in seconds.
class TimedAction : public Action {
public:
    double getDuration() const { return duration_; }
    TimedAction* clone() const override = 0;

protected:
    explicit TimedAction(double duration) : duration_(duration > 0.0 ? duration : 0.0) {}
    double duration_;
};

// An action that maps its progress t in [0, 1] onto the target: update(t) is
// called with t = elapsed / duration, and exactly 1 on the last step.
class DurationAction : public TimedAction {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    virtual void update(float t) = 0;
    DurationAction* clone() const override = 0;

    double getElapsed() const { return elapsed_; }

protected:
    explicit DurationAction(double duration) : TimedAction(duration) {}

private:
    double elapsed_ = 0.0;
    bool done_ = false;
};

// An action that happens at once.
class ImmediateAction : public TimedAction {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    ImmediateAction* clone() const override = 0;

protected:
    ImmediateAction() : TimedAction(0.0) {}
    virtual void execute() = 0;

private:
    bool done_ = false;
};

// Starts a part of a composite action on `target`. A part that is already
// running elsewhere (one sequence wrapped by two actions, or put twice into
// one) would be stepped by both runs: this run takes its own copy from then on.
template <class Part>
void startOwnCopy(RefPtr<Part>& part, Node* target) {
    if (part->getTarget()) part = part->clone();
    part->startWithTarget(target);
}

}  // namespace engine
