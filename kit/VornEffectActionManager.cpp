/*
 * Turns numbers into chains of engine actions and runs nothing itself: the caller starts the
 * returned sequence on a node. The bubble effect comes from two step tables that one template
 * expands, while the other builders put a wait in front of a single tween.
 */
#include "kit/VornEffectActionManager.h"

#include "engine/Tween.h"

namespace {

struct ScaleStep {
    float scale;
    float share;  // of the total time
};

// The shares of a table add up to 1, so its steps together last exactly t: with t = 0.5, appearing
// takes 0.3, 0.1 and 0.1 seconds. Keep that sum when changing a step.
constexpr ScaleStep kAppear[] = {{1.2f, 0.6f}, {0.9f, 0.2f}, {1.f, 0.2f}};
constexpr ScaleStep kLeave[] = {{1.2f, 0.3f}, {0.f, 0.7f}};

// N is deduced from the table, so tables of different lengths need no separate count.
template <std::size_t N>
engine::Sequence* scaleSteps(const ScaleStep (&steps)[N], float t) {
    std::vector<engine::FiniteTimeAction*> actions;
    for (const ScaleStep& step : steps) actions.push_back(engine::ScaleTo::create(step.share * t, step.scale));
    return engine::Sequence::create(actions);
}

}  // namespace

engine::Sequence* VornEffectActionManager::getEffectScaleBuble(bool appear, float t) {
    return appear ? scaleSteps(kAppear, t) : scaleSteps(kLeave, t);
}

engine::Sequence* VornEffectActionManager::getActionMoveToWithDelay(float delay, float duration,
                                                                    const engine::Point& target) {
    return engine::Sequence::create({engine::DelayTime::create(delay), engine::MoveTo::create(duration, target)});
}

engine::Sequence* VornEffectActionManager::getActionScaleToWithDelay(float delay, float duration, float sx, float sy) {
    return engine::Sequence::create({engine::DelayTime::create(delay), engine::ScaleTo::create(duration, sx, sy)});
}

engine::Sequence* VornEffectActionManager::getActionRotateToWithDelay(float delay, float duration, float rx,
                                                                      float /*ry*/) {
    return engine::Sequence::create({engine::DelayTime::create(delay), engine::RotateTo::create(duration, rx)});
}
