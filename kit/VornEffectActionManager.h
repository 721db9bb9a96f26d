// Ready-made action sequences that screens run on their nodes: the bubble
// scale of a box appearing or leaving, and move, scale and turn after a
// wait. Each call returns a new autoreleased sequence.
#pragma once

#include "engine/CompositeActions.h"
#include "engine/Geometry.h"

class VornEffectActionManager {
public:
    VornEffectActionManager() = delete;

    // Appearing: 1.2, 0.9, then 1.0 over 60, 20 and 20 % of t; leaving: 1.2
    // then 0 over 30 and 70 %.
    static engine::Sequence* getEffectScaleBuble(bool appear, float t);
    static engine::Sequence* getActionMoveToWithDelay(float delay, float duration, const engine::Point& target);
    static engine::Sequence* getActionScaleToWithDelay(float delay, float duration, float sx, float sy);
    // The engine turns nodes about one axis only: rx is the angle, ry must
    // match it (the game always passes the same value twice).
    static engine::Sequence* getActionRotateToWithDelay(float delay, float duration, float rx, float ry);
};
