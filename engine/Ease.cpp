#include "engine/Ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;

float power(float t, float rate) {
    return std::pow(t, rate > 0.f ? rate : 1.f);
}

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
    return std::pow(2.f, -10.f * t) * std::sin((t - p / 4.f) * 2.f * kPi / p) + 1.f;
}

}  // namespace

float easeValue(EaseCurve curve, float t, float parameter) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (curve) {
        case EaseCurve::In:
            return power(t, parameter);
        case EaseCurve::Out:
            return power(t, parameter > 0.f ? 1.f / parameter : 1.f);
        case EaseCurve::InOut:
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
    return t;
}

EaseAction::EaseAction(IntervalAction* action, EaseCurve curve, float parameter)
    : IntervalAction(action ? action->getDuration() : 0.0), inner_(action), curve_(curve), parameter_(parameter) {}

EaseAction* EaseAction::create(IntervalAction* action, EaseCurve curve, float parameter) {
    auto* ease = new EaseAction(action, curve, parameter);
    ease->autorelease();
    return ease;
}

EaseAction* EaseAction::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, curve_, parameter_);
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    if (inner_) inner_->update(easeValue(curve_, t, parameter_));
}

void EaseAction::stop() {
    if (inner_) inner_->stop();
    IntervalAction::stop();
}

namespace ease {
EaseAction* in(IntervalAction* a, float rate) {
    return EaseAction::create(a, EaseCurve::In, rate);
}
EaseAction* out(IntervalAction* a, float rate) {
    return EaseAction::create(a, EaseCurve::Out, rate);
}
EaseAction* inOut(IntervalAction* a, float rate) {
    return EaseAction::create(a, EaseCurve::InOut, rate);
}
EaseAction* exponentialIn(IntervalAction* a) {
    return EaseAction::create(a, EaseCurve::ExponentialIn);
}
EaseAction* exponentialOut(IntervalAction* a) {
    return EaseAction::create(a, EaseCurve::ExponentialOut);
}
EaseAction* sineIn(IntervalAction* a) {
    return EaseAction::create(a, EaseCurve::SineIn);
}
EaseAction* sineOut(IntervalAction* a) {
    return EaseAction::create(a, EaseCurve::SineOut);
}
EaseAction* sineInOut(IntervalAction* a) {
    return EaseAction::create(a, EaseCurve::SineInOut);
}
EaseAction* elasticOut(IntervalAction* a, float period) {
    return EaseAction::create(a, EaseCurve::ElasticOut, period);
}
EaseAction* backOut(IntervalAction* a) {
    return EaseAction::create(a, EaseCurve::BackOut);
}
EaseAction* bounceOut(IntervalAction* a) {
    return EaseAction::create(a, EaseCurve::BounceOut);
}
}  // namespace ease

}  // namespace engine
