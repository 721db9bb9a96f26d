// Actions that carry one property of a node from where it is to where it
// should be over a duration: position, scale, rotation, opacity or colour,
// to an absolute value ("to") or by an amount ("by"). The start is read when
// the action starts, so a cloned tween works from each node's own state.
// Every change goes through the node's virtual setters. On the last step the
// end value is applied exactly.
#pragma once

#include <array>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

class Tween : public IntervalAction {
public:
    enum class Property { Position, Scale, Rotation, Opacity, Color };

    // `values` holds x, y for Position and Scale, the angle for Rotation, the
    // opacity for Opacity and r, g, b for Color (deltas when `relative`).
    static Tween* create(double duration, Property property, bool relative, const std::array<float, 3>& values);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Tween* clone() const override;

    Property getProperty() const { return property_; }

private:
    Tween(double duration, Property property, bool relative, const std::array<float, 3>& values);
    std::array<float, 3> read() const;
    void write(const std::array<float, 3>& value);

    Property property_;
    bool relative_;
    std::array<float, 3> values_;
    std::array<float, 3> from_{};
    std::array<float, 3> to_{};
};

// The named forms the game writes.
struct MoveTo {
    static Tween* create(float duration, const Point& position);
};
struct MoveBy {
    static Tween* create(float duration, const Point& delta);
};
struct ScaleTo {
    static Tween* create(float duration, float scale);
    static Tween* create(float duration, float scaleX, float scaleY);
};
// Multiplies the scale: the end is start * factor.
struct ScaleBy {
    static Tween* create(float duration, float factor);
    static Tween* create(float duration, float factorX, float factorY);
};
// Turns directly to the angle, without wrapping to the shorter way round.
struct RotateTo {
    static Tween* create(float duration, float degreesClockwise);
};
struct RotateBy {
    static Tween* create(float duration, float degreesClockwise);
};
struct FadeTo {
    static Tween* create(float duration, std::uint8_t opacity);
};
struct FadeIn {
    static Tween* create(float duration);
};
struct FadeOut {
    static Tween* create(float duration);
};
struct TintTo {
    static Tween* create(float duration, const Color3& color);
};
struct TintBy {
    static Tween* create(float duration, float red, float green, float blue);
};

}  // namespace engine
