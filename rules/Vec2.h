// A point or offset of the 800 x 480 design space (origin bottom-left, y
// up), and the plane helpers of the game's angle convention (degrees, 0
// pointing up, clockwise). The client's kit has the same helpers for its
// screens; these are the ones fish motion and nets are computed with, so
// that client and server get the same bits.
#pragma once

#include <cmath>

namespace rules {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;
};

inline Vec2 operator+(const Vec2& a, const Vec2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(const Vec2& a, const Vec2& b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(const Vec2& a, float k) { return {a.x * k, a.y * k}; }
inline bool operator==(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vec2& a, const Vec2& b) { return !(a == b); }

constexpr double kPi = 3.14159265358979323846;

inline float distance(const Vec2& a, const Vec2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The heading from a to b: degrees clockwise from up.
inline float directionTo(const Vec2& a, const Vec2& b) {
    const double radians = std::atan2(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    return static_cast<float>(radians * 180.0 / kPi);
}

// The point d along the way from a towards b (a itself when they coincide).
inline Vec2 pointTowards(const Vec2& a, const Vec2& b, float d) {
    const float dist = distance(a, b);
    if (dist == 0.f) return a;
    const float k = d / dist;
    return {a.x + k * (b.x - a.x), a.y + k * (b.y - a.y)};
}

// An angle in (0, 360]; whole turns go at once and a non-finite angle gives
// 0, so no angle can make this loop or run long.
inline float absRotation(float angle) {
    if (!std::isfinite(angle)) return 0.f;
    if (angle < 0.f) {
        const float rest = std::fmod(angle, 360.f);
        return rest < 0.f ? rest + 360.f : 0.f;
    }
    if (angle > 360.f) {
        const float rest = std::fmod(angle, 360.f);
        return rest == 0.f ? 360.f : rest;
    }
    return angle;
}

inline float toRadians(float degrees) { return static_cast<float>(degrees * kPi / 180.0); }

// An upright rectangle, origin at its bottom-left corner.
struct Box {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    static Box around(const Vec2& centre, float w, float h) { return {centre.x - w / 2, centre.y - h / 2, w, h}; }
    Box grown(float by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
    // Touching edges count, as the engine's rectangles do.
    bool intersects(const Box& o) const {
        return !(x + width < o.x || o.x + o.width < x || y + height < o.y || o.y + o.height < y);
    }
};

}  // namespace rules
