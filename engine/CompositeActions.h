// Actions made of actions: one after another (Sequence), side by side
// (Parallel), a number of times (Repeat) or for ever (RepeatForever), and the
// plain wait (Delay). Time left over when a part ends is handed to the
// next part within the same step, so a chain of parts ends exactly when the
// sum of their durations has passed. A part that stops the whole action (a
// call that stops all actions of its node) ends it at once: nothing after it
// runs.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/ActionList.h"

namespace engine {

class Sequence : public TimedAction {
public:
    // Null entries are skipped.
    static Sequence* create(std::initializer_list<TimedAction*> actions);
    static Sequence* create(const std::vector<TimedAction*>& actions);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    Sequence* clone() const override;

private:
    Sequence(TimedAction* const* first, TimedAction* const* last);

    ActionList actions_;
    std::size_t index_ = 0;
    bool currentStarted_ = false;
    bool done_ = false;
};

class Parallel : public TimedAction {
public:
    static Parallel* create(std::initializer_list<TimedAction*> actions);
    static Parallel* create(const std::vector<TimedAction*>& actions);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    Parallel* clone() const override;

private:
    Parallel(TimedAction* const* first, TimedAction* const* last);

    ActionList actions_;
    std::vector<char> finished_;
    double elapsed_ = 0.0;
    bool done_ = false;
};

class Repeat : public TimedAction {
public:
    static Repeat* create(TimedAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    Repeat* clone() const override;

private:
    Repeat(TimedAction* action, unsigned times);

    RefPtr<TimedAction> inner_;
    unsigned times_;
    unsigned count_ = 0;
    bool done_ = false;
};

// Never done. An inner action without duration runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(TimedAction* action);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;

private:
    explicit RepeatForever(TimedAction* action);

    RefPtr<TimedAction> inner_;
};

class Delay : public DurationAction {
public:
    static Delay* create(float seconds);
    void update(float) override {}
    Delay* clone() const override;

private:
    explicit Delay(double seconds) : DurationAction(seconds) {}
};

}  // namespace engine
