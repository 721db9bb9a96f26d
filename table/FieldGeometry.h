// The plane tests the table uses for hits, nets and the laser: a point off a
// segment, a point near the crossing of a quad's diagonals, and rectangles
// that touch, upright or turned about their centres.
#pragma once

#include <array>
#include <optional>

#include <vector>

#include "engine/Geometry.h"
#include "net/messages/Records.h"

namespace table {

// True when r lies off the segment p-q (|p-r| + |r-q| > |q-p|).
bool checkOutLine(const engine::Point& p, const engine::Point& q, const engine::Point& r);

// The crossing of the line through a1, a2 with the line through b1, b2;
// none for parallel (or degenerate) lines.
std::optional<engine::Point> lineIntersection(const engine::Point& a1, const engine::Point& a2,
                                              const engine::Point& b1, const engine::Point& b2);

// True when the diagonals' crossing lies within |quad0 - quad2| of point.
bool checkContain(const std::array<engine::Point, 4>& quad, const engine::Point& point);

// The corners of a rectangle turned by `angle` degrees (clockwise) about its
// centre, in the order (minX, maxY), (maxX, maxY), (maxX, minY), (minX, minY).
std::array<engine::Point, 4> turnedOutline(const engine::Rect& rect, float angle);

bool checkRectCollide(const engine::Rect& a, const engine::Rect& b, float angleA, float angleB, bool rotated);

// A fish's way across the table from a path shape and its record, as the
// server also builds it (rules::routeFor), in the table's points.
struct FishRoute {
    std::vector<engine::Point> waypoints;  // the last entry is the first target
    engine::Point start;
};
FishRoute routeFor(const std::vector<engine::Point>& shape, const ClientFishInfo_s& info);

}  // namespace table
