/*
 * Runs one property of a node from a start value to an end value. The create functions of the
 * named forms all end in Tween::create, which stores only the parameters. startWithTarget() then
 * reads the node and fixes both ends, and update() writes a blend of them for each progress value.
 * So update() gives meaningful values only after startWithTarget(). Properties travel as three
 * floats, with unused places left at zero.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {

// Clamps before rounding, as casting an out-of-range float to a byte is undefined: 127.6 gives
// 128, 260 gives 255, -5 gives 0.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 255.f)));
}

}  // namespace

Tween::Tween(double duration, Property property, bool relative, const std::array<float, 3>& values)
    : IntervalAction(duration), property_(property), relative_(relative), values_(values) {}

// The tween is handed to autorelease() before it is returned, so the caller must not delete it.
Tween* Tween::create(double duration, Property property, bool relative, const std::array<float, 3>& values) {
    auto* tween = new Tween(duration, property, relative, values);
    tween->autorelease();
    return tween;
}

// Copies the parameters but not from_ and to_, which the copy works out when it is started itself.
Tween* Tween::clone() const {
    return create(duration_, property_, relative_, values_);
}

std::array<float, 3> Tween::read() const {
    const Node& n = *target_;
    switch (property_) {
        case Property::Position:
            return {n.getPositionX(), n.getPositionY(), 0.f};
        case Property::Scale:
            return {n.getScaleX(), n.getScaleY(), 0.f};
        case Property::Rotation:
            return {n.getRotation(), 0.f, 0.f};
        case Property::Opacity:
            return {static_cast<float>(n.getOpacity()), 0.f, 0.f};
        case Property::Color:
            return {static_cast<float>(n.getColor().r), static_cast<float>(n.getColor().g),
                    static_cast<float>(n.getColor().b)};
    }
    // Reached only if property_ holds a value outside the enum.
    return {};
}

void Tween::write(const std::array<float, 3>& v) {
    Node& n = *target_;
    switch (property_) {
        case Property::Position:
            n.setPosition({v[0], v[1]});
            break;
        case Property::Scale:
            n.setScaleX(v[0]);
            n.setScaleY(v[1]);
            break;
        case Property::Rotation:
            n.setRotation(v[0]);
            break;
        case Property::Opacity:
            n.setOpacity(toByte(v[0]));
            break;
        case Property::Color:
            n.setColor({toByte(v[0]), toByte(v[1]), toByte(v[2])});
            break;
    }
}

// The base call comes first because read() goes through target_. With a null target both ends keep
// their old values.
void Tween::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (!target) return;
    from_ = read();
    for (std::size_t i = 0; i < 3; ++i) {
        if (!relative_) {
            to_[i] = values_[i];
        } else if (property_ == Property::Scale) {
            // A relative scale is a factor: a start of 2 with a value of 1.5 ends at 3, where
            // adding would give 3.5.
            to_[i] = from_[i] * values_[i];
        } else {
            // The sum is not clamped, so a colour channel at 200 tinted by 100 aims for 300 and
            // stays at 255 once it gets there.
            to_[i] = from_[i] + values_[i];
        }
    }
}

void Tween::update(float t) {
    if (!target_) return;
    // Eased progress may pass 1 (overshoot); only the end itself snaps.
    if (t == 1.f) {
        write(to_);  // exactly the end value, free of rounding
        return;
    }
    std::array<float, 3> v;
    // Computed from the fixed start each time, so errors do not add up, but changes made to the
    // property by others are overwritten. From 10 to 20, a t of 0.25 gives 12.5 and an overshoot
    // of 1.1 gives about 21.
    for (std::size_t i = 0; i < 3; ++i) v[i] = from_[i] + (to_[i] - from_[i]) * t;
    write(v);
}

using P = Tween::Property;

Tween* MoveTo::create(float d, const Point& p) {
    return Tween::create(d, P::Position, false, {p.x, p.y, 0.f});
}
Tween* MoveBy::create(float d, const Point& p) {
    return Tween::create(d, P::Position, true, {p.x, p.y, 0.f});
}
Tween* ScaleTo::create(float d, float s) {
    return create(d, s, s);
}
Tween* ScaleTo::create(float d, float sx, float sy) {
    return Tween::create(d, P::Scale, false, {sx, sy, 0.f});
}
Tween* ScaleBy::create(float d, float s) {
    return create(d, s, s);
}
Tween* ScaleBy::create(float d, float sx, float sy) {
    return Tween::create(d, P::Scale, true, {sx, sy, 0.f});
}
Tween* RotateTo::create(float d, float a) {
    return Tween::create(d, P::Rotation, false, {a, 0.f, 0.f});
}
Tween* RotateBy::create(float d, float a) {
    return Tween::create(d, P::Rotation, true, {a, 0.f, 0.f});
}
Tween* FadeTo::create(float d, std::uint8_t o) {
    return Tween::create(d, P::Opacity, false, {static_cast<float>(o), 0.f, 0.f});
}
// Starts from the node's current opacity, not from 0, so a node already at 255 shows no change.
Tween* FadeIn::create(float d) {
    return FadeTo::create(d, 255);
}
Tween* FadeOut::create(float d) {
    return FadeTo::create(d, 0);
}
Tween* TintTo::create(float d, const Color3& c) {
    return Tween::create(d, P::Color, false,
                         {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)});
}
Tween* TintBy::create(float d, float r, float g, float b) {
    return Tween::create(d, P::Color, true, {r, g, b});
}

}  // namespace engine
