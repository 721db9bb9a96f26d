/*
 * Computes seat muzzles, bullet flight times and the boxes of nets and fish in design units.
 */
#include "rules/NetGeometry.h"

#include <algorithm>

namespace rules {

Vec2 seatFirePoint(int seat) {
    seat = std::clamp(seat, 0, kSeats - 1);
    const int side = seat / 2;
    // Top seats count from the right: seats 0 to 3 get x 220, 580, 580 and 220.
    const float x = static_cast<float>(side * 800 + (1 - 2 * side) * ((seat % 2) * 360 + 220));
    const float y = static_cast<float>(side * 480);
    const float towardsField = side == 0 ? 32.f : -32.f;
    return {x, y + towardsField};
}

float flightSeconds(const Vec2& from, const Vec2& to, float speed) {
    // The floor of 1 keeps a zero or negative speed from spoiling the division.
    return distance(from, to) / std::max(speed, 1.f);
}

int netPicture(int level) {
    return std::min(level / 3 + 1, 2);
}

Box netBox(const Vec2& at, int level, const Vec2& picture) {
    // Level 1 gives a scale of 0.55, level 9 gives 0.95.
    const float s = 0.05f * static_cast<float>(level) + 0.5f;
    return Box::around(at, picture.x * s, picture.y * s);
}

Box fishBox(const Vec2& at, const Vec2& picture) {
    return Box::around(at, picture.x, picture.y);
}

}  // namespace rules
