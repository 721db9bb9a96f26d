// A fish's way across the table from a path shape and its record: the shape
// walked backwards with a midpoint between every two points, mirrored by the
// record's bits 1 (x) and 0 (y), pulled half-way towards the start point,
// which lies the record's offsets further out than the path's last point.
// The client builds every online fish's route with this, and the server
// builds the same route to know where its fish are.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/Vec2.h"

namespace rules {

struct FishRoute {
    std::vector<Vec2> waypoints;  // the last entry is the first target
    Vec2 start;
};

// `shape` in design units (the path body's vertices times the width).
FishRoute routeFor(const std::vector<Vec2>& shape, std::uint8_t mirror, std::uint8_t offsetX, std::uint8_t offsetY);

}  // namespace rules
