/*
 * Turns a path shape and three record bytes into a fish's waypoints and start point.
 */
#include "rules/FishRoute.h"

namespace rules {

FishRoute routeFor(const std::vector<Vec2>& shape, std::uint8_t mirror, std::uint8_t offsetX, std::uint8_t offsetY) {
    FishRoute route;
    if (shape.empty()) return route;
    route.waypoints.reserve(shape.size() * 2);
    // Points A, B, C become C, BC, B, AB, A, so the fish heads for A first.
    for (std::size_t i = shape.size(); i-- > 0;) {
        route.waypoints.push_back(shape[i]);
        if (i > 0) route.waypoints.push_back((shape[i] + shape[i - 1]) * 0.5f);
    }
    // Only bits 1 and 0 count: a byte of 5 must not stretch the path.
    const float mx = static_cast<float>(((mirror >> 1) & 1) * 2 - 1);
    // A set bit keeps the axis, a clear one flips it about the centre: x 100 becomes 700.
    const float my = static_cast<float>((mirror & 1) * 2 - 1);
    for (Vec2& p : route.waypoints) p = {(p.x - 400.f) * mx + 400.f, (p.y - 240.f) * my + 240.f};
    const Vec2 last = route.waypoints.back();
    const float dx = last.x < 0 ? -static_cast<float>(offsetX) : static_cast<float>(offsetX);
    const float dy = last.y < 0 ? -static_cast<float>(offsetY) : static_cast<float>(offsetY);
    route.start = {last.x + dx, last.y + dy};
    // With last x -50 and offset 20, the start is -70 and every waypoint moves by -10.
    const Vec2 shift{dx / 2, dy / 2};
    for (Vec2& p : route.waypoints) p = p + shift;
    return route;
}

}  // namespace rules
