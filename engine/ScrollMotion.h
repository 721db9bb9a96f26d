// The scroll offset of a table view along its axis: following a drag, a
// rubber-band pull past the ends, a bounce back when released there, a short
// glide after a flick, and animated moves asked for by code. Driven by the
// view's per-frame update, so it advances only with the engine's steps.
#pragma once

namespace engine {

class ScrollMotion {
public:
    static constexpr float kBounceSeconds = 0.2f;
    static constexpr float kAnimatedMoveSeconds = 0.15f;
    static constexpr float kOverscrollResistance = 0.5f;  // share of the drag applied past an end
    static constexpr float kGlideDecayPerSecond = 6.f;
    static constexpr float kGlideStopSpeed = 10.f;  // units per second

    void setLimits(float lo, float hi);
    float value() const { return value_; }
    bool isDragging() const { return dragging_; }
    bool isMoving() const { return animating_ || gliding_; }

    // Jumps, or glides over kAnimatedMoveSeconds; either way inside the limits.
    void setValue(float v, bool animated);

    void beginDrag();
    void drag(float delta);
    void endDrag();

    // Advances a bounce, glide or animated move by dt seconds.
    void step(float dt);

private:
    float clamp(float v) const;
    void animateTo(float target, float seconds);

    float lo_ = 0.f;
    float hi_ = 0.f;
    float value_ = 0.f;
    bool dragging_ = false;
    float dragSinceStep_ = 0.f;
    float velocity_ = 0.f;
    bool gliding_ = false;
    bool animating_ = false;
    float animFrom_ = 0.f;
    float animTo_ = 0.f;
    float animTime_ = 0.f;
    float animDuration_ = 0.f;
};

}  // namespace engine
