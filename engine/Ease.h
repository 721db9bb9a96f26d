// Easing: runs a tween (or any action that maps progress onto its node) with
// its progress bent by a curve, e.g. an elastic scale-up of a popping net or
// an exponential slow-down of a spinning wheel. The curve starts at 0 and
// ends exactly at 1, so the end state stays exact.
#pragma once

#include "engine/Action.h"

namespace engine {

enum class EaseCurve {
    In,     // t^rate
    Out,    // t^(1/rate)
    InOut,  // In for the first half, Out for the second
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    SineIn,
    SineOut,
    SineInOut,
    ElasticIn,   // parameter: period (0.3 when not positive)
    ElasticOut,  // parameter: period (0.3 when not positive)
    BackIn,
    BackOut,
    BounceIn,
    BounceOut,
};

// The curve's value at t in [0, 1].
float easeValue(EaseCurve curve, float t, float parameter);

class EaseAction : public IntervalAction {
public:
    // `parameter` is the rate of In/Out/InOut and the period of the elastic curves.
    static EaseAction* create(IntervalAction* action, EaseCurve curve, float parameter = 0.f);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    EaseAction* clone() const override;

private:
    EaseAction(IntervalAction* action, EaseCurve curve, float parameter);

    RefPtr<IntervalAction> inner_;
    EaseCurve curve_;
    float parameter_;
};

// Shorthands for the curves the screens use.
namespace ease {
EaseAction* in(IntervalAction* action, float rate);
EaseAction* out(IntervalAction* action, float rate);
EaseAction* inOut(IntervalAction* action, float rate);
EaseAction* exponentialIn(IntervalAction* action);
EaseAction* exponentialOut(IntervalAction* action);
EaseAction* sineIn(IntervalAction* action);
EaseAction* sineOut(IntervalAction* action);
EaseAction* sineInOut(IntervalAction* action);
EaseAction* elasticOut(IntervalAction* action, float period = 0.3f);
EaseAction* backOut(IntervalAction* action);
EaseAction* bounceOut(IntervalAction* action);
}  // namespace ease

}  // namespace engine
