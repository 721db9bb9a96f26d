// Actions made of actions: one after another (Sequence), side by side
// (Spawn), a number of times (Repeat) or for ever (RepeatForever), and the
// plain wait (DelayTime). Time left over when a part ends is handed to the
// next part within the same step, so a chain of parts ends exactly when the
// sum of their durations has passed. A part that stops the whole action (a
// call that stops all actions of its node) ends it at once: nothing after it
// runs.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/Action.h"

namespace engine {

class Sequence : public FiniteTimeAction {
public:
    // Null entries are skipped.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    Sequence* clone() const override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::size_t index_ = 0;
    bool currentStarted_ = false;
    bool done_ = false;
};

class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    Spawn* clone() const override;

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<char> finished_;
    double elapsed_ = 0.0;
    bool done_ = false;
};

class Repeat : public FiniteTimeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    Repeat* clone() const override;

private:
    Repeat(FiniteTimeAction* action, unsigned times);

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned count_ = 0;
    bool done_ = false;
};

// Never done. An inner action without duration runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;

private:
    explicit RepeatForever(FiniteTimeAction* action);

    RefPtr<FiniteTimeAction> inner_;
};

class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float seconds);
    void update(float) override {}
    DelayTime* clone() const override;

private:
    explicit DelayTime(double seconds) : IntervalAction(seconds) {}
};

}  // namespace engine
