#include "engine/CompositeActions.h"

namespace engine {

namespace {

std::vector<TimedAction*> clones(const ActionList& actions) {
    std::vector<TimedAction*> copies;
    for (std::size_t i = 0; i < actions.size(); ++i) copies.push_back(actions[i]->clone());
    return copies;
}

double sumOf(TimedAction* const* first, TimedAction* const* last) {
    double sum = 0.0;
    for (; first != last; ++first) sum += *first ? (*first)->getDuration() : 0.0;
    return sum;
}

double longestOf(TimedAction* const* first, TimedAction* const* last) {
    double longest = 0.0;
    for (; first != last; ++first) {
        if (*first && (*first)->getDuration() > longest) longest = (*first)->getDuration();
    }
    return longest;
}

}  // namespace

// --- Sequence ---------------------------------------------------------------

Sequence::Sequence(TimedAction* const* first, TimedAction* const* last)
    : TimedAction(sumOf(first, last)), actions_(first, last) {}

Sequence* Sequence::create(std::initializer_list<TimedAction*> actions) {
    auto* sequence = new Sequence(actions.begin(), actions.end());
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::create(const std::vector<TimedAction*>& actions) {
    auto* sequence = new Sequence(actions.data(), actions.data() + actions.size());
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::clone() const {
    return create(clones(actions_));
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
    // An empty sequence is done at once, so step hands the whole dt back.
    done_ = actions_.empty();
}

// With parts of 0.5 s and 1 s, a step of 0.7 finishes the first, which returns 0.2; the second
// starts in the same frame, uses that 0.2, and the step returns 0.
double Sequence::step(double dt) {
    if (done_) return dt;
    const std::uint64_t run = getStartCount();
    double left = dt;
    while (index_ < actions_.size()) {
        // A part starts only when its turn comes, so it begins from the state the earlier parts
        // left the target in.
        if (!currentStarted_) {
            startOwnCopy(actions_[index_], target_);
            currentStarted_ = true;
        }
        TimedAction* current = actions_[index_].get();
        left = current->step(left);
        if (interrupted(run)) return 0.0;  // stopped, or stopped and run again, from inside the part
        if (!current->isDone()) return 0.0;
        current->stop();
        currentStarted_ = false;
        ++index_;
    }
    done_ = true;
    return left;
}

void Sequence::stop() {
    if (currentStarted_ && index_ < actions_.size()) actions_[index_]->stop();
    currentStarted_ = false;
    Action::stop();
}

// --- Parallel ---------------------------------------------------------------

Parallel::Parallel(TimedAction* const* first, TimedAction* const* last)
    : TimedAction(longestOf(first, last)), actions_(first, last), finished_(actions_.size(), 0) {}

Parallel* Parallel::create(std::initializer_list<TimedAction*> actions) {
    auto* parallel = new Parallel(actions.begin(), actions.end());
    parallel->autorelease();
    return parallel;
}

Parallel* Parallel::create(const std::vector<TimedAction*>& actions) {
    auto* parallel = new Parallel(actions.data(), actions.data() + actions.size());
    parallel->autorelease();
    return parallel;
}

Parallel* Parallel::clone() const {
    return create(clones(actions_));
}

void Parallel::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = actions_.empty();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        finished_[i] = 0;
        startOwnCopy(actions_[i], target);
    }
}

// Each unfinished part gets the full dt, and what the parts return is ignored. The leftover comes
// from the total instead: with parts of 1 s and 3 s and 3.2 s elapsed, 0.2 is returned.
double Parallel::step(double dt) {
    if (done_) return dt;
    const std::uint64_t run = getStartCount();
    elapsed_ += dt;
    bool all = true;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        actions_[i]->step(dt);
        if (interrupted(run)) return 0.0;
        if (actions_[i]->isDone()) {
            actions_[i]->stop();
            finished_[i] = 1;
        } else {
            all = false;
        }
    }
    if (!all) return 0.0;
    done_ = true;
    const double left = elapsed_ - duration_;
    return left > 0.0 ? left : 0.0;
}

void Parallel::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
    }
    Action::stop();
}

// --- Repeat -----------------------------------------------------------------

Repeat::Repeat(TimedAction* action, unsigned times)
    : TimedAction(action ? action->getDuration() * times : 0.0), inner_(action), times_(action ? times : 0) {}

Repeat* Repeat::create(TimedAction* action, unsigned times) {
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

Repeat* Repeat::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, times_);
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    count_ = 0;
    // A null action also has times_ 0, so neither this method nor step touches inner_ then.
    done_ = times_ == 0;
    if (!done_) startOwnCopy(inner_, target);
}

// One step can span several rounds: a 0.4 s action repeated 3 times, given 1.0, ends two rounds
// and spends the last 0.2 in the third.
double Repeat::step(double dt) {
    if (done_) return dt;
    const std::uint64_t run = getStartCount();
    double left = dt;
    for (;;) {
        left = inner_->step(left);
        if (interrupted(run)) return 0.0;
        if (!inner_->isDone()) return 0.0;
        inner_->stop();
        if (++count_ >= times_) {
            done_ = true;
            return left;
        }
        inner_->startWithTarget(target_);
    }
}

void Repeat::stop() {
    // After the last round, step has already stopped inner_.
    if (!done_ && inner_) inner_->stop();
    Action::stop();
}

// --- RepeatForever ----------------------------------------------------------

RepeatForever::RepeatForever(TimedAction* action) : inner_(action) {}

RepeatForever* RepeatForever::create(TimedAction* action) {
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_ ? inner_->clone() : nullptr);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) startOwnCopy(inner_, target);
}

double RepeatForever::step(double dt) {
    if (!inner_) return 0.0;
    const std::uint64_t run = getStartCount();
    double left = dt;
    for (;;) {
        left = inner_->step(left);
        if (interrupted(run)) return 0.0;
        if (!inner_->isDone()) return 0.0;
        inner_->stop();
        // The restart comes before the exit test, so the next frame finds inner_ started even when
        // the round ended exactly on time.
        inner_->startWithTarget(target_);
        // Without a duration the loop would never end within one frame.
        if (inner_->getDuration() <= 0.0 || left <= 0.0) return 0.0;
    }
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

// --- Delay ------------------------------------------------------------------

Delay* Delay::create(float seconds) {
    auto* delay = new Delay(seconds);
    delay->autorelease();
    return delay;
}

Delay* Delay::clone() const {
    return create(static_cast<float>(duration_));
}

}  // namespace engine
