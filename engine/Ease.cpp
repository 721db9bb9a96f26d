/*
 * Bends the progress of a wrapped action. Each update of the wrapper sends its linear progress
 * through easeValue and hands the result to the wrapped action's update, so the wrapper's duration
 * sets the pace. easeValue keeps no state and pins both ends, but in between the elastic and back
 * curves leave the range 0 to 1, which a wrapped action must cope with.
 */
#include "engine/Ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;

// A rate of zero or below counts as 1, which leaves progress linear.
float power(float t, float rate) {
    return std::pow(t, rate > 0.f ? rate : 1.f);
}

// Four parabolas that meet at 1. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1/2.75; the
// second dips to 0.75 and is back at 1 by 2/2.75, since 7.5625 * (0.5/2.75)^2 = 0.25.
float bounceOut(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float elasticOut(float t, float period) {
    const float p = period > 0.f ? period : 0.3f;
    // The quarter-period shift puts the sine at -1 for t = 0, so the curve starts at 0. With
    // period 0.3 it first passes 1 at t = 0.075.
    return std::pow(2.f, -10.f * t) * std::sin((t - p / 4.f) * 2.f * kPi / p) + 1.f;
}

}  // namespace

float easeValue(EaseCurve curve, float t, float parameter) {
    // The ends are pinned because the exponential curves miss them: ExponentialIn would give
    // 2^-10, about 0.001, at t = 0.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (curve) {
        case EaseCurve::In:
            return power(t, parameter);
        case EaseCurve::Out:
            return power(t, parameter > 0.f ? 1.f / parameter : 1.f);
        case EaseCurve::InOut:
            // The second half mirrors the first: with rate 2, t = 0.25 gives 0.125 and t = 0.75
            // gives 0.875.
            return t < 0.5f ? 0.5f * power(2.f * t, parameter) : 1.f - 0.5f * power(2.f - 2.f * t, parameter);
        case EaseCurve::ExponentialIn:
            return std::pow(2.f, 10.f * (t - 1.f));
        case EaseCurve::ExponentialOut:
            return 1.f - std::pow(2.f, -10.f * t);
        case EaseCurve::ExponentialInOut:
            return t < 0.5f ? 0.5f * std::pow(2.f, 10.f * (2.f * t - 1.f))
                            : 1.f - 0.5f * std::pow(2.f, -10.f * (2.f * t - 1.f));
        case EaseCurve::SineIn:
            return 1.f - std::cos(t * kPi / 2.f);
        case EaseCurve::SineOut:
            return std::sin(t * kPi / 2.f);
        case EaseCurve::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1.f);
        case EaseCurve::ElasticIn:
            return 1.f - elasticOut(1.f - t, parameter);
        case EaseCurve::ElasticOut:
            return elasticOut(t, parameter);
        case EaseCurve::BackIn:
            return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
        case EaseCurve::BackOut: {
            const float u = t - 1.f;
            return u * u * ((kBackOvershoot + 1.f) * u + kBackOvershoot) + 1.f;
        }
        case EaseCurve::BounceIn:
            return 1.f - bounceOut(1.f - t);
        case EaseCurve::BounceOut:
            return bounceOut(t);
    }
    // Reached only by a value outside the enumerators, which then runs linear.
    return t;
}

// A null action gives a wrapper of duration 0 that drives nothing.
Eased::Eased(DurationAction* action, EaseCurve curve, float parameter)
    : DurationAction(action ? action->getDuration() : 0.0), inner_(action), curve_(curve), parameter_(parameter) {}

Eased* Eased::create(DurationAction* action, EaseCurve curve, float parameter) {
    auto* ease = new Eased(action, curve, parameter);
    ease->autorelease();
    return ease;
}

Eased* Eased::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, curve_, parameter_);
}

void Eased::startWithTarget(Node* target) {
    DurationAction::startWithTarget(target);
    if (inner_) startOwnCopy(inner_, target);
}

void Eased::update(float t) {
    if (inner_) inner_->update(easeValue(curve_, t, parameter_));
}

void Eased::stop() {
    if (inner_) inner_->stop();
    DurationAction::stop();
}

namespace ease {
Eased* in(DurationAction* a, float rate) {
    return Eased::create(a, EaseCurve::In, rate);
}
Eased* out(DurationAction* a, float rate) {
    return Eased::create(a, EaseCurve::Out, rate);
}
Eased* inOut(DurationAction* a, float rate) {
    return Eased::create(a, EaseCurve::InOut, rate);
}
Eased* exponentialIn(DurationAction* a) {
    return Eased::create(a, EaseCurve::ExponentialIn);
}
Eased* exponentialOut(DurationAction* a) {
    return Eased::create(a, EaseCurve::ExponentialOut);
}
Eased* sineIn(DurationAction* a) {
    return Eased::create(a, EaseCurve::SineIn);
}
Eased* sineOut(DurationAction* a) {
    return Eased::create(a, EaseCurve::SineOut);
}
Eased* sineInOut(DurationAction* a) {
    return Eased::create(a, EaseCurve::SineInOut);
}
Eased* elasticOut(DurationAction* a, float period) {
    return Eased::create(a, EaseCurve::ElasticOut, period);
}
Eased* backOut(DurationAction* a) {
    return Eased::create(a, EaseCurve::BackOut);
}
Eased* bounceOut(DurationAction* a) {
    return Eased::create(a, EaseCurve::BounceOut);
}
}  // namespace ease

}  // namespace engine
