/*
 * Keeps the elapsed time of interval actions and the single firing of instant ones, both re-armed
 * by startWithTarget().
 */
#include "engine/Action.h"

namespace engine {

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

double IntervalAction::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    done_ = elapsed_ + kTimeTolerance >= duration_;
    // A zero duration is done on its first step, so this branch also avoids dividing by zero.
    const double t = done_ ? 1.0 : elapsed_ / duration_;
    update(static_cast<float>(t));
    if (!done_) return 0.0;
    const double left = elapsed_ - duration_;
    return left > 0.0 ? left : 0.0;
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

double InstantAction::step(double dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

}  // namespace engine
