// The base of everything a node can run over time (moves, fades, sequences,
// frame animations…). An action is started on one node, advanced by the
// ActionManager once per frame and stopped when done or when removed.
//
// Timing: step(dt) advances by dt and returns the part of dt that was left
// over after the action completed, so that a sequence hands it on to the
// next action. An action of duration d applies its end state on the step at
// which its elapsed time reaches d (within kTimeTolerance), never later and
// never beyond.
#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr double kTimeTolerance = 1e-6;

    virtual void startWithTarget(Node* target) { target_ = target; }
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

protected:
    Action() = default;
    Node* target_ = nullptr;  // not retained: the ActionManager keeps the target alive while it steps

private:
    int tag_ = kInvalidTag;
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    FiniteTimeAction* clone() const override = 0;

protected:
    explicit FiniteTimeAction(double duration) : duration_(duration > 0.0 ? duration : 0.0) {}
    double duration_;
};

// An action that maps its progress t in [0, 1] onto the target: update(t) is
// called with t = elapsed / duration, and exactly 1 on the last step.
class IntervalAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    virtual void update(float t) = 0;
    IntervalAction* clone() const override = 0;

    double getElapsed() const { return elapsed_; }

protected:
    explicit IntervalAction(double duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0.0;
    bool done_ = false;
};

// An action that happens at once.
class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    InstantAction* clone() const override = 0;

protected:
    InstantAction() : FiniteTimeAction(0.0) {}
    virtual void execute() = 0;

private:
    bool done_ = false;
};

}  // namespace engine
