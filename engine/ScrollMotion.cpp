/*
 * Moves one offset by drag, animation or glide, with a drag taking precedence in step(). While
 * dragging, step() only measures speed; endDrag() then starts a bounce if the offset is past a
 * limit, or a glide if the speed is high enough. Both need further step() calls to advance.
 */
#include "engine/ScrollMotion.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ScrollMotion::setLimits(float lo, float hi) {
    lo_ = std::min(lo, hi);
    hi_ = std::max(lo, hi);
    if (!dragging_ && !animating_) value_ = clamp(value_);
}

float ScrollMotion::clamp(float v) const {
    return std::clamp(v, lo_, hi_);
}

void ScrollMotion::setValue(float v, bool animated) {
    gliding_ = false;
    if (!animated) {
        animating_ = false;
        value_ = clamp(v);
        return;
    }
    animateTo(clamp(v), kAnimatedMoveSeconds);
}

void ScrollMotion::animateTo(float target, float seconds) {
    animating_ = true;
    animFrom_ = value_;
    animTo_ = target;
    animTime_ = 0.f;
    animDuration_ = seconds;
}

void ScrollMotion::beginDrag() {
    dragging_ = true;
    animating_ = false;
    gliding_ = false;
    velocity_ = 0.f;
    dragSinceStep_ = 0.f;
}

void ScrollMotion::drag(float delta) {
    if (!dragging_) return;
    // The whole delta is halved if it would end outside: with limits 0 to 100, a drag of 10 from
    // 95 gives 100, and another gives 105.
    const bool outside = value_ + delta < lo_ || value_ + delta > hi_;
    value_ += outside ? delta * kOverscrollResistance : delta;
    dragSinceStep_ += delta;
}

void ScrollMotion::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    if (value_ < lo_ || value_ > hi_) {
        animateTo(clamp(value_), kBounceSeconds);
        return;
    }
    gliding_ = std::fabs(velocity_) > kGlideStopSpeed;
}

void ScrollMotion::step(float dt) {
    if (dt <= 0.f) return;
    if (dragging_) {
        // Uses only movement since the last step, so a finger that rests for one step before
        // release causes no glide.
        velocity_ = dragSinceStep_ / dt;
        dragSinceStep_ = 0.f;
        return;
    }
    if (animating_) {
        animTime_ += dt;
        const float t = std::min(1.f, animTime_ / animDuration_);
        const float eased = 1.f - (1.f - t) * (1.f - t);  // ease out: fast start, soft landing
        value_ = animFrom_ + (animTo_ - animFrom_) * eased;
        if (t >= 1.f) {
            value_ = animTo_;
            animating_ = false;
        }
        return;
    }
    if (!gliding_) return;
    value_ += velocity_ * dt;
    // Exponential decay loses the same share of speed per second whatever the step length.
    velocity_ *= std::exp(-kGlideDecayPerSecond * dt);
    if (value_ <= lo_ || value_ >= hi_) {
        value_ = clamp(value_);
        gliding_ = false;
    }
    if (std::fabs(velocity_) < kGlideStopSpeed) gliding_ = false;
}

}  // namespace engine
